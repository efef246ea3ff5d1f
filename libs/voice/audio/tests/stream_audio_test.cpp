#include <gtest/gtest.h>

#include <opus.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "voice/audio/stream_audio_receive.hpp"

namespace voice {
namespace {

using namespace std::chrono_literals;
using stream_sync::Instant;

constexpr Instant kStart{std::chrono::hours(10)};

std::vector<uint8_t> opus_frame(int index) {
    static OpusEncoder* encoder = [] {
        int error = 0;
        return opus_encoder_create(48000, 1, OPUS_APPLICATION_AUDIO, &error);
    }();
    std::array<float, 960> pcm;
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = 0.3f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * (index * 960 + i) / 48000.0));
    std::vector<uint8_t> out(1275);
    int n = opus_encode_float(encoder, pcm.data(), 960, out.data(), static_cast<opus_int32>(out.size()));
    out.resize(static_cast<size_t>(std::max(n, 0)));
    return out;
}

TEST(DelayEstimator, SteadyArrivalsLowerTheDelayTo60AndALatePacketRaisesTheTarget) {
    stream_sync::DelayEstimator e;
    Instant at = kStart;
    for (int i = 0; i <= 1000; ++i) {  // 20 s
        e.update(static_cast<uint32_t>(i * 960), 48000, at + i * 20ms);
        if (i == 500) {
            EXPECT_NEAR(e.delay_ms, 80.0, 1e-6);  // 2 ms a second over 10 s
        }
    }
    EXPECT_NEAR(e.delay_ms, 60.0, 1e-6);
    e.update(1001 * 960, 48000, at + 1001 * 20ms + 50ms);
    EXPECT_NEAR(2 * e.peak + 60.0, 160.0, 1e-6);
    EXPECT_NEAR(e.delay_ms, 60.0 + 100.0 * 0.07, 1e-6);  // up to 100 ms a second
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(e.delay()).count(), 67);
}

struct Receiver {
    stream_audio_receive::Audio audio;
    stream_sync::Sync sync;
    Receiver() { EXPECT_TRUE(audio.announce(7, 1234)); }
    const stream_audio_receive::Source& source() { return audio.sources().front(); }
    void push(uint16_t seq, uint32_t ts, Instant at = kStart, int index = 0) {
        audio.push(1234, seq, ts, opus_frame(index), sync, at);
    }
};

struct ReceiveFixture : ::testing::Test, Receiver {};

TEST_F(ReceiveFixture, JumpsResetTheSourceAndTheNextPacketRestartsIt) {
    struct Case {
        uint16_t seq;
        uint32_t ts;
        bool resets;
    } cases[] = {{11, 960, false}, {10 + 128, 1920, true}, {11, 24001, true}, {12, 24000, false}, {11, 0, false}};
    for (const auto& c : cases) {
        Receiver f;
        f.push(10, 0);
        f.push(c.seq, c.ts);
        if (c.resets) {
            EXPECT_EQ(f.source().packets.size(), 1u) << c.seq;
            EXPECT_EQ(f.source().playout, c.ts) << c.seq;
        } else {
            EXPECT_EQ(f.source().playout, 0u) << c.seq;
        }
    }
    // The sender restarted: sequence forward, timestamp back.
    Receiver restart;
    restart.push(10, 96000);
    restart.push(11, 960);
    EXPECT_EQ(restart.source().playout, 960u);
    EXPECT_EQ(restart.source().packets.size(), 1u);
}

TEST_F(ReceiveFixture, FirstFramePlays100msAfterArrivalWithTheUsersClock) {
    for (int i = 0; i < 5; ++i) push(static_cast<uint16_t>(i), static_cast<uint32_t>(i * 960), kStart, i);
    EXPECT_FALSE(audio.pop_timed(sync, kStart + 99ms));
    auto frame = audio.pop_timed(sync, kStart + 100ms);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->timing);
    EXPECT_EQ(frame->timing->clock, sync.track(1234)->clock);
    float peak = 0.0f;
    for (float s : frame->samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.05f);
    EXPECT_EQ(source().playout, 960u);
}

TEST_F(ReceiveFixture, EmptyQueueConcealsThreeTimesThenWaitsForPackets) {
    push(0, 0);
    int frames = 0;
    for (int tick = 0; tick < 10; ++tick)
        if (audio.pop_timed(sync, kStart + 100ms + tick * 20ms)) ++frames;
    EXPECT_EQ(frames, 4);  // the packet, then three concealments; the fourth tick gathers nothing
    EXPECT_FALSE(source().playout);
}

