/*
 * Starts a stream's session on its own thread and runtime, and takes it down without blocking the
 * caller. The spawn functions build the event sink, the handle and the session's config, then
 * start_stream_thread queues the session and runs it. It ends by itself through the completion
 * handler, or by request through `stop`; both report Ended to the same StreamEvents, which passes
 * on the first. The shared `stopping_` flag tells the handler that the end was requested.
 */
#include "voice/stream/stream_task.hpp"

#include <xcb/xcb.h>

#include <variant>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include "util/background_finish.hpp"
#include "util/named_thread.hpp"
#include "voice/screen/settings.hpp"
#include "voice/screen/x11_snapshot.hpp"

namespace voice {

StreamInner::StreamInner(std::shared_ptr<StreamEvents> events, std::shared_ptr<video_receive::Output> shown)
    : picture(std::move(shown)), events_(std::move(events)) {}

StreamInner::~StreamInner() { stop(); }

// The flag is set before the runtime stops, so a session ending at that moment has its reason
// cleared. Ended is reported here because a stopped runtime may never run the completion handler.
void StreamInner::signal_stop() {
    stopping_->store(true);
    // A stream that never started has nothing to report: its starter got the text.
    if (thread_.joinable()) events_->report({StreamEvent::Kind::ended, 0, std::nullopt});
    if (context_) context_->stop();
}

void StreamInner::stop_worker() {
    if (share_) share_->worker()->stop = true;
}

// May be called again: the first call moves the members out, so the destructor after an explicit
// stop finds nothing left to end.
void StreamInner::stop() {
    signal_stop();
    stop_worker();
    if (!thread_.joinable() && !share_ && !context_) return;
    // The media thread ends once its runtime stops, the capture worker once its flag is read;
    // the session's runtime goes after its thread, the share (joining its own threads) last.
    struct Ending {
        std::thread thread;
        std::unique_ptr<boost::asio::io_context> context;
        std::unique_ptr<screen::ScreenShare> share;
    };
    auto ending = std::make_shared<Ending>(std::move(thread_), std::move(context_), std::move(share_));
    util::finish_in_background([ending] {
        if (ending->thread.joinable()) {
            // A thread joining itself throws, so the media thread is detached if it is the one
            // running this.
            if (ending->thread.get_id() == std::this_thread::get_id())
                ending->thread.detach();
            else
                ending->thread.join();
        }
        ending->context.reset();
        ending->share.reset();
    });
}

// An own share must be held before this call: the handler takes the worker from it, and without
// one the session's end would not stop the capture. On failure `thread_` stays empty, so dropping
// the stream reports no Ended and the caller gets the text instead.
std::expected<void, std::string> start_stream_thread(StreamInner& stream, std::string name,
                                                     stream::SessionConfig config) {
    stream.context_ = std::make_unique<boost::asio::io_context>(1);
    // The handler holds what it touches: the stream may be gone when the session ends.
    boost::asio::co_spawn(*stream.context_, stream::run_session(std::move(config)),
                          [stopping = stream.stopping_, events = stream.events_,
                           worker = stream.share_ ? stream.share_->worker() : nullptr](
                              std::exception_ptr failure, std::optional<std::string> reason) {
                              // A session that threw returned no text, so it gets a general one; a
                              // requested stop then clears whichever reason there is.
                              if (failure && !reason) reason = "Media thread stopped unexpectedly";
                              if (stopping->load()) reason.reset();
                              if (worker) worker->stop = true;
                              events->report({StreamEvent::Kind::ended, 0, std::move(reason)});
                          });
    // The session is queued first because run() returns at once when there is no work. The raw
    // pointer stays valid when `stop` moves the unique_ptr, as the context itself does not move.
    auto thread = util::start_named_thread(std::move(name), [context = stream.context_.get()] { context->run(); });
    if (!thread) return std::unexpected(stream::kMediaThreadFailed);
    stream.thread_ = std::move(*thread);
    return {};
}

struct StreamAccess {
    // The share's worker counts what the session sends.
    static void hold(StreamInner& stream, std::unique_ptr<screen::ScreenShare> share) {
        const auto& worker = share->worker();
        // An aliasing pointer: it points at the counters but keeps the whole worker alive, so they
        // stay readable after the share is gone.
        stream.counters_ = std::shared_ptr<stats::Counters>(worker, &worker->counters);
        stream.share_ = std::move(share);
    }
};

}  // namespace voice

