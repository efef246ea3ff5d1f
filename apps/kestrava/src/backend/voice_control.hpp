#pragma once
// The backend's side of a call: at most one running call engine, replaced on
// every join; the voice state the gateway knows (channel, mute, deafen,
// camera); and the volume and bitrate choices remembered for the next engine.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <optional>
#include <unordered_map>

#include <boost/asio/any_io_executor.hpp>
#include <boost/json/value.hpp>

#include "backend/command.hpp"
#include "backend/event_sink.hpp"

namespace voice {
class VoiceHandle;
struct StreamInner;
struct WatchSession;
}  // namespace voice

namespace voice::stream_mix {
class StreamMix;
}  // namespace voice::stream_mix

namespace voice::screen {
class CameraShare;
}  // namespace voice::screen

namespace kestrava::backend {

// Starts capturing a camera ("camera:N"); the notifier is called for every preview picture.
using CameraStarter = std::function<std::expected<std::unique_ptr<voice::screen::CameraShare>, std::string>(
    const std::string& source_id, std::function<void()> notify)>;

class VoiceControl {
public:
    explicit VoiceControl(boost::asio::any_io_executor executor, CameraStarter start_camera = {});
    ~VoiceControl();

    void join(MediaConnection connection, const EventSink& sink);
    void leave(const EventSink& sink);
    // Remembers the voice state (a channel) or forgets it; the gateway payload to send.
    boost::json::value update_voice_state(const Command::UpdateVoiceState& state, const EventSink& sink);
    // The gateway payload carrying the new choice, when a voice state is known and the gateway is connected.
    std::optional<boost::json::value> set_self_mute_deaf(bool self_mute, bool self_deaf, bool gateway_connected);
    // Turns the call's camera on with `device` ("camera:N", empty: the first camera) or off (none);
    // answers with CameraResult. The gateway payload when self_video changed and a voice state is known.
    std::optional<boost::json::value> set_camera(const std::optional<std::string>& device, const EventSink& sink,
                                                 bool gateway_connected);
    void set_user_volume(std::uint64_t user, float factor);
    void set_bitrate(std::uint32_t bitrate);
    // Goes live (replacing a running share) or watches a stream: StreamSession
    // with the handle, then StreamStatus reports (Connected, the end) with the
    // command's generation; a failed start is one StreamStatus with its text.
    void start_stream(Command::StartStreamSession& start, const EventSink& sink);
    void start_watch(Command::StartWatchSession& start, const EventSink& sink);

    bool running() const { return handle_ != nullptr; }

private:
    struct VoiceState {
        std::optional<Id> guild_id;
        Id channel_id;
        bool self_mute = false;
        bool self_deaf = false;
    };

    // The camera is off now: forgets it and tells the interface when it was on.
    void camera_off(const EventSink& sink);
    std::optional<boost::json::value> voice_state_with_camera(bool gateway_connected) const;
    std::expected<std::shared_ptr<voice::CameraFeeds>, std::string> start_camera(const std::string& device,
                                                                                const EventSink& sink);

    boost::asio::any_io_executor executor_;
    CameraStarter start_camera_;
    std::unique_ptr<voice::VoiceHandle> handle_;
    std::uint64_t user_id_ = 0;
    std::unique_ptr<voice::screen::CameraShare> camera_share_;
    std::shared_ptr<voice::stream_mix::StreamMix> stream_mix_;
    std::optional<VoiceState> state_;
    bool camera_on_ = false;
    std::unordered_map<std::uint64_t, float> volumes_;
    std::optional<std::uint32_t> bitrate_;
    std::shared_ptr<voice::StreamInner> own_stream_;
    std::uint64_t own_stream_ticket_ = 0;  // the newest start; an older one's late result is stopped
    // Where a share's start, finished on its own thread, hands its result back; emptied on
    // destruction, so a start finishing later leaves nothing behind.
    struct Relay {
        std::mutex mutex;
        std::optional<boost::asio::any_io_executor> executor;
    };
    std::shared_ptr<Relay> relay_ = std::make_shared<Relay>();
    std::unordered_map<std::uint64_t, std::shared_ptr<voice::WatchSession>> watches_;  // by generation
};

}  // namespace kestrava::backend
