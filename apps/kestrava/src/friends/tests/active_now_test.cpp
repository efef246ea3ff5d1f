// Active Now's cards: voice channels with friends, friends' activities by
// start, who does the same thing, the names line and the tick.
#include <gtest/gtest.h>

#include "friends/active_now.hpp"
#include "friends/tests/friends_fixture.hpp"

namespace kestrava::friends {
namespace {

using namespace friends::testing;

class ActiveNow : public ::testing::Test {
public:
    ActiveNow() {
        for (std::uint64_t id = 1; id <= 5; ++id)
            relate(store, person(id, "f" + std::to_string(id)), RelationshipType::friend_);
        store.users.emplace(Id(60), person(60, "stranger"));
    }
    Store store;
};

TEST_F(ActiveNow, VoiceCardsHoldFriendsOnlyLargestChannelFirst) {
    store.voice_channel_users[Id(100)] = {Id(60), Id(1)};
    store.voice_channel_users[Id(101)] = {Id(60)};
    store.voice_channel_users[Id(102)] = {Id(2), Id(60), Id(3)};
    discord::model::Channel channel;
    channel.id = Id(102);
    channel.guild_id = Id(500);
    store.channels.emplace(Id(102), channel);
    const auto cards = active_now_cards(store);
    ASSERT_EQ(cards.voice.size(), 2u);
    EXPECT_EQ(cards.voice[0].channel_id, Id(102));
    EXPECT_EQ(cards.voice[0].friends, (std::vector<Id>{Id(2), Id(3)}));
    EXPECT_EQ(cards.voice[0].guild_id, Id(500));
    EXPECT_EQ(cards.voice[1].channel_id, Id(100));
    EXPECT_FALSE(cards.voice[1].guild_id);
}

TEST_F(ActiveNow, ActivityCardsLatestFirstWithoutOfflineOrCustomOnly) {
    present(store, 1, "online", {doing("Chess", ActivityType::playing, 1000)});
    present(store, 2, "online", {doing("CHESS", ActivityType::playing, 5000)});
    present(store, 3, "offline", {doing("Go", ActivityType::playing, 9000)});
    present(store, 4, "online", {doing("Custom Status", ActivityType::custom_status)});
    present(store, 5, "idle", {doing("Go")});
    const auto cards = active_now_cards(store);
    ASSERT_EQ(cards.activities.size(), 3u);
    EXPECT_EQ(cards.activities[0].user_id, Id(2));
    EXPECT_EQ(cards.activities[1].user_id, Id(1));
    EXPECT_EQ(cards.activities[2].user_id, Id(5));  // no start time: last
    EXPECT_EQ(cards.activities[0].others, (std::vector<Id>{Id(2), Id(1)}));
    EXPECT_EQ(cards.activities[2].others, (std::vector<Id>{Id(5)}));
}

// The store's maps iterate in a different order every run: equal cards still come in one order.
TEST_F(ActiveNow, EqualCardsComeInTheirIdsOrder) {
    for (std::uint64_t id = 1; id <= 5; ++id) {
        present(store, id, "online", {doing("Go", ActivityType::playing, 7000)});
        store.voice_channel_users[Id(200 - id)] = {Id(id)};
    }
    const auto cards = active_now_cards(store);
    ASSERT_EQ(cards.activities.size(), 5u);
    ASSERT_EQ(cards.voice.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(cards.activities[i].user_id, Id(i + 1));
        EXPECT_EQ(cards.voice[i].channel_id, Id(195 + i));
    }
}

TEST(ActiveNowText, NamesLine) {
    struct Case {
        std::vector<std::string> names;
        std::string bold, rest;
    };
    const Case cases[] = {
        {{"A"}, "A", ""},
        {{"A", "B"}, "A, B", ""},
        {{"A", "B", "C"}, "A, B", " and 1 other"},
        {{"A", "B", "C", "D"}, "A, B", " and 2 others"},
    };
    for (const auto& c : cases) {
        const auto pieces = voice_card_names(c.names);
        ASSERT_FALSE(pieces.empty());
        EXPECT_EQ(pieces[0], (i18n::SentencePiece{c.bold, true}));
        EXPECT_EQ(pieces.size() > 1 ? pieces[1].text : "", c.rest);
    }
}

TEST(ActiveNowText, DetailLines) {
    const auto with = [](ActivityType type, std::optional<std::string> details, std::optional<std::string> state,
                         std::uint64_t start) {
        Activity activity = doing("Chess", type, start);
        activity.details = std::move(details);
        activity.state = std::move(state);
        return activity;
    };
    struct Case {
        Activity activity;
        std::size_t others;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {with(ActivityType::playing, std::nullopt, std::nullopt, 0), 1, {"Chess", "1 Person"}},
        {with(ActivityType::playing, std::nullopt, std::nullopt, 0), 2, {"Chess", "2 People"}},
        {with(ActivityType::playing, "", "", 0), 3, {"Chess", "3 People"}},
        {with(ActivityType::playing, "Ranked", std::nullopt, 1'000), 2, {"Ranked", "1:05 elapsed"}},
        {with(ActivityType::playing, "Ranked", "Move 12", 1'000), 2, {"Ranked", "Move 12", "1:05 elapsed"}},
        {with(ActivityType::playing, std::nullopt, "Lobby", 0), 4, {"Chess", "Lobby"}},
    };
    for (const auto& c : cases) {
        ActivityCard card{.activity = c.activity, .others = std::vector<Id>(c.others, Id(1)), .user_id = Id(1)};
        EXPECT_EQ(activity_detail_lines(card, 66'000), c.lines) << c.lines.front() << " " << c.others;
    }
}

TEST(ActiveNowText, TickLandsFiveMillisecondsAfterTheSecond) {
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {1'700'000'000'000, 5}, {1'700'000'000'005, 0}, {1'700'000'000'006, 999}, {1'700'000'000'999, 6},
        {1'700'000'000'500, 505}};
    for (const auto& [now, delay] : cases) {
        EXPECT_EQ(tick_delay_ms(now), delay) << now;
        EXPECT_EQ((now + delay) % 1000, 5u) << now;
    }
    EXPECT_EQ(short_duration(65'000), "1:05");
    EXPECT_EQ(short_duration(3'725'000), "1:02:05");
}

}  // namespace
}  // namespace kestrava::friends
