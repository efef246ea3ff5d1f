// The Access page: the form read from the server and its join form, what
// Save sends, and the two-step save's answers.

#include "server_settings/tests/settings_fixture.hpp"

#include <functional>

#include "server_settings/access_page.hpp"

namespace settings_test {
namespace {

// GET /guilds/{id}/member-verification: the form's fields, the rules as a TERMS field.
constexpr std::string_view kForm = R"({"version":"2026-01-01T00:00:00+00:00","description":"Crabs only","form_fields":[
    {"field_type":"TERMS","label":"Read and agree to the server rules","values":["Be kind","No spam"],"required":true},
    {"field_type":"PARAGRAPH","label":"Why do you like crabs?","required":true},
    {"field_type":"MULTIPLE_CHOICE","label":"Favourite crab","choices":["Hermit","King"],"required":false}]})";

// `features` is spliced in as raw JSON, so it must be a whole array such as ["COMMUNITY"].
boost::json::value server_with(std::string_view features) {
    return boost::json::parse(std::string(R"({"id":"10","features":)") + std::string(features) + "}");
}

// The first server has both the approval and Discoverable, so the mode has to come from a choice
// between them. The second has neither the approval nor the gate, and a null form stands for a
// server that has none.
TEST(AccessForm, ReadFromTheServerAndItsForm) {
    const auto form = ss::access_from_json(
        server_with(R"(["COMMUNITY","DISCOVERABLE","MEMBER_VERIFICATION_MANUAL_APPROVAL","MEMBER_VERIFICATION_GATE_ENABLED"])"),
        boost::json::parse(kForm));
    EXPECT_EQ(form.mode, ss::JoinMode::apply) << "the approval wins over Discoverable";
    EXPECT_TRUE(form.rules_enabled);
    EXPECT_EQ(form.rules, (std::vector<std::string>{"Be kind", "No spam"}));
    // The TERMS field is split off into the rules, so three fields leave two questions, and index
    // 1 is the multiple choice one.
    ASSERT_EQ(form.questions.size(), 2u);
    EXPECT_EQ(form.questions[1].choices, (std::vector<std::string>{"Hermit", "King"}));
    EXPECT_FALSE(form.questions[1].required);
    const auto none = ss::access_from_json(server_with(R"(["DISCOVERABLE"])"), boost::json::value(nullptr));
    EXPECT_EQ(none.mode, ss::JoinMode::discoverable);
    EXPECT_FALSE(none.rules_enabled);
    EXPECT_TRUE(none.rules.empty() && none.questions.empty()) << "a server without a join form starts empty";
}

// Choosing the mode twice checks that the starter question is added only to an empty list;
// otherwise switching back and forth would pile up questions.
TEST(AccessForm, ApplyToJoinStartsWithOneQuestion) {
    ss::AccessForm form;
    ss::choose_apply_to_join(form);
    ASSERT_EQ(form.questions.size(), 1u);
    EXPECT_EQ(form.questions[0].label, "Why do you want to join our server?");
    EXPECT_EQ(form.questions[0].field_type, "TEXT_INPUT");
    EXPECT_TRUE(form.questions[0].required);
    ss::choose_apply_to_join(form);
    EXPECT_EQ(form.questions.size(), 1u) << "chosen again: nothing added";
}

// Each case edits a fresh copy of the same saved form in one way, so each refusal has one cause.
// Blank means blank after trimming: the labels, choices and rules hold spaces and still count as
// missing.
TEST(AccessForm, SaveRefusals) {
    const auto server = server_with(R"(["COMMUNITY"])");
    const auto saved = ss::access_from_json(server, boost::json::value(nullptr));
    struct Case {
        std::string_view what;
        std::function<void(ss::AccessForm&)> edit;
        std::string_view refusal;
    };
    const Case cases[] = {
        {"apply with blank questions only",
         [](ss::AccessForm& f) {
             f.mode = ss::JoinMode::apply;
             f.questions = {{.field_type = "TEXT_INPUT", .label = "  ", .choices = {}, .source_object = nullptr, .required = true}};
         },
         "Add a non-server rules question to enable Apply to Join."},
        {"a multiple choice question with blank choices",
         [](ss::AccessForm& f) {
             // The question has a label, which gets it past the refusal of the case before, so
             // only its blank choices are left to object to.
             f.mode = ss::JoinMode::apply;
             f.questions = {{.field_type = "MULTIPLE_CHOICE", .label = "Crab?", .choices = {" ", ""}, .source_object = nullptr, .required = true}};
         },
         "Give each multiple choice question at least one choice."},
        {"rules switched on without a rule",
         [](ss::AccessForm& f) {
             // The mode is left as saved, which shows that rules are checked without Apply to
             // Join.
             f.rules_enabled = true;
             f.rules = {"   "};
         },
         "You need to add one or more rules."},
    };
    for (const auto& c : cases) {
        auto edit = saved;
        c.edit(edit);
        const auto plan = ss::build_access_save(server, saved, edit);
        // Checked with ASSERT because std::get throws when the plan holds another alternative.
        ASSERT_TRUE(std::holds_alternative<ss::AccessRefused>(plan)) << c.what;
        EXPECT_EQ(std::get<ss::AccessRefused>(plan).message, c.refusal) << c.what;
    }
}

