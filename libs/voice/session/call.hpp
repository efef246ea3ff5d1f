#pragma once
// The call handle: the one object through which the program drives a voice
// call, and the state the call's threads share.

#include <atomic>
#include <boost/lockfree/spsc_queue.hpp>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/any_io_executor.hpp>

#include "voice/audio/audio.hpp"
#include "voice/mixer/frame.hpp"
#include "voice/mixer/stream_mix.hpp"
#include "voice/session/camera_feeds.hpp"
#include "voice/transport/session_clock.hpp"
#include "voice/session/controls.hpp"
#include "voice/session/dave.hpp"
#include "voice/session/events.hpp"
#include "voice/transport/signaling_socket.hpp"

namespace voice {

struct JoinParams {
    std::string session_id;
    std::string token;
    std::string endpoint;
    uint64_t user_id = 0;
    uint64_t server_id = 0;
    uint64_t channel_id = 0;
};

using FrameChannel = audio::FrameChannel;

// The capture channel (devices to session) and the playback channel (session to devices).
struct AudioChannels {
    FrameChannel capture;
    FrameChannel playback;
};

// Knobs for tests and for callers that bring their own DAVE state.
struct EngineOptions {
    std::shared_ptr<SessionClock> clock;
    transport::RetryPolicy retry;
    std::function<std::unique_ptr<crypto::Dave>(uint64_t own_user)> make_dave;
    // One more trusted root for wss (tests' own certification authority).
    std::string extra_root_pem;
    // Where the call's sound devices come from: PulseAudio when absent. Without devices no device thread
    // runs and the frame channels are left to the caller (tests feed them directly).
    std::shared_ptr<audio::DeviceLayer> audio_layer;
    // The device thread's clock (the steady clock when absent).
    std::shared_ptr<audio::LoopClock> audio_clock;
};

struct Shared {
    // The call's DAVE signing identity, which its streams sign with too.
    std::shared_ptr<const dave::Identity> identity;
    std::shared_ptr<stream_mix::StreamMix> stream_mix;
    std::shared_ptr<AudioChannels> audio_channels;
    std::shared_ptr<CameraFeeds> camera_feeds = std::make_shared<CameraFeeds>();
    std::shared_ptr<CameraUpdates> camera_updates = std::make_shared<CameraUpdates>();

    std::mutex controls_mutex;
    std::shared_ptr<ControlsWatch> controls;  // present while the call runs
    std::mutex audio_mutex;
    std::shared_ptr<audio::Gate> audio;  // present while the call runs
    std::optional<audio::Audio> devices;  // the device thread, when the call has sound devices
    std::mutex failure_mutex;
    std::optional<std::string> failure;  // first failure of the audio side; never cleared
    // Media is end-to-end encrypted (DAVE media ready, not passthrough); the call UI reads it.
    std::atomic<bool> media_encrypted{false};

    bool running();
    void set_audio_active(bool on);
    // The audio side failed: the first text is kept and the call ends with it.
    void report_failure(std::string text);
    std::optional<std::string> failure_text();
    void stop();
};

namespace transport {
struct Notice {
    enum class Kind { Connecting, Discovering, Securing, WaitingForPeer, MediaUp, Speaking, Joined, Left, Ping };
    Kind kind;
    uint64_t user = 0;
    bool on = false;
    uint32_t ms = 0;
};
}  // namespace transport

void report_notice(const transport::Notice& notice, Shared& shared, Events& events, SpeakingList& speaking,
                   bool& connected_sent);

class VoiceHandle {
public:
    static VoiceHandle start(JoinParams join, std::expected<std::string, std::string_view> endpoint,
                             boost::asio::any_io_executor runtime, EventCallback callback,
                             std::shared_ptr<stream_mix::StreamMix> stream_mix, EngineOptions options = {});
    VoiceHandle(VoiceHandle&&) = default;
    VoiceHandle& operator=(VoiceHandle&&) = default;
    ~VoiceHandle();

    void stop();
    void set_bitrate(uint32_t bits_per_second);
    void set_self_mute(bool on);
    void set_self_deaf(bool on);
    void set_user_volume(uint64_t user, float factor);
    // Hands the worker in `slot` (emptied) to the call; no slot turns the camera off. False when the
    // change did not reach a running call (the worker is dropped).
    bool set_camera(const std::shared_ptr<screen::WorkerSlot>& slot);

    const std::shared_ptr<Shared>& shared() const { return shared_; }

private:
    explicit VoiceHandle(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    void change(const std::function<void(transport::Controls&)>& apply);

    std::shared_ptr<Shared> shared_;
};

}  // namespace voice
