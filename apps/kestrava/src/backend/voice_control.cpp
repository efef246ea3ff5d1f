#include "backend/voice_control.hpp"

#include <utility>

#include "backend/event.hpp"
#include "backend/voice_callbacks.hpp"
#include "discord/http/server_base.hpp"
#include "util/log.hpp"
#include "voice/session/call.hpp"
#include "voice/transport/signaling_messages.hpp"

namespace kestrava::backend {

namespace {

spdlog::logger& logger() {
    static auto instance = util::log::logger("kestrava::backend");
    return *instance;
}

}  // namespace

VoiceControl::VoiceControl(boost::asio::any_io_executor executor) : executor_(std::move(executor)) {}

VoiceControl::~VoiceControl() {
    if (handle_) handle_->stop();
}

void VoiceControl::join(MediaConnection connection, const EventSink& sink) {
    voice::transport::set_custom_server(discord::server::base());
    auto endpoint = voice::transport::endpoint(connection.endpoint);
    if (handle_) {
        handle_->stop();
        stream_mix_ = handle_->shared()->stream_mix;
        handle_.reset();
    }
    if (!stream_mix_) stream_mix_ = std::make_shared<voice::stream_mix::StreamMix>();
    voice::JoinParams join{std::move(connection.session_id),
                           std::move(connection.token),
                           {},
                           connection.user_id.get(),
                           connection.guild_id ? connection.guild_id->get() : connection.channel_id.get(),
                           connection.channel_id.get()};
    const uint64_t attempt = connection.generation;
    auto callback = [sink, attempt](voice::VoiceEvent event) {
        sink.send({Event::VoiceStatus{std::make_shared<voice::VoiceEvent>(std::move(event)), attempt}});
    };
    handle_ = std::make_unique<voice::VoiceHandle>(
        voice::VoiceHandle::start(std::move(join), std::move(endpoint), executor_, std::move(callback), stream_mix_));
    if (state_) {
        handle_->set_self_mute(state_->self_mute);
        handle_->set_self_deaf(state_->self_deaf);
    }
    for (const auto& [user, factor] : volumes_) handle_->set_user_volume(user, factor);
    if (bitrate_) handle_->set_bitrate(*bitrate_);
}

void VoiceControl::leave(const EventSink& sink) {
    if (handle_) {
        handle_->stop();
        handle_.reset();
    }
    camera_off(sink);
}

void VoiceControl::camera_off(const EventSink& sink) {
    if (!std::exchange(camera_on_, false)) return;
    sink.send({Event::CameraResult{std::shared_ptr<voice::CameraFeeds>()}});
}

boost::json::value VoiceControl::update_voice_state(const Command::UpdateVoiceState& state, const EventSink& sink) {
    if (state.channel_id) {
        state_ = VoiceState{state.guild_id, *state.channel_id, state.self_mute, state.self_deaf};
    } else {
        state_.reset();
        camera_off(sink);
    }
    return voice_state_payload(state.guild_id, state.channel_id, state.self_mute, state.self_deaf, false);
}

std::optional<boost::json::value> VoiceControl::set_self_mute_deaf(bool self_mute, bool self_deaf,
                                                                   bool gateway_connected) {
    if (handle_) {
        handle_->set_self_mute(self_mute);
        handle_->set_self_deaf(self_deaf);
    }
    if (!state_ || !gateway_connected) {
        logger().warn("voice: mute/deafen changed but no voice channel is known to the backend");
        return std::nullopt;
    }
    state_->self_mute = self_mute;
    state_->self_deaf = self_deaf;
    return voice_state_payload(state_->guild_id, state_->channel_id, self_mute, self_deaf, camera_on_);
}

void VoiceControl::set_user_volume(std::uint64_t user, float factor) {
    volumes_[user] = factor;
    if (handle_) handle_->set_user_volume(user, factor);
}

void VoiceControl::set_bitrate(std::uint32_t bitrate) {
    bitrate_ = bitrate;
    logger().info("voice: sending at the channel's {} kbit/s", bitrate / 1000);
    if (handle_) handle_->set_bitrate(bitrate);
}

}  // namespace kestrava::backend
