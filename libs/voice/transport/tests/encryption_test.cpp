/*
 * Checks the sealing of media packets and the reading of feedback against fixed bytes. A known
 * vector pins the cipher; after it, packets sealed by one Encryption are opened by another with
 * the same key, so both must agree on the layout of clear header, ciphertext, 16-byte tag and
 * 4-byte counter. The feedback tests build RTCP packets by hand and give them to parse_feedback,
 * first in the clear and then sealed, through feedback.
 */
#include "voice/transport/encryption.hpp"

#include <gtest/gtest.h>

namespace {

using voice::crypto::Encryption;
using Bytes = std::vector<uint8_t>;

Bytes hex(std::string_view text) {
    Bytes out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    return out;
}

std::array<uint8_t, 32> test_key() {
    std::array<uint8_t, 32> key{};
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i * 7 + 1);
    return key;
}

// 0x80 is RTP version 2 with no padding or extension. After the type come sequence 0x1234,
// timestamp 0x3C0 and SSRC 0xDEADBEEF, which the round-trip test reads back.
Bytes rtp_header(uint8_t first = 0x80, uint8_t type = 120) {
    return {first, type, 0x12, 0x34, 0, 0, 0x03, 0xC0, 0xDE, 0xAD, 0xBE, 0xEF};
}

// draft-irtf-cfrg-xchacha, the AEAD_XChaCha20_Poly1305 example.
TEST(Xchacha, DraftTestVector) {
    const std::string plaintext =
        "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the future, sunscreen would "
        "be it.";
    const Bytes aad = hex("50515253c0c1c2c3c4c5c6c7");
    std::array<uint8_t, 32> key{};
    for (size_t i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(0x80 + i);
    std::array<uint8_t, 24> nonce{};
    for (size_t i = 0; i < 24; ++i) nonce[i] = static_cast<uint8_t>(0x40 + i);
    const auto sealed = voice::crypto::xchacha_seal(
        key, nonce, aad, std::span(reinterpret_cast<const uint8_t*>(plaintext.data()), plaintext.size()));
    const Bytes expected = hex(
        "bd6d179d3e83d43b9576579493c0e939572a1700252bfaccbed2902c21396cbb731c7f1b0b4aa6440bf3a82f4eda7e39ae64c6708c54c216"
        "cb96b72e1213b4522f8c9ba40db5d945b11b69b982c1bb9e3f3fac2bc369488f76b2383565d3fff921f9664c97637da9768812f615c68b13"
        "b52ec0875924c1c7987947deafd8780acf49");
    EXPECT_EQ(sealed, expected);
}

TEST(Encryption, SealCountsFromOneAndRefusesAnExhaustedCounter) {
    Encryption fresh(test_key());
    const Bytes payload{1, 2, 3};
    auto first = fresh.seal(rtp_header(), payload);
    ASSERT_TRUE(first);
    // Header, payload, tag and counter make 35 bytes. The counter travels in the clear at the end,
    // most significant byte first.
    ASSERT_EQ(first->size(), 12u + 3 + 16 + 4);
    EXPECT_EQ(Bytes(first->end() - 4, first->end()), (Bytes{0, 0, 0, 1}));

    // One more packet would wrap the counter and repeat a nonce under the same key, which breaks
    // the cipher, so seal refuses and the counter stays where it is.
    Encryption spent(test_key(), UINT32_MAX);
    EXPECT_EQ(spent.seal(rtp_header(), payload).error(), "Voice transport nonce exhausted; rejoin the call");
    EXPECT_EQ(spent.counter(), UINT32_MAX);
}

TEST(Encryption, OpenRoundTripAndRejections) {
    Encryption sender(test_key());
    const Encryption receiver(test_key());
    const Bytes payload(40, 0x55);
    auto sealed = sender.seal(rtp_header(), payload);
    ASSERT_TRUE(sealed);
    auto opened = receiver.open(*sealed);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->payload, payload);
    EXPECT_EQ(opened->ssrc, 0xDEADBEEF);
    EXPECT_EQ(opened->sequence, 0x1234);
    EXPECT_EQ(opened->timestamp, 0x3C0u);
    EXPECT_EQ(opened->payload_type, 120);

    Bytes altered = *sealed;
    altered.back() ^= 1;  // the nonce changes
    EXPECT_FALSE(receiver.open(altered));
    Bytes version1 = *sealed;
    version1[0] = 0x40;
    EXPECT_FALSE(receiver.open(version1));
    // One byte short of the smallest packet, 12 + 16 + 4 = 32; the next check is one byte over
    // 4096.
    EXPECT_FALSE(receiver.open(Bytes(sealed->begin(), sealed->begin() + 31)));
    EXPECT_FALSE(receiver.open(Bytes(4097, 0x80)));
    for (uint8_t type : {96, 101, 102, 120}) {
        auto packet = sender.seal(rtp_header(0x80, type), payload);
        EXPECT_TRUE(receiver.open(*packet)) << int(type);
    }
    // Type 97 can be sealed; it is the receiver that refuses it.
    EXPECT_FALSE(receiver.open(*sender.seal(rtp_header(0x80, 97), payload)));
}

