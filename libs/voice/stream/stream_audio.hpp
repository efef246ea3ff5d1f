#pragma once
// The own stream's shared sound: captured chunks cut into 20 ms stereo
// frames for Opus, never more than 100 ms buffered.

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "voice/audio/stream_audio_receive.hpp"
#include "voice/transport/opus_encoder.hpp"
#include "voice/video/worker.hpp"

namespace voice::stream {

inline constexpr size_t kSoundshareBufferValues = 9'600;  // 100 ms of 48 kHz stereo
inline constexpr size_t kSoundshareFrameValues = 1'920;   // 20 ms
inline constexpr std::chrono::milliseconds kSoundshareGap{100};
inline constexpr int kSoundshareBitrate = 128'000;
inline constexpr uint32_t kSoundshareFrameSamples = 960;  // per channel
inline constexpr uint8_t kOpusPayloadType = 120;
inline constexpr char kAudioEncoderFailed[] = "Stream audio encoder initialization failed";
inline constexpr char kAudioBitrateFailed[] = "Stream audio bitrate configuration failed";
inline constexpr char kAudioEncoderResetFailed[] = "Stream audio encoder reset failed";
inline constexpr char kAudioEncodingFailed[] = "Stream audio encoding failed";

class StreamAudio {
public:
    using Clock = std::chrono::steady_clock;

    // The next 20 ms frame (left value first), or none. The buffer is reset
    // when not `sending` or when the last call is 100 ms or more back.
    std::optional<std::vector<float>> next(screen::AudioChunks& chunks, uint64_t generation, bool sending,
                                           Clock::time_point now);

    // The buffer was emptied since the last speaking message.
    void reset();
    bool announced() const { return announced_; }
    void set_announced() { announced_ = true; }
    size_t buffered() const { return samples_.size(); }

private:
    void append(const std::vector<float>& values);

    std::vector<float> samples_;
    std::optional<Clock::time_point> last_;
    bool announced_ = false;
};

// One soundshare packet: its RTP header and the end-to-end sealed Opus frame.
struct SoundsharePacket {
    bool speaking = false;  // the speaking message goes out first
    std::array<uint8_t, 12> header{};
    std::vector<uint8_t> payload;
};

// The own stream's sound on the wire: 20 ms Opus frames at 128 kbit/s with
// their RTP sequence and 48 kHz timestamp.
class Soundshare {
public:
    using Seal = std::function<std::expected<std::vector<uint8_t>, std::string>(std::span<const uint8_t>)>;

    static std::expected<Soundshare, std::string> create(uint16_t first_sequence);

    // The 20 ms step: the packet to send now, if the buffer holds a frame.
    std::expected<std::optional<SoundsharePacket>, std::string> step(screen::Worker& worker, bool sending, uint32_t ssrc,
                                                                      const Seal& seal, StreamAudio::Clock::time_point now);
    StreamAudio& audio() { return audio_; }
    uint32_t timestamp() const { return timestamp_; }

private:
    explicit Soundshare(transport::Encoder encoder, uint16_t sequence)
        : encoder_(std::move(encoder)), sequence_(sequence) {}

    StreamAudio audio_;
    transport::Encoder encoder_;
    uint16_t sequence_ = 0;
    uint32_t timestamp_ = 0;
};

inline constexpr std::chrono::milliseconds kSoundTickGap{80};

// A watched stream's sound: its sources' packets kept in step with the
// stream's clock, a 20 ms frame for the mix on every tick. A tick 80 ms or
// more after the previous one starts every source over.
class WatchedSound {
public:
    using Clock = std::chrono::steady_clock;

    std::expected<void, std::string_view> announce(uint64_t user, uint32_t ssrc) { return audio_.announce(user, ssrc); }
    void remove(uint64_t user) { audio_.remove(user); }
    // The user of the source with this SSRC; none when it is unknown.
    std::optional<uint64_t> user_of(uint32_t ssrc) const;
    void receive(uint32_t ssrc, uint16_t sequence, uint32_t timestamp, std::vector<uint8_t> payload,
                 Clock::time_point now);
    // The frame due now; with media not ready every source starts over instead.
    std::optional<presentation::PlaybackFrame> tick(bool media_ready, Clock::time_point now);
    void reset() { audio_.reset(sync_); }
    const std::vector<stream_audio_receive::Source>& sources() const { return audio_.sources(); }
    // The stream's clock pairs, which its pictures are timed by too.
    stream_sync::Sync& sync() { return sync_; }

private:
    stream_audio_receive::Audio audio_;
    stream_sync::Sync sync_;
    std::optional<Clock::time_point> last_tick_;
};

}  // namespace voice::stream