// Three edits, each from the saved form: rules alone, the mode alone, and a change to Apply to
// Join with its questions. They cover a plan with one request, a features change without a form,
// and a features change that a form follows.
TEST(AccessForm, WhatSaveSends) {
    const auto server = server_with(R"(["COMMUNITY","DISCOVERABLE"])");
    const auto saved = ss::access_from_json(server, boost::json::parse(kForm));
    EXPECT_EQ(saved.mode, ss::JoinMode::discoverable);

    auto edit = saved;
    edit.rules.push_back("  Pinch gently ");
    edit.rules.push_back(" ");
    auto plan = ss::build_access_save(server, saved, edit);
    ASSERT_TRUE(std::holds_alternative<ss::AccessFormOnly>(plan)) << "only the rules changed: one request";
    // Compared as text, so the order of the keys counts as well as their values. The saved form
    // still has two questions, yet only the TERMS field is in the body.
    EXPECT_EQ(boost::json::serialize(std::get<ss::AccessFormOnly>(plan).body),
              R"({"form_fields":[{"field_type":"TERMS","label":"Read and agree to the server rules",)"
              R"("values":["Be kind","No spam","Pinch gently"],"required":true}],"enabled":false})")
        << "trimmed, blank rules dropped; the questions are not Discoverable's";

    edit = saved;
    edit.mode = ss::JoinMode::invite_only;
    plan = ss::build_access_save(server, saved, edit);
    ASSERT_TRUE(std::holds_alternative<ss::AccessFeaturesFirst>(plan));
    // Only DISCOVERABLE goes; COMMUNITY, which has nothing to do with joining, must stay in the
    // list because the whole list is sent.
    EXPECT_EQ(boost::json::value(std::get<ss::AccessFeaturesFirst>(plan).features), boost::json::parse(R"(["COMMUNITY"])"));
    EXPECT_FALSE(std::get<ss::AccessFeaturesFirst>(plan).body) << "the mode alone, rules unchanged";

    edit = saved;
    edit.mode = ss::JoinMode::apply;
    // The blank third question must be dropped quietly here and not refused, since two usable ones
    // remain.
    edit.questions.push_back({.field_type = "TEXT_INPUT", .label = "", .choices = {}, .source_object = nullptr, .required = true});
    edit.questions[0].field_type = "TEXT_INPUT";  // a paragraph becomes a short answer
    plan = ss::build_access_save(server, saved, edit);
    ASSERT_TRUE(std::holds_alternative<ss::AccessFeaturesFirst>(plan));
    const auto& first = std::get<ss::AccessFeaturesFirst>(plan);
    EXPECT_EQ(boost::json::value(first.features), boost::json::parse(R"(["COMMUNITY","MEMBER_VERIFICATION_MANUAL_APPROVAL"])"))
        << "Discoverable goes and the approval comes, so the saved mode reads back as Apply to Join";
    ASSERT_TRUE(first.body) << "the application follows once the features are taken";
    const auto& fields = first.body->at("form_fields").as_array();
    // One TERMS field plus two labelled questions makes 3. The rules come first, so fields[1] is
    // the former paragraph and fields[2] the multiple choice question.
    ASSERT_EQ(fields.size(), 3u) << "the rules and the two questions with labels; the blank one is not sent";
    EXPECT_EQ(first.body->at("enabled"), true);
    // A short answer must not carry a list of choices, not even an empty one.
    EXPECT_FALSE(fields[1].as_object().contains("choices"));
    EXPECT_EQ(fields[2].at("choices"), boost::json::parse(R"(["Hermit","King"])"));
}

// Counterpart of the mode-only change above: here the saved mode is Apply to Join, so its two
// questions have to leave the form, and a body is needed although no rule was touched.
TEST(AccessForm, LeavingApplyToJoinSendsTheFormAgain) {
    const auto server = server_with(R"(["MEMBER_VERIFICATION_MANUAL_APPROVAL"])");
    const auto saved = ss::access_from_json(server, boost::json::parse(kForm));
    auto edit = saved;
    edit.mode = ss::JoinMode::invite_only;
    const auto plan = ss::build_access_save(server, saved, edit);
    ASSERT_TRUE(std::holds_alternative<ss::AccessFeaturesFirst>(plan));
    const auto& body = std::get<ss::AccessFeaturesFirst>(plan).body;
    ASSERT_TRUE(body) << "sent even though the rules did not change";
    EXPECT_EQ(body->at("form_fields").as_array().size(), 1u) << "the rules alone";
}

