/*
 * Builds H.264 sequence parameter sets bit by bit and checks how they are rewritten to state that
 * no frames are reordered. Results have three states: an error for refused input, an empty
 * optional when nothing has to change, and otherwise the new bytes. rewrite_sps handles one NAL
 * unit and returns its payload without the header byte, while normalize takes a whole access unit
 * and puts the new payload in place. The last test needs ffmpeg, and compares decoded frames
 * before and after.
 */
#include "voice/video/sps.hpp"

#include <gtest/gtest.h>

#include "h264_fixtures.hpp"

namespace voice::video_sps {
namespace {

using Bits = std::vector<uint8_t>;
using Bytes = std::vector<uint8_t>;

Bits bits_of(const std::string& text) {
    Bits bits;
    for (char c : text) {
        // Other characters are skipped, so spaces can separate the fields in the strings.
        if (c == '0' || c == '1') bits.push_back(static_cast<uint8_t>(c - '0'));
    }
    return bits;
}

void put(Bits& bits, uint32_t value, int count) {
    for (int shift = count - 1; shift >= 0; --shift) bits.push_back(static_cast<uint8_t>((value >> shift) & 1));
}

// SPS fields up to, not including, vui_parameters_present_flag.
Bits sps_head(uint32_t profile, uint32_t refs, const std::function<void(Bits&)>& high_fields = {}) {
    Bits bits;
    put(bits, profile, 8);
    // Constraint flags of 0, then level_idc 30.
    put(bits, 0x001E, 16);
    write_ue(bits, 0);  // seq_parameter_set_id
    // The high profiles carry their chroma format and bit depths at this very place. For the other
    // profiles nothing may be written here, or every later field would shift.
    if (high_fields) high_fields(bits);
    write_ue(bits, 0);  // log2_max_frame_num_minus4
    // Type 2 has no further fields of its own, so the reference frame count follows directly.
    write_ue(bits, 2);  // pic_order_cnt_type
    write_ue(bits, refs);
    put(bits, 0, 1);
    // Sizes are in macroblocks less one: 11 × 16 = 176 wide and, with the 8 below, 9 × 16 = 144
    // high.
    write_ue(bits, 10);
    write_ue(bits, 8);
    put(bits, 1, 1);  // frame_mbs_only_flag
    put(bits, 1, 1);
    put(bits, 0, 1);  // no cropping
    return bits;
}

Bytes sps_nal(const Bits& payload_bits) {
    Bytes nal{0x67};
    // rbsp_bytes also adds the stop bit, fills up the last byte and inserts escape bytes. The bits
    // passed in must therefore end with the last real field.
    const Bytes payload = rbsp_bytes(payload_bits);
    nal.insert(nal.end(), payload.begin(), payload.end());
    return nal;
}

Bits concat(Bits a, const Bits& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Sps, WritersGiveTheFixedBitStrings) {
    Bits restriction;
    write_bitstream_restriction(restriction, 1);
    // After a first flag bit come the numbers 2, 1, 16, 16, 0 and 1. The 0 is the count of
    // reordered frames, and the last one is the argument, the buffer size in frames.
    EXPECT_EQ(restriction, bits_of("1 011 010 000010001 000010001 1 010"));
    Bits ue;
    for (uint32_t v : {0u, 1u, 2u, 7u}) write_ue(ue, v);
    // A value is written as v + 1 in binary, after one zero for each bit behind its leading 1: 7
    // becomes 1000 with three zeros before it.
    EXPECT_EQ(ue, bits_of("1 010 011 0001000"));
}

TEST(Sps, RewriteCases) {
    const Bits head = sps_head(66, 1);
    Bits vui_timing = bits_of("0 0 0 0 1");  // VUI: only timing info
    put(vui_timing, 1001, 32);
    put(vui_timing, 60000, 32);
    put(vui_timing, 1, 1);
    vui_timing = concat(vui_timing, bits_of("0 0 0"));  // no HRD, no pic_struct
    Bits restriction_2_4 = bits_of("1 1 011 010 000010001 000010001");  // flag, then fields
    write_ue(restriction_2_4, 2);
    write_ue(restriction_2_4, 4);
    const Bits head4 = sps_head(77, 4);
    Bits kept_4 = bits_of("1 1 011 010 000010001 000010001");
    write_ue(kept_4, 0);
    // Where the input has 2, the result must have 0 for the reordered frames. The buffer size of 4
    // stays.
    write_ue(kept_4, 4);
    struct Case {
        const char* name;
        Bits in;
        std::optional<Bits> out;
    };
    // Without a VUI the flag turns to 1, eight zero flags stand for its absent parts, and the
    // restriction follows. An existing VUI keeps all it has: in the second row the timing fields
    // must come through bit for bit. The last row feeds in the third row's result, which needs no
    // change.
    const Case cases[] = {
        {"no VUI", concat(head, bits_of("0")),
         concat(head, bits_of("1 00000000 1 1 011 010 000010001 000010001 1 010"))},
        {"VUI without restriction", concat(concat(head, bits_of("1")), concat(vui_timing, bits_of("0"))),
         concat(concat(head, bits_of("1")), concat(vui_timing, bits_of("1 1 011 010 000010001 000010001 1 010")))},
        {"reorder 2, buffering 4", concat(concat(head4, bits_of("1 0 0 0 0 0 0 0 0")), restriction_2_4),
         concat(concat(head4, bits_of("1 0 0 0 0 0 0 0 0")), kept_4)},
        {"already says so", concat(concat(head4, bits_of("1 0 0 0 0 0 0 0 0")), kept_4), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto result = rewrite_sps(sps_nal(c.in));
        ASSERT_TRUE(result.has_value()) << c.name;
        if (!c.out) {
            EXPECT_FALSE(result->has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(result->has_value()) << c.name;
        // The expected bytes have no 0x67 in front, since the header is not part of the result.
        EXPECT_EQ(**result, rbsp_bytes(*c.out)) << c.name;
    }
}

TEST(Sps, RefusedSequenceParameterSets) {
    // Writes the chroma format, both bit depths and two flags that are off. The depths are stored
    // less 8, so the 7 in the table below means 15 bits.
    const auto high = [](uint32_t chroma, uint32_t depth) {
        return [=](Bits& bits) {
            write_ue(bits, chroma);
            write_ue(bits, depth);
            write_ue(bits, 0);
            put(bits, 0, 2);
        };
    };
    Bits truncated = sps_head(66, 1);
    // 29 bits come before the reference frame count, so the cut falls after the first bit of that
    // three-bit field.
    truncated.resize(30);
    struct Case {
        const char* name;
        Bytes nal;
        bool ok;
    };
    // The accepted rows matter as much as the refused ones: profile 100 shows that the extra
    // fields are read correctly, so the two rows after it fail because of their values and not
    // their layout.
    const Case cases[] = {
        {"profile 100", sps_nal(concat(sps_head(100, 1, high(1, 0)), bits_of("0"))), true},
        {"chroma_format_idc 4", sps_nal(concat(sps_head(100, 1, high(4, 0)), bits_of("0"))), false},
        {"bit depth 7", sps_nal(concat(sps_head(100, 1, high(1, 7)), bits_of("0"))), false},
        {"profile 88", sps_nal(concat(sps_head(88, 1), bits_of("0"))), true},
        {"profile 65", sps_nal(concat(sps_head(65, 1), bits_of("0"))), false},
        {"17 reference frames", sps_nal(concat(sps_head(66, 17), bits_of("0"))), false},
        {"bits after the flag", sps_nal(concat(sps_head(66, 1), bits_of("0 1"))), false},
        {"truncated", sps_nal(truncated), false},
        {"one byte", Bytes{0x67}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(rewrite_sps(c.nal).has_value(), c.ok) << c.name;

    // Trailing zero bytes are not payload: a 4,097-byte NAL unit parses, 4,098 bytes do not.
    Bytes padded = sps_nal(concat(sps_head(66, 1), bits_of("0")));
    padded.resize(4097, 0);
    EXPECT_TRUE(rewrite_sps(padded).has_value());
    padded.push_back(0);
    EXPECT_FALSE(rewrite_sps(padded).has_value());
}

TEST(Sps, EmulationPrevention) {
    // After two zero bytes a value of 0 to 3 needs a 3 in front of it, so 1 is escaped and 4 is
    // not. The bits fill whole bytes, which puts the stop bit in a byte of its own, 0x80.
    EXPECT_EQ(rbsp_bytes(bits_of("00000000 00000000 00000001 00000000 00000000 00000100")),
              (Bytes{0, 0, 3, 1, 0, 0, 4, 0x80}));
    Bytes nal = sps_nal(concat(sps_head(66, 1), bits_of("0")));
    Bytes escaped_badly = nal;
    // An escape can be followed by 0 to 3 alone, so 4 breaks the rule. In the second case nothing
    // follows the escape at all.
    escaped_badly.insert(escaped_badly.end(), {0, 0, 3, 4});
    EXPECT_FALSE(rewrite_sps(escaped_badly).has_value());
    Bytes escape_last = nal;
    escape_last.insert(escape_last.end(), {0, 0, 3});
    EXPECT_FALSE(rewrite_sps(escape_last).has_value());
}

TEST(Sps, AccessUnitRules) {
    const Bytes sps = sps_nal(concat(sps_head(66, 1), bits_of("0")));
    const auto unit = [&](std::initializer_list<Bytes> nals) {
        Bytes out;
        for (const auto& nal : nals) {
            out.insert(out.end(), {0, 0, 0, 1});
            out.insert(out.end(), nal.begin(), nal.end());
        }
        return out;
    };
    // A delimiter, an SEI message and a slice, but no SPS, so there is nothing to rewrite.
    const Bytes delta = unit({{0x09, 0x10}, {0x06, 5, 1, 0, 0x80}, {0x41, 0x9A, 1}});
    const auto unchanged = normalize(delta);
    ASSERT_TRUE(unchanged.has_value());
    EXPECT_FALSE(unchanged->has_value());
    // Type 0, the RTP packet types 24 and 28, and a header with its top bit set. None belongs in a
    // byte stream, and each must fail the whole unit although the delimiter before it is good.
    for (const Bytes& bad : {Bytes{0x00, 1}, Bytes{0x78, 0, 1, 1}, Bytes{0x7C, 0x85, 1}, Bytes{0xC1, 1}}) {
        EXPECT_FALSE(normalize(unit({{0x09, 0x10}, bad})).has_value()) << int(bad[0]);
    }
    const auto rewritten = normalize(unit({{0x09, 0x10}, sps, {0x68, 0xCE}, {0x65, 0x88}}));
    ASSERT_TRUE(rewritten.has_value() && rewritten->has_value());
    const auto payload = *rewrite_sps(sps);
    Bytes want_sps{0x67};
    want_sps.insert(want_sps.end(), payload->begin(), payload->end());
    // The other units keep their bytes and their order around the new SPS.
    EXPECT_EQ(**rewritten, unit({{0x09, 0x10}, want_sps, {0x68, 0xCE}, {0x65, 0x88}}));
}

// The stream as a decoder sees it, frame by frame.
std::string framemd5(const std::filesystem::path& stream) {
    const auto out = stream.string() + ".md5";
    EXPECT_TRUE(video_test::run_ffmpeg("-f h264 -i " + stream.string() + " -f framemd5 " + out));
    std::ifstream in(out);
    std::string text, line;
    while (std::getline(in, line)) {
        // Lines with # describe the file and the program. The rest is one line per frame with its
        // checksum, which is what the comparison is about.
        if (!line.starts_with("#")) text += line + "\n";
    }
    return text;
}

// Replaces every SPS with `edit` of it.
Bytes edit_sps(const Bytes& stream, const std::function<Bits(SpsLayout)>& edit) {
    Bytes out;
    const auto nals = video_test::nal_units(stream);
    for (size_t i = 0; i < nals.size(); ++i) {
        // A unit ends where the next start code begins, or at the end of the stream for the last
        // one. Copying from `start` takes the start code along, while the SPS is parsed from its
        // header byte.
        const size_t end = i + 1 < nals.size() ? nals[i + 1].start : stream.size();
        if (nals[i].type != 7) {
            out.insert(out.end(), stream.begin() + static_cast<long>(nals[i].start), stream.begin() + static_cast<long>(end));
            continue;
        }
        auto layout = sps_layout(std::span(stream).subspan(nals[i].header, end - nals[i].header));
        EXPECT_TRUE(layout.has_value());
        // The new SPS needs its start code and old header byte written here, because rbsp_bytes
        // gives just the payload.
        out.insert(out.end(), {0, 0, 0, 1, stream[nals[i].header]});
        const Bytes payload = rbsp_bytes(edit(*layout));
        out.insert(out.end(), payload.begin(), payload.end());
    }
    return out;
}

TEST(Sps, FfmpegDecodesRewrittenStreamsAsTheOriginals) {
    const auto dir = video_test::fixture_dir();
    const std::function<Bits(SpsLayout)> drop_vui = [](SpsLayout layout) {
        // The VUI comes last in an SPS, so cutting at its flag and writing 0 leaves a complete set
        // of fields. The same holds for the restriction at the end of the VUI, which the next
        // function cuts; it needs a stream that has one.
        layout.bits.resize(layout.vui_flag_at);
        layout.bits.push_back(0);
        return layout.bits;
    };
    const std::function<Bits(SpsLayout)> drop_restriction = [](SpsLayout layout) {
        layout.bits.resize(*layout.restriction_flag_at);
        layout.bits.push_back(0);
        return layout.bits;
    };
    for (const std::string profile : {"baseline", "main", "high"}) {
        const auto original = video_test::read_all(video_test::make_h264(profile, 176, 144, 8, 4));
        for (const auto& [variant, edit] : {std::pair{"no-vui", drop_vui}, std::pair{"no-restriction", drop_restriction}}) {
            const Bytes input = edit_sps(original, edit);
            const auto in_path = dir / (profile + "-" + variant + ".h264");
            // The stream object lives just for this statement, so the file is written out and
            // closed before ffmpeg opens it.
            std::ofstream(in_path, std::ios::binary).write(reinterpret_cast<const char*>(input.data()), static_cast<long>(input.size()));
            const auto rewritten = normalize(input);
            ASSERT_TRUE(rewritten.has_value() && rewritten->has_value()) << profile << " " << variant;
            const auto out_path = dir / (profile + "-" + variant + "-normalized.h264");
            std::ofstream(out_path, std::ios::binary)
                .write(reinterpret_cast<const char*>((*rewritten)->data()), static_cast<long>((*rewritten)->size()));
            const std::string want = framemd5(in_path);
            // One line for each of the 8 frames. Without this check, two failed decodes with empty
            // output would count as equal.
            EXPECT_EQ(std::count(want.begin(), want.end(), '\n'), 8);
            EXPECT_EQ(framemd5(out_path), want) << profile << " " << variant;
            // The result says what it should and rewriting again changes nothing.
            const auto again = normalize(**rewritten);
            ASSERT_TRUE(again.has_value());
            EXPECT_FALSE(again->has_value());
        }
        // x264's own SPS already says so.
        const auto as_made = normalize(original);
        ASSERT_TRUE(as_made.has_value());
        EXPECT_FALSE(as_made->has_value()) << profile;
    }
}

}  // namespace
}  // namespace voice::video_sps
