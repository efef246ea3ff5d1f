/*
 * Seals outgoing packets and opens incoming ones with XChaCha20-Poly1305, then reads RTCP feedback
 * from the opened ones. seal() and decrypt() share one layout: clear header, ciphertext with its
 * tag, then a four-byte big-endian counter from which nonce_from() builds the nonce. Sealing
 * advances the object's counter, while opening is const and takes the counter from the packet. The
 * cipher is looked up through cipher() on each use, so a missing module comes back as an ordinary
 * failure. feedback() chains open_rtcp() and parse_feedback(), which has read_packet() gather each
 * packet's findings into one result.
 */
#include "voice/transport/encryption.hpp"

#include <algorithm>

#include <openssl/crypto.h>

#include "voice/transport/aead_module.hpp"

namespace voice::crypto {

namespace {

constexpr size_t kCounterBytes = 4;

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
// Each byte is widened before its shift, because a promoted byte of 0x80 or more shifted by 24
// would not fit an int.
uint32_t be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The cipher module's table; none when it is missing (logged once).
const aead_module::Api* cipher() {
    const auto& loaded = aead_module::seam.module();
    return loaded ? *loaded : nullptr;
}

// The counter fills the first four bytes and the other twenty stay zero: counter 1 gives 00 00 00
// 01 and then zeros. The nonce is therefore unique only while the counter does not repeat under
// one key.
std::array<uint8_t, 24> nonce_from(const uint8_t* counter_field) {
    std::array<uint8_t, 24> nonce{};
    std::copy_n(counter_field, kCounterBytes, nonce.begin());
    return nonce;
}

}  // namespace

// The caller picks the whole nonce and must not reuse it with the same key. An empty result means
// failure, since even an empty plaintext seals to a 16-byte tag.
std::vector<uint8_t> xchacha_seal(std::span<const uint8_t, kKeyBytes> key, std::span<const uint8_t, 24> nonce,
                                  Bytes associated, Bytes plaintext) {
    std::vector<uint8_t> out(plaintext.size() + kTagBytes);
    unsigned long long written = 0;
    const aead_module::Api* api = cipher();
    if (!api || api->seal(out.data(), &written, plaintext.data(), plaintext.size(), associated.data(),
                          associated.size(), nonce.data(), key.data()) != 0)
        return {};
    out.resize(written);
    return out;
}

// The key is copied, so the caller's span may go away. The counter is the last value used: the
// first packet sealed carries counter + 1.
Encryption::Encryption(std::span<const uint8_t, kKeyBytes> key, uint32_t counter) : counter_(counter) {
    std::ranges::copy(key, key_.begin());
}

// A plain fill of memory about to die may be optimized away; OPENSSL_cleanse is not.
Encryption::~Encryption() { OPENSSL_cleanse(key_.data(), key_.size()); }

std::expected<std::vector<uint8_t>, std::string_view> Encryption::seal(Bytes header, Bytes plaintext) {
    // The last packet that can be sealed carries UINT32_MAX. Wrapping to 0 after it would start
    // repeating nonces under the same key.
    if (counter_ == UINT32_MAX) return std::unexpected("Voice transport nonce exhausted; rejoin the call");
    // Advanced before the cipher runs, so a failed attempt uses up its value and no later packet
    // gets the same nonce.
    ++counter_;
    const std::array<uint8_t, kCounterBytes> counter_field{static_cast<uint8_t>(counter_ >> 24),
                                                           static_cast<uint8_t>(counter_ >> 16),
                                                           static_cast<uint8_t>(counter_ >> 8),
                                                           static_cast<uint8_t>(counter_)};
    const auto nonce = nonce_from(counter_field.data());
    std::vector<uint8_t> out;
    // Reserving room for the trailing counter as well spares a reallocation when it is appended.
    out.reserve(header.size() + plaintext.size() + kTagBytes + kCounterBytes);
    out.insert(out.end(), header.begin(), header.end());
    out.resize(header.size() + plaintext.size() + kTagBytes);
    unsigned long long written = 0;
    const aead_module::Api* api = cipher();
    if (!api) return std::unexpected("Voice transport encryption is missing its module");
    // The ciphertext goes straight behind the header in the same buffer; the header stays readable
    // but is covered by the tag.
    if (api->seal(out.data() + header.size(), &written, plaintext.data(), plaintext.size(), header.data(),
                  header.size(), nonce.data(), key_.data()) != 0)
        return std::unexpected("Voice transport encryption failed");
    // Sent in the clear, because the receiver needs it to build the nonce before it can decrypt.
    out.insert(out.end(), counter_field.begin(), counter_field.end());
    return out;
}

std::expected<std::vector<uint8_t>, std::string_view> Encryption::seal_soundshare(Bytes rtp_header, Bytes payload) {
    // At the limit the datagram is exactly full: 16 header bytes, 4 extension bytes, 4056 of
    // payload, 16 of tag and 4 of counter make 4096, which is kMaxDatagram.
    if (payload.size() > kMaxSoundsharePayload) return std::unexpected("Stream audio packet exceeds transport limit");
    std::array<uint8_t, 16> associated{};
    std::copy_n(rtp_header.begin(), std::min<size_t>(12, rtp_header.size()), associated.begin());
    // Sets the extension bit; the four bytes written below are the extension's preamble, profile
    // 0xBEDE and a length of one 32-bit word. Only this preamble is clear, the word itself is
    // encrypted.
    associated[0] |= 0x10;
    associated[12] = 0xBE;
    associated[13] = 0xDE;
    associated[14] = 0x00;
    associated[15] = 0x01;
    // The one extension word: 0x90 is id 9 with one data byte, 0x04, and two zero bytes pad it to
    // four.
    std::vector<uint8_t> plaintext{0x90, 0x04, 0x00, 0x00};
    plaintext.insert(plaintext.end(), payload.begin(), payload.end());
    return seal(associated, plaintext);
}

std::optional<std::vector<uint8_t>> Encryption::decrypt(Bytes associated, Bytes rest) const {
    // Keeps the subtractions below from wrapping; exactly 20 bytes is an empty plaintext.
    if (rest.size() < kTagBytes + kCounterBytes) return std::nullopt;
    const auto nonce = nonce_from(rest.data() + rest.size() - kCounterBytes);
    const Bytes sealed = rest.first(rest.size() - kCounterBytes);
    std::vector<uint8_t> plain(sealed.size() - kTagBytes);
    unsigned long long written = 0;
    const aead_module::Api* api = cipher();
    if (!api || api->open(plain.data(), &written, sealed.data(), sealed.size(), associated.data(), associated.size(),
                          nonce.data(), key_.data()) != 0)
        return std::nullopt;
    plain.resize(written);
    return plain;
}

std::optional<Opened> Encryption::open(Bytes packet) const {
    // 32 is the smallest packet: 12 bytes of fixed header, 16 of tag and 4 of counter.
    if (packet.size() < 32 || packet.size() > kMaxDatagram) return std::nullopt;
    if ((packet[0] & 0xC0) != 0x80) return std::nullopt;
    const uint8_t type = packet[1] & 0x7F;
    // 120, 101 and 102 are the types select_protocol() offers for Opus, H264 and its
    // retransmissions. An RTCP type of 192 to 223 masks to 64 to 95 and is turned away here.
    if (type != 96 && type != 101 && type != 102 && type != 120) return std::nullopt;
    const bool padding = packet[0] & 0x20;
    const bool extension = packet[0] & 0x10;
    // The low four bits count contributing sources of four bytes each. Two of them and an
    // extension make a clear header of 12 + 8 + 4 = 24 bytes.
    size_t header = 12 + 4 * static_cast<size_t>(packet[0] & 0x0F);
    if (extension) header += 4;
    if (header + 20 > packet.size()) return std::nullopt;
    auto plain = decrypt(packet.first(header), packet.subspan(header));
    if (!plain) return std::nullopt;

    Opened opened;
    size_t begin = 0;
    if (extension) {
        const uint8_t* ext = packet.data() + header - 4;
        // The length counts 32-bit words and sits in the clear header, but the words themselves
        // open the decrypted text and must be cut off before the payload.
        const size_t body = 4 * static_cast<size_t>(be16(ext + 2));
        if (body > plain->size()) return std::nullopt;
        if (be16(ext) == 0xBEDE) opened.transport_sequence = parse_transport_sequence(Bytes(*plain).first(body));
        begin = body;
    }
    size_t end = plain->size();
    if (padding) {
        // The last byte counts the padding including itself, so 0 is malformed, and it may not
        // reach back into the extension. Ten bytes ending in 4 leave a payload of six.
        if (end == begin) return std::nullopt;
        const uint8_t count = (*plain)[end - 1];
        if (count == 0 || count > end - begin) return std::nullopt;
        end -= count;
    }
    opened.payload.assign(plain->begin() + static_cast<ptrdiff_t>(begin), plain->begin() + static_cast<ptrdiff_t>(end));
    opened.marker = packet[1] & 0x80;
    opened.payload_type = type;
    opened.sequence = be16(packet.data() + 2);
    opened.timestamp = be32(packet.data() + 4);
    opened.ssrc = be32(packet.data() + 8);
    return opened;
}

// Each element starts with an id in the high four bits and its length minus one in the low four:
// 51 00 07 is id 5 with two bytes, sequence 7. A malformed element discards a sequence already
// found.
std::optional<uint16_t> parse_transport_sequence(Bytes body) {
    std::optional<uint16_t> found;
    size_t i = 0;
    while (i < body.size()) {
        const uint8_t byte = body[i];
        const uint8_t id = byte >> 4;
        // Padding is a single byte with no data behind it, so it advances by one.
        if (id == 0) {
            ++i;
            continue;
        }
        if (id == 15) return found;
        const size_t length = (byte & 0x0F) + 1u;
        if (body.size() - i - 1 < length) return std::nullopt;
        if (id == 5) {
            if (length != 2 || found) return std::nullopt;
            found = be16(body.data() + i + 1);
        }
        i += 1 + length;
    }
    return found;
}

// The first 8 bytes, the RTCP header and sender's ssrc, travel in the clear and are put back in
// front of the plaintext, so the result reads as an ordinary compound packet. The minimum of 28 is
// those 8 plus tag and counter.
std::optional<std::vector<uint8_t>> Encryption::open_rtcp(Bytes packet) const {
    if (packet.size() < 28 || packet.size() > kMaxDatagram) return std::nullopt;
    if ((packet[0] & 0xC0) != 0x80 || packet[1] < 192 || packet[1] > 223) return std::nullopt;
    auto plain = decrypt(packet.first(8), packet.subspan(8));
    if (!plain) return std::nullopt;
    std::vector<uint8_t> out(packet.begin(), packet.begin() + 8);
    out.insert(out.end(), plain->begin(), plain->end());
    return out;
}

std::optional<RtcpFeedback> Encryption::feedback(Bytes packet, uint32_t ssrc) const {
    // json_u32() gives 0 for a missing ssrc, which must not match a report that happens to name 0.
    if (ssrc == 0) return std::nullopt;
    auto compound = open_rtcp(packet);
    if (!compound) return std::nullopt;
    return parse_feedback(*compound, ssrc);
}

namespace {

constexpr size_t kMaxNacked = 128;

void add_nacked(RtcpFeedback& out, uint16_t sequence) {
    // Repeats are dropped and the first 128 kept in arrival order; the cap also bounds this linear
    // search.
    if (out.nacked.size() >= kMaxNacked || std::ranges::find(out.nacked, sequence) != out.nacked.end()) return;
    out.nacked.push_back(sequence);
}

// One packet, header included, cut at the end of its padding; false rejects the compound packet.
bool read_packet(Bytes p, uint32_t ssrc, RtcpFeedback& out) {
    const uint8_t count = p[0] & 0x1F;
    const uint8_t type = p[1];
    switch (type) {
        case 200:
        case 201: {
            // A sender report has 20 bytes of sender information before its blocks, a receiver
            // report has none. With two blocks a sender report needs 28 + 48 = 76 bytes.
            const size_t fixed = type == 200 ? 28 : 8;
            if (p.size() < fixed + 24u * count || p.size() % 4 != 0) return false;
            for (size_t i = 0; i < count; ++i) {
                const uint8_t* block = p.data() + fixed + 24 * i;
                // Keeps the worst loss over all matching blocks, in 256ths: 64 means a quarter of
                // the packets.
                if (be32(block) == ssrc) out.fraction_lost = std::max<uint8_t>(out.fraction_lost.value_or(0), block[4]);
            }
            return true;
        }
        case 205:
        case 206: {
            if (p.size() < 12 || p.size() % 4 != 0) return false;
            const uint32_t media = be32(p.data() + 8);
            if (type == 206 && count == 1) {
                if (p.size() != 12) return false;
                if (media == ssrc) out.picture_loss = true;
                return true;
            }
            if (type == 206 && count == 15 && p.size() > 15 && std::equal(p.begin() + 12, p.begin() + 16, "REMB")) {
                if (p.size() < 20) return false;
                const uint8_t n = p[16];
                if (p.size() != 20 + 4u * n) return false;
                // Six bits of exponent, then eighteen of mantissa: bytes 04 03 E8 give exponent 1
                // and mantissa 1000, so 2000 bits per second.
                const uint8_t exponent = p[17] >> 2;
                const uint32_t mantissa = static_cast<uint32_t>(p[17] & 0x03) << 16 | be16(p.data() + 18);
                uint32_t estimate = 0;
                if (mantissa != 0) {
                    // The top bit means an exponent of 32 or more, where any nonzero mantissa
                    // exceeds 32 bits; refusing it also keeps the shift below in range.
                    if (p[17] & 0x80) return false;
                    const uint64_t shifted = static_cast<uint64_t>(mantissa) << exponent;
                    if (shifted > UINT32_MAX) return false;
                    estimate = static_cast<uint32_t>(shifted);
                }
                for (size_t i = 0; i < n; ++i)
                    if (be32(p.data() + 20 + 4 * i) == ssrc) {
                        // With several estimates for this stream the lowest one wins.
                        if (!out.remb || estimate < *out.remb) out.remb = estimate;
                        break;
                    }
                return true;
            }
            if (type == 205 && count == 1) {
                if (p.size() == 12) return false;
                if (media != ssrc) return true;
                // Each entry names one lost packet and a bit mask for the sixteen after it: 100
                // with mask 0x0005 yields 100, 101 and 103. The cast wraps, so 65535 is followed
                // by 0.
                for (size_t at = 12; at + 4 <= p.size(); at += 4) {
                    const uint16_t pid = be16(p.data() + at);
                    const uint16_t blp = be16(p.data() + at + 2);
                    add_nacked(out, pid);
                    for (unsigned k = 0; k < 16; ++k)
                        if (blp & (1u << k)) add_nacked(out, static_cast<uint16_t>(pid + k + 1));
                }
            }
            return true;
        }
        default:
            return true;
    }
}

}  // namespace

// All or nothing: one malformed packet discards what earlier ones reported. An empty input yields
// empty feedback, not a failure.
std::optional<RtcpFeedback> parse_feedback(Bytes compound, uint32_t ssrc) {
    RtcpFeedback out;
    while (!compound.empty()) {
        if (compound.size() < 4) return std::nullopt;
        const uint8_t first = compound[0];
        const uint8_t type = compound[1];
        if ((first & 0xC0) != 0x80 || type < 192 || type > 223) return std::nullopt;
        const size_t length_field = be16(compound.data() + 2);
        // The field holds the length in 32-bit words minus one, so 2 means 12 bytes. It is at
        // least 4, which guarantees the loop advances.
        const size_t length = (length_field + 1) * 4;
        if (length > compound.size()) return std::nullopt;
        size_t body_end = length;
        if (first & 0x20) {
            // Padding is accepted only on the last packet of the compound.
            if (length != compound.size()) return std::nullopt;
            const uint8_t pad = compound[length - 1];
            // The bound leaves at least the four header bytes, which read_packet() reads without
            // checking.
            if (pad < 1 || pad > length_field * 4) return std::nullopt;
            body_end -= pad;
        }
        if (!read_packet(compound.first(body_end), ssrc, out)) return std::nullopt;
        compound = compound.subspan(length);
    }
    return out;
}

}  // namespace voice::crypto
