#pragma once
// One decoder thread per remote video: the owner offers access units through
// a bounded queue with a byte budget; the thread decodes them, converts the
// newest picture to RGBA and publishes it into an Output. Keyframe needs go
// back to the owner through a small shared list.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "voice/video/h264_decoder.hpp"
#include "voice/video/output.hpp"

namespace voice::video_receive {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;

inline constexpr size_t kDecodeQueueJobs = 16;
inline constexpr uint64_t kDecodeBudgetBytes = 16'777'216;
inline constexpr size_t kMaxAccessUnit = 2'162'688;
inline constexpr size_t kMaxDecoderUsers = 16;
inline constexpr size_t kMaxDecodersPerThread = 4;

struct DecoderCounters {
    std::atomic<uint64_t> decoded{0};
    std::atomic<uint64_t> failed{0};
    std::atomic<uint64_t> stale{0};
    std::atomic<uint64_t> decode_peak_us{0};
};

// Users whose video needs a keyframe, filled by the decoder thread.
struct KeyframeRequests {
    std::mutex mutex;
    std::vector<uint64_t> users;  // at most 16
};

struct DecoderChannel;

// What the decoder thread needs from its surroundings; tests replace them.
struct DecoderEnvironment {
    DecoderFactory make_decoder = open_h264_decoder;
    std::function<Instant()> now = [] { return Clock::now(); };
};

// The owner's handle; dropping it lets the thread end once its queue is drained.
class Decoding {
public:
    Decoding(Decoding&&) noexcept = default;
    // The decoder replaced is let go as when dropped.
    Decoding& operator=(Decoding&& other) noexcept;
    ~Decoding();

    // True when queued, false when dropped (the caller then waits for a keyframe).
    std::expected<bool, std::string> offer(std::vector<uint8_t> access_unit, uint64_t user, bool keyframe);
    void remove(uint64_t user);
    // Removes every user for whom `has_source` is false.
    void retain(const std::function<bool(uint64_t user)>& has_source);

    const DecoderCounters& counters() const;
    // Jobs sent and not yet taken by the thread.
    uint64_t pending() const;

private:
    friend std::expected<std::pair<Decoding, std::shared_ptr<KeyframeRequests>>, std::string> spawn_decoder(
        std::shared_ptr<Output>, DecoderEnvironment);
    explicit Decoding(std::shared_ptr<DecoderChannel> channel) : channel_(std::move(channel)) {}
    bool send_wake_up();

    struct Users {
        std::mutex mutex;
        std::unordered_map<uint64_t, std::shared_ptr<std::atomic<bool>>> active;
    };

    std::shared_ptr<DecoderChannel> channel_;
    std::unique_ptr<Users> users_ = std::make_unique<Users>();
};

// Starts the detached "kestrava-video-decode" thread.
std::expected<std::pair<Decoding, std::shared_ptr<KeyframeRequests>>, std::string> spawn_decoder(
    std::shared_ptr<Output> output, DecoderEnvironment environment = {});

// Output size for a decoded picture: wider than 2,560 scales to 2,560 wide.
std::pair<size_t, size_t> output_size(size_t width, size_t height);

}  // namespace voice::video_receive
