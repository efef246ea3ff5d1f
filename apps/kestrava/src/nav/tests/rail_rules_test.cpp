// The rail's rules: entries from the server order and the synced folders,
// icon sizes, badge texts and pills, the home badge, NEW pills and folders
// kept open across a restart.

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "nav/hover_card_model.hpp"
#include "nav/rail_model.hpp"
#include "nav/tests/nav_fixture.hpp"
#include "persistence/nav_state.hpp"

namespace kestrava::nav {
namespace {

using discord::settings_proto::Folder;

// Checks the rules that turn store contents into what the rail and its hover card show. Most tests
// call one function with literal values; the home badge and voice rows need a Store, built with
// the helpers of nav_fixture.hpp. rail_entries merges the server order with the synced folders and
// sets the order of the rail, while the tile functions give sizes and texts. Open folders are the
// one part that reaches the disk, in a temporary folder the test removes.
std::vector<Id> ids(std::initializer_list<std::uint64_t> values) {
    std::vector<Id> out;
    for (auto v : values) out.push_back(Id(v));
    return out;
}

TEST(RailEntries, ServersOutsideFoldersComeFirstAndUnknownOrEmptyFoldersDrop) {
    const auto order = ids({9, 1, 2, 3, 4});
    const std::vector<Folder> folders{
        {.id = 7, .guild_ids = {2, 3}, .name = "Work", .color = 0x112233},
        {.id = std::nullopt, .guild_ids = {1}, .name = std::nullopt, .color = std::nullopt},
        {.id = 8, .guild_ids = {50, 51}, .name = "Left", .color = std::nullopt},  // every server left
        {.id = 6, .guild_ids = {4, 52}, .name = std::nullopt, .color = std::nullopt},  // one still known
    };
    // Stands in for the store's knowledge of servers: 50, 51 and 52 count as left, so folder 8 has
    // nobody to show and folder 6 keeps just server 4.
    const auto known = [](Id id) { return id.get() < 50; };
    const auto entries = rail_entries(order, folders, known);
    // Four entries from five servers: 9 alone, folder 7 with 2 and 3, 1 alone, folder 6 with 4.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].guild_ids, ids({9}));  // joined since the last folder sync: above the folders
    EXPECT_FALSE(entries[0].folder_id);
    EXPECT_EQ(entries[1], (RailEntry{7, "Work", 0x112233, ids({2, 3})}));
    // A synced folder without an id is a single server. It keeps its place between the real
    // folders and does not move up to the unsorted ones.
    EXPECT_EQ(entries[2].guild_ids, ids({1}));
    EXPECT_FALSE(entries[2].folder_id);
    EXPECT_EQ(entries[3], (RailEntry{6, std::nullopt, std::nullopt, ids({4})}));
}

TEST(RailEntries, WithoutFoldersEveryServerStandsAloneInTheServerOrder) {
    const auto entries = rail_entries(ids({3, 1, 2}), {}, [](Id) { return true; });
    ASSERT_EQ(entries.size(), 3u);
    const std::uint64_t expected[] = {3, 1, 2};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(entries[i].guild_ids, std::vector<Id>{Id(expected[i])});
}

TEST(RailTiles, CdnIconSizesRoundUpToTheTable) {
    // The wanted size is rounded to a whole number first and then taken up to the next table
    // entry: 16.4 becomes 16 and stays, 16.5 becomes 17 and gives 20. 640.6 becomes 641, past 640,
    // so it gives 1024. Values beyond either end take the smallest or largest entry; 1e12 would
    // not fit a 32-bit integer.
    const std::pair<float, std::uint32_t> cases[] = {{0, 16},     {15, 16},   {16.4f, 16}, {16.5f, 20}, {40, 40},
                                                     {41, 44},    {80, 80},   {81, 96},    {600, 600},  {640, 640},
                                                     {640.6f, 1024}, {1e12f, 1024}, {-5, 16}, {30, 32}};
    for (const auto& [wanted, size] : cases) EXPECT_EQ(cdn_icon_size(wanted), size) << wanted;
    EXPECT_EQ(guild_icon_url(Id(42), "abc", 96), "https://cdn.discordapp.com/icons/42/abc.png?size=96");
}

TEST(RailTiles, BadgeTextWidthAndPills) {
    EXPECT_EQ(count_text(99), "99");
    EXPECT_EQ(count_text(100), "99+");
    EXPECT_EQ(count_text(1), "1");
    // The padding of 8 gives 3 + 8 = 11, below the least width of 16, so a single digit gets the
    // minimum.
    EXPECT_EQ(mention_badge_width(3), 16);
    EXPECT_EQ(mention_badge_width(14), 22);  // a two-digit count: 8 wider than its text
    // selected wins over hover; unread shows the small pill; folders have no selected state.
    EXPECT_EQ(pill_half_height(true, true, true), 20);
    // Heights are halves, measured from the middle of the tile: 10 on hover is a pill 20 high, 4
    // for unread one 8 high.
    EXPECT_EQ(pill_half_height(false, true, false), 10);
    EXPECT_EQ(pill_half_height(false, false, true), 4);
    EXPECT_EQ(pill_half_height(false, false, false), 0);
    EXPECT_EQ(folder_pill_half_height(true, false), 10);
}

TEST(RailHome, BadgeCountsIncomingRequestsAndMessageRequestsNotSpam) {
    Store store = test::store_with_me();
    const auto relationship = [&](std::uint64_t id, discord::model::RelationshipType type) {
        discord::model::Relationship r;
        r.id = Id(id);
        r.type = type;
        store.relationships.emplace(r.id, r);
    };
    relationship(1, discord::model::RelationshipType::incoming_request);
    relationship(2, discord::model::RelationshipType::incoming_request);
    relationship(3, discord::model::RelationshipType::outgoing_request);
    relationship(4, discord::model::RelationshipType::friend_);
    // Two message requests that differ just in the spam flag, so the count of 1 below can come
    // from no other difference.
    for (const auto& [id, spam] : {std::pair{10u, false}, std::pair{11u, true}}) {
        discord::model::Channel channel;
        channel.id = Id(id);
        channel.type = discord::model::ChannelType::dm;
        channel.is_message_request = true;
        channel.is_spam = spam;
        store.channels.emplace(channel.id, channel);
    }
    EXPECT_EQ(incoming_friend_requests(store), 2u);
    EXPECT_EQ(message_request_count(store), 1u);
    // Two incoming requests plus one message request. The outgoing request, the friend and the
    // spam request add nothing.
    EXPECT_EQ(home_badge_count(store), 3u);
}

TEST(RailNewPills, PointAtTheNearestMentionsOutOfSightAndCentreThem) {
    // Visible part 100..500; tiles as (top, bottom).
    const std::vector<TileSpan> tiles{{20, 68}, {50, 98}, {300, 348}, {480, 528}, {700, 748}};
    // With the margins the limits are 108 and 476. The tiles ending at 68 and 98 are above, and
    // the one at 480 counts as below although its first 20 points are still visible.
    const NewPills pills = new_pills(tiles, 100, 500);
    EXPECT_EQ(pills.above, 50);   // the largest top among those ending above top + 8
    EXPECT_EQ(pills.below, 480);  // the smallest top below bottom − 24
    // The only tile is fully in view, so there is no pill; the result is empty and not 0, which
    // would be a valid position.
    EXPECT_FALSE(new_pills(std::vector<TileSpan>{{200, 248}}, 100, 500).above);
    // The icon's middle is 700 + 20 = 720 and the middle of the view is 300, so scrolling by 420
    // brings one onto the other.
    EXPECT_EQ(new_pill_scroll(700, 100, 500), 700 - 300 + 20);
}

TEST(RailFolders, OpenFoldersSurviveARestart) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("nav-folders-" + std::to_string(::getpid()));
    // Ids are reused, so a folder left by an earlier run is cleared first; its saved set would
    // otherwise mix with this one.
    std::filesystem::remove_all(dir);
    std::unordered_set<std::uint64_t> open;
    toggle_folder(open, 30, dir);
    toggle_folder(open, 10, dir);
    toggle_folder(open, 20, dir);
    toggle_folder(open, 30, dir);  // closed again
    EXPECT_EQ(open_folders::load(dir), (std::unordered_set<std::uint64_t>{10, 20}));
    // No account folder: the set changes, nothing is written.
    toggle_folder(open, 40, std::nullopt);
    EXPECT_TRUE(open.contains(40));
    // 40 is open in memory but absent from the file, which still holds the set from the last call
    // that had a folder.
    EXPECT_FALSE(open_folders::load(dir).contains(40));
    std::filesystem::remove_all(dir);
}

TEST(RailHoverCard, AvatarRowsShowPlacesAndAChip) {
    struct Case {
        std::size_t count, places, shown;
        std::string chip;
    };
    // The chip takes a place itself: 8 people in 6 places show 5 and "+3", not 6 and "+2". With
    // exactly as many people as places no chip is needed. 155 people leave 150 over, and the chip
    // stops at "+99".
    const Case cases[] = {{8, 6, 5, "+3"},  {7, 3, 2, "+5"}, {3, 3, 3, ""},
                          {6, 6, 6, ""},    {155, 6, 5, "+99"}, {0, 6, 0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(avatar_row_layout(c.count, c.places), (AvatarRowLayout{c.shown, c.chip})) << c.count;
}

TEST(RailHoverCard, VoiceRowsByKindAndMemberCounts) {
    Store store = test::store_with_me();
    test::add_guild(store, 5, "S");
    test::add_channel(store, 5, 50, 0, std::nullopt, discord::model::ChannelType::guild_voice);
    test::add_channel(store, 5, 51, 0, std::nullopt, discord::model::ChannelType::guild_stage_voice);
    // Users 1 to 8 join the voice channel, but just user 1 gets a store entry below, and just user
    // 2 a voice state.
    for (std::uint64_t u = 1; u <= 8; ++u) store.voice_channel_users[Id(50)].push_back(Id(u));
    store.voice_channel_users[Id(51)] = {Id(20)};
    store.voice_states[ChannelUser{Id(50), Id(2)}].self_stream = true;
    store.users.emplace(Id(1), test::user(1, "ann"));
    const auto rows = voice_rows(store, Id(5));
    // Two channels give three rows, because people who stream are split off from the voice row
    // into their own.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].places, 3u);  // stage first
    // Eight in the channel less user 2, who streams. That makes user 3 the second person of this
    // row, one without a store entry.
    EXPECT_EQ(rows[1].people.size(), 7u);
    EXPECT_EQ(rows[1].people[0].name, "ann");
    EXPECT_EQ(rows[1].people[1], CardPerson{});  // not in the store: no image, no name
    EXPECT_EQ(rows[2].people.size(), 1u);        // the one streaming

    // The fixture sets no member count, and an unknown count is empty rather than zero.
    EXPECT_FALSE(guild_member_counts(store, Id(5)));
    store.guilds.at(Id(5)).member_count = 40;
    // With the server's own count alone, the number online is reported as 0.
    EXPECT_EQ(guild_member_counts(store, Id(5)), (std::pair<std::uint64_t, std::uint64_t>{0, 40}));
    store.member_lists[MemberListKey{Id(5), "everyone"}].member_count = 45;
    store.member_lists[MemberListKey{Id(5), "everyone"}].online_count = 7;
    // Once the member list for everyone is there, its 45 replaces the server's 40 and its 7 fills
    // in those online.
    EXPECT_EQ(guild_member_counts(store, Id(5)), (std::pair<std::uint64_t, std::uint64_t>{7, 45}));
}

}  // namespace
}  // namespace kestrava::nav
