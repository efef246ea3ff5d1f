/*
 * Checks byte for byte how an Annex-B frame becomes RTP packets: start codes are found and
 * dropped, a NAL unit that fits goes out whole, and a larger one is split into fragments. The
 * caller's sequence counter is passed by reference and runs on from one call to the next. A
 * refused frame gives an error text instead of packets. Two further tests cover the screen
 * settings: the bit rate for a size and frame rate, and the parsing of source ids.
 */
#include "voice/video/packetize.hpp"

#include <gtest/gtest.h>

#include "voice/video/screen_settings.hpp"

namespace voice::video {
namespace {

using Bytes = std::vector<uint8_t>;

// `size` includes the header byte and must be at least 1, since the first byte is written
// unconditionally.
Bytes nal(size_t size, uint8_t header) {
    Bytes unit(size, 0xAB);
    unit[0] = header;
    return unit;
}

Bytes annex_b(std::initializer_list<Bytes> units) {
    Bytes out;
    for (const auto& unit : units) {
        out.insert(out.end(), {0, 0, 0, 1});
        out.insert(out.end(), unit.begin(), unit.end());
    }
    return out;
}

TEST(Packetize, SplitsAt1166Bytes) {
    uint16_t seq = 10;
    auto whole = packetize(annex_b({nal(1166, 0x65)}), seq, 90000, 0x11223344);
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->size(), 1u);
    EXPECT_EQ((*whole)[0].payload, nal(1166, 0x65));
    // 0xE5 is the marker bit 0x80 plus payload type 101. The timestamp 90000 is 0x00015F90, in
    // network byte order like the other fields.
    EXPECT_EQ((*whole)[0].header, (std::array<uint8_t, 12>{0x80, 0xE5, 0, 10, 0, 1, 0x5F, 0x90, 0x11, 0x22, 0x33, 0x44}));

    auto split = packetize(annex_b({nal(1167, 0x65)}), seq, 0, 1);
    ASSERT_TRUE(split);
    ASSERT_EQ(split->size(), 2u);
    EXPECT_EQ((*split)[0].payload.size(), 1166u);
    // The header byte is not copied into the fragments, which leaves 1,166 bytes. Each fragment
    // spends two bytes on its own headers, so 1,164 go into the first and 2 into the second.
    EXPECT_EQ((*split)[1].payload.size(), 4u);
    // 0x7C joins the importance bits of 0x65 (0x60) with type 28, a fragment. In the second byte
    // 0x80 marks the first fragment and 0x40 the last, with the original type 5 below them.
    EXPECT_EQ((Bytes{(*split)[0].payload[0], (*split)[0].payload[1]}), (Bytes{0x7C, 0x85}));
    EXPECT_EQ((Bytes{(*split)[1].payload[0], (*split)[1].payload[1]}), (Bytes{0x7C, 0x45}));
    EXPECT_FALSE((*split)[0].marker());
    EXPECT_TRUE((*split)[1].marker());
    // One whole packet and two fragments move the counter from 10 to 13.
    EXPECT_EQ(seq, 13);
}

TEST(Packetize, ParameterSetsThenALargeSliceAndTheCounterWraps) {
    uint16_t seq = 65535;
    auto packets = packetize(annex_b({nal(10, 0x67), nal(4, 0x68), nal(3000, 0x65)}), seq, 0, 1);
    ASSERT_TRUE(packets);
    ASSERT_EQ(packets->size(), 5u);
    // 0x65 here is payload type 101 without the marker, not the NAL header that happens to have
    // the same value. The marker belongs to the last packet of the frame, not of each unit.
    const uint8_t want_byte1[] = {0x65, 0x65, 0x65, 0x65, 0xE5};
    const uint16_t want_seq[] = {65535, 0, 1, 2, 3};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ((*packets)[i].header[1], want_byte1[i]);
        EXPECT_EQ((*packets)[i].seq(), want_seq[i]);
    }
    EXPECT_EQ(seq, 4);
    // The fragments carry the NAL unit from its second byte on.
    Bytes rebuilt{0x65};
    for (size_t i = 2; i < 5; ++i) rebuilt.insert(rebuilt.end(), (*packets)[i].payload.begin() + 2, (*packets)[i].payload.end());
    EXPECT_EQ(rebuilt, nal(3000, 0x65));
}

