#include "backend/voice_control.hpp"

#include <string_view>

#include <boost/asio/post.hpp>
#include <utility>

#include "backend/event.hpp"
#include "backend/shown_reasons.hpp"
#include "backend/voice_callbacks.hpp"
#include "discord/http/server_base.hpp"
#include "i18n/i18n.hpp"
#include "util/log.hpp"
#include "util/named_thread.hpp"
#include "voice/screen/call_sources.hpp"
#include "voice/screen/camera_share.hpp"
#include "voice/session/call.hpp"
#include "voice/stream/stream_task.hpp"
#include "voice/transport/signaling_messages.hpp"
#include "voice/video/camera.hpp"

namespace kestrava::backend {

namespace {

spdlog::logger& logger() {
    static auto instance = util::log::logger("kestrava::backend");
    return *instance;
}

// What a stream's report becomes for the interface; pings are not passed on.
std::optional<Event::StreamStatus> stream_report(const voice::StreamEvent& event, std::uint64_t generation) {
    switch (event.kind) {
        case voice::StreamEvent::Kind::connected: return Event::StreamStatus{Event::StreamStatus::Connected{}, generation};
        case voice::StreamEvent::Kind::ended:
            if (!event.reason) return Event::StreamStatus{Event::StreamStatus::EndedWithoutReason{}, generation};
            return Event::StreamStatus{*event.reason, generation};
        case voice::StreamEvent::Kind::ping: break;
    }
    return std::nullopt;
}

// The session's start, or the text that ends it before it starts.
std::expected<voice::stream::StreamStart, std::string> stream_start(const MediaConnection& connection,
                                                                   std::uint64_t server_id, const EventSink& sink) {
    voice::transport::set_custom_server(discord::server::base());
    auto endpoint = voice::transport::endpoint(connection.endpoint);
    if (!endpoint) return std::unexpected(std::string(endpoint.error()));
    const auto generation = connection.generation;
    return voice::stream::StreamStart{
        std::move(*endpoint),
        voice::stream::StreamIds(server_id, connection.user_id.get(), connection.session_id, connection.token),
        [sink, generation](const voice::StreamEvent& event) {
            if (auto report = stream_report(event, generation)) sink.send({std::move(*report)});
        },
        {}};
}

}  // namespace

VoiceControl::VoiceControl(boost::asio::any_io_executor executor, CameraStarter start_camera)
    : executor_(std::move(executor)), start_camera_(std::move(start_camera)) {
    relay_->executor = executor_;
    if (!start_camera_)
        start_camera_ = [](const std::string& id, std::function<void()> notify) {
            return voice::screen::start_camera(id, std::move(notify));
        };
}

VoiceControl::~VoiceControl() {
    {
        // Handlers posted before this ran on the same loop; none is posted after it.
        std::lock_guard lock(relay_->mutex);
        relay_->executor.reset();
    }
    if (handle_) handle_->stop();
}

void VoiceControl::start_stream(Command::StartStreamSession& start, const EventSink& sink) {
    own_stream_.reset();  // the share it replaces ends without a reason
    const auto generation = start.connection.generation;
    const auto fail = [&](std::string text) { sink.send({Event::StreamStatus{std::move(text), generation}}); };
    auto begun = stream_start(start.connection, start.server_id, sink);
    if (!begun) return fail(begun.error());
    if (handle_) begun->identity = handle_->shared()->identity;  // streams sign as the call does
    const auto ticket = ++own_stream_ticket_;
    // Looking the source up and starting its worker may block: not on the command loop.
    auto job = [this, relay = relay_, ticket, generation, sink, begun = std::move(*begun), start]() mutable {
        std::expected<std::shared_ptr<voice::StreamInner>, std::string> stream = std::unexpected(std::string());
        if (auto settings = voice::stream::share_settings(start.source_id, start.height, start.frame_rate,
                                                          start.share_audio))
            stream = voice::stream::spawn_own_session(std::move(begun), *settings);
        else
            stream = std::unexpected(settings.error());
        std::lock_guard lock(relay->mutex);
        // The backend has closed: the share ends unseen.
        if (!relay->executor) {
            if (stream) (*stream)->stop();
            return;
        }
        boost::asio::post(*relay->executor, [this, ticket, generation, sink, stream = std::move(stream)] {
            // A later start replaced this one: its share ends unseen.
            if (ticket != own_stream_ticket_) {
                if (stream) (*stream)->stop();
                return;
            }
            if (!stream) return sink.send({Event::StreamStatus{stream.error(), generation}});
            own_stream_ = *stream;
            sink.send({Event::StreamSession{generation, own_stream_}});
        });
    };
    auto thread = util::start_named_thread("kestrava-share-start", std::move(job));
    if (!thread) return fail(std::string(voice::screen::kWorkerCouldNotStart));
    thread->detach();
}

void VoiceControl::start_watch(Command::StartWatchSession& start, const EventSink& sink) {
    const auto generation = start.connection.generation;
    const auto fail = [&](std::string text) { sink.send({Event::StreamStatus{std::move(text), generation}}); };
    watches_.erase(generation);
    std::erase_if(watches_, [](const auto& entry) { return entry.second.use_count() == 1; });  // the interface let go
    auto begun = stream_start(start.connection, start.server_id, sink);
    if (!begun) return fail(begun.error());
    if (handle_) begun->identity = handle_->shared()->identity;  // streams sign as the call does
    if (!stream_mix_) stream_mix_ = std::make_shared<voice::stream_mix::StreamMix>();
    begun->mix = stream_mix_;
    auto stream = voice::stream::spawn_watch_session(std::move(*begun), [sink] { sink.request_repaint(); });
    if (!stream) return fail(stream.error());
    watches_[generation] = *stream;
    sink.send({Event::StreamSession{generation, std::shared_ptr<voice::WatchSession>(*stream)}});
}

void VoiceControl::join(MediaConnection connection, const EventSink& sink) {
    voice::transport::set_custom_server(discord::server::base());
    auto endpoint = voice::transport::endpoint(connection.endpoint);
    if (handle_) {
        handle_->stop();
        stream_mix_ = handle_->shared()->stream_mix;
        handle_.reset();
    }
    camera_share_.reset();
    camera_off(sink);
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
    user_id_ = connection.user_id.get();
    const auto& feeds = handle_->shared()->camera_feeds;
    feeds->set_notifier([sink] { sink.request_repaint(); });
    const auto& shared = handle_->shared();
    sink.send({Event::CameraFeeds{feeds, std::shared_ptr<const std::atomic<bool>>(shared, &shared->media_encrypted)}});
}

void VoiceControl::leave(const EventSink& sink) {
    if (handle_) {
        handle_->stop();
        handle_.reset();
    }
    camera_share_.reset();
    camera_off(sink);
}

void VoiceControl::camera_off(const EventSink& sink) {
    if (!std::exchange(camera_on_, false)) return;
    sink.send({Event::CameraResult{std::shared_ptr<voice::CameraFeeds>()}});
}

std::optional<boost::json::value> VoiceControl::voice_state_with_camera(bool gateway_connected) const {
    if (!state_ || !gateway_connected) return std::nullopt;
    return voice_state_payload(state_->guild_id, state_->channel_id, state_->self_mute, state_->self_deaf, camera_on_);
}

std::expected<std::shared_ptr<voice::CameraFeeds>, std::string> VoiceControl::start_camera(const std::string& device,
                                                                                          const EventSink& sink) {
    if (!handle_) return std::unexpected(std::string(i18n::tr("you're not connected to voice")));
    std::string id = device;
    if (id.empty()) {
        const auto listed = voice::cameras();
        if (!listed.empty()) id = listed.front().first;
    }
    auto share = start_camera_(id, [sink] { sink.request_repaint(); });
    if (!share) {
        logger().warn("camera: {}", share.error());
        return std::unexpected(camera_failure(share.error()));
    }
    auto slot = std::make_shared<voice::screen::WorkerSlot>();
    slot->worker = (*share)->worker();
    if (!handle_->set_camera(slot)) return std::unexpected(std::string(i18n::tr("the call has ended")));
    auto preview = std::make_shared<voice::CameraFeeds>();
    preview->put(user_id_, (*share)->preview(), (*share)->preview_request());
    camera_share_ = std::move(*share);
    return preview;
}

std::optional<boost::json::value> VoiceControl::set_camera(const std::optional<std::string>& device,
                                                           const EventSink& sink, bool gateway_connected) {
    const bool was_on = camera_on_;
    if (!device) {
        if (handle_) handle_->set_camera(nullptr);
        camera_share_.reset();
        camera_on_ = false;
        sink.send({Event::CameraResult{std::shared_ptr<voice::CameraFeeds>()}});
    } else {
        auto started = start_camera(*device, sink);
        if (started) {
            camera_on_ = true;
            sink.send({Event::CameraResult{std::move(*started)}});
        } else {
            sink.send({Event::CameraResult{std::unexpected(Error::local(started.error()))}});
        }
    }
    if (camera_on_ == was_on) return std::nullopt;
    return voice_state_with_camera(gateway_connected);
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
    return voice_state_with_camera(gateway_connected);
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
