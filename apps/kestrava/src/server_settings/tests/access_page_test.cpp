// The Access page: the form read from the server and its join form, what
// Save sends, and the two-step save's answers.

#include "server_settings/tests/settings_fixture.hpp"

#include "server_settings/access_page.hpp"

namespace settings_test {
namespace {

// GET /guilds/{id}/member-verification: the form's fields, the rules as a TERMS field.
constexpr std::string_view kForm = R"({"version":"2026-01-01T00:00:00+00:00","description":"Crabs only","form_fields":[
    {"field_type":"TERMS","label":"Read and agree to the server rules","values":["Be kind","No spam"],"required":true},
    {"field_type":"PARAGRAPH","label":"Why do you like crabs?","required":true},
    {"field_type":"MULTIPLE_CHOICE","label":"Favourite crab","choices":["Hermit","King"],"required":false}]})";

boost::json::value server_with(std::string_view features) {
    return boost::json::parse(std::string(R"({"id":"10","features":)") + std::string(features) + "}");
}

TEST(AccessForm, ReadFromTheServerAndItsForm) {
    const auto form = ss::access_form_from_json(server_with(R"(["COMMUNITY","MEMBER_VERIFICATION_MANUAL_APPROVAL"])"),
                                                boost::json::parse(kForm));
    EXPECT_EQ(form.mode, ss::JoinMode::apply);
    EXPECT_EQ(form.rules, (std::vector<std::string>{"Be kind", "No spam"}));
    ASSERT_EQ(form.questions.size(), 2u);
    EXPECT_EQ(form.questions[1].choices, (std::vector<std::string>{"Hermit", "King"}));
    EXPECT_FALSE(form.questions[1].required);
    const auto none = ss::access_form_from_json(server_with(R"(["DISCOVERABLE"])"), boost::json::value(nullptr));
    EXPECT_EQ(none.mode, ss::JoinMode::discoverable);
    EXPECT_TRUE(none.rules.empty() && none.questions.empty()) << "a server without a join form starts empty";
}

TEST(AccessForm, WhatSaveSends) {
    const auto server = server_with(R"(["COMMUNITY","DISCOVERABLE"])");
    const auto saved = ss::access_form_from_json(server, boost::json::parse(kForm));
    auto edit = saved;
    EXPECT_TRUE(std::holds_alternative<ss::AccessUnchanged>(ss::access_save_plan(server, saved, edit)));

    edit.mode = ss::JoinMode::apply;
    edit.questions.clear();
    auto plan = ss::access_save_plan(server, saved, edit);
    ASSERT_TRUE(std::holds_alternative<ss::AccessRefused>(plan));
    EXPECT_EQ(std::get<ss::AccessRefused>(plan).message, "Add a non-server rules question to enable Apply to Join.");
    edit.rules.clear();
    EXPECT_EQ(std::get<ss::AccessRefused>(ss::access_save_plan(server, saved, edit)).message, "You need to add one or more rules.");

    edit = saved;
    edit.questions[1].choices.clear();
    EXPECT_EQ(std::get<ss::AccessRefused>(ss::access_save_plan(server, saved, edit)).message,
              "Give each multiple choice question at least one choice.");

    edit = saved;
    edit.rules.push_back("Pinch gently");
    plan = ss::access_save_plan(server, saved, edit);
    ASSERT_TRUE(std::holds_alternative<ss::AccessFormOnly>(plan)) << "only the form changed: one request";
    const auto& fields = std::get<ss::AccessFormOnly>(plan).body.at("form_fields").as_array();
    EXPECT_EQ(fields[0].at("values").as_array().size(), 3u);
    EXPECT_EQ(fields.size(), 3u);

    edit.mode = ss::JoinMode::apply;
    plan = ss::access_save_plan(server, saved, edit);
    ASSERT_TRUE(std::holds_alternative<ss::AccessFeaturesFirst>(plan));
    const auto& first = std::get<ss::AccessFeaturesFirst>(plan);
    EXPECT_EQ(boost::json::value(first.features), boost::json::parse(R"(["COMMUNITY","MEMBER_VERIFICATION_MANUAL_APPROVAL"])"))
        << "Discoverable goes and the approval comes, so the saved mode reads back as Apply to Join";
    EXPECT_TRUE(first.body) << "the changed rules follow once the features are taken";

    edit = saved;
    edit.mode = ss::JoinMode::invite_only;
    plan = ss::access_save_plan(server, saved, edit);
    EXPECT_FALSE(std::get<ss::AccessFeaturesFirst>(plan).body) << "the mode alone";
}

class AccessSave : public SettingsWindow {
protected:
    void SetUp() override {
        set_permissions(kManageGuild);
        kestrava::app::open_server_settings(*app, Id(kGuild), "ACCESS");
        load_server_form(R"(,"features":["COMMUNITY","DISCOVERABLE"])");
        sent();
    }
    ss::AccessState& access() { return app->server_settings().access_states[kGuild]; }
    void features_answered(kestrava::app::RequestResult answer, std::optional<boost::json::object> body) {
        answer_now("ss:access-features:10", std::move(answer));
        act(ss::act::Call{[this, body](ss::Host& host) { ss::on_access_features_result(host, access(), Id(kGuild), body); }});
    }
    void answer_now(std::string key, kestrava::app::RequestResult result) {
        act(ss::act::Call{[key](ss::Host& host) { host.start_request(key, backend::HttpMethod::patch, "/guilds/10"); }});
        sent();
        answer(std::move(key), std::move(result));
    }
};

TEST_F(AccessSave, TheFormGoesOnlyAfterTheFeaturesAreTaken) {
    access().pending_form_body = boost::json::object{{"form_fields", boost::json::array{}}};
    features_answered(refusal("Missing Permissions", 403, 50013), access().pending_form_body);
    EXPECT_TRUE(sent().empty()) << "a refused features change sends no form";
    EXPECT_FALSE(access().pending_form_body);
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0].text, "Couldn't change how people join: Missing Permissions");

    features_answered(boost::json::parse(R"({"id":"10","name":"Crab Harbor","features":["COMMUNITY"]})"),
                      boost::json::object{{"form_fields", boost::json::array{}}, {"enabled", false}});
    auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, backend::HttpMethod::patch);
    EXPECT_EQ(requests[0].path, "/guilds/10/member-verification");
    EXPECT_EQ(app->result("ss:guild:10")->value().at("features"), boost::json::parse(R"(["COMMUNITY"])"));

    // The saved form replaces the stored one, and the server is read again.
    answer(requests[0].key, boost::json::parse(kForm));
    act(ss::act::Call{[](ss::Host& host) { ss::on_member_verification_saved(host, Id(kGuild)); }});
    EXPECT_EQ(app->result("ss:member-verification:10")->value(), boost::json::parse(kForm));
    requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].key, "ss:access-guild:10");
    EXPECT_EQ(requests[0].path, "/guilds/10");
    access().edit = ss::AccessForm{};
    answer(requests[0].key, boost::json::parse(R"({"id":"10","name":"Crab Harbor","features":["COMMUNITY"]})"));
    act(ss::act::Call{[this](ss::Host& host) { ss::on_access_guild_result(host, access(), Id(kGuild)); }});
    EXPECT_FALSE(access().edit) << "rebuilt from what the service has now";
}

}  // namespace
}  // namespace settings_test
