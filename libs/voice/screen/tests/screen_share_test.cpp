/*
 * Runs whole screen shares with made-up captures in place of a real screen, from the settings
 * check through encoding to the way a share ends. A CaptureStarter passed to ScreenShare::start
 * supplies the pictures, the worker encodes them into a frames channel, and Reader waits on that
 * channel. Frames flow while the worker's send flag is set; a closed channel marks the end, with
 * the reason in the worker's error. Previews take a separate path and do not need send.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "voice/screen/convert.hpp"
#include "voice/screen/screen_share.hpp"
#include "voice/screen/settings.hpp"
#include "voice/video/h264_decoder.hpp"

using namespace voice::screen;
using namespace std::chrono_literals;

namespace {

// The same size as the default pattern, so no scaling is involved.
const Settings kShare{SourceId(Display{1}), 320, 240, 60, false, false};

// Left half white, right half dark grey.
RawFrame pattern(uint32_t width = 320, uint32_t height = 240) {
    RawFrame picture{std::vector<uint8_t>(size_t(width) * height * 4), width * 4, width, height};
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) {
            uint8_t* p = &picture.pixels[y * width * 4 + x * 4];
            // With a width of 320, columns 0 to 159 are white and 160 to 319 grey.
            p[0] = p[1] = p[2] = x < width / 2 ? 255 : 40;
            p[3] = 255;
        }
    return picture;
}

// A capture of pictures from `grab` at the share's rate.
CaptureStarter grabbing(capture::Grabber grab) {
    // The grabber is captured by value, so the starter stays usable after this function returns.
    return [grab](const Settings& settings, capture::Sinks sinks) {
        return capture::Capture::start(settings.fps, std::move(sinks), grab);
    };
}

// Reads the worker's frames as they come.
class Reader {
public:
    explicit Reader(Worker& worker) : worker_(worker) {
        worker.frames.set_waker([this] {
            // Taking the lock before notifying keeps the wake-up from falling between a waiter's
            // check and its sleep, where it would be lost.
            std::lock_guard lock(mutex_);
            changed_.notify_all();
        });
    }
    // The waker holds a pointer to this Reader, so it is taken off before the mutex and condition
    // variable go away.
    ~Reader() { worker_.frames.set_waker({}); }

    std::optional<EncodedFrame> next() {
        std::optional<EncodedFrame> frame;
        std::unique_lock lock(mutex_);
        // The predicate itself takes the frame out of the channel. The result is empty if the
        // channel is closed or five seconds pass.
        changed_.wait_for(lock, 5s, [&] { return (frame = worker_.frames.try_receive()) || worker_.frames.closed(); });
        return frame;
    }
    // Discards the frames still queued and reports whether the channel closes within five seconds.
    bool ends() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] {
            while (worker_.frames.try_receive()) {
            }
            return worker_.frames.closed();
        });
    }

private:
    Worker& worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
};

// Polls for up to five seconds, for conditions such as atomics that have no notification to wait
// on.
template <class Predicate>
bool eventually(Predicate done) {
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

TEST(ScreenShare, RefusesSettingsTheEncoderCannotTake) {
    const auto refused = [](uint32_t w, uint32_t h, uint32_t fps) {
        // The starter always fails, so no capture runs even for good settings. A refusal is
        // recognised by its error text, which comes from the settings check and not from the
        // starter.
        auto share = ScreenShare::start({SourceId(Display{1}), w, h, fps, false, false}, nullptr, nullptr,
                                        [](const Settings&, capture::Sinks) {
                                            return std::expected<std::unique_ptr<capture::Capture>, std::string>(
                                                std::unexpected("no capture here"));
                                        });
        return !share && share.error() == kWorkerSettingsRefused;
    };
    // 3842 is even, so it fails on width alone, as 2162 does on height; 1921 is odd, and 25 is not
    // an accepted rate.
    struct Case {
        uint32_t w, h, fps;
        bool refused;
    } cases[] = {{3840, 2160, 60, false}, {3842, 2160, 60, true}, {1921, 1080, 30, true},
                 {1920, 2162, 30, true},  {0, 0, 30, true},       {1920, 1080, 25, true}};
    for (const auto& c : cases) EXPECT_EQ(refused(c.w, c.h, c.fps), c.refused) << c.w << "x" << c.h << "@" << c.fps;
}

TEST(ScreenShare, CaptureStartFailureEndsWithItsText) {
    auto share = ScreenShare::start(kShare, nullptr, nullptr, [](const Settings&, capture::Sinks) {
        return std::expected<std::unique_ptr<capture::Capture>, std::string>(std::unexpected("no capture here"));
    });
    // Start still succeeds: the capture's failure reaches the caller through the closed channel
    // and the stored error.
    ASSERT_TRUE(share);
    Reader reader(*(*share)->worker());
    EXPECT_TRUE(reader.ends());
    EXPECT_EQ((*share)->worker()->error.get(), "no capture here");
}

TEST(ScreenShare, SendsDecodableFramesStartingWithAKeyframeAndResumesWithOne) {
    auto share = ScreenShare::start(kShare, nullptr, nullptr, grabbing([] { return std::optional(pattern()); }));
    ASSERT_TRUE(share) << share.error();
    const auto held = (*share)->worker();  // outlives the share
    auto& worker = *held;
    // Declared after held, so it is destroyed first and can still clear its waker on a living
    // worker.
    Reader reader(worker);
    worker.send = true;

    auto decoder = voice::video_receive::open_h264_decoder();
    ASSERT_TRUE(decoder);
    auto first = reader.next();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->keyframe);
    const auto outcome = decoder->decode(first->data);
    ASSERT_EQ(outcome.kind, voice::video_receive::DecodeOutcome::Kind::picture);
    EXPECT_EQ(outcome.picture.width, 320u);
    EXPECT_NEAR(outcome.picture.luma[120 * outcome.picture.luma_stride + 40], 235, 4);
    EXPECT_NEAR(outcome.picture.luma[120 * outcome.picture.luma_stride + 280], ((40 * 220 + 128) >> 8) + 16, 4);

    // Wait for a delta frame: no keyframe is pending after it.
    std::optional<EncodedFrame> frame;
    // Skips further keyframes; an empty frame also ends the loop and then fails the assertion
    // below.
    while ((frame = reader.next()) && frame->keyframe) {
    }
    ASSERT_TRUE(frame);
    EXPECT_NE(frame->timestamp, first->timestamp);

    // Paused: the worker drops its encoder and asks for a keyframe.
    worker.send = false;
    // Waits until the worker has noticed the pause. Turning send on again at once could let the
    // pause pass unseen.
    ASSERT_TRUE(eventually([&] { return worker.keyframe_request.load(); }));
    // Frames encoded before the pause may still be queued, and one of them would be mistaken for
    // the first resumed frame.
    while (worker.frames.try_receive()) {
    }
    worker.send = true;
    auto resumed = reader.next();
    ASSERT_TRUE(resumed);
    EXPECT_TRUE(resumed->keyframe);
    EXPECT_EQ(worker.counters.implementation.load(), 3);
    EXPECT_EQ(worker.counters.frames.load(), 0u) << "the stream session counts what it sends, not the encoder";

    share->reset();
    EXPECT_TRUE(reader.ends());
    // Ending a share from outside is not a failure, so no error text is left.
    EXPECT_FALSE(worker.error.get());
}

TEST(ScreenShare, EndsWithTheReasonOfAFailedCapture) {
    struct Case {
        const char* name;
        CaptureStarter capture;
        std::string reason;
        // Far longer than the test waits, so in the other cases this limit cannot be the reason
        // for the end.
        std::chrono::milliseconds first_picture_limit = 15s;
    } cases[] = {
        {"source gone", grabbing([] { return std::optional<RawFrame>(); }), kSourceStopped},
        {"no picture in time",
         [](const Settings& settings, capture::Sinks sinks) {
             // Grabbing works, but each picture is turned away as if the queue were full, so none
             // reaches the worker before the 50 ms run out.
             sinks.try_send = [](RawFrame&&) { return capture::Offer::full; };
             return capture::Capture::start(settings.fps, std::move(sinks), [] { return std::optional(pattern()); });
         },
         kNoFrames, 50ms},
        {"short stride", grabbing([] {
             auto picture = pattern();
             // A row of 320 pixels needs 1,280 bytes, so a stride of 4 must be refused and not
             // read.
             picture.stride = 4;
             return std::optional(std::move(picture));
         }),
         voice::screen::convert::kUnsupportedFrameSize},
    };
    for (auto& c : cases) {
        auto share = ScreenShare::start(kShare, nullptr, nullptr, c.capture, {.first_picture_limit = c.first_picture_limit});
        ASSERT_TRUE(share) << c.name;
        Reader reader(*(*share)->worker());
        EXPECT_TRUE(reader.ends()) << c.name;
        EXPECT_EQ((*share)->worker()->error.get(), c.reason) << c.name;
    }
}

TEST(ScreenShare, PreviewIsServedWhenAskedEvenWhilePaused) {
    std::mutex mutex;
    std::condition_variable published;
    auto preview = std::make_shared<voice::video_receive::Output>([&] {
        std::lock_guard lock(mutex);
        published.notify_all();
    });
    auto wanted = std::make_shared<std::atomic<bool>>(true);
    auto share = ScreenShare::start({SourceId(Display{1}), 1280, 720, 30, false, false}, preview, wanted,
                                    grabbing([] { return std::optional(pattern(2560, 1440)); }));
    ASSERT_TRUE(share);
    // Declared after share and therefore released before the share is destroyed. The publish
    // callback takes the same mutex and could otherwise block while the share shuts down.
    std::unique_lock lock(mutex);
    ASSERT_TRUE(published.wait_for(lock, 5s, [&] { return preview->latest().has_value(); }));
    const auto latest = *preview->latest();
    EXPECT_EQ(latest.width, 1280u);
    EXPECT_EQ(latest.height, 720u);
    EXPECT_EQ((*latest.pixels)[0], 255);                    // white on the left, RGBA
    // The last pixel of row 360, halfway down the 1280 × 720 preview.
    EXPECT_EQ((*latest.pixels)[(1279 + 360 * 1280) * 4], 40);  // grey on the right
    // The request is cleared once it is served, so the owner has to set it again for another
    // preview.
    EXPECT_FALSE(wanted->load());
    // send was never set, so serving the preview must not have produced an encoded frame.
    EXPECT_EQ((*share)->worker()->frames.try_receive(), std::nullopt);
}

TEST(ScreenShare, PreviewSize) {
    EXPECT_EQ(preview_size(2560, 1440), std::pair(1280u, 720u));
    // Only the width is limited: 1000 is under 1280, so the height of 3000 stays.
    EXPECT_EQ(preview_size(1000, 3000), std::pair(1000u, 3000u));
    // 1 × 1280 / 4000 would round down to 0, so the height is kept at 1.
    EXPECT_EQ(preview_size(4000, 1), std::pair(1280u, 1u));
}
