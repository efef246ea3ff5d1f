#pragma once
// A watched stream's audio: Opus RTP packets per source queued, decoded, kept
// in step with the stream's clock and mixed into one frame every 20 ms.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "voice/audio/presentation.hpp"
#include "voice/audio/stream_sync.hpp"

struct OpusDecoder;

namespace voice::stream_audio_receive {

inline constexpr size_t kMaxSources = 16;
inline constexpr size_t kMaxPackets = 128;
inline constexpr size_t kMaxPayload = 1275;
inline constexpr size_t kDecodeSamples = 5760;

struct Packet {
    std::vector<uint8_t> payload;
    uint32_t timestamp = 0;
    uint16_t sequence = 0;
};

struct DecoderDeleter {
    void operator()(OpusDecoder* decoder) const;
};

struct Source {
    std::vector<Packet> packets;
    std::optional<uint32_t> playout;
    std::optional<presentation::Timing> timing;
    std::unique_ptr<OpusDecoder, DecoderDeleter> decoder;
    std::vector<float> decoded = std::vector<float>(kDecodeSamples);
    size_t read_pos = 0;
    size_t decoded_len = 0;
    uint32_t decoded_ts = 0;
    double drift = 0.0;
    uint64_t user = 0;
    uint32_t ssrc = 0;
    std::optional<std::pair<uint16_t, uint32_t>> newest;
    std::optional<uint16_t> expected;
    bool playing = false;
    uint8_t conceal_run = 0;

    void reset();
    // Drops queued packets older than `expected`.
    void drop_older();
};

class Audio {
public:
    std::expected<void, std::string_view> announce(uint64_t user, uint32_t ssrc);
    void remove(uint64_t user);
    // Every source starts over, with its sync track.
    void reset(stream_sync::Sync& sync);
    void push(uint32_t ssrc, uint16_t sequence, uint32_t timestamp, std::vector<uint8_t> payload,
              stream_sync::Sync& sync, stream_sync::Instant arrival);
    std::optional<presentation::PlaybackFrame> pop_timed(stream_sync::Sync& sync, stream_sync::Instant now);

    const std::vector<Source>& sources() const { return sources_; }

private:
    Source* find(uint32_t ssrc);
    // W samples for this tick into `out`; how many were gathered.
    size_t gather(Source& source, size_t wanted, float* out);

    std::vector<Source> sources_;
};

}  // namespace voice::stream_audio_receive
