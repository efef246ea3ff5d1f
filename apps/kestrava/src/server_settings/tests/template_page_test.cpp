// The Server Template page: titles, codes in paths, the usage sentence, the
// copy button's time and the calls' answers applied to the list.

#include "server_settings/tests/settings_fixture.hpp"

#include "server_settings/template_page.hpp"

namespace settings_test {
namespace {

TEST(TemplateForm, TitlesAndCodes) {
    EXPECT_TRUE(ss::title_length_ok(std::string(100, 'a')));
    EXPECT_TRUE(ss::title_length_ok("  " + std::string(100, 'a') + " ")) << "trimmed first";
    EXPECT_FALSE(ss::title_length_ok(std::string(101, 'a')));
    EXPECT_FALSE(ss::title_length_ok("   "));
    // The last letter takes two bytes in UTF-8: 101 bytes but 100 characters, which is within the
    // limit.
    EXPECT_TRUE(ss::title_length_ok(std::string(99, 'x') + "é")) << "characters, not bytes";

    EXPECT_EQ(ss::template_code_segment("hgM48av5Q69A"), "hgM48av5Q69A");
    // These would end the path segment early, start a query or a fragment, or climb to a parent
    // path. They are refused, not encoded, and so is an empty code, which would leave the segment
    // blank.
    for (const char* bad : {"", "a/b", "a?x=1", "a#b", "..", "a..b"})
        EXPECT_EQ(ss::template_code_segment(bad), std::nullopt) << bad;
    EXPECT_EQ(ss::template_code_segment("a b%"), "a%20b%25") << "one segment, encoded";

    // The code is left out of the body, and both texts are trimmed.
    EXPECT_EQ(ss::name_patch({.code = "c", .name = "  Crabs ", .description = " d "}),
              boost::json::parse(R"({"name":"Crabs","description":"d"})").as_object());
    // A template object as GET /guilds/{id}/templates lists it.
    const auto found = boost::json::parse(R"({"code":"hgM48av5Q69A","name":"Friends","description":null,"usage_count":2})");
    // A null description becomes an empty text, so the form has no separate state for it. Without
    // a template the form is simply empty.
    EXPECT_EQ(ss::template_form_from_json(&found), (ss::TemplateForm{"hgM48av5Q69A", "Friends", ""}));
    EXPECT_EQ(ss::template_form_from_json(nullptr), ss::TemplateForm{});
}

TEST(TemplateForm, UsageSentenceAndCopiedTime) {
    EXPECT_EQ(ss::template_usage_text(1, "3 Dec 2026"), "Used 1 time. Last synced 3 Dec 2026.");
    EXPECT_EQ(ss::template_usage_text(0, "3 Dec 2026"), "Used 0 times. Last synced 3 Dec 2026.");
    EXPECT_EQ(ss::template_usage_text(2, ""), "Used 2 times. Last synced .");
    EXPECT_FALSE(ss::shows_copied(std::nullopt, 5.0));
    // The mark lasts 1.5 seconds with the end excluded: 1.49 seconds after copying it still shows,
    // at 1.5 it is gone.
    EXPECT_TRUE(ss::shows_copied(4.0, 5.49));
    EXPECT_FALSE(ss::shows_copied(4.0, 5.5));
}

class TemplateCalls : public SettingsWindow {
protected:
    // Opens the window and stores two templates under guild 10's key, so answers can be matched
    // against a known list.
    void SetUp() override {
        kestrava::app::open_server_settings(*app, Id(kGuild));
        app->replace_result("ss:templates:10", boost::json::parse(R"([{"code":"one","name":"First","is_dirty":true},
                                                                       {"code":"two","name":"Second"}])"));
    }
    std::vector<std::string> codes() {
        std::vector<std::string> out;
        for (const auto& t : app->result("ss:templates:10")->value().as_array()) out.emplace_back(t.at("code").as_string());
        return out;
    }
    // Hands an answer to the page's handler inside an action, because the handler needs a host.
    // The lambda is mutable so that the captured answer can be moved out of it.
    void done(ss::TemplateCall call, kestrava::app::RequestResult answer) {
        act(ss::act::Call{[call, answer = std::move(answer)](ss::Host& host) mutable {
            ss::on_template_result(host, Id(kGuild), call, std::move(answer));
        }});
    }
};

TEST_F(TemplateCalls, AnswersReplaceOrRemoveTheTemplateAndRefusalsToast) {
    // The answer is matched by its code and replaces that template in place, which clears is_dirty
    // without moving it.
    done(ss::TemplateCall::sync, boost::json::parse(R"({"code":"one","name":"First","is_dirty":false})"));
    EXPECT_EQ(codes(), (std::vector<std::string>{"one", "two"}));
    EXPECT_FALSE(app->result("ss:templates:10")->value().as_array()[0].at("is_dirty").as_bool());
    // A refusal carries no template, so the kind of call decides the wording of the toast and the
    // list stays whole.
    done(ss::TemplateCall::remove, refusal("Missing Permissions", 403, 50013));
    EXPECT_EQ(codes(), (std::vector<std::string>{"one", "two"}));
    ASSERT_EQ(toasts().size(), 1u);
    // Looks for the sentence within the toast, so text around it does not matter here.
    EXPECT_NE(toasts()[0].text.find("Couldn't delete the template: Missing Permissions"), std::string::npos);
    // DELETE answers the deleted template.
    done(ss::TemplateCall::remove, boost::json::parse(R"({"code":"one","name":"First"})"));
    EXPECT_EQ(codes(), (std::vector<std::string>{"two"}));
    done(ss::TemplateCall::generate, boost::json::parse(R"({"code":"new","name":"Fresh"})"));
    EXPECT_EQ(codes(), (std::vector<std::string>{"new", "two"})) << "the new one comes first, where the page reads";
}

}  // namespace
}  // namespace settings_test
