#pragma once
// The own stream's shared sound: captured chunks cut into 20 ms stereo
// frames for Opus, never more than 100 ms buffered.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "voice/video/worker.hpp"

namespace voice::stream {

inline constexpr size_t kSoundshareBufferValues = 9'600;  // 100 ms of 48 kHz stereo
inline constexpr size_t kSoundshareFrameValues = 1'920;   // 20 ms
inline constexpr std::chrono::milliseconds kSoundshareGap{100};

class StreamAudio {
public:
    using Clock = std::chrono::steady_clock;

    // The next 20 ms frame (left value first), or none. The buffer is reset
    // when not `sending` or when the last call is 100 ms or more back.
    std::optional<std::vector<float>> next(screen::AudioChunks& chunks, uint64_t generation, bool sending,
                                           Clock::time_point now);

    // The buffer was emptied since the last speaking message.
    void reset();
    bool announced() const { return announced_; }
    void set_announced() { announced_ = true; }
    size_t buffered() const { return samples_.size(); }

private:
    void append(const std::vector<float>& values);

    std::vector<float> samples_;
    std::optional<Clock::time_point> last_;
    bool announced_ = false;
};

}  // namespace voice::stream
