#include "backend/voice_control.hpp"

#include "backend/event.hpp"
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

VoiceControl::~VoiceControl() { leave(); }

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
    if (mute_deaf_) {
        handle_->set_self_mute(mute_deaf_->first);
        handle_->set_self_deaf(mute_deaf_->second);
    }
    for (const auto& [user, factor] : volumes_) handle_->set_user_volume(user, factor);
    if (bitrate_) handle_->set_bitrate(*bitrate_);
}

void VoiceControl::leave() {
    if (!handle_) return;
    handle_->stop();
    handle_.reset();
}

void VoiceControl::set_self_mute_deaf(bool self_mute, bool self_deaf) {
    mute_deaf_ = {self_mute, self_deaf};
    if (!handle_) return;
    handle_->set_self_mute(self_mute);
    handle_->set_self_deaf(self_deaf);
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