TEST_F(ReceiveFixture, ExcessLeadIsConsumedFasterWithinFiveSamplesATick) {
    // 20 packets queued at once (under the 500 ms reset), then one a tick: far more than the delay asks for.
    for (int i = 0; i < 20; ++i) push(static_cast<uint16_t>(i), static_cast<uint32_t>(i * 960), kStart, i);
    std::vector<uint32_t> widths;
    uint32_t last = 0;
    for (int tick = 5; tick < 400; ++tick) {
        auto now = kStart + tick * 20ms;
        push(static_cast<uint16_t>(15 + tick), static_cast<uint32_t>((15 + tick) * 960), now, 15 + tick);
        if (!audio.pop_timed(sync, now)) {
            ASSERT_LT(tick, 12) << "only pre-buffering may hold frames back";
            continue;
        }
        widths.push_back(*source().playout - last);
        last = *source().playout;
    }
    EXPECT_EQ(widths.front(), 960u);  // drift starts at zero
    EXPECT_GT(*std::max_element(widths.begin(), widths.end()), 960u);
    EXPECT_LE(*std::max_element(widths.begin(), widths.end()), 965u);
    EXPECT_GE(*std::min_element(widths.begin(), widths.end()), 955u);
    int64_t extra = 0;
    for (uint32_t w : widths) extra += static_cast<int64_t>(w) - 960;
    EXPECT_GT(extra, 960);  // more than a packet of backlog consumed on top of real time
}

TEST(StreamAudioBudgets, SourcesPacketsAndTracks) {
    stream_audio_receive::Audio audio;
    for (uint32_t i = 1; i <= 16; ++i) ASSERT_TRUE(audio.announce(i, 100 + i));
    EXPECT_EQ(audio.announce(99, 999).error(), "Stream audio source budget exceeded");
    EXPECT_EQ(audio.announce(2, 101).error(), "Stream audio SSRC belongs to another participant");
    EXPECT_TRUE(audio.announce(1, 101));

    stream_sync::Sync sync;
    std::vector<uint8_t> payload(10, 1);
    for (int i = 0; i < 128; ++i) audio.push(101, static_cast<uint16_t>(i), static_cast<uint32_t>(i), payload, sync, kStart);
    audio.push(101, 127, 127, payload, sync, kStart);  // a duplicate
    EXPECT_EQ(audio.sources().front().packets.size(), 128u);
    audio.push(102, 0, 0, std::vector<uint8_t>(1276, 1), sync, kStart);
    EXPECT_TRUE(audio.sources()[1].packets.empty());

    stream_sync::Sync tracks;
    for (uint32_t i = 0; i < 32; ++i) tracks.schedule(i, 500 + i, 90000, 0, kStart);
    EXPECT_EQ(tracks.schedule(99, 999, 48000, 0, kStart + 1s), kStart + 1s + 100ms);
    EXPECT_EQ(tracks.track_count(), 32u);
}

TEST(StreamSync, ScheduleStepsAndOverflow) {
    stream_sync::Sync sync;
    EXPECT_EQ(sync.schedule(1, 5, 48000, 1000, kStart), kStart + 100ms);
    EXPECT_EQ(sync.schedule(1, 5, 48000, 1000 + 960, kStart + 20ms), kStart + 120ms);
    EXPECT_EQ(sync.schedule(1, 5, 48000, 500, kStart + 40ms), kStart + 140ms);  // older timestamp: A + 100 ms

    Instant video_first = sync.schedule(1, 6, 90000, 0, kStart);
    Instant video_next = sync.schedule(1, 6, 90000, 3000, kStart + 33ms);
    double step_ms = std::chrono::duration<double, std::milli>(video_next - video_first).count();
    EXPECT_NEAR(step_ms, 33.333, 0.1);  // less the delay's own small step

    Instant end{Instant::duration(std::numeric_limits<int64_t>::max() - 10)};
    EXPECT_FALSE(stream_sync::offset_instant(end, 100));
    EXPECT_EQ(sync.schedule(2, 7, 48000, 0, end), end);  // A + 100 ms would overflow: no wrap
}

