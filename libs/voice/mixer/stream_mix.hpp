#pragma once
// Mixes the audio of watched streams into the call's playback, one frame per
// tick, and measures how late that audio is heard.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <boost/lockfree/spsc_queue.hpp>

#include "voice/audio/presentation.hpp"

namespace voice::stream_mix {

inline constexpr size_t kChannelFrames = 8;
inline constexpr size_t kStartFrames = 3;

using FrameChannel = boost::lockfree::spsc_queue<presentation::PlaybackFrame, boost::lockfree::capacity<kChannelFrames>>;
// The stream's volume in percent, set by the application.
using Volume = std::shared_ptr<std::atomic<uint16_t>>;
using Now = std::function<presentation::Instant()>;

struct Input {
    std::shared_ptr<FrameChannel> channel;
    std::deque<presentation::PlaybackFrame> queue;
    bool started = false;
    Volume volume;
    uint64_t id = 0;

    std::optional<presentation::PlaybackFrame> pull(bool active, bool suppress);
};

class StreamMix;

// Removes its input from the mix when dropped.
class Registration {
public:
    Registration(std::weak_ptr<StreamMix> mix, uint64_t id) : mix_(std::move(mix)), id_(id) {}
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    std::weak_ptr<StreamMix> mix_;
    uint64_t id_;
};

class StreamMix : public std::enable_shared_from_this<StreamMix> {
public:
    explicit StreamMix(Now now = {});

    std::pair<std::shared_ptr<FrameChannel>, std::unique_ptr<Registration>> register_stream(Volume volume);
    std::optional<audio::Frame> mix(std::optional<audio::Frame> call_frame, bool active, bool suppress);

    // For tests: the list lock, so that a tick finds it held.
    std::unique_lock<std::mutex> lock_inputs() { return std::unique_lock(mutex_); }

private:
    friend class Registration;
    void remove(uint64_t id);
    void measure(const presentation::PlaybackFrame& frame);

    std::mutex mutex_;
    std::vector<Input> inputs_;
    std::atomic<uint64_t> next_id_{0};
    Now now_;
};

}  // namespace voice::stream_mix
