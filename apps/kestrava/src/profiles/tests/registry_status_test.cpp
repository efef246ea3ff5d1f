/*
 * Checks how a stored registry answer is read at a later moment and how new answers replace old
 * ones. A reading has two independent parts: the status to show, and whether to ask the registry
 * again. An old answer is therefore still shown while a new one is requested.
 */
#include <gtest/gtest.h>

#include "profiles/registry_status.hpp"

namespace {

using namespace std::chrono_literals;
using kestrava::profiles::read_registry;
using kestrava::profiles::RegistryRecord;
using kestrava::profiles::RegistryStatus;

TEST(RegistryStatus, AgeAndLastSeenDecide) {
    const auto arrived = std::chrono::steady_clock::time_point{} + 1000s;
    // last_seen and registry_now are both on the registry's clock, so their difference does not
    // depend on the local one. The steady clock just adds the time since arrival: 5000 - 5000 +
    // 661 = 661 s, which is past the 660 s limit for online.
    const RegistryRecord listed{.listed = true, .since = 1, .last_seen = 5000, .registry_now = 5000, .arrived = arrived};
    const struct {
        const char* name;
        RegistryRecord record;
        std::chrono::milliseconds later;
        RegistryStatus status;
        bool ask;
    } cases[] = {
        {"just answered", listed, 0s, RegistryStatus::online, false},
        {"299 s old is kept", listed, 299s, RegistryStatus::online, false},
        {"300 s old is asked again, still read", listed, 300s, RegistryStatus::online, true},
        {"seen 660 s ago", listed, 660s, RegistryStatus::online, true},
        {"seen 661 s ago", listed, 661s, RegistryStatus::listed, true},
        {"part of a second does not count", listed, 660900ms, RegistryStatus::online, true},
        {"clock went backwards", listed, -50s, RegistryStatus::online, false},
        {"last seen ahead of the registry", {true, 1, 9000, 5000, arrived}, 0s, RegistryStatus::online, false},
        {"not listed", {false, 0, 0, 5000, arrived}, 10s, RegistryStatus::not_listed, false},
    };
    for (const auto& c : cases) {
        // The answer's own age decides whether to ask again, from 300 s on. A moment before
        // arrival counts as no time passed, and a last_seen ahead of registry_now counts as just
        // seen.
        const auto reading = read_registry(&c.record, false, arrived + c.later);
        EXPECT_EQ(reading.status, c.status) << c.name;
        EXPECT_EQ(reading.ask, c.ask) << c.name;
    }
    const auto none = read_registry(nullptr, false, arrived);
    EXPECT_EQ(none.status, RegistryStatus::not_listed);
    EXPECT_TRUE(none.ask) << "no answer yet: asked for";
    const auto bot = read_registry(nullptr, true, arrived);
    EXPECT_EQ(bot.status, RegistryStatus::not_listed);
    EXPECT_FALSE(bot.ask) << "bots are never looked up";
}

TEST(RegistryStatus, TheNewestAnswerPerUserIsKept) {
    kestrava::profiles::RegistryRecords records;
    const discord::model::Id user(42);
    const auto at = std::chrono::steady_clock::time_point{} + 5s;
    const kestrava::profiles::RegistryAnswerEntry first[] = {{user, true, 10, 100}};
    records.apply(first, 200, at);
    // The second answer replaces the whole record, so the user is no longer listed and
    // registry_now moves from 200 to 300.
    const kestrava::profiles::RegistryAnswerEntry second[] = {{user, false, 0, 0}};
    records.apply(second, 300, at + 1s);
    ASSERT_TRUE(records.find(user));
    EXPECT_FALSE(records.find(user)->listed);
    EXPECT_EQ(records.find(user)->registry_now, 300u);
    EXPECT_FALSE(records.find(discord::model::Id(7)));
}

}  // namespace
