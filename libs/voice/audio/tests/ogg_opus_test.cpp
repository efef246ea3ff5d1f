/*
 * Compares decode_ogg_opus and read_packets with libopusfile on encoder-made fixtures and with
 * exact packets from pages built by hand. Fixtures are loaded whole into memory, so a test can
 * patch single header bytes before decoding. Hand-built pages reach cases such as a second stream
 * in between, a packet spread over two pages and a final packet that is cut short.
 */
#include <gtest/gtest.h>

#include <opusfile.h>

#include <fstream>
#include <iterator>

#include "voice/audio/ogg_opus.hpp"

namespace voice::ogg_opus {
namespace {

std::vector<uint8_t> fixture(const char* name) {
    std::ifstream in(std::string(KESTRAVA_AUDIO_TEST_DATA) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// libopusfile's decoding of the same bytes (pre-skip and gain applied; end trimmed).
std::vector<float> reference(const std::vector<uint8_t>& bytes, int& channels) {
    int error = 0;
    OggOpusFile* file = op_open_memory(bytes.data(), bytes.size(), &error);
    EXPECT_TRUE(file) << error;
    std::vector<float> out;
    if (!file) return out;
    channels = op_channel_count(file, -1);
    // Room for the longest Opus packet, 120 ms or 5760 samples at 48 kHz, in two channels.
    // op_read_float returns samples per channel, hence n * channels below; a negative result is an
    // error and ends the loop just as the end of the data does.
    std::vector<float> buffer(5760 * 2);
    for (int n; (n = op_read_float(file, buffer.data(), static_cast<int>(buffer.size()), nullptr)) > 0;)
        out.insert(out.end(), buffer.begin(), buffer.begin() + n * channels);
    op_free(file);
    return out;
}

// A page of the given serial holding the given lacing values and data.
std::vector<uint8_t> page(uint32_t serial, std::vector<uint8_t> lacing, std::vector<uint8_t> data) {
    // The flags, granule position, sequence number and checksum stay zero, so these tests need a
    // reader that does not depend on them. The serial goes little-endian into bytes 14 to 17 and
    // the lacing count into byte 26. Nothing matches data to lacing, which lets a test claim more
    // bytes than it supplies.
    std::vector<uint8_t> p = {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) p.push_back(static_cast<uint8_t>(serial >> (8 * i)));
    p.resize(26, 0);
    p.push_back(static_cast<uint8_t>(lacing.size()));
    p.insert(p.end(), lacing.begin(), lacing.end());
    p.insert(p.end(), data.begin(), data.end());
    return p;
}

TEST(OggOpus, MatchesLibopusfileOnEncoderFixtures) {
    for (const char* name : {"mono_1s.opus", "stereo.opus"}) {
        auto bytes = fixture(name);
        auto ours = decode_ogg_opus(bytes);
        ASSERT_TRUE(ours) << name;
        int channels = 0;
        auto theirs = reference(bytes, channels);
        EXPECT_EQ(ours->channels, channels) << name;
        // Ours keeps the encoder's end padding; the reference trims it.
        ASSERT_GE(ours->samples.size(), theirs.size()) << name;
        EXPECT_LT(ours->samples.size() - theirs.size(), 960u * channels) << name;
        for (size_t i = 0; i < theirs.size(); ++i) ASSERT_NEAR(ours->samples[i], theirs[i], 1e-6) << name << " " << i;
    }
}

TEST(OggOpus, PreSkipIsRemovedAndGainScales) {
    auto bytes = fixture("mono_1s.opus");
    auto packets = read_packets(bytes);
    ASSERT_GE(packets.size(), 3u);
    // Pre-skip is stored little-endian: 0x38 | 0x01 << 8 is 312.
    EXPECT_EQ(packets[0][10] | packets[0][11] << 8, 312);
    auto plain = decode_ogg_opus(bytes);
    ASSERT_TRUE(plain);

    // The gain field sits 16 bytes into the first packet, which starts right after the first page's header.
    size_t head = 27 + bytes[26];
    struct Case {
        int16_t gain;
        float factor;
    };
    // The gain is a signed count of 1/256 dB: 256 is +1 dB, 10^(1/20) = 1.122, and -512 is -2 dB,
    // 10^(-2/20) = 0.794.
    for (Case c : {Case{256, 1.1220185f}, Case{-512, 0.7943282f}}) {
        auto gained = bytes;
        gained[head + 16] = static_cast<uint8_t>(c.gain);
        gained[head + 17] = static_cast<uint8_t>(static_cast<uint16_t>(c.gain) >> 8);
        auto scaled = decode_ogg_opus(gained);
        ASSERT_TRUE(scaled);
        ASSERT_EQ(scaled->samples.size(), plain->samples.size());
        for (size_t i = 0; i < plain->samples.size(); i += 97)
            ASSERT_NEAR(scaled->samples[i], plain->samples[i] * c.factor, 1e-6);
    }
}

TEST(OggOpus, FortySecondsGiveThirtyPlusAtMostOnePacket) {
    auto sound = decode_ogg_opus(fixture("mono_40s.opus"));
    ASSERT_TRUE(sound);
    // Adds back the 312 pre-skip samples, since the bounds below count them too: 30 s of mono is
    // 1,440,000 samples, and the packet that crosses this mark may add up to 5760.
    size_t decoded = sound->samples.size() + 312;
    EXPECT_GT(decoded, 1'440'000u);
    EXPECT_LE(decoded, 1'440'000u + 5760u);
}

TEST(OggOpus, RefusesWhatIsNotMonoOrStereoOpus) {
    EXPECT_FALSE(decode_ogg_opus(fixture("six_channels.opus")));
    // One byte short of the 27-byte fixed part of a page header.
    std::vector<uint8_t> tiny(26, 0);
    EXPECT_FALSE(decode_ogg_opus(tiny));
    auto bytes = fixture("mono_1s.opus");
    bytes[27 + bytes[26]] = 'X';  // "XpusHead"
    EXPECT_FALSE(decode_ogg_opus(bytes));
}

TEST(OggOpus, PageReaderJoinsFollowsOneStreamAndCutsAtTheEnd) {
    std::vector<uint8_t> head = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 1, 0x38, 1, 0x80, 0xBB, 0, 0, 0, 0, 0};
    std::vector<uint8_t> tags = {'O', 'p', 'u', 's', 'T', 'a', 'g', 's'};
    std::vector<uint8_t> file;
    auto add = [&](std::vector<uint8_t> p) { file.insert(file.end(), p.begin(), p.end()); };
    add(page(7, {19}, head));
    add(page(9, {3}, {1, 2, 3}));  // another stream: skipped
    std::vector<uint8_t> first_half(255, 0xAA);
    // Lacing 8 ends the tags packet; 255 means the packet goes on, so it stays open until the next
    // page of serial 7, whose lacing 2 closes it at 255 + 2 = 257 bytes.
    add(page(7, {8, 255}, [&] {
        auto d = tags;
        d.insert(d.end(), first_half.begin(), first_half.end());
        return d;
    }()));
    add(page(7, {2}, {0xBB, 0xCC}));  // continues the open packet
    add(page(7, {200}, {1, 2, 3}));   // claims 200 bytes, 3 remain
    auto packets = read_packets(file);
    ASSERT_EQ(packets.size(), 4u);
    EXPECT_EQ(packets[1], tags);
    EXPECT_EQ(packets[2].size(), 257u);
    EXPECT_EQ(packets[2].back(), 0xCC);
    EXPECT_EQ(packets[3], (std::vector<uint8_t>{1, 2, 3}));

    // Only the two headers: an empty sound with its channel count.
    std::vector<uint8_t> headers_only;
    auto h = page(7, {19}, head);
    auto t = page(7, {8}, tags);
    headers_only.insert(headers_only.end(), h.begin(), h.end());
    headers_only.insert(headers_only.end(), t.begin(), t.end());
    auto sound = decode_ogg_opus(headers_only);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->channels, 1);
    EXPECT_TRUE(sound->samples.empty());
}

}  // namespace
}  // namespace voice::ogg_opus
