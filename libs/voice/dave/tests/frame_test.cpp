/*
 * Checks how FrameEncryptor seals media frames and how FrameDecryptor opens them, down to the byte
 * layout. A sealed frame is the body, with some ranges left clear, followed by a trailer of tag,
 * nonce, clear ranges, size byte and marker, which parse_trailer reads back. Both sides get their
 * keys from ratchets made from the same seed. The decryptor keeps state across calls, namely the
 * nonces it has seen and when old keys expire, so the tests pass explicit times and depend on the
 * order of their calls.
 */
#include "voice/dave/frame.hpp"

#include <gtest/gtest.h>

namespace voice::dave {
namespace {

using namespace std::chrono_literals;

// Equal seeds give equal keys, so a sender and a receiver match by seed, and a different seed
// stands for another sender or epoch.
mls::HashRatchet ratchet(std::uint8_t seed) { return sender_key_ratchet_from_base(Bytes(16, seed)); }

std::vector<std::uint8_t> opus_frame(std::size_t size, std::uint8_t fill) {
    return std::vector<std::uint8_t>(size, fill);
}

TEST(DaveFrame, OpusRoundTripsWithTheTrailerLayout) {
    FrameEncryptor encryptor;
    // This refused call must not spend a nonce: the loop below takes i as the nonce and expects
    // the second nonce byte exactly at i = 128.
    EXPECT_FALSE(encryptor.encrypt(Codec::opus, opus_frame(10, 1))) << "no key, no frame";
    encryptor.set_ratchet(ratchet(7));
    FrameDecryptor decryptor;
    decryptor.add_ratchet(ratchet(7), Clock::time_point{});
    for (int i = 0; i < 200; ++i) {
        const auto plain = opus_frame(60 + i % 5, static_cast<std::uint8_t>(i));
        const auto sealed = encryptor.encrypt(Codec::opus, plain);
        ASSERT_TRUE(sealed);
        // tag 8, nonce 1 or 2 bytes of ULEB128, no clear ranges, size byte, marker.
        const std::size_t nonce_size = i < 128 ? 1 : 2;
        // The 3 is the size byte plus two marker bytes. For i = 0 that makes 60 + 8 + 1 + 3 = 72
        // bytes with a size byte of 12; the size byte counts the whole trailer, itself included.
        ASSERT_EQ(sealed->size(), plain.size() + 8 + nonce_size + 3);
        EXPECT_EQ((*sealed)[sealed->size() - 3], 8 + nonce_size + 3);
        EXPECT_EQ(sealed->back(), 0xFA);
        EXPECT_FALSE(std::equal(plain.begin(), plain.end(), sealed->begin()));
        const auto opened = decryptor.decrypt(*sealed, Clock::time_point{});
        ASSERT_TRUE(opened) << i;
        EXPECT_EQ(*opened, plain);
    }
}

TEST(DaveFrame, TamperedReplayedAndForeignFramesAreDropped) {
    FrameEncryptor encryptor;
    encryptor.set_ratchet(ratchet(1));
    FrameDecryptor decryptor;
    decryptor.add_ratchet(ratchet(1), Clock::time_point{});
    const auto sealed = *encryptor.encrypt(Codec::opus, opus_frame(40, 9));
    // The sealed frame has 40 body bytes, the tag at 40 to 47 and the nonce at 48, so these
    // indices hit both ends of the body, both ends of the tag, and the nonce.
    for (std::size_t at : {std::size_t{0}, std::size_t{39}, std::size_t{40}, std::size_t{47}, std::size_t{48}}) {
        auto tampered = sealed;
        tampered[at] ^= 0x01;
        EXPECT_FALSE(decryptor.decrypt(tampered, Clock::time_point{})) << at;
    }
    // The failed tries above must not mark nonce 0 as seen, or the genuine frame would be refused
    // here.
    ASSERT_TRUE(decryptor.decrypt(sealed, Clock::time_point{}));
    EXPECT_FALSE(decryptor.decrypt(sealed, Clock::time_point{})) << "a replayed frame";

    FrameDecryptor other;
    other.add_ratchet(ratchet(2), Clock::time_point{});
    EXPECT_FALSE(other.decrypt(*encryptor.encrypt(Codec::opus, opus_frame(40, 9)), Clock::time_point{}));
}

// A sender switches keys when it executes the transition: the old epoch's
// keys open its frames until its first frame under the new keys (at most
// kTransitionWait after the commit), and for kRetention after it.
TEST(DaveFrame, OldEpochKeysServeUntilTheSenderSwitchesThenDuringRetention) {
    using D = FrameDecryptor;
    const Clock::time_point commit = Clock::time_point{} + 1s;
    // The limits are exclusive. Switching 20 s late, the old keys still open a frame at 20 s +
    // kRetention - 1 s and refuse one at 20 s + kRetention. Without a switch, kTransitionWait
    // takes the place of that sum.
    const struct {
        const char* name;
        std::optional<Clock::duration> switched;   // after the commit
        Clock::duration last_open, first_refused;  // after the commit
    } cases[] = {
        {"switching at once", 0s, D::kRetention - 1s, D::kRetention},
        {"switching 20 s late", 20s, 20s + D::kRetention - 1s, 20s + D::kRetention},
        {"never switching", std::nullopt, D::kTransitionWait - 1s, D::kTransitionWait},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameEncryptor old_sender, new_sender;
        old_sender.set_ratchet(ratchet(1));
        new_sender.set_ratchet(ratchet(2));
        FrameDecryptor decryptor;
        decryptor.add_ratchet(ratchet(1), Clock::time_point{});
        decryptor.add_ratchet(ratchet(2), commit);
        const auto opens = [&](FrameEncryptor& sender, Clock::time_point at) {
            // Seals a new frame for each probe, so a refusal comes from expired keys and not from
            // the replay check.
            return decryptor.decrypt(*sender.encrypt(Codec::opus, opus_frame(20, 1)), at).has_value();
        };
        if (c.switched) {
            // The old sender goes first, because the new sender's first frame is what starts the
            // retention of the old keys.
            EXPECT_TRUE(opens(old_sender, commit + *c.switched)) << "right before the switch";
            EXPECT_TRUE(opens(new_sender, commit + *c.switched));
        }
        EXPECT_TRUE(opens(old_sender, commit + c.last_open)) << "in flight";
        EXPECT_FALSE(opens(old_sender, commit + c.first_refused));
        EXPECT_EQ(decryptor.ratchet_count(), 1u) << "expired keys are dropped";
        EXPECT_TRUE(opens(new_sender, commit + 120s));
    }
}

// A sender that leaves the group: its keys go kRetention after, even while a transition waits.
TEST(DaveFrame, ARetiredSenderKeepsItsKeysForTheRetentionOnly) {
    FrameEncryptor sender;
    sender.set_ratchet(ratchet(1));
    FrameDecryptor decryptor;
    const Clock::time_point t0{};
    decryptor.add_ratchet(ratchet(1), t0);
    decryptor.add_ratchet(ratchet(2), t0 + 1s);
    // No frame has arrived under the second ratchet, so without retire the first would still be
    // waiting for the switch. Retiring puts a deadline on both, which is why the count ends at 0.
    decryptor.retire(t0 + 2s);
    EXPECT_TRUE(decryptor.decrypt(*sender.encrypt(Codec::opus, opus_frame(20, 1)), t0 + 2s + FrameDecryptor::kRetention - 1s));
    EXPECT_FALSE(decryptor.decrypt(*sender.encrypt(Codec::opus, opus_frame(20, 1)), t0 + 2s + FrameDecryptor::kRetention));
    EXPECT_EQ(decryptor.ratchet_count(), 0u);
}

// Nonces arrive out of order: each opens once while it is within the
// 1,024-nonce window below the newest, and not at all once it fell out.
TEST(DaveFrame, TheReplayWindowTakesLateFramesOnceAndRefusesOlderOnes) {
    FrameEncryptor encryptor;
    encryptor.set_ratchet(ratchet(5));
    std::vector<std::vector<std::uint8_t>> sealed;  // sealed[i] carries nonce i
    for (int i = 0; i <= 1100; ++i) sealed.push_back(*encryptor.encrypt(Codec::opus, opus_frame(16, std::uint8_t(i))));
    FrameDecryptor decryptor;
    decryptor.add_ratchet(ratchet(5), Clock::time_point{});
    const auto opens = [&](std::size_t i) { return decryptor.decrypt(sealed[i], Clock::time_point{}).has_value(); };
    // The steps share one decryptor, so their order matters. After 1100 the window holds the 1,024
    // nonces from 77 to 1100: 76 is refused although it was not seen before, 77 still opens, and
    // 80 is refused because it was opened earlier.
    const struct {
        std::size_t nonce;
        bool opens;
        const char* why;
    } steps[] = {
        {10, true, "first"},         {3, true, "late, within the window"}, {9, true, "late"},
        {3, false, "replayed"},      {80, true, "a jump across a word"},   {10, false, "replayed after the jump"},
        {20, true, "late"},          {1100, true, "a jump of 1,020"},      {76, false, "fell out of the window"},
        {77, true, "the oldest kept"}, {80, false, "still remembered"},    {1100, false, "replayed"},
    };
    for (const auto& s : steps) EXPECT_EQ(opens(s.nonce), s.opens) << s.nonce << ": " << s.why;
}

// An H.264 frame of n slices: each keeps its start code, header and two slice
// header bytes clear, one clear range each, listed in the trailer.
std::vector<std::uint8_t> sliced_frame(int slices, std::size_t slice_bytes) {
    std::vector<std::uint8_t> frame;
    for (int i = 0; i < slices; ++i) {
        // Seven bytes per slice stay clear: the start code, header 0x41 (type 1, a non-IDR slice)
        // and two bytes of slice header. The 0x55 filler contains no zeros, so it cannot look like
        // a start code.
        frame.insert(frame.end(), {0, 0, 0, 1, 0x41, 0x88, 0x84});
        frame.insert(frame.end(), slice_bytes, 0x55);
    }
    return frame;
}

// The sealed bytes are AES-GCM's with the clear ranges joined as additional
// data and the bytes between them joined as text, the tag cut to 8 bytes.
TEST(DaveFrame, SealedBytesAreAesGcmOverTheJoinedRangesAndText) {
    const auto frame = sliced_frame(3, 40);
    FrameEncryptor encryptor;
    encryptor.set_ratchet(ratchet(8));
    (void)encryptor.encrypt(Codec::h264, frame);  // nonce 0; the next is 1
    const auto sealed = encryptor.encrypt(Codec::h264, frame);
    ASSERT_TRUE(sealed);
    const auto trailer = parse_trailer(*sealed);
    ASSERT_TRUE(trailer);
    ASSERT_EQ(trailer->truncated_nonce, 1u);

    const FrameLayout layout = layout_frame(Codec::h264, frame);
    ASSERT_EQ(layout.clear.size(), 3u);
    Bytes aad, plain;
    std::vector<bool> clear(layout.frame.size(), false);
    for (const auto& r : layout.clear) std::fill_n(clear.begin() + std::ptrdiff_t(r.offset), r.size, true);
    // Rebuilds the two AES-GCM inputs from the layout: 3 x 7 = 21 clear bytes as additional data
    // and 3 x 40 = 120 bytes as text, both in frame order.
    for (std::size_t i = 0; i < layout.frame.size(); ++i) (clear[i] ? aad : plain).push_back(layout.frame[i]);
    Bytes nonce(kAeadNonceSize, 0);
    // The frame nonce sits in the last four bytes with the low byte first, so nonce 1 sets byte 8
    // and leaves the rest zero.
    nonce[8] = 1;
    Bytes cipher(plain.size());
    std::uint8_t tag[kFrameTagSize];
    aes_gcm_seal_detached(ratchet(8).get(0)->key, nonce, aad, plain, cipher.data(), tag, kFrameTagSize);

    EXPECT_TRUE(std::equal(trailer->tag.begin(), trailer->tag.end(), tag));
    Bytes sealed_clear, sealed_text;
    // Sealing keeps the body's positions and appends the trailer, so the same bitmap splits the
    // sealed frame.
    for (std::size_t i = 0; i < layout.frame.size(); ++i) (clear[i] ? sealed_clear : sealed_text).push_back((*sealed)[i]);
    EXPECT_EQ(sealed_clear, aad);
    EXPECT_EQ(sealed_text, cipher);
}

TEST(DaveFrame, AFrameWhoseRangesOverflowTheTrailerIsRefusedBeforeSealing) {
    FrameEncryptor encryptor;
    encryptor.set_ratchet(ratchet(6));
    FrameDecryptor decryptor;
    decryptor.add_ratchet(ratchet(6), Clock::time_point{});
    // The size byte caps the trailer at 255 bytes. Slices are 407 bytes long, and a range costs
    // its offset and size in ULEB128: offsets take 1 byte for 0, 2 up to 16,280 and 3 from 16,687.
    // Sixty ranges need 138 + 60 bytes, 210 with the other 12; eighty need 198 + 80, which makes
    // 290 and does not fit.
    const auto fits = sliced_frame(60, 400);
    const auto sealed = encryptor.encrypt(Codec::h264, fits);
    ASSERT_TRUE(sealed);
    EXPECT_EQ(parse_trailer(*sealed)->clear.size(), 60u);
    EXPECT_TRUE(decryptor.decrypt(*sealed, Clock::time_point{}));

    const auto too_many = encryptor.encrypt(Codec::h264, sliced_frame(80, 400));
    ASSERT_FALSE(too_many);
    EXPECT_EQ(too_many.error(), SealFailure::trailer_overflow);
    // The refused frame spent no nonce: the next one follows on.
    const auto next = encryptor.encrypt(Codec::h264, fits);
    ASSERT_TRUE(next);
    EXPECT_EQ(parse_trailer(*next)->truncated_nonce, parse_trailer(*sealed)->truncated_nonce + 1);
}

TEST(DaveFrame, MalformedTrailersAreRefused) {
    FrameEncryptor encryptor;
    encryptor.set_ratchet(ratchet(3));
    const auto sealed = *encryptor.encrypt(Codec::opus, opus_frame(30, 2));
    ASSERT_TRUE(parse_trailer(sealed));
    // The body is 30 bytes, the tag is at 30 to 37, the nonce at 38, the size byte at 39 and the
    // marker after it. The edits below rely on these positions.
    const std::size_t size_at = sealed.size() - 3;
    struct Case {
        const char* why;
        std::function<void(std::vector<std::uint8_t>&)> edit;
    };
    const Case cases[] = {
        {"no marker", [](auto& f) { f.back() = 0; }},
        {"size below the minimum", [&](auto& f) { f[size_at] = 5; }},
        {"size beyond the frame", [&](auto& f) { f[size_at] = 255; }},
        {"too short", [](auto& f) { f.erase(f.begin(), f.end() - 4); }},
        {"range past the body", [&](auto& f) {
             std::vector<std::uint8_t> range{0x1F, 0x05};  // offset 31, size 5 in a 30-byte body
             f.insert(f.begin() + static_cast<std::ptrdiff_t>(size_at), range.begin(), range.end());
             // The size byte has moved by two and must grow by two, so that the trailer still
             // starts at 30 and the range itself is what gets refused.
             f[size_at + 2] += 2;
         }},
        {"nonce beyond 32 bits", [&](auto& f) {
             // Four bytes of 0x80 add nothing but shift the last one by 28 bits: 0x10 << 28 is
             // 2^32, one more than 32 bits can hold. The size byte grows by 4, as five bytes
             // replace one.
             std::vector<std::uint8_t> nonce{0x80, 0x80, 0x80, 0x80, 0x10};
             f.erase(f.begin() + 38, f.begin() + 39);
             f.insert(f.begin() + 38, nonce.begin(), nonce.end());
             f[f.size() - 3] += 4;
         }},
    };
    for (const auto& c : cases) {
        // Starts from a fresh copy, which is known to parse, so a refusal is due to this one edit.
        auto frame = sealed;
        c.edit(frame);
        EXPECT_FALSE(parse_trailer(frame)) << c.why;
    }
}

TEST(DaveFrame, Uleb128) {
    // The low seven bits come first, and the top bit says that more follow: 300 is 2 x 128 + 44,
    // so 0x2c becomes 0xac, then 02.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "00"}, {127, "7f"}, {128, "8001"}, {300, "ac02"}, {UINT32_MAX, "ffffffff0f"}};
    for (const auto& [value, hex] : cases) {
        Bytes out;
        write_uleb128(out, value);
        EXPECT_EQ(to_hex(out), hex);
        std::size_t position = 0;
        EXPECT_EQ(read_uleb128(out, position), value);
        EXPECT_EQ(position, out.size());
    }
    std::size_t position = 0;
    EXPECT_FALSE(read_uleb128(from_hex("8080"), position)) << "truncated";
    // Reading moves position forward, so it is reset for the next input. There, nine ff bytes
    // already supply 63 bits, and the tenth byte brings seven where one fits.
    position = 0;
    EXPECT_FALSE(read_uleb128(from_hex("ffffffffffffffffff7f"), position)) << "beyond 64 bits";
}

TEST(DaveFrame, H264KeepsStartCodesHeadersAndParameterSetsClear) {
    // SPS and PPS (3-byte start code), then an IDR slice whose payload holds
    // bytes that look like start codes.
    const std::vector<std::uint8_t> frame = {0, 0, 1,    0x67, 0x42, 0x00, 0x1f,          // SPS
                                             0, 0, 0, 1, 0x68, 0xce, 0x38, 0x80,          // PPS
                                             0, 0, 0, 1, 0x65, 0x88, 0x84, 0x00, 0x00, 0x03, 0x01, 0x02, 0x55,
                                             0x66, 0x77, 0x88, 0x99, 0xaa};
    const FrameLayout layout = layout_frame(Codec::h264, frame);
    ASSERT_EQ(layout.frame.size(), frame.size() + 1);  // the SPS start code grew to 4 bytes
    // The parameter sets and the start of the slice touch each other, so they merge into one range
    // of 8 + 8 + 7 = 23 bytes.
    ASSERT_EQ(layout.clear.size(), 1u);
    // 4+4 (SPS), 4+4 (PPS), 4 + 1 header + 2 bytes covering first_mb (1 bit),
    // slice_type (7 bits) and the PPS id (1 bit).
    EXPECT_EQ(layout.clear[0].offset, 0u);
    constexpr std::size_t kClear = 23;
    EXPECT_EQ(layout.clear[0].size, kClear);

    FrameEncryptor encryptor;
    encryptor.set_ratchet(ratchet(4));
    FrameDecryptor decryptor;
    decryptor.add_ratchet(ratchet(4), Clock::time_point{});
    // A new nonce gives new ciphertext each time, so 50 rounds give the start code check below
    // varied bytes to look at.
    for (int i = 0; i < 50; ++i) {
        const auto sealed = encryptor.encrypt(Codec::h264, frame);
        ASSERT_TRUE(sealed);
        EXPECT_TRUE(std::equal(layout.frame.begin(), layout.frame.begin() + kClear, sealed->begin()));
        const auto trailer = parse_trailer(*sealed);
        ASSERT_TRUE(trailer);
        // Looks for 00 00 00 and 00 00 01 from the first encrypted byte to the end, trailer
        // included, because such a sequence would split the frame for an H.264 parser.
        for (std::size_t j = kClear; j + 3 <= sealed->size(); ++j)
            EXPECT_FALSE((*sealed)[j] == 0 && (*sealed)[j + 1] == 0 && (*sealed)[j + 2] <= 1) << "start code at " << j;
        const auto opened = decryptor.decrypt(*sealed, Clock::time_point{});
        ASSERT_TRUE(opened);
        // The decryptor returns the laid-out frame, with the SPS start code at 4 bytes, and not
        // the shorter input.
        EXPECT_TRUE(std::equal(opened->begin(), opened->end(), layout.frame.begin(), layout.frame.end()));
    }
}

}  // namespace
}  // namespace voice::dave
