/*
 * Checks the menus for a voice participant and for channel notifications as lists of rows, before
 * they are drawn. A view gathers the menu's target with the rights and states of the moment, and
 * the row functions turn it into labels, values and actions. Labels are translation keys, so the
 * tests compare them as English text, and the language is shared by the whole process: a test that
 * changes it has to put it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hosts/device_menus.hpp"
#include "hosts/people_menus.hpp"
#include "i18n/i18n.hpp"
#include "nav/mutes.hpp"

namespace kestrava::hosts {
namespace {

using Kind = VoiceMenuAction::Kind;

// A row's label as it reads in English (a key with a context shows the words after it).
std::string english(const MenuRow& row) { return std::string(i18n::tr_contextual(row.label)); }

std::vector<std::string> labels(const std::vector<MenuRow>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.widget == MenuRow::Widget::separator ? "---" : english(row));
    return out;
}

// Returns a reference into rows, so the vector has to outlive it. A missing label fails the test
// but still returns the first row, which lets the caller go on; the list must therefore not be
// empty.
const MenuRow& row_named(const std::vector<MenuRow>& rows, std::string_view label) {
    for (const auto& row : rows)
        if (english(row) == label) return row;
    ADD_FAILURE() << "no row " << label;
    return rows.front();
}

// By default the menu is that of participant 42 in scope 7, opened by someone else and without
// rights. Tests change the state or the view from there.
struct Fixture {
    style::Theme theme = style::Theme::from_name("dark");
    VoicePrefs prefs{};
    VoiceMenuState state{.kind = VoiceMenuKind::participant, .target = 42, .scope = 7};
    VoiceMenuView view() const { return {.theme = theme, .state = state, .prefs = prefs}; }
};

TEST(ParticipantMenu, RowsFollowWhoItIsAndWhatTheUserMayDo) {
    Fixture f;
    // Each right brings its own row: mute gives Server Mute, deafen gives Server Deafen and move
    // gives Disconnect. On the own entry Disconnect needs no right, and Message, User Volume and
    // the local Mute are left out. Stream Volume appears only while the stream is watched.
    struct Case {
        const char* name;
        bool self, mute, deafen, move, streaming, watched;
        std::vector<std::string> expected;
    } cases[] = {
        {"own entry as a moderator", true, true, true, true, false, false,
         {"Profile", "Mention", "---", "Deafen", "---", "Server Mute", "Server Deafen", "Disconnect", "---",
          "Copy User ID"}},
        {"own entry without rights", true, false, false, false, false, false,
         {"Profile", "Mention", "---", "Deafen", "---", "Disconnect", "---", "Copy User ID"}},
        {"another in a direct-message call", false, false, false, false, false, false,
         {"Profile", "Mention", "Message", "---", "User Volume", "Mute", "---", "Copy User ID"}},
        {"a streamer not watched, may move only", false, false, false, true, true, false,
         {"Profile", "Mention", "Message", "Watch Stream", "---", "User Volume", "Mute", "---", "Disconnect", "---",
          "Copy User ID"}},
        {"a watched streamer, may mute", false, true, false, false, true, true,
         {"Profile", "Mention", "Message", "Stop Watching", "---", "User Volume", "Stream Volume", "Mute", "---",
          "Server Mute", "---", "Copy User ID"}},
    };
    for (const auto& c : cases) {
        // Names the case in a failure; it ends with this round of the loop.
        SCOPED_TRACE(c.name);
        // A new view each time, so no flag carries over from the case before.
        auto view = f.view();
        view.is_self = c.self;
        view.can_mute_members = c.mute;
        view.can_deafen_members = c.deafen;
        view.can_move_members = c.move;
        view.streaming = c.streaming;
        view.stream_watched = c.watched;
        EXPECT_EQ(labels(participant_rows(view)), c.expected);
    }
}

TEST(ParticipantMenu, RowsCarryTheirTargetAndTheOppositeOfTheServerState) {
    Fixture f;
    auto view = f.view();
    view.can_mute_members = view.can_deafen_members = true;
    // Only the mute is set, so the two server rows must differ: the action's flag is the state to
    // ask for, false for the muted person's Server Mute and true for Server Deafen.
    view.server_muted = true;
    view.user_volume = 150;
    view.locally_muted = true;
    const auto rows = participant_rows(view);
    const auto& server_mute = row_named(rows, "Server Mute");
    EXPECT_TRUE(server_mute.on);
    EXPECT_EQ(server_mute.action->kind, Kind::server_mute);
    EXPECT_FALSE(server_mute.action->flag);  // unmutes
    EXPECT_TRUE(row_named(rows, "Server Deafen").action->flag);
    const auto& volume = row_named(rows, "User Volume");
    // The slider's id ends in the user's id, which keeps one person's slider apart from another's.
    EXPECT_EQ(volume.slider_id, "vm_user_vol42");
    EXPECT_EQ(volume.value, 150);
    // The scale goes to 200, so 150 is a valid value above normal and isn't cut to 100.
    EXPECT_EQ(volume.max, 200);
    EXPECT_TRUE(row_named(rows, "Mute").on);
    for (const auto& row : rows) {
        // Deafening acts on the user's own sound and names no one. Rows without an action, such as
        // separators, are passed over.
        if (row.action && row.action->kind != Kind::toggle_deafen) {
            EXPECT_EQ(row.action->user, 42u) << row.label;
        }
    }
}

TEST(ParticipantMenu, SilencingAnotherPersonIsWordedApartFromTheOwnMicrophone) {
    // Restores English in its destructor, so that also happens when the ASSERT below leaves the
    // test early. The other tests here compare English labels.
    struct English {
        ~English() { i18n::set_language("en-US"); }
    } english_after;
    i18n::set_language("ru");
    Fixture f;
    const auto rows = participant_rows(f.view());
    // Found by its action, since the label is what this test is about.
    const auto local = std::ranges::find_if(rows, [](const MenuRow& row) {
        return row.action && row.action->kind == Kind::local_mute;
    });
    ASSERT_NE(local, rows.end());
    // Both texts read "Mute" in English; the row's key has a context that lets Russian use another
    // word than the button's.
    EXPECT_EQ(english(*local), "Заглушить");
    EXPECT_EQ(i18n::tr("Mute"), "Выкл. микрофон") << "the own microphone's button keeps its words";
}

TEST(ChannelNotificationMenu, MuteOrUnmuteThenTheLevelsWithTheCurrentOneAddingNothing) {
    Fixture f;
    f.state = {.kind = VoiceMenuKind::channel_notifications, .target = 9};
    auto view = f.view();
    // Level 1 is "Only @mentions". Its row is marked and has no action, as choosing the current
    // level would change nothing.
    view.notification_level = 1;
    auto rows = channel_notification_rows(view);
    EXPECT_EQ(labels(rows), (std::vector<std::string>{"Mute Channel", "---", "Use Category Default", "All Messages",
                                                      "Only @mentions", "Nothing"}));
    // Muting needs a duration, so the first row opens a list instead of acting at once.
    EXPECT_EQ(rows[0].widget, MenuRow::Widget::submenu);
    EXPECT_EQ(rows[0].list, kMuteDurationList);
    EXPECT_FALSE(row_named(rows, "Only @mentions").action);
    EXPECT_TRUE(row_named(rows, "Only @mentions").on);
    const auto& nothing = row_named(rows, "Nothing");
    ASSERT_TRUE(nothing.action);
    EXPECT_EQ(nothing.action->level, 2);
    EXPECT_EQ(nothing.action->channel, 9u);

    // Unmuting needs no duration: the same place now holds a direct mute_channel action with its
    // flag false.
    view.channel_muted = true;
    rows = channel_notification_rows(view);
    EXPECT_EQ(rows[0].label, "Unmute Channel");
    EXPECT_EQ(rows[0].action->kind, Kind::mute_channel);
    EXPECT_FALSE(rows[0].action->flag);
}

TEST(ChannelNotificationMenu, SixMuteDurationsFromAQuarterHourToNoEnd) {
    const auto rows = mute_duration_rows(9);
    std::vector<std::int64_t> seconds;
    for (const auto& row : rows) {
        // The flag is true in every row, for these all mute; the one that unmutes is in the menu
        // above.
        EXPECT_TRUE(row.action->flag);
        EXPECT_EQ(row.action->channel, 9u);
        seconds.push_back(row.action->seconds);
    }
    EXPECT_EQ(seconds, (std::vector<std::int64_t>{900, 3600, 10800, 28800, 86400, nav::kMuteForever}));
    EXPECT_EQ(rows.back().label, "Until I turn it back on");
    EXPECT_TRUE(action_closes_menu(Kind::mute_channel));
}

}  // namespace
}  // namespace kestrava::hosts
