#pragma once
// Statistics of one video sender or receiver: totals bumped by the media code,
// rates averaged over the last second when the interface asks for a snapshot.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace voice::stats {

struct Snapshot {
    std::string codec;
    std::string implementation;
    uint64_t dropped = 0;
    uint64_t keyframe_requests = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float frame_rate = 0;
    uint32_t bitrate_kbps = 0;
};

// The implementation value of the OpenH264 encoder and decoder.
inline constexpr uint8_t kOpenH264Implementation = 3;

// "Media Foundation (hardware)" … "VA-API (hardware)"; empty for 0 and unknown values.
std::string implementation_name(uint8_t value);

class Counters {
public:
    using Clock = std::chrono::steady_clock;

    std::atomic<uint64_t> frames{0};
    std::atomic<uint64_t> bytes{0};
    std::atomic<uint64_t> dropped{0};
    std::atomic<uint64_t> keyframe_requests{0};
    std::atomic<uint32_t> width{0};
    std::atomic<uint32_t> height{0};
    std::atomic<uint8_t> implementation{0};

    Snapshot snapshot(Clock::time_point now = Clock::now());
    size_t history_size();

private:
    struct Sample {
        uint64_t frames;
        uint64_t bytes;
        Clock::time_point at;
    };
    std::mutex mutex_;
    std::deque<Sample> samples_;
    float frame_rate_ = 0;
    uint32_t bitrate_ = 0;
};

}  // namespace voice::stats
