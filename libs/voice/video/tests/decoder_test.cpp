/*
 * Drives the decoder thread from outside: jobs go in through `offer`, pictures come out through an
 * `Output`, and counters and keyframe requests show what became of the rest. One test decodes real
 * H.264 and compares pixels with ffmpeg's; the other decoder tests plug a scripted decoder, and
 * two of them a hand-moved clock, into `DecoderEnvironment`. To fix the queue's state before a
 * decision, a test holds the script inside `decode`, queues jobs behind it, then releases it.
 * Results from the other thread are awaited with a ten-second bound. The last test uses `Output`
 * and its writer with no decoder.
 */
#include "voice/video/decoder.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

#include "h264_fixtures.hpp"
#include "voice/video/rgba.hpp"

namespace voice::video_receive {
namespace {

using namespace std::chrono_literals;

// Counts publications and lets a test wait for one with a bound. The count
// is shared with the output's callback, which a decoder thread may still call
// after the test ends.
struct Published {
    struct Count {
        std::mutex mutex;
        std::condition_variable changed;
        uint64_t value = 0;
    };
    // Must stay declared before `output`: members are initialised in declaration order, and the
    // callback below copies this pointer.
    std::shared_ptr<Count> count_ = std::make_shared<Count>();
    // Captures the shared count by value rather than `this`, so a late callback does not touch a
    // destroyed `Published`.
    std::shared_ptr<Output> output = std::make_shared<Output>([count = count_] {
        std::lock_guard lock(count->mutex);
        ++count->value;
        count->changed.notify_all();
    });
    bool wait_for(uint64_t n) {
        std::unique_lock lock(count_->mutex);
        // Tests for at least `n`, so publications that arrive in a bunch before the test wakes
        // still satisfy the wait. False means that ten seconds passed first.
        return count_->changed.wait_for(lock, 10s, [&] { return count_->value >= n; });
    }
    uint64_t count() {
        std::lock_guard lock(count_->mutex);
        return count_->value;
    }
};

// Waits, with a bound, for a condition another thread makes true.
template <class Condition>
bool eventually(Condition condition) {
    // The steady clock keeps the bound independent of changes to the system time. The condition is
    // tried before the bound is checked, so one that already holds returns at once.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
    }
    return true;
}

// A scripted decoder: each decode runs `script` (which may block or move the clock).
struct Script {
    std::mutex mutex;
    std::condition_variable released;
    bool hold = false;  // the next decode waits for release()
    int created = 0;
    int decodes = 0;
    // True from entry into `decode` until the hold ends, and cleared before `outcome` runs. Seeing
    // it true tells a test that the job has left the queue and sits in the decoder.
    std::atomic<bool> in_decode{false};
    // Receives the decode's number, counted from 1 across all decoders that share the script.
    std::function<DecodeOutcome(int decode)> outcome;
    // One grey buffer backs the Y, U and V planes of every scripted picture. Its 16,588,800 bytes
    // must cover the largest luma plane a test asks for, since `first(n)` requires n to fit;
    // 3840x2160 needs 8,294,400.
    std::vector<uint8_t> planes = std::vector<uint8_t>(3840 * 2160 * 2, 128);

