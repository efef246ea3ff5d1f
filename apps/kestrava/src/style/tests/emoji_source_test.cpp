#include <gtest/gtest.h>

#include "style/emoji_source.hpp"

namespace {

using kestrava::style::EmojiImageLookup;
using kestrava::style::EmojiImageStore;
using namespace std::chrono_literals;

TEST(EmojiSource, AsksOnceWakesOnceAndRetriesFailuresAfter120Seconds) {
    EmojiImageStore store;
    int wakes = 0;
    auto now = std::chrono::steady_clock::time_point{} + 1000s;
    const EmojiImageLookup lookup(store, [&] { ++wakes; }, [&] { return now; });

    EXPECT_EQ(lookup("😀"), std::nullopt);  // first ask: recorded, one wake-up
    EXPECT_EQ(lookup("😀"), std::nullopt);
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(store.requested.contains("😀"));

    store.ready.emplace("👍", ondrel::TextureId::user(7));
    EXPECT_EQ(lookup("👍"), ondrel::TextureId::user(7));  // ready: no wake-up, even the first time
    EXPECT_EQ(wakes, 1);

    store.failed.emplace("🎉", now - 119s);
    EXPECT_EQ(lookup("🎉"), std::nullopt);
    EXPECT_FALSE(store.requested.contains("🎉"));  // too early: not recorded
    now += 1s;
    EXPECT_EQ(lookup("🎉"), std::nullopt);
    EXPECT_TRUE(store.requested.contains("🎉"));
    EXPECT_EQ(wakes, 2);

    store.failed.emplace("🚀", now + 5s);  // a failure time in the future
    EXPECT_EQ(lookup("🚀"), std::nullopt);
    EXPECT_FALSE(store.requested.contains("🚀"));
}

}  // namespace
