// The sidebar tree, the default channel, voice occupants, names and colours.

#include <gtest/gtest.h>

#include "store/services.hpp"
#include "store/tests/store_fixture.hpp"

namespace kestrava {
namespace {

using testing::js;

// "#id" channel, "[id]" category, "-id" thread (with "*" when last).
std::string rows_text(const std::vector<SidebarRow>& rows) {
    std::string text;
    for (const auto& row : rows) {
        if (!text.empty()) text += ' ';
        // The row holds one alternative at a time, so at most one of these three tests adds text.
        if (const auto* c = std::get_if<SidebarRow::Category>(&row.row)) text += "[" + c->id.to_string() + "]";
        if (const auto* c = std::get_if<SidebarRow::Channel>(&row.row)) text += "#" + c->id.to_string();
        if (const auto* t = std::get_if<SidebarRow::Thread>(&row.row))
            text += "-" + t->id.to_string() + (t->last ? "*" : "");
    }
    return text;
}

// Guild 5, me = 1 without roles: uncategorised 10 (pos 2), 11 (pos 1), voice 12 (pos 0),
// 13 and 14 at position 3; category 20 (pos 1) with 21 and voice 22; category 30
// (pos 0) whose only child 31 is hidden; threads 40, 41 under 11.
Store tree_fixture() {
    Store store = testing::store_with_me(1);
    // Role 5 has the guild's own id and so applies to a member without roles. It allows bit 1024,
    // and the overwrite on channel 31 denies that same bit, which hides it. Channel 14 is sent
    // before 13 so that their equal positions test the order by id.
    store.apply_guild_create(js(R"({"id": "5", "name": "G", "roles": [{"id": "5", "permissions": "1024"}],
      "channels": [
        {"id": "10", "type": 0, "position": 2}, {"id": "11", "type": 0, "position": 1},
        {"id": "12", "type": 2, "position": 0}, {"id": "14", "type": 0, "position": 3},
        {"id": "13", "type": 0, "position": 3},
        {"id": "20", "type": 4, "position": 1, "name": "Cat"},
        {"id": "22", "type": 2, "position": 0, "parent_id": "20"}, {"id": "21", "type": 0, "position": 5, "parent_id": "20"},
        {"id": "30", "type": 4, "position": 0},
        {"id": "31", "type": 0, "parent_id": "30", "permission_overwrites": [{"id": "5", "type": 0, "allow": "0", "deny": "1024"}]},
        {"id": "15", "type": 0, "flags": 131072}],
      "threads": [
        {"id": "40", "type": 11, "parent_id": "11", "last_message_id": "500", "member": {}},
        {"id": "41", "type": 11, "parent_id": "11", "last_message_id": "900", "member": {}},
        {"id": "42", "type": 11, "parent_id": "11", "member": {}, "thread_metadata": {"archived": true}}]})"));
    store.my_roles[Id(5)] = {};
    return store;
}

TEST(StoreChannelTree, OrderAndVisibility) {
    Store store = tree_fixture();
    // Text channels come before voice ones whatever their position, so 12 at position 0 follows 14
    // at 3, and 21 at 5 precedes 22 at 0. Threads run from the newest last message: 41 with 900,
    // then 40 with 500. Category 30 goes because its only child is hidden, and neither the
    // archived thread 42 nor channel 15 is shown.
    EXPECT_EQ(rows_text(store.channel_tree(Id(5))), "#11 -41 -40* #10 #13 #14 #12 [20] #21 #22");
    EXPECT_TRUE(store.channel_tree(Id(6)).empty());
    const auto rows = store.channel_tree(Id(5));
    // Counting from 0, the expected text puts [20] at index 7 and #21 at 8.
    EXPECT_EQ(std::get<SidebarRow::Category>(rows[7].row).title, "Cat");
    EXPECT_EQ(std::get<SidebarRow::Channel>(rows[8].row).category, Id(20));
}

TEST(StoreChannelTree, HiddenMutesAndOptIn) {
    Store store = tree_fixture();
    store.hide_muted_guilds.insert(Id(5));
    // Muting alone hides nothing; the guild must also be in hide_muted_guilds, as the next step
    // shows by clearing that set.
    store.muted_channels = {Id(10), Id(20)};
    EXPECT_EQ(rows_text(store.channel_tree(Id(5))), "#11 -41 -40* #13 #14 #12") << "a muted category takes its channels";

    store.hide_muted_guilds.clear();
    // With this guild flag set, only channels with flag 0x1000 stay. Channel 13 has it itself, and
    // 21 and 22 get it through category 20, which shows even though it is still muted.
    store.guild_settings[Id(5)].flags = 0x4000;
    store.channel_flags[Id(13)] = 0x1000;
    store.channel_flags[Id(20)] = 0x1000;
    EXPECT_EQ(rows_text(store.channel_tree(Id(5))), "#13 [20] #21 #22") << "opted in directly or through the category";
}

TEST(StoreChannelTree, DefaultChannels) {
    Store store = tree_fixture();
    store.channels.at(Id(11)).type = discord::model::ChannelType::guild_voice;  // the first row is now a voice channel
    EXPECT_EQ(store.default_channel(Id(5)), Id(10));

    store.upsert_channel(js(R"({"id": "60", "type": 1, "last_message_id": "100"})"));
    store.upsert_channel(js(R"({"id": "61", "type": 3, "last_message_id": "300"})"));
    store.upsert_channel(js(R"({"id": "62", "type": 1, "last_message_id": "900", "is_message_request": true})"));
    store.upsert_channel(js(R"({"id": "63", "type": 1})"));
    // Sorted by last message, 300 before 100, with the channel that has none at the end. Channel
    // 62 would lead with 900 but is a message request and is left out.
    EXPECT_EQ(store.private_channels(), (std::vector<Id>{Id(61), Id(60), Id(63)}));
    // Without a guild the default is the first private channel.
    EXPECT_EQ(store.default_channel(std::nullopt), Id(61));

    auto favorite = [](std::uint64_t id, bool category) {
        discord::settings_proto::Favorite f;
        f.channel_id = id;
        f.is_category = category;
        return f;
    };
    // Asked for guild id 1, the store walks the favourites in order. It passes over the category
    // 20, the unknown 999, the hidden 31 and the voice channel 12, and stops at 14.
    store.favorites = {favorite(20, true), favorite(999, false), favorite(31, false), favorite(12, false), favorite(14, false)};
    EXPECT_EQ(store.default_channel(Id(1)), Id(14)) << "unknown, hidden and voice favourites are passed over";
}

TEST(StoreVoiceOccupants, ListsByKindAndMembersToFetch) {
    Store store = tree_fixture();
    // A channel of type 13 puts its occupants in the stage list instead of the voice list.
    store.upsert_channel(js(R"({"id": "16", "type": 13, "guild_id": "5", "position": 0})"));
    store.apply_voice_state(true, Id(5), js(R"({"user_id": "2", "channel_id": "12"})"));
    store.apply_voice_state(true, Id(5), js(R"({"user_id": "3", "channel_id": "16", "self_stream": true})"));
    store.apply_voice_state(true, Id(5), js(R"({"user_id": "4", "channel_id": "16"})"));
    store.apply_voice_state(true, Id(5), js(R"({"user_id": "6", "channel_id": "22"})"));
    const auto users = store.guild_voice_users(Id(5));
    EXPECT_EQ(users.stage, (std::vector<Id>{Id(4)}));
    EXPECT_EQ(users.voice, (std::vector<Id>{Id(2), Id(6)}));
    EXPECT_EQ(users.streaming, (std::vector<Id>{Id(3)})) << "a streamer on a stage counts as streaming only";
    EXPECT_TRUE(store.voice_flags(Id(16), Id(3)).self_stream);
    EXPECT_EQ(store.voice_flags(Id(16), Id(9)), VoiceFlags{});

    // User 2 now has both a user and a member record, and user 6 has a request noted, so of the
    // four occupants only 3 and 4 are left to fetch.
    store.users[Id(2)] = testing::user(2);
    store.members[{Id(5), Id(2)}] = {};
    store.requested_members.insert({Id(5), Id(6)});
    EXPECT_EQ(store.voice_members_to_fetch(Id(5)), (std::vector<Id>{Id(3), Id(4)}));
}

TEST(StoreNames, StatusesNicknamesAndTitles) {
    Store store = testing::store_with_me(1);
    // The own invisible status has to be displayed as "offline".
    store.status = "invisible";
    // Online on mobile alone displays as "mobile"; user 3 is also on the web and stays "online".
    store.apply_presence(js(R"({"user_id": "2", "status": "online", "client_status": {"mobile": "online"}})"));
    store.apply_presence(js(R"({"user_id": "3", "status": "online", "client_status": {"mobile": "online", "web": "online"}})"));
    EXPECT_EQ(store.display_status(Id(1)), "offline");
    EXPECT_EQ(store.display_status(Id(2)), "mobile");
    EXPECT_EQ(store.display_status(Id(3)), "online");
    EXPECT_EQ(store.status_of(Id(4)), "offline");
    store.status = "dnd";
    // The own status comes from the store's status field, as no presence was stored for user 1.
    EXPECT_EQ(store.status_of(Id(1)), "dnd");

    store.upsert_channel(js(R"({"id": "70", "type": 3, "recipients": [
        {"id": "2", "username": "ann", "global_name": "Ann"}, {"id": "3", "username": "bob"}]})"));
    store.relationships[Id(3)].nickname = "Bobby";
    const auto& group = store.channels.at(Id(70));
    // The free function sees only the channel, so it uses the global name or else the username.
    // The store's method also knows relationships and puts "Bobby" in place of "bob".
    EXPECT_EQ(store::channel_title(group), "Ann, bob");
    EXPECT_EQ(store.channel_title(group), "Ann, Bobby");
    EXPECT_EQ(store.channel_title_by_id(Id(71)), "unknown");
    EXPECT_EQ(store::channel_title(discord::model::Channel{}), "Unnamed");

