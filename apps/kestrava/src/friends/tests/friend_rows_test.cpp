// Which related users each tab lists and in what order, the page's headings,
// the second line under a friend's name and the controls of a row.
#include <gtest/gtest.h>

#include "friends/friend_rows.hpp"
#include "friends/friends_page.hpp"
#include "friends/tests/friends_fixture.hpp"

namespace kestrava::friends {
namespace {

using namespace friends::testing;

std::vector<std::string> names_of(const FriendList& list) {
    std::vector<std::string> out;
    for (const auto& row : list.rows) out.push_back(row.display_name);
    return out;
}

class FriendRows : public ::testing::Test {
public:
    FriendRows() {
        relate(store, person(1, "zed", "Zed"), RelationshipType::friend_);
        relate(store, person(2, "amy"), RelationshipType::friend_, "bestie");
        relate(store, person(3, "carl"), RelationshipType::friend_);
        relate(store, person(4, "out_b"), RelationshipType::outgoing_request);
        relate(store, person(5, "in_z"), RelationshipType::incoming_request);
        relate(store, person(6, "out_a"), RelationshipType::outgoing_request);
        relate(store, person(7, "in_a"), RelationshipType::incoming_request);
        relate(store, person(8, "troll"), RelationshipType::blocked);
        present(store, 1, "online");
        present(store, 2, "idle");
        present(store, 3, "offline");
    }
    Store store;
};

TEST_F(FriendRows, TabsFilterSortAndCount) {
    EXPECT_EQ(names_of(friend_rows(store, kOnlineTab, "")), (std::vector<std::string>{"bestie", "Zed"}));
    EXPECT_EQ(names_of(friend_rows(store, kAllTab, "")), (std::vector<std::string>{"bestie", "carl", "Zed"}));
    const FriendList pending = friend_rows(store, kPendingTab, "");
    EXPECT_EQ(names_of(pending), (std::vector<std::string>{"in_a", "in_z", "out_a", "out_b"}));
    EXPECT_EQ(pending.received_count, 2u);
    EXPECT_EQ(names_of(friend_rows(store, 9, "")), (std::vector<std::string>{"troll"}));
}

TEST(FriendRowsOrder, PendingIncomingFirstEachGroupIgnoringCase) {
    Store store;
    relate(store, person(1, "Yara"), RelationshipType::incoming_request);
    relate(store, person(2, "bob"), RelationshipType::incoming_request);
    relate(store, person(3, "Mia"), RelationshipType::outgoing_request);
    relate(store, person(4, "zoe"), RelationshipType::outgoing_request);
    relate(store, person(5, "Al"), RelationshipType::outgoing_request);
    const FriendList pending = friend_rows(store, kPendingTab, "");
    EXPECT_EQ(names_of(pending), (std::vector<std::string>{"bob", "Yara", "Al", "Mia", "zoe"}));
    EXPECT_EQ(pending.received_count, 2u);
}

TEST(FriendRowsOrder, OnlineMeansAnyPresenceButOfflineAndNeedsOne) {
    const std::vector<std::pair<std::optional<std::string>, bool>> cases = {
        {"online", true}, {"idle", true}, {"dnd", true}, {"offline", false}, {std::nullopt, false}};
    for (const auto& [status, online] : cases) {
        Store store;
        relate(store, person(1, "pal"), RelationshipType::friend_);
        if (status) present(store, 1, *status);
        EXPECT_EQ(friend_rows(store, kOnlineTab, "").rows.size(), online ? 1u : 0u) << status.value_or("none");
        EXPECT_EQ(friend_rows(store, kAllTab, "").rows.size(), 1u);
    }
}

TEST_F(FriendRows, SearchMatchesDisplayNameOrUsername) {
    EXPECT_EQ(names_of(friend_rows(store, kAllTab, "amy")), (std::vector<std::string>{"bestie"}));
    EXPECT_EQ(names_of(friend_rows(store, kAllTab, "BEST")), (std::vector<std::string>{"bestie"}));
    EXPECT_TRUE(friend_rows(store, kAllTab, "nobody").rows.empty());
}

TEST_F(FriendRows, NameFallsBackToTheRelationshipsUserThenUnknown) {
    store.users.emplace(Id(3), person(3, "carl", "Carl Store"));
    discord::model::Relationship bare;
    bare.id = Id(9);
    bare.type = RelationshipType::friend_;
    store.relationships.emplace(Id(9), bare);
    EXPECT_EQ(names_of(friend_rows(store, kAllTab, "")),
              (std::vector<std::string>{"bestie", "Carl Store", "Unknown", "Zed"}));
}

// A search that finds no one says so on every tab; an empty tab says its own line.
TEST_F(FriendRows, AnEmptyListSaysWhy) {
    EXPECT_TRUE(friend_rows(store, kAllTab, "nobody").rows.empty());
    const std::pair<FriendsTab, std::string_view> tabs[] = {
        {kOnlineTab, "No one's around right now."},
        {kAllTab, "No friends here yet. Invite someone to your server!"},
        {kPendingTab, "There are no pending friend requests."},
        {kBlockedTab, "You haven't blocked anyone."},
    };
    for (const auto& [tab, text] : tabs) {
        EXPECT_EQ(empty_list_text(tab, false), text) << int(tab);
        EXPECT_EQ(empty_list_text(tab, true), "No one found with that name.") << int(tab);
    }
}

TEST_F(FriendRows, CacheRebuildsOnAChangeOrAnotherTabOrSearch) {
    FriendListCache cache;
    EXPECT_EQ(names_of(cache.rows(store, kAllTab, "")), (std::vector<std::string>{"bestie", "carl", "Zed"}));
    store.relationships.at(Id(3)).nickname = "Carlito";
    EXPECT_EQ(names_of(cache.rows(store, kAllTab, "")).at(1), "carl") << "nothing noted yet: the same list";
    store.note_change(Domain::relationships);
    EXPECT_EQ(names_of(cache.rows(store, kAllTab, "")), (std::vector<std::string>{"bestie", "Carlito", "Zed"}));
    EXPECT_EQ(names_of(cache.rows(store, kAllTab, "zed")), (std::vector<std::string>{"Zed"}));
    EXPECT_EQ(cache.rows(store, kPendingTab, "").rows.size(), 4u);
    relate(store, person(10, "newcomer"), RelationshipType::friend_);  // a new record, even without a note
    EXPECT_EQ(cache.rows(store, kAllTab, "").rows.size(), 4u);
}

std::vector<std::string> plan_text(const std::vector<PageItem>& plan) {
    std::vector<std::string> out;
    for (const auto& item : plan)
        out.push_back(item.kind == PageItem::Kind::heading ? item.text
                      : item.kind == PageItem::Kind::gap   ? "gap " + std::to_string(int(item.height))
                                                           : "row " + std::to_string(item.row));
    return out;
}

TEST_F(FriendRows, PendingHeadings) {
    EXPECT_EQ(plan_text(page_plan(friend_rows(store, kPendingTab, ""), kPendingTab)),
              (std::vector<std::string>{"Received — 2", "row 0", "row 1", "gap 8", "Sent — 2", "row 2", "row 3",
                                        "gap 12"}));
    store.relationships.erase(Id(5));
    store.relationships.erase(Id(7));
    EXPECT_EQ(plan_text(page_plan(friend_rows(store, kPendingTab, ""), kPendingTab)),
              (std::vector<std::string>{"Sent — 2", "row 0", "row 1", "gap 12"}));
    EXPECT_EQ(plan_text(page_plan(friend_rows(store, kAllTab, ""), kAllTab)),
              (std::vector<std::string>{"All friends — 3", "row 0", "row 1", "row 2", "gap 12"}));
}

TEST_F(FriendRows, SubtitleOrder) {
    Activity custom = doing("Custom Status", ActivityType::custom_status);
    custom.state = "brb";
    Activity spotify = doing("Spotify", ActivityType::listening);
    spotify.state = "A; B";
    Activity stream = doing("Twitch", ActivityType::streaming);
    stream.details = "Live now";
    struct Case {
        const char* what;
        std::string status;
        std::vector<Activity> activities;
        bool in_voice;
        FriendSubtitle::Kind kind;
        std::string text;
        std::size_t more;
    };
    using K = FriendSubtitle::Kind;
    const Case cases[] = {
        {"offline keeps no activity", "offline", {doing("Chess")}, true, K::status, "Offline", 0},
        {"custom status and voice", "online", {custom}, true, K::voice, "In voice", 0},
        {"custom status alone", "online", {custom}, false, K::custom, "brb", 0},
        {"two games", "online", {custom, doing("Chess"), doing("Go")}, true, K::activity, "Chess", 1},
        {"listening", "online", {spotify}, false, K::activity, "A, B", 0},
        {"streaming", "online", {stream}, false, K::activity, "Live now", 0},
        {"nothing", "dnd", {}, false, K::status, "Do Not Disturb", 0},
    };
    for (const auto& c : cases) {
        present(store, 1, c.status, c.activities);
        store.voice_channel_users.clear();
        if (c.in_voice) store.voice_channel_users[Id(77)] = {Id(50), Id(1)};
        const FriendSubtitle line = friend_subtitle(store, Id(1));
        EXPECT_EQ(line.kind, c.kind) << c.what;
        EXPECT_EQ(line.text, c.text) << c.what;
        EXPECT_EQ(line.more, c.more) << c.what;
    }
    store.presences.erase(Id(1));
    EXPECT_EQ(friend_subtitle(store, Id(1)).text, "Offline");
}

TEST(FriendRowControls, ButtonsByKindAndOneSpinnerWhileQueued) {
    const auto actions = [](const RowControls& c) {
        std::vector<std::pair<float, std::uint8_t>> out;
        for (const auto& b : c.buttons) out.emplace_back(b.offset, b.action);
        return out;
    };
    using V = std::vector<std::pair<float, std::uint8_t>>;
    EXPECT_EQ(actions(row_controls(kFriend, false)), (V{{18, kUserMenu}, {64, kMessage}}));
    EXPECT_EQ(actions(row_controls(kIncoming, false)), (V{{18, kRemove}, {64, kAccept}}));
    EXPECT_EQ(actions(row_controls(kOutgoing, false)), (V{{18, kRemove}}));
    EXPECT_EQ(actions(row_controls(kBlocked, false)), (V{{18, kRemove}}));
    // A friend's row keeps its buttons; the others show one spinner.
    EXPECT_EQ(actions(row_controls(kFriend, true)).size(), 2u);
    EXPECT_FALSE(row_controls(kFriend, true).spinner_offset);
    const RowControls incoming = row_controls(kIncoming, true);
    EXPECT_TRUE(incoming.buttons.empty());
    EXPECT_EQ(incoming.spinner_offset, 41.0f);
    EXPECT_EQ(row_controls(kOutgoing, true).spinner_offset, 18.0f);
}

}  // namespace
}  // namespace kestrava::friends