TEST(Encryption, ExtensionAndPadding) {
    Encryption sender(test_key());
    const Encryption receiver(test_key());
    struct Case {
        Bytes ext_header;  // 4 clear bytes after the fixed header
        Bytes plaintext;   // extension body, payload, padding
        bool padding;
        bool accepted;
        std::optional<uint16_t> transport;
        size_t payload_size;
    };
    // In the first row a length of one word makes the extension 4 bytes, which leaves 9, 9 as
    // payload. Its 0x51 means id 5 with two bytes of value, here 0x1234. The last byte counts the
    // padding, itself included: 9, 9, 2 loses two bytes and leaves one.
    const Case cases[] = {
        {{0xBE, 0xDE, 0, 1}, {0x51, 0x12, 0x34, 0, 9, 9}, false, true, 0x1234, 2},
        {{0xBE, 0xDE, 0, 1}, {0x52, 1, 2, 3, 9}, false, true, std::nullopt, 1},                // id 5, length 3
        {{0xBE, 0xDE, 0, 2}, {0x51, 0, 1, 0x51, 0, 2, 0, 0, 9}, false, true, std::nullopt, 1},  // two id-5
        {{0xBE, 0xDE, 0, 1}, {0x51, 0, 7, 0xF0}, false, true, 7, 0},                           // id 15 ends the scan
        {{0x10, 0x00, 0, 1}, {0x51, 0, 7, 0, 9}, false, true, std::nullopt, 1},                // two-byte form
        {{0xBE, 0xDE, 0, 9}, {0x51, 0, 7, 0}, false, false, std::nullopt, 0},                  // longer than decrypted
        {{0xBE, 0xDE, 0, 1}, {0x51, 0, 7, 0, 9, 9, 2}, true, true, 7, 1},
        {{0xBE, 0xDE, 0, 1}, {0x51, 0, 7, 0, 9, 9, 0}, true, false, std::nullopt, 0},  // padding count 0
        {{0xBE, 0xDE, 0, 1}, {0x51, 0, 7, 0, 9, 2}, true, true, 7, 0},                 // count equals the payload
    };
    for (const auto& c : cases) {
        // 0x90 is version 2 with the extension bit, and 0x20 adds the padding bit. The extension's
        // own 4-byte header stays clear while its body is encrypted with the payload.
        Bytes header = rtp_header(static_cast<uint8_t>(0x90 | (c.padding ? 0x20 : 0)));
        header.insert(header.end(), c.ext_header.begin(), c.ext_header.end());
        auto opened = receiver.open(*sender.seal(header, c.plaintext));
        ASSERT_EQ(opened.has_value(), c.accepted) << testing::PrintToString(c.plaintext);
        if (!opened) continue;
        EXPECT_EQ(opened->transport_sequence, c.transport) << testing::PrintToString(c.plaintext);
        EXPECT_EQ(opened->payload.size(), c.payload_size) << testing::PrintToString(c.plaintext);
    }
}

TEST(Encryption, SoundshareFillsTheDatagramExactly) {
    Encryption sender(test_key());
    // The packet is 40 bytes larger than its payload, 8 more than seal adds with the same header,
    // so 4056 is the largest payload that fits.
    EXPECT_EQ(sender.seal_soundshare(rtp_header(), Bytes(4056))->size(), 4096u);
    EXPECT_EQ(sender.seal_soundshare(rtp_header(), Bytes(4057)).error(), "Stream audio packet exceeds transport limit");
}

