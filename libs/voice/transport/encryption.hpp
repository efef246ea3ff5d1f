#pragma once
// Transport encryption of the media connection (aead_xchacha20_poly1305_rtpsize):
// the clear RTP or RTCP header is the associated data, a 32-bit counter at the
// end of each packet the nonce. Also the RTCP feedback reader.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace voice::crypto {

inline constexpr size_t kKeyBytes = 32;
inline constexpr size_t kTagBytes = 16;
inline constexpr size_t kMaxDatagram = 4096;
inline constexpr size_t kMaxSoundsharePayload = 4056;

using Bytes = std::span<const uint8_t>;

struct Opened {
    std::vector<uint8_t> payload;
    uint32_t ssrc = 0;
    uint32_t timestamp = 0;
    uint16_t sequence = 0;
    bool marker = false;
    uint8_t payload_type = 0;
    std::optional<uint16_t> transport_sequence;
};

struct RtcpFeedback {
    std::vector<uint16_t> nacked;
    std::optional<uint32_t> remb;
    std::optional<uint8_t> fraction_lost;
    bool picture_loss = false;
    bool operator==(const RtcpFeedback&) const = default;
};

// XChaCha20-Poly1305 (IETF) of `plaintext` under a full 24-byte nonce; the
// ciphertext with its tag appended, empty without the cipher module.
std::vector<uint8_t> xchacha_seal(std::span<const uint8_t, kKeyBytes> key, std::span<const uint8_t, 24> nonce,
                                  Bytes associated, Bytes plaintext);

// The one-byte extension scan (RFC 8285) for the transport-wide sequence (id 5).
std::optional<uint16_t> parse_transport_sequence(Bytes body);

// What a clear RTCP compound packet says about `ssrc`; nothing when malformed.
std::optional<RtcpFeedback> parse_feedback(Bytes compound, uint32_t ssrc);

class Encryption {
public:
    explicit Encryption(std::span<const uint8_t, kKeyBytes> key, uint32_t counter = 0);
    ~Encryption();
    Encryption(const Encryption&) = delete;
    Encryption& operator=(const Encryption&) = delete;

    std::expected<std::vector<uint8_t>, std::string_view> seal(Bytes header, Bytes plaintext);
    std::expected<std::vector<uint8_t>, std::string_view> seal_soundshare(Bytes rtp_header, Bytes payload);
    std::optional<Opened> open(Bytes packet) const;
    std::optional<std::vector<uint8_t>> open_rtcp(Bytes packet) const;
    std::optional<RtcpFeedback> feedback(Bytes packet, uint32_t ssrc) const;

    uint32_t counter() const { return counter_; }

private:
    // Plaintext of `sealed` (associated data, ciphertext with tag, counter); nothing when it does not verify.
    std::optional<std::vector<uint8_t>> decrypt(Bytes associated, Bytes sealed_rest) const;

    std::array<uint8_t, kKeyBytes> key_;
    uint32_t counter_;
};

}  // namespace voice::crypto
