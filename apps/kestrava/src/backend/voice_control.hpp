#pragma once
// The backend's side of a call: at most one running call engine, replaced on
// every join; the voice state the gateway knows (channel, mute, deafen,
// camera); and the volume and bitrate choices remembered for the next engine.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include <boost/asio/any_io_executor.hpp>
#include <boost/json/value.hpp>

#include "backend/command.hpp"
#include "backend/event_sink.hpp"

namespace voice {
class VoiceHandle;
}  // namespace voice

namespace voice::stream_mix {
class StreamMix;
}  // namespace voice::stream_mix

namespace kestrava::backend {

class VoiceControl {
public:
    explicit VoiceControl(boost::asio::any_io_executor executor);
    ~VoiceControl();

    void join(MediaConnection connection, const EventSink& sink);
    void leave(const EventSink& sink);
    // Remembers the voice state (a channel) or forgets it; the gateway payload to send.
    boost::json::value update_voice_state(const Command::UpdateVoiceState& state, const EventSink& sink);
    // The gateway payload carrying the new choice, when a voice state is known and the gateway is connected.
    std::optional<boost::json::value> set_self_mute_deaf(bool self_mute, bool self_deaf, bool gateway_connected);
    void set_user_volume(std::uint64_t user, float factor);
    void set_bitrate(std::uint32_t bitrate);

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

    boost::asio::any_io_executor executor_;
    std::unique_ptr<voice::VoiceHandle> handle_;
    std::shared_ptr<voice::stream_mix::StreamMix> stream_mix_;
    std::optional<VoiceState> state_;
    bool camera_on_ = false;
    std::unordered_map<std::uint64_t, float> volumes_;
    std::optional<std::uint32_t> bitrate_;
};

}  // namespace kestrava::backend
