#include "util/latest_value.hpp"

#include <thread>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(LatestValue, ReaderSeesOnlyTheNewestValueOnce) {
    util::LatestValue<int> channel;
    EXPECT_EQ(channel.take(), std::nullopt);
    channel.publish(1);
    channel.publish(2);
    EXPECT_EQ(channel.take(), 2);
    EXPECT_EQ(channel.take(), std::nullopt);
    EXPECT_EQ(channel.peek(), 2);
}

TEST(LatestValue, WaitTakeWakesOnPublishAndTimesOut) {
    util::LatestValue<int> channel;
    EXPECT_EQ(channel.wait_take(1ms), std::nullopt);
    std::thread writer([&] { channel.publish(7); });
    // Bounded wait for the event, not a sleep: returns as soon as 7 arrives.
    EXPECT_EQ(channel.wait_take(10s), 7);
    writer.join();
}

TEST(LatestValue, CloseWakesWaiterAndDropsLaterValues) {
    util::LatestValue<int> channel;
    std::thread closer([&] { channel.close(); });
    EXPECT_EQ(channel.wait_take(10s), std::nullopt);
    closer.join();
    EXPECT_TRUE(channel.closed());
    channel.publish(3);
    EXPECT_EQ(channel.take(), std::nullopt);
}
