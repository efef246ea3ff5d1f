// The Safety Setup page: which verification rows send what, and the
// two-factor change's answer.

#include "server_settings/tests/settings_fixture.hpp"

#include "server_settings/safety_page.hpp"
#include "server_settings/safety_sections.hpp"
#include "ui/settings_rows.hpp"

namespace settings_test {
namespace {

// Each row is one click. A change comes out only if the level differs from the current one, is
// offered on this kind of server and no earlier change is still out. For example 3 over 1 gives 3,
// while 4 over 1 with a change pending gives nothing.
TEST(VerificationLevels, WhatAClickSends) {
    struct Case {
        const char* name;
        std::int64_t value, current;
        bool community, pending;
        // Empty when the click must send nothing. Zero is a real level here, so it can't stand for
        // "nothing".
        std::optional<std::int64_t> sent;
    };
    const Case cases[] = {
        {"another level", 3, 1, false, false, 3},
        {"the selected level", 1, 1, false, false, std::nullopt},
        {"None on a community server", 0, 1, true, false, std::nullopt},
        {"None elsewhere", 0, 2, false, false, 0},
        {"Low on a community server", 1, 2, true, false, 1},
        {"a change of the server is out", 4, 1, false, true, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto change = ss::verification_level_change(c.value, c.current, c.community, c.pending);
        // Stops the test on a mismatch, because the body check below dereferences the change.
        ASSERT_EQ(change.has_value(), c.sent.has_value()) << c.name;
        if (c.sent) {
            EXPECT_EQ(boost::json::value(*change),
                      boost::json::parse("{\"verification_level\":" + std::to_string(*c.sent) + "}"))
                << c.name;
        }
    }
    EXPECT_FALSE(ss::verification_level_enabled(0, true, false));
    // On a community server only level 0 is switched off. The next line shows the other rule:
    // while a change is pending, every listed level is off, even on a server without the community
    // feature.
    for (std::int64_t level = 1; level <= 4; ++level) EXPECT_TRUE(ss::verification_level_enabled(level, true, false));
    for (const auto& level : ss::VERIFICATION_LEVELS) EXPECT_FALSE(ss::verification_level_enabled(level.value, false, true));
}

// Opens the moderation page as the server's owner, with a loaded record that has the two-factor
// requirement off (mfa_level 0) and verification at level 1. The tests then run whole changes
// through change_mfa.
class SafetySetup : public SettingsWindow {
protected:
    void SetUp() override {
        set_permissions(kManageGuild);
        make_me_owner();
        kestrava::app::open_server_settings(*app, Id(kGuild), "MODERATION");
        frame();
        load_server_form(R"(,"mfa_level":0,"verification_level":1)");
        // Throws away the requests that opening the page queued, so that change_mfa can expect
        // exactly one.
        sent();
    }
    // Plays one full switch-on: starts the request, checks its path and body, delivers the given
    // answer under that request's key, then applies the result as the page would. It can run
    // repeatedly in a test, since each run drains its own request.
    void change_mfa(kestrava::app::RequestResult answer) {
        auto& safety = app->server_settings().safety_states[kGuild];
        act(ss::start_mfa_request(safety, Id(kGuild), true));
        const auto requests = sent();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].path, "/guilds/10/mfa");
        EXPECT_EQ(*requests[0].body, boost::json::parse(R"({"level":1})"));
        // The parameter hides the fixture's method of the same name, hence the explicit this.
        this->answer(requests[0].key, std::move(answer));
        // Delivering the answer only stores it in the App. This second step moves it into the
        // page's state, the server record and the toasts.
        act(ss::act::Call{[&safety](ss::Host& host) { ss::apply_mfa_result(host, safety, Id(kGuild)); }});
    }
    const std::optional<std::string>& mfa_error() { return app->server_settings().safety_states[kGuild].mfa_error_text; }
};

TEST_F(SafetySetup, TheTwoFactorAnswerGoesIntoTheServer) {
    change_mfa(boost::json::parse(R"({"level":1})"));
    // The loaded record said 0, so a 1 here can only come from the answer being written into the
    // stored record, without a new fetch.
    EXPECT_EQ(app->result("ss:guild:10")->value().at("mfa_level"), 1);
    EXPECT_FALSE(mfa_error());
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(app->result("ss:mfa:10"), nullptr) << "taken once";
}

// The browser notice is chosen by the code 60003 or by the text: a mention of two-factor in either
// spelling and any case, or the number itself. "Refused" alone with code 50013 would match none of
// these and get the general message.
TEST_F(SafetySetup, ARefusedChangeIsANoticeUnderTheSwitchAndAToast) {
    struct Case {
        const char* error;
        std::optional<std::uint64_t> code;
        bool web_notice;
    };
    const Case cases[] = {
        {"Two factor is required for this operation", 60003, true},
        {"TWO-FACTOR needed", std::nullopt, true},
        {"Refused (60003)", std::nullopt, true},
        {"Refused", 60003, true},
        {"Missing Permissions", 50013, false},
    };
    for (const Case& c : cases) {
        // Toasts pile up over the rounds, so each round counts from where the last one ended.
        const std::size_t toasts_before = toasts().size();
        change_mfa(refusal(c.error, 403, c.code));
        ASSERT_TRUE(mfa_error()) << c.error;
        const std::string expected =
            c.web_notice ? "Discord wants your two-factor code to change this, which Kestrava can't ask for yet. Change it "
                           "on " + kestrava::ui::settings::web_domain() + ". (" + c.error + ")"
                         : "Couldn't change the 2FA requirement: " + std::string(c.error);
        EXPECT_EQ(*mfa_error(), expected);
        ASSERT_EQ(toasts().size(), toasts_before + 1) << c.error;
        EXPECT_EQ(toasts().back().text, expected);
        EXPECT_EQ(app->result("ss:guild:10")->value().at("mfa_level"), 0) << "the switch keeps the server's value";
    }
}

TEST_F(SafetySetup, UsingTheSwitchAgainTakesTheRefusalAway) {
    change_mfa(refusal("Missing Permissions", 403, 50013));
    ASSERT_TRUE(mfa_error());
    // This second change is left unanswered, so the error must go when the request starts, not
    // when its answer comes.
    act(ss::start_mfa_request(app->server_settings().safety_states[kGuild], Id(kGuild), true));
    EXPECT_FALSE(mfa_error()) << "no old refusal under the switch while the new change is out";
    EXPECT_EQ(sent().size(), 1u);
}

}  // namespace
}  // namespace settings_test
