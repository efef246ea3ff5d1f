#pragma once
// The session of one stream with its media server: the own screen share
// (a worker's encoded frames out) or a watched stream (pictures into an
// output). Signalling, UDP discovery, the transport key, heartbeats and the
// 20 ms loop; it runs until an error ends it (the text is its result) or the
// caller drops it. Media is end-to-end encrypted with DAVE (the stream's MLS
// group is the channel server id less one), except on our own server on this machine.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "voice/health/stats.hpp"
#include "voice/mixer/stream_mix.hpp"
#include "voice/stream/stream_signalling.hpp"
#include "voice/transport/session_clock.hpp"
#include "voice/video/decoder.hpp"
#include "voice/video/output.hpp"
#include "voice/video/worker.hpp"

namespace voice::dave {
struct Identity;
}

namespace voice {

struct StreamEvent {
    enum class Kind { connected, ping, ended };
    Kind kind = Kind::connected;
    uint32_t ping_ms = 0;
    std::optional<std::string> reason;  // ended: none when the application stopped the stream
};

// Where a stream reports; after Ended further events are dropped.
class StreamEvents {
public:
    explicit StreamEvents(std::function<void(const StreamEvent&)> sink) : sink_(std::move(sink)) {}
    void report(const StreamEvent& event);

private:
    std::mutex mutex_;
    std::function<void(const StreamEvent&)> sink_;
    bool ended_ = false;
};

}  // namespace voice

namespace voice::stream {

inline constexpr char kConnectionTimedOut[] = "Stream connection timed out";
inline constexpr char kConnectionFailed[] = "Stream connection failed";
inline constexpr char kConnectionLost[] = "Discord stream connection lost";
inline constexpr char kConnectionClosed[] = "Discord stream connection closed";
inline constexpr char kInvalidJson[] = "Invalid stream JSON";
inline constexpr char kDiscoveryTimedOut[] = "Discord stream UDP discovery timed out";
inline constexpr char kUnexpectedReady[] = "Unexpected stream transport replacement";
inline constexpr char kUnexpectedDescription[] = "Unexpected stream session description";
inline constexpr char kCodecUpdateEarly[] = "Stream codec update preceded session description";
inline constexpr char kFrameOverLimit[] = "Encoded stream frame exceeds the sharing limit";
inline constexpr char kCaptureStopped[] = "Screen capture stopped";
inline constexpr size_t kMaxStreamFrameBytes = 2'097'152;

struct SessionConfig {
    std::string endpoint;  // validated websocket URL
    StreamIds ids;
    std::shared_ptr<StreamEvents> events;
    std::shared_ptr<screen::Worker> own;                    // the own stream
    std::shared_ptr<video_receive::Output> output;          // a watched stream
    std::shared_ptr<stats::Counters> received;              // a watched stream's statistics
    video_receive::DecoderEnvironment decoder_environment;  // tests replace OpenH264
    std::string extra_root_pem;
    // A watched stream's sound: its input of the call's stream mix, kept while the session runs.
    std::shared_ptr<stream_mix::FrameChannel> mix;
    std::shared_ptr<stream_mix::Registration> mix_registration;
    // The call's DAVE signing identity; a stream of its own when absent.
    std::shared_ptr<const dave::Identity> identity;
    // The time deadlines are measured on; tests move it forward.
    std::shared_ptr<const SessionClock> clock = std::make_shared<SessionClock>();
};

boost::asio::awaitable<std::optional<std::string>> run_session(SessionConfig config);

}  // namespace voice::stream
