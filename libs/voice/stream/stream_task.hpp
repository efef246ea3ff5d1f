#pragma once
// A running stream: its session on a thread of its own ("kestrava-stream"
// for the own share, "kestrava-watch" for a watched one) with a private
// runtime, the own share's encoding worker, and the one Ended report.

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "voice/health/stats.hpp"
#include "voice/screen/screen_share.hpp"
#include "voice/stream/stream_session.hpp"

namespace boost::asio {
class io_context;
}

namespace voice {

// What the application holds of a stream; dropping the last holder stops it.
struct StreamInner {
    StreamInner(std::shared_ptr<StreamEvents> events, std::shared_ptr<video_receive::Output> picture);
    ~StreamInner();
    StreamInner(const StreamInner&) = delete;
    StreamInner& operator=(const StreamInner&) = delete;

    // Marks the stream as stopping and ends its session: Ended without a reason unless it already ended.
    void signal_stop();
    // Asks the own stream's capture worker to end.
    void stop_worker();
    // Both; the threads are joined in the background: the caller never waits for them.
    void stop();

    // The own share's preview, or the watched stream's pictures.
    const std::shared_ptr<video_receive::Output> picture;
    // Set by the interface when it wants a fresh preview picture (own share).
    const std::shared_ptr<std::atomic<bool>> preview_wanted = std::make_shared<std::atomic<bool>>(false);
    // What was sent (own share) or received (watched stream), for the statistics line.
    const std::shared_ptr<stats::Counters>& counters() const { return counters_; }

private:
    friend std::expected<void, std::string> start_stream_thread(StreamInner&, std::string, stream::SessionConfig);
    friend struct StreamAccess;

    std::shared_ptr<StreamEvents> events_;
    std::shared_ptr<stats::Counters> counters_ = std::make_shared<stats::Counters>();
    const std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<screen::ScreenShare> share_;
    std::unique_ptr<boost::asio::io_context> context_;
    std::thread thread_;
};

struct WatchSession : StreamInner {
    using StreamInner::StreamInner;
    // The stream's sound volume in percent, read by the stream mix.
    const stream_mix::Volume volume = std::make_shared<std::atomic<uint16_t>>(100);
};

}  // namespace voice

namespace voice::stream {

inline constexpr char kUnknownSource[] = "Unknown screen source";
inline constexpr char kMediaThreadFailed[] = "Media thread could not start";

struct StreamStart {
    std::string endpoint;  // validated websocket URL
    StreamIds ids;
    std::function<void(const StreamEvent&)> report;
    std::string extra_root_pem;
    // A watched stream's sound plays through the call's stream mix; none: it is not played.
    std::shared_ptr<stream_mix::StreamMix> mix = {};
    // The call's DAVE signing identity; the session makes one of its own without it.
    std::shared_ptr<const dave::Identity> identity = {};
};

// The settings of sharing `source_id` of the X display (empty: $DISPLAY) at
// the requested height and rate.
std::expected<screen::Settings, std::string> share_settings(std::string_view source_id, uint32_t requested_height,
                                                            uint32_t requested_fps, bool share_audio,
                                                            const std::string& display = {});

// Starts the encoding worker for `settings` and the own stream's session.
std::expected<std::shared_ptr<StreamInner>, std::string> spawn_own_session(StreamStart start,
                                                                           const screen::Settings& settings,
                                                                           screen::CaptureStarter capture = {});
// Starts watching a stream: pictures go to the handle's output.
std::expected<std::shared_ptr<WatchSession>, std::string> spawn_watch_session(
    StreamStart start, std::function<void()> painted = {}, video_receive::DecoderEnvironment decoder = {});

}  // namespace voice::stream
