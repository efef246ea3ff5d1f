#pragma once
// The self-contained media operations of a stream session: the codec offer
// and its answer, the viewer side's video announcement, socket buffers, the
// own stream's reset and retransmission unwrapping. Each works on state the
// session hands in.

#include <boost/json.hpp>

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "voice/audio/stream_sync.hpp"
#include "voice/dave/dave.hpp"
#include "voice/transport/encryption.hpp"
#include "voice/video/playout.hpp"
#include "voice/video/receive.hpp"
#include "voice/video/video_send.hpp"
#include "voice/video/worker.hpp"

namespace voice::stream {

inline constexpr char kInvalidVideoSsrc[] = "Invalid video SSRC";
inline constexpr char kInvalidStreamAnnouncement[] = "Invalid video stream announcement";
inline constexpr video::SendTexts kStreamSendTexts{"Stream UDP send failed", "Stream retransmission failed"};
inline constexpr char kMissingTransportKey[] = "Missing stream transport key";
inline constexpr char kMissingUdpSocket[] = "Missing stream UDP socket";
inline constexpr char kUdpReceiveFailed[] = "Stream UDP receive failed";
inline constexpr size_t kMaxAnnouncedSources = 5;
inline constexpr int kReceiveBufferBytes = 4'194'304;
inline constexpr int kSendBufferBytes = 1'048'576;

class StreamAudio;

// The "codecs" of the protocol selection: Opus and H.264 with its RTX type.
boost::json::array stream_codecs(bool encode, bool decode);

// Whether the server's answer chose H.264 ("video_codec", any ASCII case).
bool h264_selected(const boost::json::value& d);

// Reads a video announcement of `user` into the receivers (at most five
// sources) and stops the decoders whose sources are gone.
std::expected<void, std::string> announce_video(video_receive::Receivers& receivers, video_receive::Decoding* decoding,
                                                uint64_t user, const boost::json::value& d);

// Larger socket buffers for a stream's bursts; a refusal is ignored.
void enlarge_buffers(int socket);

// The stream is (re-)announced: the worker pauses and its next frame is a
// keyframe, frames and sound cut before now never reach the viewers.
void invalidate_stream(screen::Worker* worker, StreamAudio* audio);

// The packet to use for a received video packet: H.264 as it is, an RTX
// repair (RFC 4588) unwrapped to its media source; nothing otherwise.
std::optional<crypto::Opened> stream_video_packet(const video_receive::Receivers& receivers, crypto::Opened packet);

// Moves completed frames (`frame`, then what the receivers assemble) into the
// playout, each timed by the stream's clock at its presentation instant; the
// number not queued (not opened, of an unknown source, refused) is returned,
// and their sources wait for a keyframe.
size_t receive_stream_video(video_receive::Receivers& receivers, video_playout::Playout& playout,
                            stream_sync::Sync& sync, dave::Dave& dave, std::optional<video_receive::Frame> frame,
                            std::chrono::steady_clock::time_point now);

// The speaking message that precedes the stream's sound, when it has sound.
std::optional<boost::json::object> soundshare_announcement(StreamAudio* audio, uint32_t ssrc);

}  // namespace voice::stream
