#pragma once
// Turns the other participants' Opus packets into one playback frame per 20 ms
// tick: a jitter queue, loss concealment and a decoder per speaker, mixed with
// per-user volumes.

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "voice/mixer/frame.hpp"

struct OpusDecoder;

namespace voice::mixer {

inline constexpr size_t kMaxSpeakers = 127;
inline constexpr size_t kMaxQueued = 32;
inline constexpr size_t kMaxOpusPacket = 1275;
inline constexpr size_t kDecodeBuffer = 5760;

using VolumeTable = std::array<UserVolume, 64>;

// Samples at 48 kHz that an Opus packet holds, from its TOC byte (RFC 6716).
uint32_t packet_samples(std::span<const uint8_t> payload);

struct DecoderFree {
    void operator()(OpusDecoder* decoder) const;
};

struct Speaker {
    struct Packet {
        uint16_t sequence;
        std::vector<uint8_t> payload;
    };
    std::vector<Packet> packets;
    std::optional<uint16_t> expected;
    uint8_t prebuffer = 0;
    uint8_t misses = 0;
    uint8_t backlog_strikes = 0;
    std::unique_ptr<OpusDecoder, DecoderFree> decoder;
    uint8_t channels = 1;
    std::unique_ptr<float[]> decoded;
    uint64_t user = 0;
    size_t read_pos = 0;
    size_t decoded_len = 0;
    uint32_t ssrc = 0;
    // A real packet was decoded in the last pop.
    bool speaking = false;

    void reset_jitter();
};

class Mixer {
public:
    struct Popped {
        std::optional<audio::Frame> frame;
        bool voice = false;
    };

    std::expected<void, std::string_view> announce(uint64_t user, uint32_t ssrc);
    void remove_user(uint64_t user);
    void push(uint32_t ssrc, uint16_t sequence, std::vector<uint8_t> payload);
    Popped pop_with_volumes(const VolumeTable& volumes);
    void clear();

    const std::vector<Speaker>& speakers() const { return speakers_; }

private:
    // Fills this tick's 960 samples of one speaker into `out`; true when it produced audio.
    bool fill(Speaker& speaker, float volume, audio::Frame& out, bool& voice);
    bool decode(Speaker& speaker, std::optional<Speaker::Packet> packet, bool& voice);

    std::vector<Speaker> speakers_;
};

}  // namespace voice::mixer