    EXPECT_EQ(store.nickname(std::nullopt, Id(70), Id(3)), "Bobby");
    // An empty guild nick ends the search with no nickname, rather than falling back to "Bobby".
    store.members[{Id(5), Id(3)}].nick = "";
    EXPECT_EQ(store.nickname(Id(5), Id(70), Id(3)), std::nullopt) << "an empty guild nick";
}

TEST(StoreNames, RoleColoursIconsAndSaturation) {
    Store store = testing::store_with_me(1);
    // In hex the colours are 0xFF0000 for red, 0x0000FF for blue and 0x336699 for teal.
    store.apply_guild_create(js(R"({"id": "5", "name": "G", "roles": [
        {"id": "10", "name": "red", "color": 16711680, "position": 3, "icon": "abc"},
        {"id": "11", "name": "blue", "color": 255, "position": 5},
        {"id": "12", "name": "teal", "color": 3368601, "position": 5, "unicode_emoji": "👍🏽"},
        {"id": "13", "name": "black", "color": 1, "position": 9}]})"));
    const std::vector<Id> red_blue{Id(10), Id(11)};
    const std::vector<Id> tied{Id(11), Id(12)};
    // Blue at position 5 beats red at 3, although red comes first in the list.
    EXPECT_EQ(store.member_color(Id(5), red_blue), 0x0000FFu);
    EXPECT_EQ(store.member_color(Id(5), tied), 0x336699u) << "the later role wins a tie";
    EXPECT_EQ(store.member_color(std::nullopt, tied), std::nullopt);
    EXPECT_EQ(store.role_name(Id(5), Id(12)), "teal");