namespace voice::stream {

namespace {

// Moves out of `start` all but `report` and `mix`, which the callers use themselves.
SessionConfig session_config(StreamStart& start, std::shared_ptr<StreamEvents> events) {
    SessionConfig config;
    config.endpoint = std::move(start.endpoint);
    config.ids = std::move(start.ids);
    config.events = std::move(events);
    config.extra_root_pem = std::move(start.extra_root_pem);
    config.identity = std::move(start.identity);
    return config;
}

}  // namespace

std::expected<screen::Settings, std::string> share_settings(std::string_view source_id, uint32_t requested_height,
                                                            uint32_t requested_fps, bool share_audio,
                                                            const std::string& display) {
    const auto source = screen::SourceId::parse(source_id);
    if (!source || std::holds_alternative<screen::Camera>(source->kind())) return std::unexpected(kUnknownSource);
    const bool window = std::holds_alternative<screen::Window>(source->kind());
    const uint64_t number = screen::source_number(*source);
    // X11 ids have 32 bits; the cast below would turn 4,294,967,297 into 1 and look up another
    // source.
    if (number > UINT32_MAX) return std::unexpected(kUnknownSource);
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr), &xcb_disconnect);
    // xcb_connect returns an object even on failure, so the error has to be asked for, and the
    // deleter disconnects on this return too.
    if (xcb_connection_has_error(connection.get())) return std::unexpected(screen::capture::kCaptureCouldNotStart);
    const auto area = screen::x11::locate(connection.get(), window ? screen::SourceKind::window : screen::SourceKind::display,
                                          uint32_t(number));
    if (!area) return std::unexpected(screen::capture::kSourceUnavailable);
    return screen::screen_settings(*source, area->width, area->height, requested_height, requested_fps, share_audio);
}

std::expected<std::shared_ptr<StreamInner>, std::string> spawn_own_session(StreamStart start,
                                                                           const screen::Settings& settings,
                                                                           screen::CaptureStarter capture) {
    auto events = std::make_shared<StreamEvents>(std::move(start.report));
    auto stream = std::make_shared<StreamInner>(events, std::make_shared<video_receive::Output>());
    auto share = screen::ScreenShare::start(settings, stream->picture, stream->preview_wanted, std::move(capture));
    if (!share) return std::unexpected(share.error());
    auto config = session_config(start, events);
    config.own = (*share)->worker();
    StreamAccess::hold(*stream, std::move(*share));
    // Returning here drops `stream`, whose destructor stops the worker that is already running.
    if (auto started = start_stream_thread(*stream, "kestrava-stream", std::move(config)); !started) {
        return std::unexpected(started.error());
    }
    return stream;
}

std::expected<std::shared_ptr<WatchSession>, std::string> spawn_watch_session(
    StreamStart start, std::function<void()> painted, video_receive::DecoderEnvironment decoder) {
    auto events = std::make_shared<StreamEvents>(std::move(start.report));
    auto stream = std::make_shared<WatchSession>(events, std::make_shared<video_receive::Output>(std::move(painted)));
    auto config = session_config(start, events);
    config.output = stream->picture;
    // The handle and the session share one counters object, so what the session counts shows
    // through `counters()`.
    config.received = stream->counters();
    config.decoder_environment = std::move(decoder);
    if (start.mix) {
        auto [channel, registration] = start.mix->register_stream(stream->volume);
        config.mix = std::move(channel);
        // The registration travels in the config, so it is tied to the session and not to the
        // handle.
        config.mix_registration = std::move(registration);
    }
    if (auto started = start_stream_thread(*stream, "kestrava-watch", std::move(config)); !started) {
        return std::unexpected(started.error());
    }
    return stream;
}

}  // namespace voice::stream
