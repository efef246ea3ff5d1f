#pragma once
// A camera stream for call tests: ffmpeg's H.264 access units and ffmpeg's
// own decoding of them, and the check that another engine shows each one.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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
    std::vector<std::vector<uint8_t>> units;      // a keyframe every `gop` units
    std::vector<std::vector<uint8_t>> reference;  // RGBA
};

inline CameraStream camera_stream(int width, int height, int frames, int gop = 1) {
    const auto stream = voice::video_test::make_h264("baseline", width, height, frames, gop);
    return {voice::video_test::access_units(voice::video_test::read_all(stream)), rgba_frames(stream, width, height)};
}

// How the access units are offered: every one until it is shown (each must
// then be a keyframe), or as a camera's encoder sends one group of pictures:
// the keyframe until it is shown, then each predicted frame once; a keyframe
// the other side asks for starts the group again (at most five times).
enum class Offer { each_until_shown, group_once };

// Offers the access units to `worker`, waiting each time until `feeds` shows
// `user` a new picture, which must be that frame (PSNR above 30 dB, closer to
// it than to the next); the lowest PSNR.
inline double frames_reach_feed(screen::Worker& worker, const CameraFeeds& feeds, uint64_t user, PictureWaiter& pictures,
                                const std::vector<std::vector<uint8_t>>& units,
                                const std::vector<std::vector<uint8_t>>& reference, uint32_t width, uint32_t height,
                                Offer offer = Offer::each_until_shown) {
    using namespace std::chrono_literals;
    double lowest = 99;
    int restarts = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        const bool once = offer == Offer::group_once && i > 0;
        // A keyframe answers every request made before it.
        if (offer == Offer::group_once && i == 0) worker.keyframe_request = false;
        bool shown = false;
        for (int attempt = 0; attempt < (once ? 1 : 20) && !shown; ++attempt) {
            const uint64_t seen = pictures.seen();
            const auto sent = worker.frames.try_send({units[i], static_cast<uint32_t>(i * 3000), !once});
            if (once) {
                EXPECT_EQ(sent, screen::Channel<screen::EncodedFrame>::Sent::queued) << "frame " << i;
            }
            shown = pictures.wait_past(seen, once ? 2s : 500ms);
        }
        if (once && !shown && worker.keyframe_request.exchange(false) && restarts < 5) {
            ++restarts;
            std::printf("frame %zu not shown and a keyframe asked for: the group starts again\n", i);
            i = static_cast<size_t>(-1);  // the group again, from its keyframe
            continue;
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