// RTCP helpers: one packet with the given first byte, type and body after the 4-byte header.
Bytes rtcp(uint8_t first, uint8_t type, Bytes body) {
    // RTCP gives its length in 32-bit words less one: a 12-byte body yields 16 / 4 - 1 = 3. The
    // body must be a multiple of 4 and at most 1020 bytes, as just the low length byte is filled.
    Bytes out{first, type, 0, static_cast<uint8_t>((body.size() + 4) / 4 - 1)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
Bytes be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

constexpr uint32_t kOwn = 0x01020304;

TEST(Feedback, NackRembPliAndReports) {
    using voice::crypto::parse_feedback;
    // Bit 0 of the mask asks for the packet after 65535, and sequence numbers wrap to 0.
    const Bytes nack = rtcp(0x81, 205, cat({be32(9), be32(kOwn), {0xFF, 0xFF, 0x00, 0x01}}));
    EXPECT_EQ(parse_feedback(nack, kOwn)->nacked, (std::vector<uint16_t>{65535, 0}));

    // The rate is mantissa × 2^exponent, with the exponent in the upper six bits of exp_mant. 1 ×
    // 2^31 fits in 32 bits; 2 × 2^31 does not, and the packet is refused. For 400 followed by 50
    // the result is 50.
    auto remb = [](uint8_t exp_mant, uint8_t m1, uint8_t m2) {
        return rtcp(0x8F, 206, cat({be32(9), be32(0), {'R', 'E', 'M', 'B', 1, exp_mant, m1, m2}, be32(kOwn)}));
    };
    EXPECT_EQ(parse_feedback(remb(31 << 2, 0, 1), kOwn)->remb, 2147483648u);
    EXPECT_FALSE(parse_feedback(remb(31 << 2, 0, 2), kOwn));
    EXPECT_EQ(parse_feedback(cat({remb(2 << 2, 0, 100), remb(0, 0, 50)}), kOwn)->remb, 50u);

    const Bytes pli = rtcp(0x81, 206, cat({be32(9), be32(kOwn)}));
    EXPECT_TRUE(parse_feedback(pli, kOwn)->picture_loss);

    auto block = [](uint32_t ssrc, uint8_t lost) { return cat({be32(ssrc), {lost, 0, 0, 0}, Bytes(16)}); };
    const Bytes rr = rtcp(0x82, 201, cat({be32(9), block(kOwn, 10), block(kOwn, 30)}));
    EXPECT_EQ(parse_feedback(rr, kOwn)->fraction_lost, 30);

    Bytes bad_second = cat({nack, rtcp(0x81, 205, cat({be32(9), be32(kOwn), {0, 1, 0, 0}}))});
    // Byte 19 is the low length byte of the second packet: 50 claims 204 bytes where 16 are left.
    // The valid NACK ahead of it is not reported either.
    bad_second[nack.size() + 3] = 50;  // a length past the end
    EXPECT_FALSE(parse_feedback(bad_second, kOwn));
    EXPECT_FALSE(parse_feedback(rtcp(0x81, 205, cat({be32(9), be32(kOwn)})), kOwn));  // NACK without FCI
}

TEST(Feedback, NacksStopAt128AndSealedFeedbackNeedsAnSsrc) {
    Bytes fci;
    // Twelve entries from 0 to 187, each naming its own number and, by a full mask, the 16 after
    // it: 12 × 17 = 204 distinct losses, of which 128 are kept.
    for (uint16_t pid = 0; pid < 200; pid += 17) fci = cat({fci, {uint8_t(pid >> 8), uint8_t(pid), 0xFF, 0xFF}});
    auto result = voice::crypto::parse_feedback(rtcp(0x81, 205, cat({be32(9), be32(kOwn), fci})), kOwn);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->nacked.size(), 128u);

    Encryption sender(test_key());
    const Encryption receiver(test_key());
    const Bytes pli = rtcp(0x81, 206, cat({be32(9), be32(kOwn)}));
    // For RTCP the clear part is 8 bytes, the header and the sender's SSRC; the remaining 4 are
    // sealed.
    auto sealed = sender.seal(Bytes(pli.begin(), pli.begin() + 8), Bytes(pli.begin() + 8, pli.end()));
    EXPECT_TRUE(receiver.feedback(*sealed, kOwn)->picture_loss);
    EXPECT_FALSE(receiver.feedback(*sealed, 0));
    EXPECT_EQ(*receiver.open_rtcp(*sealed), pli);
}

}  // namespace
