// AutoMod rules: reading a rule into its draft, the checks and the body a
// draft is saved with, the cards' buttons, and the save and delete answers
// applied to the cached list.

#include "server_settings/tests/settings_fixture.hpp"

#include <functional>

#include "server_settings/automod_page.hpp"
#include "server_settings/automod_rules.hpp"

namespace settings_test {
namespace {

namespace json = boost::json;

std::string error_of(const ss::AutoModDraft& draft) {
    auto result = draft.to_rule();
    const auto* error = std::get_if<std::string>(&result);
    return error ? *error : std::string();
}

json::object body_of(const ss::AutoModDraft& draft) {
    auto result = draft.to_rule();
    EXPECT_TRUE(std::holds_alternative<json::object>(result)) << error_of(draft);
    return std::holds_alternative<json::object>(result) ? std::get<json::object>(result) : json::object{};
}

TEST(AutoModLists, CommasAndLines) {
    EXPECT_EQ(ss::split_commas("a, *b* ,, c"), (std::vector<std::string>{"a", "*b*", "c"}));
    EXPECT_EQ(ss::split_commas(" , ,"), std::vector<std::string>{});
    EXPECT_EQ(ss::split_lines("x\n\r\n  y  "), (std::vector<std::string>{"x", "y"}));
}

TEST(AutoModDraft, TheChecksInTheirOrder) {
    struct Case {
        std::uint8_t type;
        std::function<void(ss::AutoModDraft&)> edit;
        const char* error;
    };
    const Case cases[] = {
        {ss::kCustomWords, [](auto& d) { d.keyword_text = " , ,"; d.regex_text = "\n  \n"; },
         "Add at least one word or pattern to block."},
        {ss::kFlaggedWords, [](auto&) {}, "Pick at least one list of words."},
        {ss::kMentionSpam, [](auto& d) { d.mention_limit_text = "0"; }, "The mention limit must be between 1 and 50."},
        {ss::kMentionSpam, [](auto& d) { d.mention_limit_text = "51"; }, "The mention limit must be between 1 and 50."},
        {ss::kMentionSpam, [](auto& d) { d.mention_limit_text = ""; }, "The mention limit must be between 1 and 50."},
        {ss::kSuspectedSpam, [](auto& d) { d.send_alert = true; }, "Pick a channel to send alerts to."},
        {ss::kSuspectedSpam, [](auto& d) { d.block_message = false; }, "Pick at least one response."},
        {ss::kFlaggedWords, [](auto& d) { d.preset_slurs = true; d.block_message = false; d.timeout = true; },
         "Pick at least one response."},
    };
    for (const Case& c : cases) {
        auto draft = ss::AutoModDraft::new_rule(c.type, "rule");
        c.edit(draft);
        EXPECT_EQ(error_of(draft), c.error) << int(c.type);
    }
}

TEST(AutoModDraft, MentionLimits) {
    for (const auto& [text, limit] : std::vector<std::pair<std::string, int>>{{"+7", 7}, {" 7 ", 7}, {"50", 50}, {"1", 1}}) {
        auto draft = ss::AutoModDraft::new_rule(ss::kMentionSpam, "m");
        draft.mention_limit_text = text;
        EXPECT_EQ(body_of(draft)["trigger_metadata"].at("mention_total_limit").to_number<int>(), limit) << text;
    }
}

TEST(AutoModDraft, ANewRuleNamesItsTypeAnUpdateDoesNot) {
    auto draft = ss::AutoModDraft::new_rule(ss::kCustomWords, " Block Custom Words ");
    draft.regex_text = "b[a4]d";
    draft.custom_message = "   ";
    draft.timeout = true;
    draft.timeout_seconds = 300;
    draft.exempt_roles = {Id(5)};
    EXPECT_EQ(json::serialize(body_of(draft)),
              R"({"name":"Block Custom Words","event_type":1,"trigger_metadata":{"keyword_filter":[],"regex_patterns":["b[a4]d"],)"
              R"("allow_list":[]},"actions":[{"type":1,"metadata":{}},{"type":3,"metadata":{"duration_seconds":300}}],)"
              R"("enabled":true,"exempt_roles":["5"],"exempt_channels":[],"trigger_type":1})");
    draft.id = Id(99);
    EXPECT_FALSE(body_of(draft).contains("trigger_type")) << "an update never sends it";
}

TEST(AutoModDraft, ReadingARule) {
    const auto rule = json::parse(R"({"id":"99","name":"Mentions","trigger_type":"+5","enabled":false,
        "trigger_metadata":{"mention_total_limit":"12","mention_raid_protection_enabled":true,"presets":[3,1]},
        "actions":[{"type":1,"metadata":{"custom_message":"first"}},{"type":1,"metadata":{"custom_message":"last"}},
                   {"type":2,"metadata":{"channel_id":"44"}},{"type":3,"metadata":{}},{"type":"2"}],
        "exempt_roles":[7,"8",null],"exempt_channels":["x"]})");
    const auto draft = ss::AutoModDraft::from_rule(rule);
    EXPECT_EQ(draft.id, Id(99));
    EXPECT_EQ(draft.trigger_type, ss::kMentionSpam);
    EXPECT_FALSE(draft.enabled);
    EXPECT_EQ(draft.mention_limit_text, "20") << "a limit given as text is not read";
    EXPECT_TRUE(draft.raid_protection);
    EXPECT_EQ(draft.preset_numbers(), (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(draft.custom_message, "last");
    EXPECT_EQ(draft.alert_channel, Id(44));
    EXPECT_TRUE(draft.timeout);
    EXPECT_EQ(draft.timeout_seconds, 60u);
    EXPECT_EQ(draft.exempt_roles, (std::vector<Id>{Id(7), Id(8)}));
    EXPECT_TRUE(draft.exempt_channels.empty());
    EXPECT_EQ(json::serialize(body_of(draft).at("exempt_roles")), R"(["7","8"])") << "numbers come back as strings";
}

TEST(AutoModCards, ButtonsAndNewRuleNames) {
    EXPECT_STREQ(ss::card_button(ss::kMentionSpam, 0, false).label, "Set Up");
    EXPECT_STREQ(ss::card_button(ss::kMentionSpam, 1, false).label, "Edit");
    EXPECT_TRUE(ss::card_button(ss::kCustomWords, 5, false).enabled);
    EXPECT_FALSE(ss::card_button(ss::kCustomWords, 6, false).enabled) << "a sixth custom-words rule is the last";
    EXPECT_FALSE(ss::card_button(ss::kSuspectedSpam, 0, true).enabled) << "one editor at a time";
    EXPECT_EQ(ss::new_rule_name("Block Custom Words", ss::kCustomWords, 0), "Block Custom Words");
    EXPECT_EQ(ss::new_rule_name("Block Custom Words", ss::kCustomWords, 2), "Block Custom Words 3");
    const auto rules = json::parse(R"([{"trigger_type":"4"},{"trigger_type":1},{"trigger_type":4}])").as_array();
    EXPECT_EQ(ss::rules_of_trigger(rules, ss::kFlaggedWords).size(), 2u);
    EXPECT_EQ(ss::action_labels(json::parse(R"({"actions":[{"type":1},{"type":4},{"type":3}]})")),
              (std::vector<std::string_view>{"Block message", "Time out member"}));
}

TEST(AutoModCards, ExemptListsStopAtTheirLimits) {
    std::vector<Id> roles;
    for (std::uint64_t id = 1; id <= 21; ++id) ss::add_exempt(roles, Id(id), ss::kMaxExemptRoles);
    EXPECT_EQ(roles.size(), 20u);
    std::erase(roles, Id(3));
    ss::add_exempt(roles, Id(21), ss::kMaxExemptRoles);
    ss::add_exempt(roles, Id(21), ss::kMaxExemptRoles);
    EXPECT_EQ(roles.size(), 20u) << "one freed place, taken once";
    std::vector<Id> channels;
    for (std::uint64_t id = 1; id <= 51; ++id) ss::add_exempt(channels, Id(id), ss::kMaxExemptChannels);
    EXPECT_EQ(channels.size(), 50u);
}

class AutoModAnswers : public SettingsWindow {
protected:
    void SetUp() override {
        set_permissions(0x20);  // Manage Server
        kestrava::app::open_server_settings(*app, Id(kGuild));
        frame();
        sent();
        answer_json("ss:automod:10", R"([{"id":"1","trigger_type":5,"name":"Mentions"}])");
    }
    std::size_t cached() { return app->result("ss:automod:10")->value().as_array().size(); }
    ss::AutoModEditor editor;
};

TEST_F(AutoModAnswers, ASavedRuleJoinsTheListAndClosesTheEditor) {
    auto host = kestrava::app::server_settings_host(*app);
    editor.draft = ss::AutoModDraft::new_rule(ss::kCustomWords, "Block Custom Words");
    answer("ss:automod-save:10", refusal("Invalid Form Body", 400, 50035));
    ss::on_rule_saved(*host, Id(kGuild), editor);
    EXPECT_TRUE(editor.draft) << "a refusal keeps the form";
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0].text, "Couldn't save the rule: Invalid Form Body");
    answer_json("ss:automod-save:10", R"({"id":"2","trigger_type":1,"name":"Block Custom Words"})");
    ss::on_rule_saved(*host, Id(kGuild), editor);
    EXPECT_FALSE(editor.draft);
    EXPECT_EQ(cached(), 2u);
}

TEST_F(AutoModAnswers, ADeletedRuleLeavesTheList) {
    auto host = kestrava::app::server_settings_host(*app);
    editor.draft = ss::AutoModDraft::from_rule(json::parse(R"({"id":"1","trigger_type":5})"));
    editor.confirm_delete = true;
    answer_json("ss:automod-delete:10", "null");
    ss::on_rule_deleted(*host, Id(kGuild), editor);
    EXPECT_FALSE(editor.draft);
    EXPECT_EQ(cached(), 0u);
}

}  // namespace
}  // namespace settings_test

namespace settings_test {
namespace {

// The exempt channels in the server's order, whatever their type, media
// channels and categories among them; threads never.
TEST_F(SettingsWindow, AutoModExemptChannelsInChannelOrder) {
    add_channel(20, ChannelType::guild_media, "photos", kCategory);
    add_channel(21, ChannelType::guild_announcement, "news", std::nullopt);
    auto& store = app->store();
    store.channels[Id(kCategory)].position = 1;
    store.channels[Id(kText)].position = 2;
    store.channels[Id(20)].position = 1;
    store.channels[Id(kVoice)].position = 3;
    store.channels[Id(21)].position = 3;
    std::vector<std::string> names;
    for (const auto& choice : ss::exempt_channel_choices(store, Id(kGuild))) names.push_back(choice.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Stage", "ideas", "Text Channels", "Lounge", "news", "photos", "general"}));
}

}  // namespace
}  // namespace settings_test