    // The icon is chosen apart from the colour: blue wins the colour but has no icon, so red
    // supplies it.
    EXPECT_EQ(store.role_icon(Id(5), red_blue), "https://cdn.discordapp.com/role-icons/10/abc.png?size=40");
    // An emoji icon is given as its code points in hex, joined by hyphens: the thumb, then the
    // skin tone.
    EXPECT_EQ(store.role_icon(Id(5), tied), "1f44d-1f3fd");

    store::set_color_saturation(0.0f);
    // The grey is 93, or 0x5D, in each channel, which fits a weighted sum: 0.299 * 51 + 0.587 *
    // 102 + 0.114 * 153 is about 92.6.
    EXPECT_EQ(store.member_color(Id(5), tied), 0x5D5D5Du);
    // The same sum for colour 1 rounds to 0, yet the result expected is 1, so the role still
    // counts as coloured.
    EXPECT_EQ(store.member_color(Id(5), std::vector<Id>{Id(13)}), 1u) << "black stays a colour";
    store::set_color_saturation(0.995f);
    EXPECT_EQ(store.member_color(Id(5), tied), 0x336699u);
    // The saturation is set through a free function and outlives this store, so full strength is
    // put back for tests that run later in the same process.
    store::set_color_saturation(1.0f);
}

}  // namespace
}  // namespace kestrava
