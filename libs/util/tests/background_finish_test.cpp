#include "util/background_finish.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

// The caller goes on while the work waits; the work runs in the order given, off the caller's thread.
TEST(BackgroundFinish, TheCallerDoesNotWaitAndTheWorkRunsInOrder) {
    std::promise<void> release;
    auto released = release.get_future().share();
    std::vector<int> order;
    std::atomic<bool> on_caller{false};
    const auto caller = std::this_thread::get_id();
    util::finish_in_background([released, &order, &on_caller, caller] {
        released.wait_for(std::chrono::seconds(10));  // until the caller has come back
        on_caller = std::this_thread::get_id() == caller;
        order.push_back(1);
    });
    util::finish_in_background([&order] { order.push_back(2); });
    release.set_value();
    util::wait_for_background_finishes();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FALSE(on_caller);
}

}  // namespace
