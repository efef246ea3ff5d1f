// Context menus: level widths, submenus opening left near the edge, the open
// path, when a menu closes; the server menu's entries; mutes and their
// patches and "Muted until" texts.

#include <gtest/gtest.h>

#include <algorithm>

#include <date/date.h>
#include <date/tz.h>

#include <boost/json/serialize.hpp>

#include "i18n/i18n.hpp"
#include "nav/channel_menu.hpp"
#include "nav/context_menu.hpp"
#include "nav/guild_menu.hpp"
#include "nav/mutes.hpp"
#include "nav/tests/nav_fixture.hpp"

namespace kestrava::nav {
namespace {

using namespace std::chrono_literals;

// Tests the logic behind the context menus without drawing them: the layout and closing rules, the
// entries built from a Store, and the settings changes those entries lead to. The entry builders
// read the store and return a list of MenuEntry, or nothing for an unknown id. The setting
// functions work the other way: they change the local store at once and return the JSON patch that
// tells the service the same thing. Times are passed in as "now", parsed here from text, so that
// no result depends on the clock.
SystemTime at(const char* text) {
    std::istringstream in(text);
    date::sys_time<std::chrono::milliseconds> t;
    in >> date::parse("%FT%TZ", t);
    return SystemTime(t);
}

// Builds the plainest clickable row. The icon matters to these tests only by being there, because
// it adds to the width.
MenuEntry action_labelled(std::string label, bool icon = false) {
    MenuEntry::Action action;
    action.label = std::move(label);
    if (icon) action.icon = "\uE8EC";
    return {action};
}

// Seven points per byte of the label.
float fake_width(const std::string& text) { return 7.0f * static_cast<float>(text.size()); }

TEST(ContextMenu, LevelWidthIsClampedBetween126And302) {
    // A menu without entries still gets the smallest width.
    EXPECT_EQ(menu_width({}, fake_width), 126);
    const std::vector<MenuEntry> short_labels{action_labelled("Mute"), {MenuEntry::Separator{}}};
    // "Mute" needs 4 * 7 + 16 = 44 points and the separator asks for no more, so the lower limit
    // of 126 applies.
    EXPECT_EQ(menu_width(short_labels, fake_width), 126);
    const std::vector<MenuEntry> wide{action_labelled(std::string(20, 'x'), true)};  // 140 + 28 + 16
    EXPECT_EQ(menu_width(wide, fake_width), 184);
    MenuEntry::Toggle toggle;
    toggle.label = std::string(20, 'x');
    toggle.icon = "i";
    // A toggle takes 28 points for its icon and another 28 for its mark, which comes to 212.
    EXPECT_EQ(menu_width(std::vector<MenuEntry>{{toggle}}, fake_width), 140 + 28 + 28 + 16);
    // 100 * 7 = 700 points of text alone, cut to the upper limit of 302.
    EXPECT_EQ(menu_width(std::vector<MenuEntry>{action_labelled(std::string(100, 'x'))}, fake_width), 302);
}

// The path holds, for each depth, the row whose submenu is open there. The function takes the
// depth, the hovered row and whether that row has a submenu, and returns whether the path changed.
TEST(ContextMenu, HoverOpensASubmenuAndAPlainRowClosesDeeperLevels) {
    std::vector<std::size_t> path;
    EXPECT_TRUE(update_submenu_path(path, 0, 3, true));
    EXPECT_EQ(path, (std::vector<std::size_t>{3}));
    EXPECT_FALSE(update_submenu_path(path, 0, 3, true));  // the same submenu stays open
    // Row 0 at depth 1 lies inside the submenu opened from row 3, so it is appended and the level
    // above stays open.
    EXPECT_TRUE(update_submenu_path(path, 1, 0, true));
    EXPECT_EQ(path, (std::vector<std::size_t>{3, 0}));
    // Hovering a row at depth 0 cuts the path back to that depth; a plain row then adds nothing,
    // which closes both levels at once.
    EXPECT_TRUE(update_submenu_path(path, 0, 1, false));  // a plain row at depth 0
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(update_submenu_path(path, 0, 3, true));
    EXPECT_EQ(path, (std::vector<std::size_t>{3}));
}

// The remembered submenu belongs to the menu showing now; reopened, or
// another menu, it starts closed.
TEST(ContextMenu, ASubmenuPathLastsWhileItsMenuShowsInConsecutivePasses) {
    // The first pair is the menu last shown and the pass it was shown in, the second the menu
    // being drawn and the current pass.
    struct Case {
        std::string_view shown;
        std::uint64_t shown_pass;
        std::string_view menu;
        std::uint64_t pass;
        bool kept;
    };
    // The path is kept for the same menu in the same pass or the next one. From 10 to 12 there was
    // a pass in which the menu did not show, so it must have been closed.
    for (const auto c : {Case{"guild_menu", 10, "guild_menu", 10, true},  // a pass laid out again
                         Case{"guild_menu", 10, "guild_menu", 11, true},
                         Case{"guild_menu", 10, "guild_menu", 12, false},  // closed and opened again
                         Case{"guild_menu", 10, "channel_menu", 11, false}}) {
        SCOPED_TRACE(::testing::Message() << c.shown << " " << c.shown_pass << " -> " << c.menu << " " << c.pass);
        EXPECT_EQ(keeps_submenu_path(c.shown, c.shown_pass, c.menu, c.pass), c.kept);
    }
}

// Goes through several kinds of entry, since the description, not the kind, decides the row's
// height: an action with one is tall and an action without one is not.
TEST(ContextMenu, OnlyEntriesWithADescriptionTakeTheTwoLineRow) {
    MenuEntry::Action unmute;
    unmute.label = "Unmute Channel";
    unmute.description = "Muted until 09:05";
    MenuEntry::Submenu notifications;
    notifications.label = "Notification Settings";
    notifications.description = "All Messages";
    MenuEntry::Radio plain;
    plain.label = "Only @mentions";
    for (const auto& [entry, two_lines] : std::vector<std::pair<MenuEntry, bool>>{
             {{unmute}, true}, {{notifications}, true}, {{plain}, false}, {action_labelled("Mute"), false},
             {{MenuEntry::Separator{}}, false}}) {
        // A separator has no label, so the trace needs a name of its own for it.
        SCOPED_TRACE(entry.label() ? *entry.label() : "separator");
        EXPECT_EQ(has_description(entry), two_lines);
    }
}

TEST(ContextMenu, ClosesOnAChoiceAPressOutsideFromTheSecondPassOrEscape) {
    const std::vector<ImVec4> rects{{100, 100, 250, 300}};
    const ImVec2 outside{500, 500}, inside{120, 120};
    // The pass is compared with the opening pass, which is 10 for every case. The pointer is empty
    // when there is no pointer position to test.
    struct Case {
        bool chosen;
        std::uint64_t pass;
        bool pressed;
        std::optional<ImVec2> pointer;
        bool escape;
        bool closes;
    };
    // A press outside counts from two passes after opening: 12 - 10 = 2 closes, while 10 and 11 do
    // not, or the click that opened the menu would close it again. A choice closes it even in the
    // opening pass. A press without a known position is not taken as outside.
    const Case cases[] = {
        {false, 10, true, outside, false, false},  // the press that opened it
        {false, 11, true, outside, false, false},  // and the pass after
        {false, 12, true, outside, false, true},
        {false, 12, true, inside, false, false},
        {false, 12, true, std::nullopt, false, false},
        {false, 12, false, outside, true, true},
        {true, 10, false, std::nullopt, false, true},
        {false, 12, false, outside, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menu_closes(c.chosen, c.pass, 10, c.pressed, c.pointer, rects, c.escape), c.closes) << c.pass;
}

// The top level as labels, "-" for separators.
std::vector<std::string> entry_labels(const std::vector<MenuEntry>& entries) {
    std::vector<std::string> out;
    // Submenus show up by their own label; their children are not visited, so tests that need
    // those fetch them and call this again.
    for (const auto& entry : entries) out.push_back(entry.label() ? *entry.label() : "-");
    return out;
}

TEST(GuildMenu, EntriesInOrderForOwnerAndMember) {
    Store store = test::store_with_me();
    test::add_guild(store, 5, "Mine");
    // The empty list means that there are no server settings pages to offer, so "Server Settings"
    // is missing even for the owner.
    const auto mine = guild_menu_entries(store, Id(5), {}, at("2026-12-24T08:00:00.000Z"));
    ASSERT_TRUE(mine);
    // The owner gets the invite and create entries and has no "Leave Server", the reverse of the
    // member's list below.
    EXPECT_EQ(entry_labels(*mine),
              (std::vector<std::string>{"Mark as Read", "-", "Invite to Server", "-", "Mute Server",
                                        "Notification Settings", "Hide Muted Channels", "-", "Privacy Settings",
                                        "Edit Per-server Profile", "-", "Create Channel", "Create Category", "-",
                                        "Server Boost", "App Directory", "-", "Move to...", "-", "Copy Server ID"}));
    EXPECT_FALSE(std::get<MenuEntry::Action>((*mine)[0].kind).enabled);  // nothing unread
    // Without settings pages their group leaves no second separator (it drew an empty row).

    // A member without the invite or manage-channels permission, of a muted community server.
    test::add_guild(store, 6, "Theirs");
    auto& theirs = store.guilds.at(Id(6));
    // Handing the server to another user takes away the owner's rights, so from here on the role
    // permissions decide.
    theirs.owner_id = Id(77);
    // The community feature is what brings "Show All Channels" into the list.
    theirs.features = std::vector<std::string>{"COMMUNITY"};
    discord::model::Role everyone;
    // The role with the server's own id is the one all its members hold, so its permissions form
    // the base for this user.
    everyone.id = Id(6);
    everyone.permissions = "1024";
    theirs.roles.push_back(everyone);
    // An entry with no roles: the user holds nothing beyond the base role, so no other permissions
    // are added.
    store.my_roles[Id(6)] = {};
    store.muted_guilds.insert(Id(6));
    // Being muted and the end of the mute are stored apart. The set above turns the label into
    // "Unmute Server", and this time fills its second line.
    store.guild_settings[Id(6)].mute_end = "2026-12-24T09:05:00.000Z";
    // A folder must exist for the "Folder" submenu under "Move to..." to have a target.
    discord::settings_proto::Folder folder;
    folder.id = 40;
    folder.name = "Games";
    store.folders.push_back(folder);
    const std::vector<std::string> pages{"ROLES"};
    // The zone is given explicitly, because "Muted until" prints local time and would otherwise
    // vary with the machine.
    const auto other = guild_menu_entries(store, Id(6), pages, at("2026-12-24T08:00:00.000Z"), date::locate_zone("UTC"));
    ASSERT_TRUE(other);
    EXPECT_EQ(entry_labels(*other),
              (std::vector<std::string>{"Mark as Read", "-", "Unmute Server", "Notification Settings",
                                        "Hide Muted Channels", "Show All Channels", "-", "Server Settings",
                                        "Privacy Settings", "Edit Per-server Profile", "-", "Server Boost",
                                        "App Directory", "-", "Move to...", "-", "Leave Server", "-",
                                        "Copy Server ID"}));
    EXPECT_EQ(std::get<MenuEntry::Action>((*other)[2].kind).description, "Muted until 09:05");
    // Separators count in these indices: 0 is "Mark as Read", 1 the separator after it, and so 8
    // is "Privacy Settings". Adding an entry further up shifts the numbers below it.
    EXPECT_EQ(std::get<MenuEntry::Action>((*other)[8].kind).payload, MenuAction::of(MenuAction::privacy_settings));
    EXPECT_EQ(std::get<MenuEntry::Action>((*other)[9].kind).payload, MenuAction::of(MenuAction::edit_server_profile));
    EXPECT_EQ(std::get<MenuEntry::Action>((*other)[11].kind).payload, MenuAction::of(MenuAction::boosts));
    EXPECT_EQ(std::get<MenuEntry::Action>((*other)[12].kind).payload, MenuAction::of(MenuAction::app_directory));
    const auto& moves = std::get<MenuEntry::Submenu>((*other)[14].kind).children;
    EXPECT_EQ(entry_labels(moves), (std::vector<std::string>{"Folder", "-", "First in List", "Last in List"}));
    // The folder's id, 40, travels as the last value of the move action, so a choice can be
    // carried out from its payload alone.
    EXPECT_EQ(std::get<MenuEntry::Action>(std::get<MenuEntry::Submenu>(moves[0].kind).children[0].kind).payload,
              MenuAction::of(MenuAction::move, 2, 40));
    EXPECT_FALSE(guild_menu_entries(store, Id(99), {}, at("2026-12-24T08:00:00.000Z")));
}

TEST(Mutes, EndTimesAndMutedUntilTexts) {
    // One hour later with the milliseconds kept: 11:00:00.250 becomes 12:00:00.250.
    EXPECT_EQ(mute_end(at("2025-03-01T11:00:00.250Z"), 3600), "2025-03-01T12:00:00.250Z");
    // A mute without an end has no end time to write, so the result is empty.
    EXPECT_FALSE(mute_end(at("2025-03-01T11:00:00.250Z"), kMuteForever));
    const auto* utc = date::locate_zone("UTC");
    const auto* new_york = date::locate_zone("America/New_York");
    EXPECT_EQ(muted_until_text("2026-12-24T09:05:00.000Z", at("2026-12-24T01:00:00.000Z"), utc), "Muted until 09:05");
    // The end is just 11 hours and 5 minutes away, but it falls on the next date, so the date is
    // printed too. The calendar day decides, not the distance.
    EXPECT_EQ(muted_until_text("2026-12-24T09:05:00.000Z", at("2026-12-23T22:00:00.000Z"), utc),
              "Muted until 24/12/2026, 09:05");
    // Local dates decide "today": 09:05 UTC is 04:05 in New York.
    EXPECT_EQ(muted_until_text("2026-12-24T09:05:00+00:00", at("2026-12-24T06:00:00.000Z"), new_york),
              "Muted until 04:05");
    // Text that does not parse gives no line instead of a wrong time.
    EXPECT_FALSE(muted_until_text("not a time", at("2026-12-24T06:00:00.000Z"), utc));
}

TEST(Mutes, ServerMuteForAnHourAndChannelMuteUntilTurnedBackOn) {
    Store store = test::store_with_me();
    test::add_guild(store, 5, "S");
    test::add_channel(store, 5, 50, 0, std::nullopt);
    const auto now = at("2025-03-01T11:00:00.250Z");
    const auto patch = apply_guild_setting(store, Id(5), MenuAction::of(MenuAction::mute, 3600), now);
    ASSERT_TRUE(patch);
    // Comparing serialized text checks the order of the keys too, since Boost.JSON writes them in
    // the order they were inserted.
    EXPECT_EQ(boost::json::serialize(*patch),
              R"({"5":{"muted":true,"mute_config":{"selected_time_window":3600,"end_time":"2025-03-01T12:00:00.250Z"}}})");
    EXPECT_TRUE(store.muted_guilds.contains(Id(5)));
    // An unmute sends the flag alone, with no mute_config.
    EXPECT_EQ(boost::json::serialize(*apply_guild_setting(store, Id(5), MenuAction::of(MenuAction::unmute), now)),
              R"({"5":{"muted":false}})");
    EXPECT_FALSE(store.is_guild_muted(Id(5)));

    // An end left from an earlier timed mute. The endless mute below has to remove it, or the menu
    // would go on showing a time that no longer holds.
    store.channel_mute_ends[Id(50)] = "2025-03-01T12:00:00.000Z";
    const auto forever = mute_channel(store, Id(50), true, kMuteForever, now);
    ASSERT_TRUE(forever);
    // An endless mute is written as a window of -1 and a null end_time, so the patch states that
    // there is no end.
    EXPECT_EQ(boost::json::serialize(*forever),
              R"({"5":{"channel_overrides":{"50":{"muted":true,"mute_config":{"selected_time_window":-1,"end_time":null}}}}})");
    EXPECT_FALSE(store.channel_mute_ends.contains(Id(50)));
    EXPECT_TRUE(store.is_channel_muted(Id(50)));
    // The override's mute is read back from the service under the same name.
    const auto unmuted = mute_channel(store, Id(50), false, 0, now);
    ASSERT_TRUE(unmuted);
    EXPECT_EQ(boost::json::serialize(*unmuted), R"({"5":{"channel_overrides":{"50":{"muted":false}}}})");
    EXPECT_FALSE(store.is_channel_muted(Id(50)));

    const auto level = apply_guild_setting(store, Id(5), MenuAction::of(MenuAction::set_notifications, 1), now);
    EXPECT_EQ(boost::json::serialize(*level), R"({"5":{"message_notifications":1}})");
    // With no value stored locally, hiding counts as off, so the toggle sends true.
    const auto hide = apply_guild_setting(store, Id(5), MenuAction::of(MenuAction::toggle_hide_muted), now);
    EXPECT_EQ(boost::json::serialize(*hide), R"({"5":{"hide_muted_channels":true}})");
    // Copying an id is not a setting, so there is nothing to patch and the result is empty.
    EXPECT_FALSE(apply_guild_setting(store, Id(5), MenuAction::of(MenuAction::copy_id), now));
}

// Each case starts from a store whose server 5 has no local settings entry
// unless `highlights` gives one; server 9 is unknown to the store.
TEST(GuildSettingsActions, TogglesFromTheLocalCopyAndPatchesEvenUnknownServers) {
    // The last field says whether the store should hold a settings entry for the server
    // afterwards. It tells the toggles, which record their new value there, from mute and unmute,
    // which leave no entry behind.
    struct Case {
        std::uint64_t guild;
        MenuAction action;
        std::optional<std::uint8_t> highlights;  // a local entry with this value
        const char* patch;
        bool entry_after;
    };
    // A toggle without a local entry starts from a default: mobile push counts as on and goes to
    // false, suppress_everyone counts as off and goes to true. Suppressing highlights goes to 1
    // from no entry and then switches between 1 and 2. Server 9 shows that a patch is made even
    // where the store has no server of that id.
    const Case cases[] = {
        {5, MenuAction::of(MenuAction::mute, kMuteForever), std::nullopt,
         R"({"5":{"muted":true,"mute_config":{"selected_time_window":-1,"end_time":null}}})", false},
        {5, MenuAction::of(MenuAction::mute, 60), std::nullopt,
         R"({"5":{"muted":true,"mute_config":{"selected_time_window":60,"end_time":"2025-03-01T11:01:00.250Z"}}})",
         false},
        {5, MenuAction::of(MenuAction::toggle_mobile_push), std::nullopt, R"({"5":{"mobile_push":false}})", true},
        {5, MenuAction::of(MenuAction::toggle_suppress_highlights), std::nullopt, R"({"5":{"notify_highlights":1}})",
         true},
        {5, MenuAction::of(MenuAction::toggle_suppress_highlights), 1, R"({"5":{"notify_highlights":2}})", true},
        {5, MenuAction::of(MenuAction::toggle_suppress_highlights), 2, R"({"5":{"notify_highlights":1}})", true},
        {9, MenuAction::of(MenuAction::unmute), std::nullopt, R"({"9":{"muted":false}})", false},
        {9, MenuAction::of(MenuAction::toggle_suppress_everyone), std::nullopt,
         R"({"9":{"suppress_everyone":true}})", true},
    };
    const auto now = at("2025-03-01T11:00:00.250Z");
    for (const auto& c : cases) {
        // A fresh store for each case, so that an entry made by one toggle cannot change the
        // starting value of the next.
        Store store = test::store_with_me();
        test::add_guild(store, 5, "S");
        // Indexing creates the entry, so this must run only for cases that ask for one; otherwise
        // entry_after would hold for the mute cases as well.
        if (c.highlights) store.guild_settings[Id(5)].notify_highlights = *c.highlights;
        const auto patch = apply_guild_setting(store, Id(c.guild), c.action, now);
        ASSERT_TRUE(patch) << c.patch;
        EXPECT_EQ(boost::json::serialize(*patch), c.patch);
        EXPECT_EQ(store.guild_settings.contains(Id(c.guild)), c.entry_after) << c.patch;
    }
}

TEST(ChannelMenu, EntriesOfChannelsAndCategories) {
    Store store = test::store_with_me();
    test::add_guild(store, 5, "S");
    test::add_channel(store, 5, 10, 0, std::nullopt, discord::model::ChannelType::guild_category);
    test::add_channel(store, 5, 20, 0, std::nullopt, discord::model::ChannelType::guild_category);
    // The last message is 900 and the read position 100, so the channel is unread and its "Mark As
    // Read" is enabled.
    test::add_channel(store, 5, 11, 900, 100);
    store.channels.at(Id(11)).parent_id = Id(10);
    test::add_channel(store, 5, 12, 0, std::nullopt, discord::model::ChannelType::guild_voice);
    const auto now = at("2026-12-24T08:00:00.000Z");

    const auto text = channel_menu_entries(store, Id(11), {}, now);
    ASSERT_TRUE(text);
    EXPECT_EQ(entry_labels(*text), (std::vector<std::string>{"Mark As Read", "-", "Invite to Channel", "Copy Link", "-",
                                                       "Mute Channel", "Notification Settings", "-", "Edit Channel",
                                                       "Create Text Channel", "Delete Channel", "-",
                                                       "Copy Channel ID"}));
    EXPECT_TRUE(std::get<MenuEntry::Action>((*text)[0].kind).enabled);  // unread
    const auto voice = channel_menu_entries(store, Id(12), {}, now);
    // Compared with the text channel, a voice channel gains "Open Chat", has no "Notification
    // Settings" and names its own kind in the invite and create entries.
    EXPECT_EQ(entry_labels(*voice), (std::vector<std::string>{"Mark As Read", "-", "Invite to Voice", "Copy Link", "-",
                                                        "Open Chat", "-", "Mute Channel", "-", "Edit Channel",
                                                        "Create Voice Channel", "Delete Channel", "-",
                                                        "Copy Channel ID"}));
    // The caller passes the collapsed categories in; the menu does not look them up in the store.
    const std::vector<Id> collapsed{Id(10), Id(20)};
    const auto category = channel_menu_entries(store, Id(10), collapsed, now);
    EXPECT_EQ(entry_labels(*category), (std::vector<std::string>{"Mark As Read", "-", "Collapse Category", "-",
                                                           "Mute Category", "Notification Settings", "-", "Move to...",
                                                           "-", "Edit Category", "Delete Category", "-",
                                                           "Copy Category ID"}));
    // The entry keeps the label "Collapse Category" in both states, and the check mark shows that
    // 10 is in the collapsed list.
    EXPECT_TRUE(std::get<MenuEntry::Toggle>((*category)[2].kind).checked);
    const auto& move = std::get<MenuEntry::Submenu>((*category)[7].kind).children;
    // The category already stands at the top, so the first move would change nothing and is
    // disabled.
    EXPECT_FALSE(std::get<MenuEntry::Action>(move[0].kind).enabled);  // already first
    EXPECT_FALSE(channel_menu_entries(store, Id(99), {}, now));
}

// Marking a category read reaches its channels and the threads under them,
// not a thread of a channel elsewhere.
TEST(ChannelMenu, ACategoryHoldsItsChannelsThenTheirThreads) {
    using discord::model::ChannelType;
    // Category 10 holds channel 11, which has the threads 13 and 14. Channel 12 stands outside it
    // with thread 15. Finding the threads takes two steps, since a thread's parent is the channel
    // and not the category.
    Store store = test::store_with_me();
    test::add_guild(store, 5, "S");
    test::add_channel(store, 5, 10, 0, std::nullopt, ChannelType::guild_category);
    test::add_channel(store, 5, 11, 900, 100);
    test::add_channel(store, 5, 12, 0, std::nullopt);
    test::add_channel(store, 5, 13, 950, 100, ChannelType::public_thread);
    test::add_channel(store, 5, 14, 960, 100, ChannelType::private_thread);
    test::add_channel(store, 5, 15, 970, 100, ChannelType::public_thread);
    store.channels.at(Id(11)).parent_id = Id(10);
    store.channels.at(Id(13)).parent_id = Id(11);
    store.channels.at(Id(14)).parent_id = Id(11);
    store.channels.at(Id(15)).parent_id = Id(12);  // under a channel outside the category
    auto ids = category_channels(store, Id(10));
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids.front(), Id(11)) << "the channels come first";
    // Only the channels-before-threads order is checked. The threads are sorted here so that the
    // test does not depend on the order among them.
    std::sort(ids.begin() + 1, ids.end());
    EXPECT_EQ(ids, (std::vector<Id>{Id(11), Id(13), Id(14)}));
}

TEST(ChannelMenu, ACommunityShowingPickedChannelsAddsAndRemovesCategories) {
    Store store = test::store_with_me();
    test::add_guild(store, 5, "S");
    store.guilds.at(Id(5)).features = std::vector<std::string>{"COMMUNITY"};
    test::add_channel(store, 5, 10, 0, std::nullopt, discord::model::ChannelType::guild_category);
    test::add_channel(store, 5, 20, 0, std::nullopt, discord::model::ChannelType::guild_category);
    const auto now = at("2026-12-24T08:00:00.000Z");
    // The menu is built again at every call, so each check sees the store as the lines before it
    // left it.
    const auto names = [&] { return entry_labels(*channel_menu_entries(store, Id(10), {}, now)); };
    const auto has = [&](std::string_view label) {
        // The list is kept in a local so that the iterator from find and the end it is compared
        // with belong to the same vector.
        const auto shown = names();
        return std::ranges::find(shown, label) != shown.end();
    };
    EXPECT_FALSE(has("Add to Channel List")) << "all channels shown";
    EXPECT_TRUE(has("Move to..."));
    // With this bit set in the server's settings the list shows picked channels only, which swaps
    // the entry for moving with the one for adding.
    store.guild_settings[Id(5)].flags = 0x4000;
    EXPECT_TRUE(has("Add to Channel List"));
    EXPECT_FALSE(has("Move to...")) << "no reordering while the list is filtered";

    // The category starts with another bit set, to show that adding works on the existing flags
    // instead of replacing them.
    store.channel_flags[Id(10)] = 0x800;
    auto patch = set_in_channel_list(store, Id(10), true);
    ASSERT_TRUE(patch);
    // 0x800 | 0x1000 = 0x1800. The patch carries the whole new value, not just the added bit.
    EXPECT_EQ(patch->at("5").at("channel_overrides").at("10").at("flags"), boost::json::value(0x1800));
    // The label changes without a reply from the service, because the call above also stored the
    // new flags locally.
    EXPECT_TRUE(has("Remove from Channel List"));
    patch = set_in_channel_list(store, Id(10), false);
    EXPECT_EQ(store.channel_flags.at(Id(10)), 0u) << "removing clears 0x1000 and 0x800";
    // A channel the store does not know has no server to address the patch to, so there is none.
    EXPECT_FALSE(set_in_channel_list(store, Id(99), true));
}

TEST(ChannelMenu, NotificationsInheritFromTheCategoryThenTheServer) {
    Store store = test::store_with_me();
    test::add_guild(store, 5, "S");
    test::add_channel(store, 5, 10, 0, std::nullopt, discord::model::ChannelType::guild_category);
    test::add_channel(store, 5, 11, 0, std::nullopt);
    store.channels.at(Id(11)).parent_id = Id(10);
    test::add_channel(store, 5, 12, 0, std::nullopt);
    // The server and the category get different levels, 2 and 1, so the text shown tells which of
    // them a channel inherited from.
    store.guild_notify_levels[Id(5)] = 2;
    store.channel_notify_levels[Id(10)] = 1;
    // Returns a copy of the submenu, which matters because the entries passed in are mostly
    // temporaries that end with the statement.
    const auto children = [](const MenuEntry& entry) { return std::get<MenuEntry::Submenu>(entry.kind); };
    const auto in_category = children(channel_notification_entry(store, Id(11), "Use Category Default"));
    // Channel 11 has no level of its own, so its category's 1 is used before the server's 2.
    EXPECT_EQ(in_category.description, "Only @mentions");
    // The first child is the choice to inherit, selected as long as the channel has no level of
    // its own.
    EXPECT_TRUE(std::get<MenuEntry::Radio>(in_category.children[0].kind).selected);
    // Channel 12 has no category, so the search goes straight to the server's level 2, shown as
    // "Nothing".
    const auto top_level = children(channel_notification_entry(store, Id(12), "Use Category Default"));
    EXPECT_EQ(std::get<MenuEntry::Radio>(top_level.children[0].kind).description, "Nothing");  // the server's
    // The second lines are shown as they are: in the chosen language.
    i18n::set_language("pt-BR");
    EXPECT_EQ(children(channel_notification_entry(store, Id(11), "d")).description, "Somente @menções");
    // The language outlives this test, so it is set back; later tests in the same process compare
    // English labels.
    i18n::set_language("en-US");

    const auto patch = set_channel_override(store, Id(11), 0);
    EXPECT_EQ(boost::json::serialize(*patch), R"({"5":{"channel_overrides":{"11":{"message_notifications":0}}}})");
    // The first child being the default, level 0 is found at index 1.
    EXPECT_TRUE(std::get<MenuEntry::Radio>(children(channel_notification_entry(store, Id(11), "d")).children[1].kind).selected);
    // Level 3 means inherit again, so the local override is erased instead of being stored as a 3.
    set_channel_override(store, Id(11), 3);
    EXPECT_FALSE(store.channel_notify_levels.contains(Id(11)));

    store.muted_channels.insert(Id(12));
    // The mute itself does not depend on this text: the channel stays muted and can be unmuted
    // even when its end cannot be parsed.
    store.channel_mute_ends[Id(12)] = "garbage";
    const auto unmute = channel_mute_entry(store, Id(12), "Mute Channel", "Unmute Channel", at("2026-12-24T08:00:00.000Z"));
    EXPECT_EQ(std::get<MenuEntry::Action>(unmute.kind).label, "Unmute Channel");
    EXPECT_FALSE(std::get<MenuEntry::Action>(unmute.kind).description);  // an unreadable end: no second line
}

}  // namespace
}  // namespace kestrava::nav
