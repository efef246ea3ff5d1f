/*
 * Checks when an emoji lookup records a request and wakes the loader, and how waiting wake-ups are
 * merged into repaints. The tests fill the store by hand and use a clock and counters of their
 * own, so no image is loaded and no time is waited for.
 */
#include <gtest/gtest.h>

#include "style/emoji_source.hpp"

namespace {

using kestrava::style::EmojiImageLookup;
using kestrava::style::EmojiImageStore;
using namespace std::chrono_literals;

TEST(EmojiSource, AsksOnceWakesOnceAndRetriesFailuresAfter120Seconds) {
    EmojiImageStore store;
    int wakes = 0;
    // The lookup reads this variable by reference, so the test moves time by changing it.
    auto now = std::chrono::steady_clock::time_point{} + 1000s;
    const EmojiImageLookup lookup(store, [&] { ++wakes; }, [&] { return now; });

    EXPECT_EQ(lookup("😀"), std::nullopt);  // first ask: recorded, one wake-up
    EXPECT_EQ(lookup("😀"), std::nullopt);
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(store.requested.contains("😀"));

    store.ready.emplace("👍", ondrel::TextureId::user(7));
    EXPECT_EQ(lookup("👍"), ondrel::TextureId::user(7));  // ready: no wake-up, even the first time
    EXPECT_EQ(wakes, 1);

    // One second short of the limit. Adding 1s below makes the age exactly 120 seconds, which
    // already counts as due.
    store.failed.emplace("🎉", now - 119s);
    EXPECT_EQ(lookup("🎉"), std::nullopt);
    EXPECT_FALSE(store.requested.contains("🎉"));  // too early: not recorded
    now += 1s;
    EXPECT_EQ(lookup("🎉"), std::nullopt);
    EXPECT_TRUE(store.requested.contains("🎉"));
    EXPECT_EQ(wakes, 2);

    // A failure stamped ahead of the clock has a negative age and must not count as expired.
    store.failed.emplace("🚀", now + 5s);  // a failure time in the future
    EXPECT_EQ(lookup("🚀"), std::nullopt);
    EXPECT_FALSE(store.requested.contains("🚀"));
}

TEST(EmojiSource, QueuedWakeUpsGiveOneRepaint) {
    ::util::Queue<std::monostate> queue;
    int repaints = 0;
    const auto repaint = [&] { ++repaints; };
    // All five are queued before the first call, so a single call has to drain them.
    for (int i = 0; i < 5; ++i) queue.push(std::monostate{});
    EXPECT_TRUE(kestrava::style::merge_wakes(queue, repaint));
    EXPECT_EQ(repaints, 1) << "five wake-ups waiting: one repaint";
    EXPECT_TRUE(kestrava::style::merge_wakes(queue, repaint));
    EXPECT_EQ(repaints, 1) << "nothing new: no repaint";
    // Closing must not discard what is already waiting: the call reports the end and still
    // repaints.
    queue.push(std::monostate{});
    queue.close();
    EXPECT_FALSE(kestrava::style::merge_wakes(queue, repaint)) << "closed: the thread ends";
    EXPECT_EQ(repaints, 2) << "what was queued before the close still repaints";
}

}  // namespace
