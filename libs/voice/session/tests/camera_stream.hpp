#pragma once
// A camera stream for call tests: ffmpeg's H.264 access units and ffmpeg's
// own decoding of them, and the check that another engine shows each one.

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>

#include "voice/session/camera_feeds.hpp"
#include "voice/video/tests/h264_fixtures.hpp"
#include "voice/video/worker.hpp"

namespace voice::testing {

// Peak signal-to-noise ratio of two RGBA pictures over their colour channels, in dB.
inline double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (i % 4 == 3) continue;
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
        ++count;
    }
    const double mse = sum / double(count);
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// ffmpeg's own decoding of the stream as RGBA pictures.
inline std::vector<std::vector<uint8_t>> rgba_frames(const std::filesystem::path& stream, size_t width, size_t height) {
    const auto raw = stream.string() + ".rgba";
    EXPECT_TRUE(voice::video_test::run_ffmpeg("-i " + stream.string() + " -f rawvideo -pix_fmt rgba " + raw));
    const auto bytes = voice::video_test::read_all(raw);
    const size_t frame = width * height * 4;
    std::vector<std::vector<uint8_t>> frames;
    for (size_t at = 0; at + frame <= bytes.size(); at += frame)
        frames.emplace_back(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + frame));
    return frames;
}

// Pictures published into any of one engine's camera feeds.
struct PictureWaiter {
    std::mutex mutex;
    std::condition_variable published;
    uint64_t count = 0;

    void notify() {
        {
            std::lock_guard lock(mutex);
            ++count;
        }
        published.notify_all();
    }
    bool wait_past(uint64_t seen, std::chrono::milliseconds bound) {
        std::unique_lock lock(mutex);
        return published.wait_for(lock, bound, [&] { return count > seen; });
    }
    uint64_t seen() {
        std::lock_guard lock(mutex);
        return count;
    }
};

struct CameraStream {
    std::vector<std::vector<uint8_t>> units;      // every one a keyframe
    std::vector<std::vector<uint8_t>> reference;  // RGBA
};

inline CameraStream camera_stream(int width, int height, int frames) {
    const auto stream = voice::video_test::make_h264("baseline", width, height, frames, 1);
    return {voice::video_test::access_units(voice::video_test::read_all(stream)), rgba_frames(stream, width, height)};
}

// Offers each access unit to `worker` until `feeds` shows `user` a new
// picture, which must be that frame (PSNR above 30 dB, closer to it than to
// the next); the lowest PSNR.
inline double frames_reach_feed(screen::Worker& worker, const CameraFeeds& feeds, uint64_t user, PictureWaiter& pictures,
                                const std::vector<std::vector<uint8_t>>& units,
                                const std::vector<std::vector<uint8_t>>& reference, uint32_t width, uint32_t height) {
    using namespace std::chrono_literals;
    double lowest = 99;
    for (size_t i = 0; i < units.size(); ++i) {
        bool shown = false;
        for (int attempt = 0; attempt < 20 && !shown; ++attempt) {
            const uint64_t seen = pictures.seen();
            (void)worker.frames.try_send({units[i], static_cast<uint32_t>(i * 3000), true});
            shown = pictures.wait_past(seen, 500ms);
        }
        EXPECT_TRUE(shown) << "frame " << i;
        const auto latest = feeds.latest(user);
        EXPECT_TRUE(latest);
        if (!shown || !latest) return 0;
        EXPECT_EQ(latest->width, width);
        EXPECT_EQ(latest->height, height);
        const double own = psnr(*latest->pixels, reference[i]);
        lowest = std::min(lowest, own);
        EXPECT_GT(own, 30.0) << "frame " << i;
        if (i + 1 < units.size()) {
            EXPECT_LT(psnr(*latest->pixels, reference[i + 1]), own) << "frame " << i;
        }
    }
    return lowest;
}

}  // namespace voice::testing
