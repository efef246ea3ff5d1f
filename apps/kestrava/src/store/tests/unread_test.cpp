#include <gtest/gtest.h>

#include <date/date.h>

#include "store/tests/store_fixture.hpp"

namespace kestrava {
namespace {

using namespace std::chrono;
using testing::js;

// 2025-06-01 12:00:00 UTC.
const system_clock::time_point kUnreadNow = date::sys_days(date::year(2025) / 6 / 1) + hours(12);

// Guild 5 with a category 50 holding text channel 51 (thread 52 under it),
// a voice channel 53, a forum 54 and a text channel 55 without a read state.
Store unread_fixture() {
    Store store = testing::store_with_me(1);
    store.clocks.utc = [] { return kUnreadNow; };
    store.apply_guild_create(js(R"({"id": "5", "name": "G",
      "roles": [{"id": "5", "permissions": "1024"}],
      "channels": [
        {"id": "50", "type": 4},
        {"id": "51", "type": 0, "parent_id": "50", "last_message_id": "100"},
        {"id": "53", "type": 2, "last_message_id": "100"},
        {"id": "54", "type": 15, "last_message_id": "100"},
        {"id": "55", "type": 0, "last_message_id": "100"},
        {"id": "56", "type": 0, "last_message_id": "100",
         "permission_overwrites": [{"id": "5", "type": 0, "allow": "0", "deny": "1024"}]}],
      "threads": [{"id": "52", "type": 11, "parent_id": "51", "last_message_id": "100", "member": {}}]})"));
    store.my_roles[Id(5)] = {};
    store.upsert_channel(js(R"({"id": "60", "type": 1, "last_message_id": "100"})"));
    return store;
}

void mute_channel(Store& store, std::uint64_t channel, std::optional<std::string> end) {
    store.muted_channels.insert(Id(channel));
    if (end) store.channel_mute_ends[Id(channel)] = *end;
}

TEST(StoreUnread, GuildMuteEndTimes) {
    Store store = unread_fixture();
    EXPECT_FALSE(store.is_guild_muted(Id(5)));
    store.muted_guilds.insert(Id(5));
    EXPECT_TRUE(store.is_guild_muted(Id(5))) << "no settings: muted until changed";

    const std::pair<const char*, bool> ends[] = {
        {"2025-06-01T11:59:00Z", false},
        {"2025-06-01T12:00:00Z", true},
        {"2025-06-01T13:00:00+01:00", true},
        {"2025-06-01T07:59:59.999999-04:00", false},
        {"2025-06-01T12:00:00.5+00:00", true},
        {"not a date", true},
        {"2025-13-01T00:00:00Z", true},
    };
    for (const auto& [end, muted] : ends) {
        store.guild_settings[Id(5)].mute_end = end;
        EXPECT_EQ(store.is_guild_muted(Id(5)), muted) << end;
    }
}

TEST(StoreUnread, ChannelMutesReachThroughParentAndGrandparent) {
    Store store = unread_fixture();
    mute_channel(store, 50, std::nullopt);
    EXPECT_TRUE(store.is_channel_muted(Id(51))) << "under a muted category";
    EXPECT_TRUE(store.is_channel_muted(Id(52))) << "a thread through its channel's category";
    EXPECT_FALSE(store.is_channel_muted(Id(55)));

    store.muted_channels.clear();
    mute_channel(store, 51, "2025-06-01T11:00:00Z");
    EXPECT_FALSE(store.is_channel_muted(Id(51))) << "its own mute expired";
    mute_channel(store, 50, "2025-06-02T00:00:00Z");
    EXPECT_TRUE(store.is_channel_muted(Id(51))) << "the category's mute still holds";

    store.channels.erase(Id(51));
    store.muted_channels.erase(Id(51));
    EXPECT_FALSE(store.is_channel_muted(Id(52))) << "parent unknown: only the thread itself counts";
}

TEST(StoreUnread, UnreadByTypeMembershipAndReadState) {
    Store store = unread_fixture();
    auto unread = [&](std::uint64_t id) { return store.channel_unread(Id(id)); };
    EXPECT_FALSE(unread(53)) << "voice channels are never unread";
    EXPECT_FALSE(unread(54)) << "forums are never unread";
    EXPECT_TRUE(unread(55)) << "guild text channel without read state, VIEW_CHANNEL kept";
    EXPECT_FALSE(unread(56)) << "guild text channel without read state I cannot see";
    EXPECT_FALSE(unread(60)) << "a DM without read state counts as read";
    EXPECT_TRUE(store.is_unread(store.channels.at(Id(56)), std::nullopt)) << "no base bits known";

    for (auto [read, expected] : {std::pair{99, true}, {100, false}, {101, false}}) {
        store.read_states[Id(52)] = {Id(read), 0};
        EXPECT_EQ(unread(52), expected) << read;
    }
    store.read_states[Id(52)] = {Id(99), 0};
    store.joined_threads.erase(Id(52));
    EXPECT_FALSE(unread(52)) << "threads I have not joined are never unread";

    store.read_states[Id(51)] = {std::nullopt, 0};
    EXPECT_TRUE(unread(51));
    EXPECT_TRUE(store.guild_has_unread(Id(5)));
    mute_channel(store, 51, std::nullopt);
    EXPECT_FALSE(unread(51));
}

TEST(StoreUnread, MarkReadAndUnread) {
    Store store = unread_fixture();
    EXPECT_EQ(store.mark_channel_read(Id(55)), Id(100));
    EXPECT_EQ(store.mark_channel_read(Id(55)), std::nullopt);
    store.read_states[Id(55)].mention_count = 1;
    EXPECT_EQ(store.mark_channel_read(Id(55)), Id(100)) << "a mention makes it worth acknowledging again";
    EXPECT_EQ(store.read_states.at(Id(55)).mention_count, 0u);
    EXPECT_EQ(store.mark_channel_read(Id(50)), std::nullopt) << "no last message";

    store.read_states[Id(55)].mention_count = 4;
    store.mark_unread_from(Id(55), Id(80));
    EXPECT_EQ(store.read_states.at(Id(55)), (ReadState{Id(79), 4}));
    store.mark_unread_from(Id(57), Id(0));
    EXPECT_EQ(store.read_states.at(Id(57)), (ReadState{Id(0), 0}));
}

TEST(StoreUnread, MentionCountsHonourFlagsAndPermissions) {
    Store store = unread_fixture();
    store.read_states[Id(53)] = {std::nullopt, 3};
    store.read_states[Id(55)] = {std::nullopt, 2};
    store.read_states[Id(60)] = {std::nullopt, 5};
    store.read_states[Id(999)] = {std::nullopt, 7};
    const auto base = store.my_guild_permissions(Id(5));
    EXPECT_EQ(store.mention_count(store.channels.at(Id(53)), base), 0u) << "voice needs CONNECT too";
    EXPECT_EQ(store.read_state_mentions(Id(53)), 3u);
    EXPECT_EQ(store.guild_mention_count(Id(5)), 2u);
    EXPECT_EQ(store.total_mentions(), 7u) << "2 in the guild, 5 in the DM, none for unknown channels";

    store.channels.at(Id(55)).flags = 0x80;
    EXPECT_EQ(store.mention_count(store.channels.at(Id(55)), base), 0u);
}

TEST(StoreUnread, StartOfDayIdFollowsTheTimeZone) {
    // 15:00 local on 2025-06-01 in Berlin; local midnight was 22:00 UTC the day before.
    auto berlin_afternoon = date::sys_days(date::year(2025) / 6 / 1) + hours(13);
    auto midnight = date::sys_days(date::year(2025) / 5 / 31) + hours(22);
    auto expected = (static_cast<std::uint64_t>(duration_cast<milliseconds>(midnight.time_since_epoch()).count()) -
                     1420070400000ULL)
                    << 22;
    EXPECT_EQ(store::start_of_day_id(berlin_afternoon, "Europe/Berlin"), expected);
    EXPECT_EQ(expected & ((1u << 22) - 1), 0u);

    // Sao Paulo skipped 00:00 to 01:00 on 2018-11-04; 15:00 local is 17:00 UTC.
    auto skipped = date::sys_days(date::year(2018) / 11 / 4) + hours(17);
    EXPECT_EQ(store::start_of_day_id(skipped, "America/Sao_Paulo"), 0u);

    // Havana had 00:00 twice on 2019-11-03: the earlier one, 04:00 UTC, counts.
    auto doubled = date::sys_days(date::year(2019) / 11 / 3) + hours(18);
    auto first_midnight = date::sys_days(date::year(2019) / 11 / 3) + hours(4);
    EXPECT_EQ(store::start_of_day_id(doubled, "America/Havana"),
              (static_cast<std::uint64_t>(duration_cast<milliseconds>(first_midnight.time_since_epoch()).count()) -
               1420070400000ULL)
                  << 22);

    EXPECT_EQ(store::start_of_day_id(date::sys_days(date::year(2014) / 1 / 1), "UTC"), 0u) << "before the epoch";
    EXPECT_EQ(store::start_of_day_id(kUnreadNow, "No/Such_Zone"), 0u);
}

}  // namespace
}  // namespace kestrava
