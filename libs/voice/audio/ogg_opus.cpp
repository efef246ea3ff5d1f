/*
 * Turns an Ogg Opus file held in memory into interleaved float samples at 48 kHz. read_packets
 * rebuilds the packets of one stream from its pages; decode_ogg_opus checks the two header
 * packets, decodes the rest in order, then applies the header's pre-skip and gain. A broken page
 * ends reading but keeps the packets found so far, while a bad header or an undecodable packet
 * rejects the whole sound.
 */
#include "voice/audio/ogg_opus.hpp"

#include <opus.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace voice::ogg_opus {
namespace {

constexpr size_t kPageHeader = 27;
// The longest Opus packet lasts 120 ms, which is 5760 samples per channel at 48 kHz.
constexpr size_t kMaxPacketSamples = 5760;
constexpr size_t kMaxSamplesPerChannel = 1'440'000;

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool starts_with(const std::vector<uint8_t>& packet, const char* magic, size_t length) {
    return packet.size() >= length && std::memcmp(packet.data(), magic, length) == 0;
}

struct DecoderDeleter {
    void operator()(OpusDecoder* d) const { opus_decoder_destroy(d); }
};

}  // namespace

std::vector<std::vector<uint8_t>> read_packets(std::span<const uint8_t> bytes) {
    std::vector<std::vector<uint8_t>> packets;
    std::vector<uint8_t> open;
    std::optional<uint32_t> serial;
    size_t offset = 0;
    // offset never passes the end, so the subtraction cannot wrap.
    while (bytes.size() - offset >= kPageHeader) {
        const uint8_t* page = bytes.data() + offset;
        if (std::memcmp(page, "OggS", 4) != 0) break;
        size_t segments = page[26];
        if (bytes.size() - offset - kPageHeader < segments) break;
        const uint8_t* lacing = page + kPageHeader;
        size_t data = offset + kPageHeader + segments;
        uint32_t page_serial = le32(page + 14);
        if (!serial) serial = page_serial;
        // Pages of other streams are stepped over whole; the first page decides which stream is
        // read.
        if (page_serial != *serial) {
            size_t length = 0;
            for (size_t i = 0; i < segments; ++i) length += lacing[i];
            offset = data + std::min(length, bytes.size() - data);
            continue;
        }
        for (size_t i = 0; i < segments; ++i) {
            size_t take = std::min<size_t>(lacing[i], bytes.size() - data);
            open.insert(open.end(), bytes.begin() + data, bytes.begin() + data + take);
            data += take;
            // A segment under 255 bytes ends a packet: 600 bytes arrive as 255, 255, 90, and 510
            // as 255, 255, 0. Otherwise open carries over, even into the next page; a packet still
            // unfinished at the end is dropped.
            if (lacing[i] < 255) {
                packets.push_back(std::move(open));
                open.clear();
            }
        }
        offset = data;
    }
    return packets;
}

std::optional<Sound> decode_ogg_opus(std::span<const uint8_t> bytes) {
    if (bytes.size() < kPageHeader) return std::nullopt;
    auto packets = read_packets(bytes);
    if (packets.size() < 2 || packets[0].size() < 19 || !starts_with(packets[0], "OpusHead", 8) ||
        !starts_with(packets[1], "OpusTags", 8))
        return std::nullopt;
    const uint8_t* head = packets[0].data();
    int channels = head[9];
    if (channels != 1 && channels != 2) return std::nullopt;
    uint16_t pre_skip = le16(head + 10);
    auto gain_q8 = static_cast<int16_t>(le16(head + 16));

    int error = 0;
    std::unique_ptr<OpusDecoder, DecoderDeleter> decoder(opus_decoder_create(48000, channels, &error));
    if (!decoder || error != OPUS_OK) return std::nullopt;
    Sound sound{static_cast<uint16_t>(channels), {}};
    std::vector<float> buffer(kMaxPacketSamples * channels);
    size_t per_channel = 0;
    // Long audio is cut, not rejected. The limit is tested before each packet, so 960-sample
    // packets stop at 1,440,960 samples per channel.
    for (size_t i = 2; i < packets.size() && per_channel <= kMaxSamplesPerChannel; ++i) {
        const auto& packet = packets[i];
        // Opus treats an empty packet as a lost one and would make up audio for it.
        if (packet.empty()) continue;
        int n = opus_decode_float(decoder.get(), packet.data(), static_cast<opus_int32>(packet.size()), buffer.data(),
                                  static_cast<int>(kMaxPacketSamples), 0);
        if (n < 0) return std::nullopt;
        sound.samples.insert(sound.samples.end(), buffer.begin(), buffer.begin() + n * channels);
        per_channel += static_cast<size_t>(n);
    }
    // A pre-skip of 312 in stereo removes 624 values; a sound shorter than that ends up empty.
    size_t skip = std::min(sound.samples.size(), static_cast<size_t>(pre_skip) * channels);
    sound.samples.erase(sound.samples.begin(), sound.samples.begin() + static_cast<std::ptrdiff_t>(skip));
    if (gain_q8 != 0) {
        // The gain counts in 1/256 dB: -1536 means -6 dB, a factor of about 0.5.
        float factor = static_cast<float>(std::pow(10.0, gain_q8 / 256.0 / 20.0));
        for (float& s : sound.samples) s *= factor;
    }
    return sound;
}

}  // namespace voice::ogg_opus
