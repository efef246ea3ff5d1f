/*
 * Checks how take_lookup empties a batch's queue into a sorted list of users without repeats,
 * leaving out those asked about less than a minute ago.
 */
#include <gtest/gtest.h>

#include "overlays/registry_batch.hpp"

namespace {

using namespace std::chrono_literals;
using discord::model::Id;
using kestrava::overlays::RegistryBatch;
using kestrava::overlays::take_lookup;

std::vector<Id> batch_ids(std::initializer_list<std::uint64_t> values) {
    std::vector<Id> out;
    for (const auto v : values) out.emplace_back(v);
    return out;
}

TEST(RegistryBatch, RepeatsGoAndEachUserIsAskedAgainOnlyAfterAMinute) {
    RegistryBatch batch;
    // Times are counted from a fixed start, so the real clock plays no part.
    const auto start = std::chrono::steady_clock::time_point{} + 1000s;
    batch.queue = batch_ids({5, 3, 5, 9, 3});
    EXPECT_EQ(take_lookup(batch, true, start), batch_ids({3, 5, 9}));
    EXPECT_TRUE(batch.queue.empty());

    batch.queue = batch_ids({9, 3, 11});
    EXPECT_EQ(take_lookup(batch, true, start + 59s), batch_ids({11}));
    batch.queue = batch_ids({3, 5});
    EXPECT_FALSE(take_lookup(batch, true, start + 59s)) << "asked within the minute";
    batch.queue = batch_ids({5, 3});
    // A full minute is enough. The refused try a second earlier must not have renewed their times,
    // or these two would still be held back.
    EXPECT_EQ(take_lookup(batch, true, start + 60s), batch_ids({3, 5}));
}

TEST(RegistryBatch, WhenLookupsAreNotAllowedTheQueueIsDroppedAndNothingIsNoted) {
    RegistryBatch batch;
    batch.queue = batch_ids({4, 2});
    EXPECT_FALSE(take_lookup(batch, false, {}));
    EXPECT_TRUE(batch.queue.empty());
    EXPECT_TRUE(batch.asked.empty());
}

}  // namespace
