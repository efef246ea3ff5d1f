#include "util/once_value.hpp"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

TEST(OnceValue, FirstSetWins) {
    util::OnceValue<std::string> value;
    EXPECT_EQ(value.get(), nullptr);
    EXPECT_TRUE(value.set("first"));
    EXPECT_FALSE(value.set("second"));
    EXPECT_EQ(*value.get(), "first");
    EXPECT_EQ(value.get_or_init([] { return std::string("third"); }), "first");
}

TEST(OnceValue, ConcurrentInitialisationRunsOnce) {
    util::OnceValue<int> value;
    std::atomic<int> runs{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            const int& seen = value.get_or_init([&] {
                ++runs;
                return 100 + i;
            });
            EXPECT_EQ(&seen, value.get());
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(runs.load(), 1);
}