// Keys the form has no use for, "placeholder" and "automations", come back unchanged and in their
// places, so saving does not erase them. "choices" is left out because a paragraph has none, and
// the label is trimmed.
TEST(AccessForm, UnknownQuestionKeysSurvive) {
    const auto verification = boost::json::parse(
        R"({"form_fields":[{"field_type":"PARAGRAPH","label":" Why crabs? ","required":true,"placeholder":"Tell us","automations":[1],"choices":["x"]}]})");
    const auto question = ss::access_from_json(server_with("[]"), verification).questions.at(0);
    EXPECT_EQ(boost::json::serialize(ss::question_field_json(question)),
              R"({"field_type":"PARAGRAPH","label":"Why crabs?","required":true,"placeholder":"Tell us","automations":[1]})");
}

// Runs the save's answer handlers against an open Access page, with requests caught by the fixture
// and answered by hand.
class AccessSave : public SettingsWindow {
protected:
    void SetUp() override {
        set_permissions(kManageGuild);
        kestrava::app::open_server_settings(*app, Id(kGuild), "ACCESS");
        load_server_form(R"(,"features":["COMMUNITY","DISCOVERABLE"])");
        // Takes away the requests made while opening the page, so that the tests see only those
        // their own steps cause.
        sent();
    }
    ss::AccessState& access() { return app->server_settings().access_states[kGuild]; }
    // Stores the answer first and then runs the handler, which looks it up under the same key.
    // `body` is the form that should follow if the features were taken.
    void features_answered(kestrava::app::RequestResult answer, std::optional<boost::json::object> body) {
        answer_now("ss:access-features:10", std::move(answer));
        act(ss::act::Call{[this, body](ss::Host& host) { ss::on_access_features_result(host, access(), Id(kGuild), body); }});
    }
    void answer_now(std::string key, kestrava::app::RequestResult result) {
        // Starts a request under the key so that there is one to answer, then takes it off the
        // list; otherwise it would be counted among those the handler sends.
        act(ss::act::Call{[key](ss::Host& host) { host.start_request(key, backend::HttpMethod::patch, "/guilds/10"); }});
        sent();
        answer(std::move(key), std::move(result));
    }
};

// Walks the two-step save in order: a refused features change, an accepted one, the form's answer,
// and the server read again. Each step uses the state the one before left behind.
TEST_F(AccessSave, TheFormGoesOnlyAfterTheFeaturesAreTaken) {
    // Set beforehand so that the check below proves the refusal clears it; a form left waiting
    // could go out with a later save.
    access().pending_form_body = boost::json::object{{"form_fields", boost::json::array{}}};
    features_answered(refusal("Missing Permissions", 403, 50013), access().pending_form_body);
    EXPECT_TRUE(sent().empty()) << "a refused features change sends no form";
    EXPECT_FALSE(access().pending_form_body);
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0].text, "Couldn't change how people join: Missing Permissions");

    // The accepted answer is a whole server object, and its features must reach the stored
    // "ss:guild:10" besides letting the form go out.
    features_answered(boost::json::parse(R"({"id":"10","name":"Crab Harbor","features":["COMMUNITY"]})"),
                      boost::json::object{{"form_fields", boost::json::array{}}, {"enabled", false}});
    auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, backend::HttpMethod::patch);
    EXPECT_EQ(requests[0].path, "/guilds/10/member-verification");
    EXPECT_EQ(app->result("ss:guild:10")->value().at("features"), boost::json::parse(R"(["COMMUNITY"])"));

    // The saved form replaces the stored one, and the server is read again.
    answer(requests[0].key, boost::json::parse(kForm));
    // Run by hand after the form's answer, as the features handler was. It is expected to send
    // exactly one request, the fresh read of the server.
    act(ss::act::Call{[](ss::Host& host) { ss::on_member_verification_saved(host, Id(kGuild)); }});
    EXPECT_EQ(app->result("ss:member-verification:10")->value(), boost::json::parse(kForm));
    requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].key, "ss:access-guild:10");
    EXPECT_EQ(requests[0].path, "/guilds/10");
    // An edit is put in place first, since an edit that was already empty would make the last
    // check pass without the handler doing anything.
    access().edit = ss::AccessForm{};
    answer(requests[0].key, boost::json::parse(R"({"id":"10","name":"Crab Harbor","features":["COMMUNITY"]})"));
    act(ss::act::Call{[this](ss::Host& host) { ss::on_access_guild_result(host, access(), Id(kGuild)); }});
    EXPECT_FALSE(access().edit) << "rebuilt from what the service has now";
}

}  // namespace
}  // namespace settings_test
