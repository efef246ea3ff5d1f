#pragma once

// DAVE media frames: AES-128-GCM under per-sender hash-ratchet keys with an
// 8-byte tag, and a trailer that carries the tag, the 32-bit truncated nonce
// and the codec's clear ranges as ULEB128, a size byte and the 0xFAFA marker.
//
//   | frame (encrypted ranges replaced by ciphertext) | tag (8) | nonce (ULEB128)
//   | clear ranges: offset, size pairs (ULEB128) | trailer size (1) | 0xFA 0xFA |

#include "voice/dave/crypto.hpp"
#include "voice/dave/mls/key_schedule.hpp"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <vector>

namespace voice::dave {

enum class MediaType : std::uint8_t { audio = 0, video = 1 };
enum class Codec : std::uint8_t { unknown = 0, opus = 1, vp8 = 2, vp9 = 3, h264 = 4, h265 = 5, av1 = 6 };

using Clock = std::chrono::steady_clock;

inline constexpr std::size_t kFrameTagSize = 8;
inline constexpr std::uint8_t kFrameMarker = 0xFA;
inline constexpr std::uint32_t kGenerationShift = 24;  // the nonce's top byte names the key generation
// An Opus packet of silence: sent and received as it is.
inline constexpr std::uint8_t kOpusSilence[] = {0xF8, 0xFF, 0xFE};

// The key ratchet of one sender in one epoch, from the group's exporter:
// MLS-Exporter("Discord Secure Frames v0", user id as 8 little-endian bytes, 16).
template <class Group>
mls::HashRatchet sender_key_ratchet(const Group& group, std::uint64_t user_id);
mls::HashRatchet sender_key_ratchet_from_base(Bytes base_secret);
Bytes sender_key_context(std::uint64_t user_id);
inline constexpr std::string_view kSenderKeyLabel = "Discord Secure Frames v0";

template <class Group>
mls::HashRatchet sender_key_ratchet(const Group& group, std::uint64_t user_id) {
    return sender_key_ratchet_from_base(group.export_secret(kSenderKeyLabel, sender_key_context(user_id), kAeadKeySize));
}

struct ClearRange {
    std::size_t offset;
    std::size_t size;
};

// The parts of a frame that stay readable for the codec's packetiser: nothing
// for Opus; start codes, NAL headers and whole parameter-set NALs (and the
// slice header up to the PPS id) for H.264, whose start codes become 4 bytes.
struct FrameLayout {
    Bytes frame;                     // the frame as sent (H.264: start codes normalised)
    std::vector<ClearRange> clear;   // ascending, non-overlapping
};
FrameLayout layout_frame(Codec codec, ByteView frame);

// Encrypts one sender's frames; the nonce never repeats within a key ratchet.
class FrameEncryptor {
public:
    void set_ratchet(mls::HashRatchet ratchet);
    bool has_key() const { return ratchet_.has_value(); }
    // Nothing when no key is installed or the nonces of this key are spent.
    std::optional<std::vector<std::uint8_t>> encrypt(Codec codec, ByteView frame);

private:
    std::optional<mls::HashRatchet> ratchet_;
    std::uint64_t next_nonce_ = 0;  // 32 bits used; beyond that the key is spent
    std::uint32_t key_generation_ = UINT32_MAX;
    Bytes key_;
};

// Decrypts one sender's frames with the key ratchets of the current and,
// for a retention period after a transition, the previous epochs.
class FrameDecryptor {
public:
    static constexpr std::chrono::seconds kRetention{10};
    static constexpr std::uint32_t kMaxGenerationGap = 250;
    static constexpr std::uint32_t kReplayWindow = 1024;

    // Installs the new epoch's ratchet; older ones expire `kRetention` after `now`.
    void add_ratchet(mls::HashRatchet ratchet, Clock::time_point now);
    // The sender left the group: its keys serve in-flight frames for the retention period only.
    void retire(Clock::time_point now);
    std::optional<std::vector<std::uint8_t>> decrypt(ByteView frame, Clock::time_point now);
    std::size_t ratchet_count() const { return ratchets_.size(); }
    // Drops (and so zeroes) the keys whose retention has ended.
    void expire(Clock::time_point now);

private:
    struct Epoch {
        mls::HashRatchet ratchet;
        std::optional<Clock::time_point> expires;
        std::uint64_t newest_nonce = 0;
        bool any = false;
        std::set<std::uint64_t> seen;  // within the replay window below newest_nonce
        std::uint32_t oldest_generation = 0;
    };
    std::optional<std::vector<std::uint8_t>> try_epoch(Epoch& epoch, ByteView body, ByteView tag,
                                                       std::uint32_t truncated_nonce,
                                                       const std::vector<ClearRange>& clear);

    std::deque<Epoch> ratchets_;  // newest last
};

// The frame trailer's fields, for callers that only need to look (and the fuzzer).
struct FrameTrailer {
    std::size_t body_size;
    ByteView tag;
    std::uint32_t truncated_nonce;
    std::vector<ClearRange> clear;
};
std::optional<FrameTrailer> parse_trailer(ByteView frame);

void write_uleb128(Bytes& out, std::uint64_t value);
std::optional<std::uint64_t> read_uleb128(ByteView data, std::size_t& position);

}  // namespace voice::dave
