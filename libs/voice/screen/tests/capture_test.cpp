/*
 * Drives a Capture with grab functions made up here and a queue that holds one picture. Capture
 * calls the grab and offers the result to Slot, which answers accepted, full or closed, while
 * shared flags carry the rest: pending holds back the next grab, stopped reports a gone source and
 * cancel forbids a start. Resetting the capture joins its thread, after which flags and counts are
 * final.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "voice/screen/capture.hpp"

using namespace voice::screen;
using namespace voice::screen::capture;
using namespace std::chrono_literals;

namespace {

// A one-place frame queue the test drains by hand.
struct Slot {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<RawFrame> frame;
    bool closed = false;
    int offers = 0;

    // Refused pictures are counted and announced too, so a test can wait for an offer that stores
    // nothing.
    Offer offer(RawFrame&& picture) {
        std::lock_guard lock(mutex);
        ++offers;
        changed.notify_all();
        if (closed) return Offer::closed;
        if (frame) return Offer::full;
        frame = std::move(picture);
        return Offer::accepted;
    }
    template <class Predicate>
    bool wait(Predicate done) {
        std::unique_lock lock(mutex);
        // The predicate runs with the mutex held, so it may read the slot's fields but must not
        // lock again.
        return changed.wait_for(lock, 5s, [&] { return done(); });
    }
};

// Each call makes new flags, but copies of one Sinks share them; the slot is held by reference and
// must outlive the capture.
Sinks sinks_for(Slot& slot) {
    return {[&slot](RawFrame&& f) { return slot.offer(std::move(f)); }, std::make_shared<std::atomic<bool>>(false),
            std::make_shared<std::atomic<bool>>(false), std::make_shared<std::atomic<bool>>(false)};
}

RawFrame tiny(uint8_t level) { return {std::vector<uint8_t>(16, level), 8, 2, 2}; }

}  // namespace

TEST(ScreenCapture, OnePictureWaitsUntilTheConsumerTakesIt) {
    Slot slot;
    auto sinks = sinks_for(slot);
    auto pending = sinks.pending;
    std::atomic<int> grabs{0};
    auto capture = Capture::start(120, sinks, [&] { return std::optional(tiny(uint8_t(++grabs))); });
    ASSERT_TRUE(capture);
    ASSERT_TRUE(slot.wait([&] { return slot.frame.has_value(); }));
    // While pending is set nothing more is grabbed.
    const int grabbed = grabs.load();
    EXPECT_TRUE(pending->load());
    {
        std::lock_guard lock(slot.mutex);
        EXPECT_EQ(slot.offers, 1);
        EXPECT_EQ(grabbed, 1);
        slot.frame.reset();
    }
    // Cleared after the slot was emptied; the other way round, the next picture could meet a full
    // slot and be refused.
    pending->store(false);
    ASSERT_TRUE(slot.wait([&] { return slot.frame.has_value(); }));
    std::lock_guard lock(slot.mutex);
    // Levels count the grabs, so 2 shows that no picture was grabbed and lost in between.
    EXPECT_EQ(slot.frame->pixels[0], 2);
    EXPECT_EQ(slot.offers, 2);
}

TEST(ScreenCapture, AGoneSourceStopsAndACancelledOneNeverStarts) {
    Slot slot;
    auto sinks = sinks_for(slot);
    auto stopped = sinks.stopped;
    bool asked = false;
    auto capture = Capture::start(60, sinks, [&] {
        std::lock_guard lock(slot.mutex);
        asked = true;
        slot.changed.notify_all();
        return std::optional<RawFrame>();
    });
    ASSERT_TRUE(capture);
    ASSERT_TRUE(slot.wait([&] { return asked; }));
    capture->reset();  // joins after the failed grab has set the flag
    EXPECT_TRUE(stopped->load());

    auto cancelled = sinks_for(slot);
    cancelled.cancel->store(true);
    EXPECT_EQ(Capture::start(30, cancelled, [] { return std::optional(tiny(0)); }).error(), kCaptureCouldNotStart);
    EXPECT_EQ(frame_interval(0), 1s);
    // A billion nanoseconds over 30, with the fraction dropped.
    EXPECT_EQ(frame_interval(30), 33'333'333ns);
}

TEST(ScreenCapture, AClosedQueueLeavesPendingSet) {
    Slot slot;
    slot.closed = true;
    auto sinks = sinks_for(slot);
    auto pending = sinks.pending;
    auto capture = Capture::start(120, sinks, [] { return std::optional(tiny(1)); });
    ASSERT_TRUE(capture);
    ASSERT_TRUE(slot.wait([&] { return slot.offers >= 1; }));
    capture->reset();
    EXPECT_TRUE(pending->load());
    EXPECT_EQ(slot.offers, 1);
}
