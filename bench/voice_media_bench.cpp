// The call's per-tick hot paths. Budgets, as ratios timed side by side in the
// same iterations: sealing and packetising one 20 ms Opus packet at most 1.5
// times libsodium's AEAD alone; mixing 8 speakers at most 1.15 times
// opus_decode_float of the same packets.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <opus/opus.h>
#include <sodium.h>

#include "voice/mixer/mixer.hpp"
#include "voice/transport/encryption.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// With an even count this is the upper middle value: of 4 samples, the third. The list must not be
// empty.
double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// 20 ms Opus packets of speech-like audio at 64 kbit/s.
std::vector<std::vector<uint8_t>> opus_packets(size_t count, int channels) {
    int error = 0;
    OpusEncoder* encoder = opus_encoder_create(48000, channels, OPUS_APPLICATION_AUDIO, &error);
    opus_encoder_ctl(encoder, OPUS_SET_BITRATE(64000));
    std::vector<std::vector<uint8_t>> packets;
    // 20 ms at 48 kHz is 960 samples a channel, interleaved: sample 5 of the second of two
    // channels is at index 11.
    std::vector<float> pcm(960 * static_cast<size_t>(channels));
    for (size_t p = 0; p < count; ++p) {
        for (size_t i = 0; i < 960; ++i) {
            // Time runs on across packets, packet 1 starting at 0.02 s, so the tone has no jump at
            // a packet's edge. The encoder is kept too, since Opus carries state from one packet
            // to the next.
            const double t = static_cast<double>(p * 960 + i) / 48000.0;
            const float s = static_cast<float>(0.3 * std::sin(2 * M_PI * 220 * t) + 0.1 * std::sin(2 * M_PI * 1330 * t));
            for (int c = 0; c < channels; ++c) pcm[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = s;
        }
        std::vector<uint8_t> out(1275);
        const int n = opus_encode_float(encoder, pcm.data(), 960, out.data(), static_cast<opus_int32>(out.size()));
        out.resize(static_cast<size_t>(n));
        packets.push_back(std::move(out));
    }
    opus_encoder_destroy(encoder);
    return packets;
}

void BM_SealAndPacketiseAgainstAead(benchmark::State& state) {
    const auto packet = opus_packets(1, 2).front();
    std::array<uint8_t, 32> key{};
    voice::crypto::Encryption encryption(key);
    // Room for the ciphertext and the 16-byte tag that the AEAD appends.
    std::vector<uint8_t> out(packet.size() + 64);
    std::array<uint8_t, 24> nonce{};
    std::array<uint8_t, 12> header{0x80, 0x78};
    std::vector<double> ratios;
    uint16_t sequence = 0;
    constexpr int kRounds = 200;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < kRounds; ++i) {
            // Bytes 2 and 3 of an RTP header are the sequence number, high byte first: 258 becomes
            // 1, 2. It wraps to 0 after 65535.
            header[2] = static_cast<uint8_t>(sequence >> 8);
            header[3] = static_cast<uint8_t>(sequence++);
            auto sealed = encryption.seal(header, packet);
            benchmark::DoNotOptimize(sealed);
        }
        const double ours = std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        for (int i = 0; i < kRounds; ++i) {
            unsigned long long written = 0;
            nonce[0] = static_cast<uint8_t>(i);
            crypto_aead_xchacha20poly1305_ietf_encrypt(out.data(), &written, packet.data(), packet.size(), header.data(),
                                                       header.size(), nullptr, nonce.data(), key.data());
            benchmark::DoNotOptimize(out.data());
        }
        const double reference = std::chrono::duration<double>(Clock::now() - start).count();
        ratios.push_back(ours / reference);
    }
    state.counters["ours_to_aead"] = median(ratios);
    state.counters["budget"] = 1.5;
    state.SetLabel("seal + packetise of a " + std::to_string(packet.size()) + " B packet vs the AEAD alone; budget <= 1.5");
}

void BM_MixEightSpeakersAgainstDecode(benchmark::State& state) {
    constexpr size_t kSpeakers = 8;
    // Divides 65536, so the packets keep their order when the 16-bit sequence wraps: 65535 picks
    // packet 255 and 0 picks packet 0.
    constexpr size_t kPackets = 256;
    const auto packets = opus_packets(kPackets, 1);
    voice::mixer::Mixer mixer;
    // Speakers 1 to 8 are announced with 100 to 107; the pushes below must use the same numbers.
    for (uint32_t s = 0; s < kSpeakers; ++s) (void)mixer.announce(s + 1, 100 + s);
    std::vector<OpusDecoder*> decoders;
    // One decoder per speaker, since an Opus decoder carries state from packet to packet.
    for (size_t s = 0; s < kSpeakers; ++s) {
        int error = 0;
        decoders.push_back(opus_decoder_create(48000, 1, &error));
    }
    // 5760 samples are 120 ms, the longest Opus packet; these decode to 960.
    std::vector<float> pcm(5760);
    const voice::mixer::VolumeTable volumes{};
    std::vector<double> ratios;
    uint16_t sequence = 0;
    // Fill the jitter queues past their pre-buffer so every tick decodes one packet per speaker.
    for (int i = 0; i < 3; ++i, ++sequence) {
        for (uint32_t s = 0; s < kSpeakers; ++s) mixer.push(100 + s, sequence, packets[sequence % kPackets]);
        (void)mixer.pop_with_volumes(volumes);
    }
    constexpr int kTicks = 20;
    for (auto _ : state) {
        auto start = Clock::now();
        // The sequence goes on from the warm-up and from iteration to iteration; starting over
        // would show the mixer numbers it has already had.
        for (int t = 0; t < kTicks; ++t, ++sequence) {
            for (uint32_t s = 0; s < kSpeakers; ++s) mixer.push(100 + s, sequence, packets[sequence % kPackets]);
            auto popped = mixer.pop_with_volumes(volumes);
            benchmark::DoNotOptimize(popped);
        }
        const double ours = std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        for (int t = 0; t < kTicks; ++t) {
            // Steps back over the packets just pushed: after the first iteration sequence is 23,
            // so t = 0 takes packet 3. It also holds past the wrap: at sequence 10 the index
            // starts at -10, which as size_t modulo 256 is 246, the packet of sequence 65526.
            const auto& packet = packets[static_cast<size_t>(sequence - kTicks + t) % kPackets];
            // Speakers overwrite the same buffer: the reference decodes but does not mix.
            for (size_t s = 0; s < kSpeakers; ++s) {
                const int decoded = opus_decode_float(decoders[s], packet.data(), static_cast<opus_int32>(packet.size()),
                                                      pcm.data(), 5760, 0);
                benchmark::DoNotOptimize(decoded);
                benchmark::DoNotOptimize(pcm.data());
            }
        }
        const double reference = std::chrono::duration<double>(Clock::now() - start).count();
        ratios.push_back(ours / reference);
    }
    for (auto* decoder : decoders) opus_decoder_destroy(decoder);
    state.counters["ours_to_decode"] = median(ratios);
    state.counters["budget"] = 1.15;
    state.SetLabel("8 speakers, one 20 ms packet each per tick, vs opus_decode_float alone; budget <= 1.15");
}

// No fixed iteration count, so the library chooses how many ratios each median is taken from. The
// budget counters are shown beside the result, and nothing here fails when it is exceeded.
BENCHMARK(BM_SealAndPacketiseAgainstAead);
BENCHMARK(BM_MixEightSpeakersAgainstDecode);

}  // namespace
