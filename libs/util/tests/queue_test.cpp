#include "util/queue.hpp"

#include <thread>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "util/queue_wait.hpp"

namespace {

TEST(Queue, DrainTakesEverythingInOrderAndCloseKeepsWhatWasQueued) {
    util::Queue<int> queue;
    int wakes = 0;
    {
        auto guard = queue.on_arrival([&] { ++wakes; });
        EXPECT_TRUE(queue.push(1));
        EXPECT_TRUE(queue.push(2));
        EXPECT_EQ(queue.try_pop().item, 1);
        EXPECT_TRUE(queue.push(3));
        queue.close();
        queue.close();
        EXPECT_FALSE(queue.push(4)) << "dropped once closed";
    }
    EXPECT_EQ(wakes, 4) << "three pushes and the first close";
    auto drained = queue.drain();
    EXPECT_EQ(drained.items, (std::deque<int>{2, 3}));
    EXPECT_TRUE(drained.closed);
    EXPECT_TRUE(queue.ready());
    EXPECT_FALSE(queue.try_pop().item);
    EXPECT_TRUE(queue.try_pop().closed);
}

TEST(Queue, WakeUpStopsWithItsGuard) {
    util::Queue<int> queue;
    int wakes = 0;
    { auto guard = queue.on_arrival([&] { ++wakes; }); }
    queue.push(1);
    queue.close();
    EXPECT_EQ(wakes, 0);
}

// A receiving coroutine sees every item another thread sends, in order, and
// ends when the sender closes the queue.
TEST(Queue, AwaitableReceiveGetsItemsFromAnotherThread) {
    constexpr int kItems = 2000;
    util::Queue<int> queue;
    boost::asio::io_context context;
    std::vector<int> received;
    bool ended = false;
    boost::asio::co_spawn(
        context,
        [&]() -> boost::asio::awaitable<void> {
            while (auto item = co_await util::receive(queue)) received.push_back(*item);
            ended = true;
        },
        boost::asio::detached);
    std::thread sender([&] {
        for (int i = 0; i < kItems; ++i) queue.push(i);
        queue.close();
    });
    context.run();
    sender.join();
    EXPECT_TRUE(ended);
    ASSERT_EQ(received.size(), static_cast<std::size_t>(kItems));
    for (int i = 0; i < kItems; ++i) ASSERT_EQ(received[static_cast<std::size_t>(i)], i);
}

}  // namespace
