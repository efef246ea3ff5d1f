#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "account_menu/host.hpp"
#include "account_menu/menu_data.hpp"
#include "account_menu/panel.hpp"

namespace kestrava::account_menu {
namespace {

// Each switch of the panel from each state: the new state and its sound.
TEST(AccountPanelSwitches, MuteAndDeafenWithTheirSounds) {
    using C = VoiceCue;
    struct Case {
        SelfVoice before;
        SelfVoice after_mute;
        C mute_cue;
        SelfVoice after_deafen;
        C deafen_cue;
    };
    const Case cases[] = {
        {{false, false}, {true, false}, C::mute, {false, true}, C::deafen},
        {{true, false}, {false, false}, C::unmute, {true, true}, C::deafen},
        // Unmuting while deafened undeafens, and sounds so.
        {{false, true}, {false, false}, C::undeafen, {false, false}, C::undeafen},
        {{true, true}, {false, false}, C::undeafen, {true, false}, C::undeafen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mute " << c.before.mute << " deaf " << c.before.deaf);
        EXPECT_EQ(after_mute_toggle(c.before), c.after_mute);
        EXPECT_EQ(mute_toggle_cue(c.before), c.mute_cue);
        EXPECT_EQ(after_deafen_toggle(c.before), c.after_deafen);
        EXPECT_EQ(deafen_toggle_cue(c.before), c.deafen_cue);
    }
}

TEST(AccountMenuData, OrbsBalanceOnlyFromAWholeNonNegativeNumber) {
    const std::vector<std::pair<const char*, std::optional<std::uint64_t>>> cases = {
        {R"({"balance": 1234567})", 1234567}, {R"({"balance": 0})", 0},       {R"({"balance": -3})", std::nullopt},
        {R"({"balance": 2.5})", std::nullopt}, {R"({"balance": "12"})", std::nullopt}, {R"([1])", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const auto value = boost::json::parse(text);
        EXPECT_EQ(orbs_balance(&value), expected) << text;
    }
    EXPECT_EQ(orbs_balance(nullptr), std::nullopt);
}

TEST(AccountMenuData, WithoutSavedAccountsTheSignedInUserIsListed) {
    discord::model::User me;
    me.id = discord::model::Id(7);
    me.username = "me";
    me.global_name = "Me Myself";
    auto listed = menu_accounts({}, me);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, discord::model::Id(7));
    EXPECT_EQ(listed[0].global_name, "Me Myself");
    const std::vector<accounts::Account> saved = {{.id = discord::model::Id(3), .username = "a"}};
    EXPECT_EQ(menu_accounts(saved, me), saved);
    EXPECT_TRUE(menu_accounts({}, std::nullopt).empty());
}

TEST(AccountMenuChoice, RowsFirstThenEscapeThenAnOutsidePressAfterTheOpeningFrames) {
    using Kind = Choice::Kind;
    MenuFlags none;
    MenuFlags copy;
    copy.copy_user_id = true;
    const SwitchOutcome manage{SwitchOutcome::Kind::manage, {}};
    const SwitchOutcome to_two{SwitchOutcome::Kind::switch_to, discord::model::Id(2)};
    EXPECT_EQ(choose(none, manage, true, true, 5).kind, Kind::manage_accounts);
    const Choice switched = choose(none, to_two, false, false, 5);
    EXPECT_EQ(switched.kind, Kind::switch_to);
    EXPECT_EQ(switched.id, discord::model::Id(2));
    EXPECT_EQ(choose(copy, {}, true, false, 5).kind, Kind::copy_user_id);
    EXPECT_EQ(choose(none, {}, true, false, 0).kind, Kind::close);
    // The press that opened the menu does not close it.
    EXPECT_EQ(choose(none, {}, false, true, 1).kind, Kind::none);
    EXPECT_EQ(choose(none, {}, false, true, 2).kind, Kind::close);
    EXPECT_EQ(choose(none, {}, false, false, 9).kind, Kind::none);
}

}  // namespace
}  // namespace kestrava::account_menu