TEST(StreamSync, TheFirstAudioPacketTellsTheClockWhenSoundStarts) {
    stream_sync::Sync sync;
    sync.schedule(1, 5, 48000, 1000, kStart);  // the track and the user's clock, based at its arrival
    sync.audio_packet(5, 1000, kStart + 30ms);
    sync.audio_packet(5, 1960, kStart + 50ms);  // written once
    EXPECT_EQ(sync.track(5)->clock->audio_start_us.load(), 230'000u) << "arrival + 200 ms after the base";
}

// A video track of a user whose audio is playing: the delay follows the jitter
// estimate (slowly without an audio reference, at once with one), lip sync
// moves the frames towards the sender's clock a little at a time, and a frame
// never goes back in time.
TEST(StreamSync, VideoDelayLipSyncAndNeverBackwards) {
    using std::chrono::duration;
    stream_sync::Sync sync;
    const auto frame_ms = [](Instant a, Instant b) { return duration<double, std::milli>(a - b).count(); };
    constexpr double kStep = 1000.0 / 30.0;  // 3,000 ticks of 90 kHz
    constexpr double kMaxShift = 0.06 * 33.0;  // ms per frame at 33 ms apart
    int frame = 0;
    Instant arrival = kStart;
    Instant last = sync.schedule(1, 6, 90000, 0, arrival);
    auto next = [&](Instant::duration late = 0ms) {
        arrival += 33ms + late;
        const Instant at = sync.schedule(1, 6, 90000, uint32_t(++frame * 3000), arrival);
        const double step = frame_ms(at, last);
        last = at;
        return step;
    };
    const auto* video = sync.track(6);  // fetched again once another track is added
    ASSERT_NE(video, nullptr);

    // Without an audio reference a late frame raises the jitter delay, which the frames follow 2 ms at a time.
    for (int i = 0; i < 5; ++i) next();
    next(50ms);
    for (int i = 0; i < 3; ++i) next();
    ASSERT_GT(video->estimator.delay(), video->applied_delay + 5ms);
    for (int i = 0; i < 3; ++i) {
        const auto before = video->applied_delay;
        const double step = next();
        const double moved = duration<double, std::milli>(video->applied_delay - before).count();
        EXPECT_GT(moved, 0.0);
        EXPECT_LE(moved, kMaxShift + 1e-6);
        EXPECT_NEAR(step, kStep + moved, 1e-3);
    }

    // An audio sender report makes a reference: the delay is taken at once.
    const uint64_t audio_ntp = uint64_t{1000} << 32;
    sync.schedule(1, 5, 48000, 48000, arrival);
    sync.sender_report({audio_ntp, 5, 48000}, arrival);
    ASSERT_EQ(sync.references().size(), 1u);
    video = sync.track(6);
    const Instant reference = sync.references().front().instant;
    next();
    EXPECT_EQ(video->applied_delay, video->estimator.delay());

    // The video's sender report puts this frame 100 ms later than scheduled: the frames drift towards it.
    const double ahead_ms = frame_ms(last, reference) + 100.0;
    const uint64_t video_ntp = audio_ntp + static_cast<uint64_t>(ahead_ms / 1000.0 * 4294967296.0);
    sync.sender_report({video_ntp, 6, uint32_t(frame * 3000)}, arrival);
    double shifted = 0;
    for (int i = 0; i < 20; ++i) {
        const double extra = next() - kStep - duration<double, std::milli>(video->estimator.delay() - video->applied_delay).count();
        EXPECT_GE(extra, -1e-3);
        EXPECT_LE(extra, kMaxShift + 1e-3);
        shifted += extra;
    }
    EXPECT_GT(video->sync_error, 5e6);
    EXPECT_GT(shifted, 5.0);

    // A sender clock behind the frames pulls them back; a picture one tick after the last would then go back
    // in time and instead comes 0.94 × 33 ms after the last one, forgetting the error.
    const double behind_ms = 20 * kStep - 200.0;  // 20 frames later, the sender's clock moved 200 ms less
    sync.sender_report({video_ntp + static_cast<uint64_t>(behind_ms / 1000.0 * 4294967296.0), 6, uint32_t(frame * 3000)},
                       arrival);
    for (int i = 0; i < 10; ++i) next();
    ASSERT_LT(video->sync_error, -5e6);
    arrival += 33ms;
    const Instant one_tick = sync.schedule(1, 6, 90000, uint32_t(frame * 3000 + 1), arrival);
    EXPECT_NEAR(frame_ms(one_tick, last), 0.94 * 33.0, 1e-3);
    EXPECT_EQ(video->sync_error, 0.0);
}

}  // namespace
}  // namespace voice
