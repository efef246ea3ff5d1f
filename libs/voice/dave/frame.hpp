#pragma once

// DAVE media frames: AES-128-GCM under per-sender hash-ratchet keys with an
// 8-byte tag, and a trailer that carries the tag, the 32-bit truncated nonce
// and the codec's clear ranges as ULEB128, a size byte and the 0xFAFA marker.
//
//   | frame (encrypted ranges replaced by ciphertext) | tag (8) | nonce (ULEB128)
//   | clear ranges: offset, size pairs (ULEB128) | trailer size (1) | 0xFA 0xFA |

#include "voice/dave/crypto.hpp"
#include "voice/dave/mls/key_schedule.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <expected>
#include <optional>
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

// The frame trailer's fields, for callers that only need to look (and the fuzzer).
struct FrameTrailer {
    std::size_t body_size = 0;
    ByteView tag;
    std::uint32_t truncated_nonce = 0;
    std::vector<ClearRange> clear;
};
std::optional<FrameTrailer> parse_trailer(ByteView frame);
// The same into `out`, whose range list is reused.
bool parse_trailer_into(ByteView frame, FrameTrailer& out);

// Why a frame was not sealed.
enum class SealFailure : std::uint8_t {
    no_key,
    keys_spent,        // every nonce of this key was used
    trailer_overflow,  // more clear ranges than a trailer's size byte can describe
    start_codes,       // every retry left a start code in the ciphertext
};

// Encrypts one sender's frames; the nonce never repeats within a key ratchet.
class FrameEncryptor {
public:
    void set_ratchet(mls::HashRatchet ratchet);
    bool has_key() const { return ratchet_.has_value(); }
    // Seals into `out`, whose buffer is reused: no allocation once it is large enough.
    std::expected<void, SealFailure> encrypt_into(Codec codec, ByteView frame, std::vector<std::uint8_t>& out);
    std::expected<std::vector<std::uint8_t>, SealFailure> encrypt(Codec codec, ByteView frame);

private:
    std::optional<mls::HashRatchet> ratchet_;
    std::uint64_t next_nonce_ = 0;  // 32 bits used; beyond that the key is spent
    std::uint32_t key_generation_ = UINT32_MAX;
    std::optional<AesGcmKey> cipher_;
    FrameLayout layout_;  // H.264 frames are laid out here, reused
};

// Decrypts one sender's frames with the key ratchets of the current and the
// previous epochs. A sender switches keys when it executes the transition,
// whenever its op 22 comes: an epoch's keys outlive the transition that
// replaced them until the sender's first frame under the new keys (at most
// kTransitionWait after the commit), and kRetention after it for frames in flight.
class FrameDecryptor {
public:
    static constexpr std::chrono::seconds kRetention{10};
    static constexpr std::chrono::seconds kTransitionWait{60};
    static constexpr std::uint32_t kMaxGenerationGap = 250;
    static constexpr std::uint32_t kReplayWindow = 1024;

    // Installs the new epoch's ratchet (a commit or welcome arrived at `now`).
    void add_ratchet(mls::HashRatchet ratchet, Clock::time_point now);
    // The sender left the group: its keys serve in-flight frames for the retention period only.
    void retire(Clock::time_point now);
    // Opens into `out`, whose buffer is reused (its bytes mean nothing when this fails).
    bool decrypt_into(ByteView frame, Clock::time_point now, std::vector<std::uint8_t>& out);
    std::optional<std::vector<std::uint8_t>> decrypt(ByteView frame, Clock::time_point now);
    std::size_t ratchet_count() const { return ratchets_.size(); }
    // Drops (and so zeroes) the keys whose retention has ended.
    void expire(Clock::time_point now);

private:
    struct Epoch {
        explicit Epoch(mls::HashRatchet r) : ratchet(std::move(r)) {}
        mls::HashRatchet ratchet;
        std::optional<Clock::time_point> expires;
        bool until_transition = false;  // replaced by a transition that has not executed yet
        std::uint64_t newest_nonce = 0;
        bool any = false;
        // Bit n % kReplayWindow: nonce n of the window below newest_nonce was opened.
        std::array<std::uint64_t, kReplayWindow / 64> seen{};
        std::uint32_t oldest_generation = 0;
        std::optional<AesGcmKey> cipher;  // the key of cipher_generation, scheduled once
        std::uint32_t cipher_generation = 0;
    };
    bool try_epoch(Epoch& epoch, ByteView body, std::vector<std::uint8_t>& out);
    void note_expiry();
    void sender_switched(Clock::time_point now);

    std::deque<Epoch> ratchets_;  // newest last
    std::optional<Clock::time_point> next_expiry_;
    bool awaiting_switch_ = false;  // an older epoch waits for the sender's first frame under the newest
    FrameTrailer trailer_;        // reused
};


void write_uleb128(Bytes& out, std::uint64_t value);
std::optional<std::uint64_t> read_uleb128(ByteView data, std::size_t& position);

}  // namespace voice::dave