TEST(Packetize, RefusedFrames) {
    struct Case {
        const char* name;
        Bytes unit;
        const char* error;
    };
    // The limit counts start codes too: 4 + 2,162,684 bytes is exactly 2,162,688 and is accepted
    // below, while one byte more is refused.
    Bytes max_size = annex_b({nal(2'162'688 - 4, 0x65)});
    Bytes over = max_size;
    over.push_back(1);
    Bytes many;
    // Units of a single byte keep the frame small, 8,196 bytes, so the count is what gets it
    // refused and not the size.
    for (int i = 0; i < 2049; ++i) many.insert(many.end(), {0, 0, 1, 0x41});
    const Case cases[] = {
        {"ends in a start code", Bytes{0, 0, 0, 1, 0x65, 1, 0, 0, 1}, "H264 frame contains an empty NAL unit"},
        {"two codes in a row", Bytes{0, 0, 0, 1, 0, 0, 1, 0x65}, "H264 frame contains an empty NAL unit"},
        {"first code at offset 1", Bytes{0, 0, 0, 0, 1, 0x65}, "H264 frame is not Annex-B"},
        {"no start code", Bytes{1, 2, 3, 4}, "H264 frame is not Annex-B"},
        {"two bytes", Bytes{0, 0}, "H264 frame is not Annex-B"},
        {"one byte over", over, "DAVE H264 frame exceeds the sharing limit"},
        {"2,049 NAL units", many, "H264 frame exceeds fragment limit"},
    };
    for (const auto& c : cases) {
        uint16_t seq = 0;
        const auto result = packetize(c.unit, seq, 0, 1);
        ASSERT_FALSE(result) << c.name;
        EXPECT_STREQ(result.error(), c.error) << c.name;
    }
    uint16_t seq = 0;
    EXPECT_TRUE(packetize(max_size, seq, 0, 1));
}

TEST(Packetize, AZeroBeforeAFourByteCodeStaysWithThePreviousUnit) {
    uint16_t seq = 0;
    // Of the four zeros before the second 1, three belong to the start code and the first stays
    // with unit 0x67. At the very start of a frame there is no unit to take such a zero, which is
    // why a first code at offset 1 is refused above.
    const auto packets = packetize(Bytes{0, 0, 1, 0x67, 0, 0, 0, 0, 1, 0x65}, seq, 0, 1);
    ASSERT_TRUE(packets);
    ASSERT_EQ(packets->size(), 2u);
    EXPECT_EQ((*packets)[0].payload, (Bytes{0x67, 0}));
    EXPECT_EQ((*packets)[1].payload, (Bytes{0x65}));
}

TEST(BitRate, Table) {
    struct Case {
        uint32_t width, height, fps;
        uint64_t rate;
    };
    // At 1280x720 the rate steps up just past 30, 60 and 90 fps: 4, 6, 8, then 10 million. 15 fps
    // and below get 0.7 of the 30 fps rate, rounded down: 1,405,152 becomes 983,606. Small sizes
    // stop at 1,000,000 before that factor, so 320x180 at 10 fps gives 700,000, and even 0x0 has a
    // rate.
    for (const Case& c : {Case{1280, 720, 30, 4'000'000}, Case{1280, 720, 60, 6'000'000}, Case{1280, 720, 15, 2'800'000},
                          Case{1920, 1080, 60, 10'500'000}, Case{1920, 1080, 120, 17'500'000},
                          Case{3840, 2160, 60, 20'000'000}, Case{4000, 2200, 30, 14'000'000},
                          Case{640, 360, 30, 1'405'152}, Case{320, 180, 30, 1'000'000}, Case{320, 180, 10, 700'000},
                          Case{0, 0, 20, 1'000'000}, Case{1280, 720, 31, 6'000'000}, Case{1280, 720, 61, 8'000'000},
                          Case{1280, 720, 90, 8'000'000}, Case{1280, 720, 91, 10'000'000},
                          Case{1600, 900, 30, 5'350'000}, Case{640, 360, 15, 983'606}}) {
        screen::Settings settings;
        settings.width = c.width;
        settings.height = c.height;
        settings.fps = c.fps;
        EXPECT_EQ(settings.bit_rate(), c.rate) << c.width << "x" << c.height << "@" << c.fps;
    }
}

TEST(SourceId, ParseAndText) {
    struct Case {
        const char* text;
        std::optional<std::string> parsed;
    };
    // Ids run from 1 to 2^64 - 1; zero and one past the top are refused. A single plus sign is
    // accepted but not kept, so `display:+7` reads back as `display:7`. The kind is
    // case-sensitive, and a trailing space makes the id invalid.
    for (const Case& c : {Case{"display:1", "display:1"}, Case{"window:12345", "window:12345"}, Case{"camera:2", "camera:2"},
                          Case{"display:+7", "display:7"}, Case{"display:18446744073709551615", "display:18446744073709551615"},
                          Case{"display:0", {}}, Case{"display:", {}}, Case{"display:+", {}}, Case{"display:-1", {}},
                          Case{"Display:1", {}}, Case{"screen:1", {}}, Case{"display1", {}},
                          Case{"display:18446744073709551616", {}}, Case{"display:1 ", {}}, Case{"display:++1", {}}}) {
        const auto id = screen::SourceId::parse(c.text);
        // Comparing optionals checks refusal and text in one step.
        EXPECT_EQ(id ? std::optional(id->text()) : std::nullopt, c.parsed) << c.text;
    }
}

}  // namespace
}  // namespace voice::video
