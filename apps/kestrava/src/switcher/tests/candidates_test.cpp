/*
 * Checks which rows the switcher and the forward dialog offer, in what order, and what follows
 * from choosing one. Most tests load the same ready payload into a World, take a fresh view of its
 * store and compare titles, ids and subtitles with lists written out by hand. The friends' order
 * and the entry cap need more data, so one test loads its own payload and the other adds a large
 * server. The last two tests cover jump_for and settle, and settle needs no store at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include <boost/json/parse.hpp>

#include "store/store.hpp"
#include "switcher/candidates.hpp"
#include "switcher/host.hpp"

namespace kestrava::switcher {
namespace {

// Me (1); friends Ann (10, global name) and bob (11, empty global name);
// carol (12) only asked to be a friend and has a DM; "Cats" with a text, a
// voice, a category and an announcement channel; "Dogs" with one channel.
constexpr std::string_view kReady = R"({
  "user": {"id": "1", "username": "me"},
  "users": [
    {"id": "10", "username": "ann", "global_name": "Ann Lee", "avatar": "aa"},
    {"id": "11", "username": "bob", "global_name": ""},
    {"id": "12", "username": "carol"}],
  "relationships": [{"id": "10", "type": 1}, {"id": "11", "type": 1}, {"id": "12", "type": 3}],
  "private_channels": [{"id": "500", "type": 1, "last_message_id": "900", "recipient_ids": ["12"]}],
  "guilds": [
    {"id": "100", "properties": {"name": "Cats", "icon": "c0ffee"},
     "roles": [{"id": "100", "name": "@everyone", "permissions": "104324673", "position": 0}],
     "channels": [
       {"id": "101", "type": 0, "name": "general", "position": 1},
       {"id": "102", "type": 2, "name": "lounge", "position": 2},
       {"id": "103", "type": 4, "name": "Talk", "position": 0},
       {"id": "104", "type": 5, "name": "news", "position": 3},
       {"id": "105", "type": 0, "name": "école", "position": 4}]},
    {"id": "200", "properties": {"name": "Dogs"},
     "roles": [{"id": "200", "name": "@everyone", "permissions": "104324673", "position": 0}],
     "channels": [{"id": "201", "type": 0, "name": "walks", "position": 0}]}],
  "merged_members": [[{"user_id": "1", "roles": []}], [{"user_id": "1", "roles": []}]]
})";

// Owns the store that the views are taken from, so it must outlive any view a test holds.
struct World {
    Store store;
    World() {
        store.apply_ready(boost::json::parse(kReady));
        // Set by hand after the payload is applied, because the order of this list is the order in
        // which the servers' rows are expected.
        store.guild_ids = {Id(100), Id(200)};  // the rail's order
    }
    // Takes a new view on every call, so changes a test makes to the store in between are seen.
    // The query is folded as run_quick_switcher does it, since switcher_entries is given text
    // already trimmed and lowered.
    std::vector<SwitcherEntry> entries(std::string_view query) {
        StoreView view = store.begin_frame();
        return switcher_entries(view, lower_trimmed(query));
    }
};

std::vector<std::string> titles(const std::vector<SwitcherEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(entry.title);
    return out;
}

// Returns the first row with that title, or null. The pointer reaches into the caller's vector, so
// it must not be used on a temporary or after the vector changes.
const SwitcherEntry* find(const std::vector<SwitcherEntry>& entries, std::string_view title) {
    auto it = std::ranges::find(entries, title, &SwitcherEntry::title);
    return it == entries.end() ? nullptr : &*it;
}

TEST(SwitcherCandidates, EmptyQueryListsDirectMessagesFriendsThenEachServerWithItsChannels) {
    World world;
    auto entries = world.entries("");
    // One conversation, two friends, Cats with three channels and Dogs with one: 1 + 2 + 4 + 2 =
    // 9. It is an ASSERT because the lines below index into the list.
    ASSERT_EQ(entries.size(), 9u);
    EXPECT_EQ(entries[0].title, "carol");
    EXPECT_EQ(entries[0].subtitle, "Direct Message");
    EXPECT_EQ(entries[0].kind, EntryKind::channel);
    // The row stands for the conversation, so it carries channel 500 and not carol's user id 12.
    EXPECT_EQ(entries[0].id, Id(500));
    // Friends by name; the pending request is no friend.
    EXPECT_EQ(entries[1].title, "Ann Lee");
    EXPECT_EQ(entries[2].title, "bob");
    // Voice channels and categories are not places to jump to.
    const auto all = titles(entries);
    // Skips carol and the two friends. The voice channel "lounge" and the category "Talk" are in
    // the payload but must not show up here.
    EXPECT_EQ(std::vector(all.begin() + 3, all.end()),
              (std::vector<std::string>{"Cats", "#general", "#news", "#école", "Dogs", "#walks"}));
    EXPECT_EQ(entries[3].subtitle, "Server");
    EXPECT_EQ(entries[3].kind, EntryKind::server);
    EXPECT_EQ(entries[3].icon, "https://cdn.discordapp.com/icons/100/c0ffee.png?size=64");
    // Cats is row 3 and its channels are rows 4 to 6, which puts Dogs at 7.
    EXPECT_EQ(entries[7].icon, std::nullopt);  // Dogs has no icon
    EXPECT_EQ(entries[4].subtitle, "Cats");
}

// Bob's global name is present but empty and must count as none, or his row would have a blank
// title. The subtitle is the user name in both cases, even where it repeats the title.
TEST(SwitcherCandidates, FriendIsTitledByGlobalNameElseUserName) {
    World world;
    auto entries = world.entries("");
    const auto* ann = find(entries, "Ann Lee");
    const auto* bob = find(entries, "bob");
    ASSERT_TRUE(ann && bob);
    EXPECT_EQ(ann->subtitle, "ann");
    EXPECT_EQ(ann->kind, EntryKind::user);
    EXPECT_EQ(ann->id, Id(10));
    // Looks only for the part of the address made of the user id and avatar hash, so its other
    // parts may change without breaking the test.
    EXPECT_TRUE(ann->icon && ann->icon->find("/avatars/10/aa") != std::string::npos) << ann->icon.value_or("");
    EXPECT_EQ(bob->subtitle, "bob");
}

// Each store hashes with its own key, so its relationship map runs in a
// different order every time: the friends' rows must not follow it. Equal
// names (in any letter case) stand by id.
TEST(SwitcherCandidates, FriendsStandByNameThenIdWhateverTheMapsOrder) {
    constexpr std::string_view kFriends = R"({
      "user": {"id": "1", "username": "me"},
      "users": [
        {"id": "24", "username": "zed"},
        {"id": "22", "username": "amy2", "global_name": "Amy"},
        {"id": "21", "username": "amy"},
        {"id": "25", "username": "Bo"},
        {"id": "23", "username": "bo"},
        {"id": "26", "username": "émile"}],
      "relationships": [{"id": "24", "type": 1}, {"id": "22", "type": 1}, {"id": "21", "type": 1},
                        {"id": "25", "type": 1}, {"id": "23", "type": 1}, {"id": "26", "type": 1}],
      "guilds": [], "merged_members": []
    })";
    // "amy" (21) and "Amy" (22) are equal without case, so the lower id goes first, and likewise
    // "bo" (23) before "Bo" (25). "émile" (26) comes after "zed" (24), so an accented letter is
    // not sorted as its plain one.
    const std::vector<Id> expected{Id(21), Id(22), Id(23), Id(25), Id(24), Id(26)};
    // A single store could match the expected order by chance; a new one per round brings a new
    // map order.
    for (int store_number = 0; store_number < 16; ++store_number) {
        Store store;
        store.apply_ready(boost::json::parse(kFriends));
        StoreView view = store.begin_frame();
        std::vector<Id> ids;
        for (const auto& entry : switcher_entries(view, "")) ids.push_back(entry.id);
        ASSERT_EQ(ids, expected) << "store " << store_number;
    }
}

TEST(SwitcherCandidates, QueryMatchesTitleOrSubtitleTrimmedAndCaseFolded) {
    World world;
    // The "#" is part of a channel's title, so "#n" finds "#news" alone. "direct" and "server"
    // match through the fixed subtitles; a channel's subtitle is its server's name, so "server"
    // brings up no channels. The accented capital in "ÉCOLE" shows that lowering reaches beyond
    // ASCII.
    const std::vector<std::tuple<std::string, std::vector<std::string>>> cases = {
        // A server's name finds the server and every channel of it, through the subtitle.
        {"cats", {"Cats", "#general", "#news", "#école"}},
        {"  WALK ", {"#walks"}},
        {"#n", {"#news"}},
        {"ÉCOLE", {"#école"}},
        {"direct", {"carol"}},
        {"ANN", {"Ann Lee"}},
        {"server", {"Cats", "Dogs"}},
        {"nothing like it", {}},
    };
    // The query is printed on failure, since all cases share this one line.
    for (const auto& [query, expected] : cases) EXPECT_EQ(titles(world.entries(query)), expected) << query;
}

TEST(SwitcherCandidates, AtMostSixtyEntriesInTheirOrder) {
    World world;
    std::string many = R"({"id": "300", "properties": {"name": "Big"},
        "roles": [{"id": "300", "name": "@everyone", "permissions": "104324673", "position": 0}], "channels": [)";
    // Names, ids and positions rise together, so the rooms are expected in number order. The comma
    // goes before every room but the first, which keeps the array valid JSON.
    for (int c = 0; c < 70; ++c)
        many += (c ? "," : "") + std::string(R"({"id": ")") + std::to_string(1000 + c) +
                R"(", "type": 0, "name": "room-)" + std::to_string(c) + R"(", "position": )" + std::to_string(c) + "}";
    many += "]}";
    world.store.apply_guild_create(boost::json::parse(many));
    // Server 300 goes last so that the nine earlier rows still come before it.
    world.store.guild_ids = {Id(100), Id(200), Id(300)};
    auto entries = world.entries("");
    ASSERT_EQ(entries.size(), kMaxEntries);
    EXPECT_EQ(entries.back().title, "#room-49");  // 9 before Big, Big itself, then rooms 0..49
    // None of the earlier rows match "room", so 70 matches are cut to 60. Had the cap come before
    // the filter, only the 50 rooms within the first 60 rows would be left.
    EXPECT_EQ(world.entries("room").size(), kMaxEntries);
}

// Neither friends nor servers are offered as destinations, only conversations and channels. A
// conversation's subtitle is empty here, so "direct" finds nothing, while in the switcher the same
// query finds carol. "cats" still finds the channels through their subtitle.
TEST(ForwardDestinations, DirectMessagesAndServerChannelsWithoutCapFilteredAlike) {
    World world;
    StoreView view = world.store.begin_frame();
    auto destinations = forward_destinations(view, "");
    EXPECT_EQ(titles(destinations), (std::vector<std::string>{"carol", "#general", "#news", "#école", "#walks"}));
    EXPECT_EQ(destinations[0].subtitle, "");
    EXPECT_EQ(titles(forward_destinations(view, "cats")), (std::vector<std::string>{"#general", "#news", "#école"}));
    EXPECT_TRUE(forward_destinations(view, "direct").empty());
}

TEST(SwitcherJump, EachKindLeadsToItsPlace) {
    World world;
    StoreView view = world.store.begin_frame();
    // jump_for reads only the kind and the id, so the titles and the icon can stay blank.
    auto at = [&](EntryKind kind, std::uint64_t id) { return jump_for(view, {"", "", std::nullopt, kind, Id(id)}); };
    EXPECT_EQ(at(EntryKind::server, 200), (Jump{Jump::Kind::guild, Id(200), Id(200)}));
    EXPECT_EQ(at(EntryKind::user, 11), (Jump{Jump::Kind::dm_with_user, Id(11), std::nullopt}));
    EXPECT_EQ(at(EntryKind::channel, 201), (Jump{Jump::Kind::channel, Id(201), Id(200)}));
    // Channel 500 is known but has no guild, and 999 is not in the store; both give a jump without
    // a guild.
    EXPECT_EQ(at(EntryKind::channel, 500), (Jump{Jump::Kind::channel, Id(500), std::nullopt}));
    EXPECT_EQ(at(EntryKind::channel, 999), (Jump{Jump::Kind::channel, Id(999), std::nullopt}));
}

// Each settle call gets its own copy of the rows, because settle takes them by value and moves the
// chosen one out. Moving from `rows` itself would spoil the later cases.
TEST(SwitcherSettle, ChoiceClosesAndCloseFlagClosesElseTheEditedQueryStays) {
    const std::vector<SwitcherEntry> rows = {{"a", "", std::nullopt, EntryKind::server, Id(1)},
                                             {"b", "", std::nullopt, EntryKind::server, Id(2)}};
    std::optional<std::string> state = "x";
    EXPECT_EQ(settle(state, rows, {"xy", std::nullopt, false}), std::nullopt);
    EXPECT_EQ(state, "xy");
    // Index 1 is the second row, id 2. The edited query is dropped with the choice, so the
    // switcher opens empty the next time.
    auto chosen = settle(state, rows, {"xy", 1, false});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->id, Id(2));
    EXPECT_EQ(state, std::nullopt);
    // The call before has cleared the state, so it must be filled again for the case to start from
    // an open switcher.
    state = "q";
    EXPECT_EQ(settle(state, rows, {"q", std::nullopt, true}), std::nullopt);
    EXPECT_EQ(state, std::nullopt);
    state = "q";  // an index past the list chooses nothing
    EXPECT_EQ(settle(state, rows, {"q", 5, false}), std::nullopt);
    EXPECT_EQ(state, "q");
}

}  // namespace
}  // namespace kestrava::switcher
