#pragma once
// The audio device thread of a call or a microphone test: opens the devices,
// moves frames between their rings and the session, runs the microphone chain
// and the voice gate, and reopens devices that fail or change.

#include <boost/lockfree/spsc_queue.hpp>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "voice/audio/device_layer.hpp"
#include "voice/audio/devices.hpp"
#include "voice/audio/frame.hpp"
#include "voice/audio/gate.hpp"

namespace voice::audio {

// The session's bounded frame channels (16 frames each).
using FrameChannel = boost::lockfree::spsc_queue<Frame, boost::lockfree::capacity<16>>;

// Time for the loop: the steady clock and a sleep the owner can cut short.
class LoopClock {
public:
    virtual ~LoopClock() = default;
    virtual Instant now() = 0;
    virtual void sleep(std::chrono::milliseconds duration) = 0;
    virtual void wake() = 0;
};

class SteadyLoopClock final : public LoopClock {
public:
    Instant now() override { return std::chrono::steady_clock::now(); }
    void sleep(std::chrono::milliseconds duration) override;
    void wake() override;

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wake_pending_ = false;
};

using FailureSink = std::function<void(std::string)>;

struct LoopParams {
    std::shared_ptr<Gate> gate;
    std::shared_ptr<FrameChannel> capture;   // to the session; none for the microphone test
    std::shared_ptr<FrameChannel> playback;  // from the session; none for the microphone test
    bool mic_test = false;
    FailureSink failure;
    DeviceLayer* layer = nullptr;
    LoopClock* clock = nullptr;
    // No device was listed when the call began: keep trying (a sound server
    // may start later) instead of giving up, and say so in NO_AUDIO_DEVICE.
    bool wait_for_devices = false;
};

// Runs until the gate is stopped, the test's keep-alive expires or the devices
// could never be opened; sets `stopped` on the way out.
void device_loop(LoopParams params);

}  // namespace voice::audio
