#pragma once
// The voice session of one call: signalling, UDP discovery, the transport key,
// heartbeats and resumes, and the 20 ms media loop. Returns the end reason, or
// nothing when it is abandoned.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "voice/session/call.hpp"
#include "voice/video/decoder.hpp"

namespace voice::transport {

struct SessionInputs {
    JoinParams join;  // endpoint: the validated websocket URL
    std::shared_ptr<ControlsWatch> controls;
    std::shared_ptr<AudioChannels> audio;
    std::function<void(const Notice&)> notify;
    std::shared_ptr<stream_mix::StreamMix> stream_mix;
    std::shared_ptr<SessionClock> clock;
    RetryPolicy retry;
    std::function<std::unique_ptr<crypto::Dave>(uint64_t own_user)> make_dave;
    std::string extra_root_pem;
    // Where the session publishes whether media is end-to-end encrypted; may be null.
    std::shared_ptr<Shared> shared;
    // The own camera's changes and the received cameras' picture slots; may be null.
    std::shared_ptr<CameraUpdates> camera_updates;
    std::shared_ptr<CameraFeeds> camera_feeds;
    // The received cameras' decoders (tests replace OpenH264).
    video_receive::DecoderEnvironment decoder_environment;
};

boost::asio::awaitable<std::optional<std::string>> run_session(SessionInputs inputs);

// End reason of a close code that does not resume.
std::string_view close_reason(uint16_t code);

}  // namespace voice::transport