    void hold_next() {
        std::lock_guard lock(mutex);
        hold = true;
    }
    void release() {
        std::lock_guard lock(mutex);
        hold = false;
        released.notify_all();
    }
    // Returns spans into `planes`, not copies, so the picture is valid as long as the script
    // lives. Chroma sides round up: a 1x1 picture still has 1x1 chroma planes, where plain halving
    // would leave them empty.
    DecodeOutcome picture(size_t width, size_t height) {
        const size_t cw = (width + 1) / 2, ch = (height + 1) / 2;
        return {DecodeOutcome::Kind::picture,
                {std::span(planes).first(width * height), width, height, width,
                 PlanarChroma{std::span(planes).first(cw * ch), cw, std::span(planes).first(cw * ch), cw}}};
    }
};

// Decoders and the thread's environment share the script and the clock, so
// a thread still finishing after the test cannot reach freed memory.
class ScriptedDecoder final : public H264Decoder {
public:
    // Binds `script_` through `keep_`, because `keep` is already moved from. That relies on
    // `keep_` being declared first.
    explicit ScriptedDecoder(std::shared_ptr<Script> keep) : keep_(std::move(keep)), script_(*keep_) {}
    DecodeOutcome decode(std::span<const uint8_t>) override {
        std::unique_lock lock(script_.mutex);
        script_.in_decode = true;
        // Waiting gives up the mutex, which lets the test thread call `release()`. With no hold
        // set, the predicate is true at once and the decode passes straight through.
        script_.released.wait(lock, [&] { return !script_.hold; });
        script_.in_decode = false;
        // Runs with the script's mutex held, so an `outcome` must not call `hold_next()` or
        // `release()`: locking the mutex again on the same thread would deadlock.
        return script_.outcome(++script_.decodes);
    }

private:
    std::shared_ptr<Script> keep_;
    Script& script_;
};

// Time moves when a test adds to `ms`. It is atomic because the test and the decoder thread both
// use it.
struct FakeClock {
    std::atomic<int64_t> ms{1'000'000};
    Instant now() const { return Instant(std::chrono::milliseconds(ms.load())); }
};

DecoderEnvironment scripted(const std::shared_ptr<Script>& script, const std::shared_ptr<FakeClock>& clock = nullptr) {
    DecoderEnvironment environment;
    // Counts each decoder made, so `created == 2` in a test means that the first one was replaced
    // once. The captured pointer keeps the script alive as long as the environment's factory.
    environment.make_decoder = [script]() -> std::unique_ptr<H264Decoder> {
        std::lock_guard lock(script->mutex);
        ++script->created;
        return std::make_unique<ScriptedDecoder>(script);
    };
    // Without a clock, `now` keeps the environment's default.
    if (clock) environment.now = [clock] { return clock->now(); };
    return environment;
}

// The scripted decoder ignores the bytes, so any non-empty content will do.
std::vector<uint8_t> unit(size_t bytes = 16) { return std::vector<uint8_t>(bytes, 1); }

// Each frame is awaited before the next is offered, so no backlog builds up and all 12 pictures
// are published.
TEST(Decoder, FfmpegStreamsDecodeLikeFfmpeg) {
    for (const std::string profile : {"baseline", "main", "high"}) {
        const auto path = video_test::make_h264(profile, 176, 144, 12, 6);
        const auto units = video_test::access_units(video_test::read_all(path));
        const auto reference = video_test::reference_frames(path, 176, 144);
        // The loop below indexes both lists with the same i, so their lengths are checked first.
        ASSERT_EQ(units.size(), 12u);
        ASSERT_EQ(reference.size(), 12u);
        Published published;
        auto spawned = spawn_decoder(published.output);
        ASSERT_TRUE(spawned.has_value());
        auto& decoding = spawned->first;
        for (size_t i = 0; i < units.size(); ++i) {
            // The streams are made with a keyframe every 6 pictures, so frames 0 and 6 are offered
            // as keyframes.
            ASSERT_EQ(decoding.offer(units[i], 7, i % 6 == 0), true);
            ASSERT_TRUE(published.wait_for(i + 1)) << profile << " frame " << i;
            const auto latest = published.output->latest();
            ASSERT_TRUE(latest.has_value());
            EXPECT_EQ(latest->sequence, i + 1);
            // The picture equals ffmpeg's decoding, converted.
            const auto& yuv = reference[i];
            // I420 stores the planes one after another: 25,344 bytes of Y, then 6,336 of U from
            // offset 25,344 and 6,336 of V from offset 31,680.
            DecodedPicture picture{std::span(yuv).first(176 * 144), 176, 144, 176,
                                   PlanarChroma{std::span(yuv).subspan(176 * 144, 88 * 72), 88,
                                                std::span(yuv).subspan(176 * 144 + 88 * 72, 88 * 72), 88}};
            std::vector<uint8_t> want(176 * 144 * 4);
            std::vector<size_t> columns;
            // Both sides pass through a conversion to RGBA at the original size. H.264 decoding is
            // bit-exact, so the pixels can be compared for equality instead of within a tolerance.
            ASSERT_TRUE(video_rgba::convert(picture, 176, 144, columns, want));
            ASSERT_EQ(*latest->pixels, want) << profile << " frame " << i;
        }
        EXPECT_EQ(decoding.counters().decoded.load(), 12u);
        EXPECT_TRUE(published.output->stats().decoder_openh264.load());
    }
}

TEST(Decoder, SeventeenthQueuedJobIsRefused) {
    auto shared_script = std::make_shared<Script>();
    Script& script = *shared_script;
    script.hold = true;
    // Captures a plain reference: the function is stored inside the script, and a captured
    // `shared_ptr` would make the script own itself.
    script.outcome = [&](int) { return script.picture(16, 16); };
    Published published;
    auto spawned = spawn_decoder(published.output, scripted(shared_script));
    auto& decoding = spawned->first;
    ASSERT_EQ(decoding.offer(unit(), 1, true), true);
    // The first job must have left the queue before the loop fills it. Otherwise it could still
    // take one of the 16 places and the loop's last offer would be refused.
    ASSERT_TRUE(eventually([&] { return script.in_decode.load(); }));
    for (int i = 0; i < 16; ++i) ASSERT_EQ(decoding.offer(unit(), 1, true), true) << i;
    EXPECT_EQ(decoding.offer(unit(), 1, true), false);
    // The job held in the decoder is not counted as pending, and neither is the refused one.
    EXPECT_EQ(decoding.pending(), 16u);
    script.release();
    EXPECT_TRUE(eventually([&] { return decoding.pending() == 0; }));
}

TEST(Decoder, TenEmptyResultsReplaceANewDecoder) {
    auto shared_script = std::make_shared<Script>();
    Script& script = *shared_script;
    script.outcome = [](int) { return DecodeOutcome{DecodeOutcome::Kind::no_picture, {}}; };
    Published published;
    auto spawned = spawn_decoder(published.output, scripted(shared_script));
    auto& [decoding, requests] = *spawned;
    // Jobs go in one at a time, so the queue limit plays no part in the result.
    for (int i = 0; i < 11; ++i) {
        ASSERT_EQ(decoding.offer(unit(), 3, true), true);
        ASSERT_TRUE(eventually([&] { return decoding.pending() == 0 && !script.in_decode; }));
    }
    ASSERT_TRUE(eventually([&] { return script.decodes == 11; }));
    // The run of empty results counts as one failure, not eleven. It costs one replacement decoder
    // and enters user 3 in the requests once.
    EXPECT_EQ(decoding.counters().failed.load(), 1u);
    EXPECT_EQ(script.created, 2);
    std::lock_guard lock(requests->mutex);
    EXPECT_EQ(requests->users, std::vector<uint64_t>{3});
}

TEST(Decoder, PictureSizeChecksAndDownscale) {
    struct Case {
        size_t width, height;
        bool published;
        uint32_t out_width, out_height;
    };
    // 3840x2160 shrinks by two thirds to 2560x1440. 4096x16 is refused although it has just 65,536
    // pixels, so a side can be too long whatever the area. 1x1 is the smallest picture and passes
    // unscaled.
    for (const Case& c : {Case{3840, 2160, true, 2560, 1440}, Case{4096, 16, false, 0, 0}, Case{1, 1, true, 1, 1}}) {
        auto shared_script = std::make_shared<Script>();
    Script& script = *shared_script;
        script.outcome = [&](int) { return script.picture(c.width, c.height); };
        Published published;
        auto spawned = spawn_decoder(published.output, scripted(shared_script));
        auto& decoding = spawned->first;
        ASSERT_EQ(decoding.offer(unit(), 1, true), true);
        // One job ends as either decoded or failed, so the sum reaches 1 in both kinds of case.
        ASSERT_TRUE(eventually([&] { return decoding.counters().decoded + decoding.counters().failed == 1; }));
        EXPECT_EQ(decoding.counters().failed.load(), c.published ? 0u : 1u) << c.width;
        if (c.published) {
            ASSERT_TRUE(published.wait_for(1));
            EXPECT_EQ(published.output->latest()->width, c.out_width);
            EXPECT_EQ(published.output->latest()->height, c.out_height);
        }
    }
}

TEST(Decoder, WithJobsQueuedPicturesFortyMsApartPublishOne) {
    auto shared_script = std::make_shared<Script>();
    Script& script = *shared_script;
    auto shared_clock = std::make_shared<FakeClock>();
    FakeClock& clock = *shared_clock;
    script.hold = true;
    script.outcome = [&](int) {
        // Moving the clock inside the decode puts successive pictures exactly 40 ms apart, however
        // fast the thread really runs.
        clock.ms += 40;
        return script.picture(16, 16);
    };
    Published published;
    auto spawned = spawn_decoder(published.output, scripted(shared_script, shared_clock));
    auto& decoding = spawned->first;
    ASSERT_EQ(decoding.offer(unit(), 1, true), true);
    ASSERT_TRUE(eventually([&] { return script.in_decode.load(); }));
    // Both jobs are queued while the first is held, so the number of jobs behind each picture is
    // fixed: two, one, then none.
    ASSERT_EQ(decoding.offer(unit(), 1, false), true);
    ASSERT_EQ(decoding.offer(unit(), 1, false), true);
    script.release();
    ASSERT_TRUE(eventually([&] { return decoding.counters().decoded == 3; }));
    // The first publishes, the second (40 ms later, one job behind it) does
    // not, the third (nothing queued) does.
    ASSERT_TRUE(published.wait_for(2));
    EXPECT_EQ(published.count(), 2u);
    // The sequence counts publications, not decoded pictures: three were decoded, yet the latest
    // is number 2.
    EXPECT_EQ(published.output->latest()->sequence, 2u);
}

TEST(Decoder, StaleAndRemovedJobsAreNotDecoded) {
    auto shared_script = std::make_shared<Script>();
    Script& script = *shared_script;
    auto shared_clock = std::make_shared<FakeClock>();
    FakeClock& clock = *shared_clock;
    script.outcome = [&](int) { return script.picture(16, 16); };
    Published published;
    auto spawned = spawn_decoder(published.output, scripted(shared_script, shared_clock));
    auto& [decoding, requests] = *spawned;
    ASSERT_EQ(decoding.offer(unit(), 1, true), true);
    ASSERT_TRUE(published.wait_for(1));

    // A non-key frame taken 301 ms after its offer is stale.
    script.hold_next();
    ASSERT_EQ(decoding.offer(unit(), 1, true), true);
    ASSERT_TRUE(eventually([&] { return script.in_decode.load(); }));
    ASSERT_EQ(decoding.offer(unit(), 1, false), true);
    ASSERT_EQ(decoding.offer(unit(), 2, true), true);
    // Moved after both offers, so the waiting jobs are 301 ms old when the thread takes them. The
    // job already in the decoder is not affected.
    clock.ms += 301;
    decoding.remove(2);
    script.release();
    ASSERT_TRUE(eventually([&] { return decoding.pending() == 0 && !script.in_decode; }));
    EXPECT_EQ(decoding.counters().stale.load(), 1u);
    EXPECT_EQ(script.decodes, 2);  // user 2's job was discarded
    std::lock_guard lock(requests->mutex);
    // The skipped frame leads to a request for user 1. User 2 was removed and gets none.
    EXPECT_EQ(requests->users, std::vector<uint64_t>{1});
}

TEST(Decoder, AKeyframeThatBreaksAWorkingDecoderGetsAFreshOne) {
    auto shared_script = std::make_shared<Script>();
    Script& script = *shared_script;
    script.outcome = [&](int decode) {
        // Decode 1 succeeds, so the decoder counts as working. Decode 2, the second keyframe,
        // fails, and decode 3 is that same keyframe tried again on the new decoder.
        return decode == 2 ? DecodeOutcome{DecodeOutcome::Kind::error, {}} : script.picture(16, 16);
    };
    Published published;
    auto spawned = spawn_decoder(published.output, scripted(shared_script));
    auto& decoding = spawned->first;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(decoding.offer(unit(), 1, true), true);
        ASSERT_TRUE(eventually([&] { return decoding.pending() == 0 && !script.in_decode; }));
    }
    ASSERT_TRUE(published.wait_for(2));
    EXPECT_EQ(script.created, 2);
    // Two offers, three decodes and two publications: the retry saves the picture, but the failure
    // is still counted.
    EXPECT_EQ(script.decodes, 3);
    EXPECT_EQ(decoding.counters().failed.load(), 1u);
}

TEST(Output, LatestBeforeAnyPictureIsNoneAndSequenceRises) {
    auto output = std::make_shared<Output>();
    EXPECT_FALSE(output->latest().has_value());
    OutputWriter writer(output);
    for (uint64_t i = 1; i <= 3; ++i) {
        ASSERT_TRUE(writer.publish(2, 2, [](std::vector<uint8_t>& pixels) -> std::expected<void, std::string> {
            // The writer hands over a buffer already sized for the picture: 2 x 2 pixels of 4
            // bytes are 16.
            EXPECT_EQ(pixels.size(), 16u);
            return {};
        }));
        EXPECT_EQ(output->latest()->sequence, i);
    }
    // 2^32 is one more than a 32-bit width can hold, so the size has to be checked before it is
    // narrowed. The 64-bit literal matters, since shifting a 32-bit 1 by 32 is undefined.
    EXPECT_EQ(writer.publish(uint64_t{1} << 32, 1, [](auto&) -> std::expected<void, std::string> { return {}; }).error(),
              "Invalid video picture size");
}

}  // namespace
}  // namespace voice::video_receive
