/*
 * Computes frame rate and bitrate from a short history of running totals, which each snapshot both
 * reads and extends. The media code bumps the atomic totals without the lock; mutex_ guards the
 * history and the last rates.
 */
#include "voice/health/stats.hpp"

#include <algorithm>

namespace voice::stats {

namespace {

constexpr size_t kMaxSamples = 32;
constexpr auto kWindow = std::chrono::seconds(1);
constexpr auto kMinSpan = std::chrono::milliseconds(250);
constexpr auto kSampleEvery = std::chrono::milliseconds(100);

}  // namespace

std::string implementation_name(uint8_t value) {
    switch (value) {
        case 1: return "Media Foundation (hardware)";
        case 2: return "Media Foundation";
        case 3: return "OpenH264";
        case 4: return "VideoToolbox (hardware)";
        case 5: return "VideoToolbox";
        case 6: return "VA-API (hardware)";
        default: return "";
    }
}

Snapshot Counters::snapshot(Clock::time_point now) {
    const uint64_t frames_now = frames.load();
    const uint64_t bytes_now = bytes.load();
    std::lock_guard lock(mutex_);
    // Keep the newest sample that is at least a second old and everything after it.
    for (size_t i = samples_.size(); i-- > 0;) {
        // Searching from the newest end, samples aged 1.2, 1.1 and 0.5 s lose only the first, so
        // the rates span just over a second.
        if (now - samples_[i].at >= kWindow) {
            samples_.erase(samples_.begin(), samples_.begin() + static_cast<ptrdiff_t>(i));
            break;
        }
    }
    // Over less than 250 ms the rates would jump about, so the previous ones stay.
    if (!samples_.empty() && now - samples_.front().at >= kMinSpan) {
        const Sample& oldest = samples_.front();
        const double seconds = std::chrono::duration<double>(now - oldest.at).count();
        // The totals are unsigned; a total lower than the sample's would wrap to a huge
        // difference, so it counts as 0.
        const double frame_delta = frames_now >= oldest.frames ? static_cast<double>(frames_now - oldest.frames) : 0;
        const double byte_delta = bytes_now >= oldest.bytes ? static_cast<double>(bytes_now - oldest.bytes) : 0;
        frame_rate_ = static_cast<float>(frame_delta / seconds);
        // Bytes to kilobits per second, limited to what uint32_t can hold before the cast.
        bitrate_ = static_cast<uint32_t>(std::clamp(byte_delta * 8 / 1000 / seconds, 0.0, 4294967295.0));
    }
    // Frequent callers add at most one sample per 100 ms.
    if (samples_.empty() || (now >= samples_.back().at && now - samples_.back().at >= kSampleEvery)) {
        if (samples_.size() >= kMaxSamples) samples_.pop_front();
        samples_.push_back({frames_now, bytes_now, now});
    }
    return {"H264",       implementation_name(implementation.load()), dropped.load(), keyframe_requests.load(),
            width.load(), height.load(),                               frame_rate_,    bitrate_};
}

size_t Counters::history_size() {
    std::lock_guard lock(mutex_);
    return samples_.size();
}

}  // namespace voice::stats
