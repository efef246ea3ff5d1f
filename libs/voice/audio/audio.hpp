#pragma once
// The owner's handle on an audio device thread: a call's ("kestrava-voice-audio")
// or the microphone test's ("kestrava-mic-test").

#include <expected>
#include <memory>
#include <string>
#include <thread>

#include "util/once_value.hpp"
#include "voice/audio/device_loop.hpp"

namespace voice::audio {

class Audio {
public:
    struct Start {
        std::shared_ptr<FrameChannel> capture;
        std::shared_ptr<FrameChannel> playback;
        bool mic_test = false;
        FailureSink failure;
        std::shared_ptr<DeviceLayer> layer;  // PulseAudio when absent
        std::shared_ptr<LoopClock> clock;    // the steady clock when absent
        bool wait_for_devices = false;       // LoopParams::wait_for_devices
    };

    // "Could not start audio device worker" when the thread cannot start.
    static std::expected<Audio, std::string> spawn(Start start);

    Audio(Audio&&) = default;
    Audio& operator=(Audio&&) = default;
    ~Audio();

    const std::shared_ptr<Gate>& gate() const { return gate_; }
    void wake() const { clock_->wake(); }
    // Sets `stopped`, clears `media_up` and wakes the thread; it ends at its next check.
    void stop() const;
    // Waits for the thread to end (tests; the owner normally lets it go).
    void join();

private:
    Audio(std::shared_ptr<Gate> gate, std::shared_ptr<LoopClock> clock, std::thread thread)
        : gate_(std::move(gate)), clock_(std::move(clock)), thread_(std::move(thread)) {}

    std::shared_ptr<Gate> gate_;
    std::shared_ptr<LoopClock> clock_;
    std::thread thread_;
};

// The process's device layer over PulseAudio (one connection per caller).
std::shared_ptr<DeviceLayer> make_pulse_layer();

}  // namespace voice::audio

namespace voice::settings {

using ErrorSlot = util::OnceValue<std::string>;

// The microphone test: hears the processed microphone on the speaker. Dropping
// the handle stops it; so does 2 s without a level read.
class MicTest {
public:
    static MicTest start(std::shared_ptr<ErrorSlot> errors, std::shared_ptr<audio::DeviceLayer> layer = nullptr,
                         std::shared_ptr<audio::LoopClock> clock = nullptr);
    MicTest(MicTest&&) = default;
    ~MicTest();

    const std::shared_ptr<audio::Gate>& gate() const { return gate_; }
    // The interface's per-frame read: −100 unless healthy; every read keeps the test alive.
    float poll_level(const ErrorSlot& errors) const;

private:
    MicTest(std::shared_ptr<audio::Gate> gate, std::shared_ptr<audio::LoopClock> clock)
        : gate_(std::move(gate)), clock_(std::move(clock)) {}
    std::shared_ptr<audio::Gate> gate_;
    std::shared_ptr<audio::LoopClock> clock_;
};

}  // namespace voice::settings
