/*
 * Turns the Opus packets of several speakers into one mixed mono frame per call. announce() ties
 * an SSRC to a user and gives it a decoder, push() queues packets by sequence number, and
 * pop_with_volumes() has fill() decode and add up what each speaker has. The expected sequence
 * number links the two sides: push() judges packets against it and fill() advances it, concealing
 * gaps and trimming a backlog that lasts. Nothing here locks, so calls on one Mixer must not
 * overlap.
 */
#include "voice/mixer/mixer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <opus/opus.h>

#include "voice/health/counters.hpp"

namespace voice::mixer {

namespace {

// A new or restarted speaker sits out up to this many fill() calls while packets gather.
constexpr uint8_t kPrebufferFrames = 2;
// This many missing packets in a row are concealed; the next miss resets the speaker or jumps
// ahead.
constexpr uint8_t kMaxMisses = 3;
// Bounds the work of one fill() call, also when decoding keeps failing and yields no samples.
constexpr int kMaxDecodeSteps = 8;
constexpr uint32_t kBacklogSamples = 7680;  // 160 ms
constexpr uint8_t kBacklogStrikes = 25;
// Packets with exactly these bytes are decoded as usual but do not count as voice.
constexpr std::array<uint8_t, 3> kSilenceFrame{0xF8, 0xFF, 0xFE};

// Percentages above 200 are capped, so 250 gives 2.0. A user without an entry plays at 1.0.
float volume_of(const VolumeTable& volumes, uint64_t user) {
    for (const auto& entry : volumes)
        if (entry.user == user) return static_cast<float>(std::min<uint16_t>(entry.percent, 200)) / 100.0f;
    return 1.0f;
}

// Unsigned wrap-around keeps this right across the end of the range: from 65534 to 1 is 3.
uint16_t forward_distance(uint16_t from, uint16_t to) { return static_cast<uint16_t>(to - from); }

}  // namespace

// Reads a packet's length in 48000 Hz samples from its header without decoding it. A first byte of
// 0x78 has configuration 15, so 960 samples per frame, and frame code 0, so one frame: 960 in all.
// An empty payload counts as 960.
uint32_t packet_samples(std::span<const uint8_t> payload) {
    if (payload.empty()) return 960;
    const uint8_t toc = payload[0];
    const unsigned config = toc >> 3;
    uint32_t frame = 0;
    if (config < 12) {
        static constexpr uint32_t silk[4] = {480, 960, 1920, 2880};
        frame = silk[config % 4];
    } else if (config < 16) {
        frame = (config % 2 == 0) ? 480 : 960;
    } else {
        static constexpr uint32_t celt[4] = {120, 240, 480, 960};
        frame = celt[config % 4];
    }
    uint32_t count = 1;
    switch (toc & 0x3) {
        case 0: count = 1; break;
        case 1:
        case 2: count = 2; break;
        default:
            // Frame code 3 keeps the number of frames in the low six bits of the second byte. A
            // missing byte or a zero counts as one frame.
            count = payload.size() < 2 ? 1 : (payload[1] & 0x3F);
            if (count < 2) count = 1;
    }
    return std::min<uint32_t>(frame * count, 5760);
}

void DecoderFree::operator()(OpusDecoder* decoder) const { opus_decoder_destroy(decoder); }

// Forgets the queue but keeps the decoder and samples already decoded. With expected unset, the
// next push() starts a new sequence and prebuffers again.
void Speaker::reset_jitter() {
    packets.clear();
    expected.reset();
    prebuffer = 0;
    misses = 0;
    backlog_strikes = 0;
}

// Repeating a known pair succeeds and changes nothing; an SSRC held by another user is refused.
std::expected<void, std::string_view> Mixer::announce(uint64_t user, uint32_t ssrc) {
    for (const auto& speaker : speakers_) {
        if (speaker.ssrc != ssrc) continue;
        if (speaker.user != user) return std::unexpected("Voice SSRC belongs to another participant");
        return {};
    }
    // A user has one speaker at a time, so a new SSRC replaces the old one. Doing this before the
    // limit check lets a user change SSRC while all places are taken.
    remove_user(user);
    if (speakers_.size() >= kMaxSpeakers) return std::unexpected("Voice decoder budget exceeded");
    int error = 0;
    OpusDecoder* decoder = opus_decoder_create(48000, 1, &error);
    if (!decoder || error != OPUS_OK) {
        if (decoder) opus_decoder_destroy(decoder);
        return std::unexpected("Opus decoder initialization failed");
    }
    Speaker speaker;
    speaker.decoder.reset(decoder);
    speaker.decoded = std::make_unique<float[]>(kDecodeBuffer);
    speaker.user = user;
    speaker.ssrc = ssrc;
    speaker.packets.reserve(kMaxQueued);
    speakers_.push_back(std::move(speaker));
    return {};
}

void Mixer::remove_user(uint64_t user) {
    std::erase_if(speakers_, [user](const Speaker& speaker) { return speaker.user == user; });
}

void Mixer::push(uint32_t ssrc, uint16_t sequence, std::vector<uint8_t> payload) {
    auto it = std::ranges::find(speakers_, ssrc, &Speaker::ssrc);
    if (it == speakers_.end() || payload.size() > kMaxOpusPacket) return;
    Speaker& speaker = *it;
    if (!speaker.expected) {
        speaker.expected = sequence;
        speaker.prebuffer = kPrebufferFrames;
    }
    // The signed difference handles wrap-around: expecting 65535, packet 2 is 3 ahead; expecting
    // 10, packet 8 is -2, too late, and is dropped.
    const auto d = static_cast<int16_t>(static_cast<uint16_t>(sequence - *speaker.expected));
    if (d < 0) return;
    if (d <= 31) {
        if (speaker.packets.size() >= kMaxQueued) return;
    } else {
        // A jump of 32 or more is taken as a new sequence: expecting 100, packet 140 discards the
        // queue and playback restarts at 140. Only a jump that discards packets is counted.
        if (!speaker.packets.empty()) {
            health::bump(health::JITTER_RESETS);
            speaker.packets.clear();
        }
        speaker.expected = sequence;
        speaker.prebuffer = kPrebufferFrames;
        speaker.misses = 0;
    }
    if (std::ranges::any_of(speaker.packets, [&](const auto& p) { return p.sequence == sequence; })) return;
    // The queue stays in order of arrival; fill() searches it by sequence number.
    speaker.packets.push_back({sequence, std::move(payload)});
}

// No packet means a lost one, which is concealed and counted; an empty packet is concealed without
// being counted. On failure the old read position stays, so no samples are added.
bool Mixer::decode(Speaker& speaker, std::optional<Speaker::Packet> packet, bool& voice) {
    int result;
    if (packet && !packet->payload.empty()) {
        const int frame_size = static_cast<int>(kDecodeBuffer / speaker.channels);
        result = opus_decode_float(speaker.decoder.get(), packet->payload.data(),
                                   static_cast<opus_int32>(packet->payload.size()), speaker.decoded.get(), frame_size, 0);
    } else {
        if (!packet) health::bump(health::PACKETS_CONCEALED);
        // Concealment should last as long as the lost packet, so the last packet's duration is
        // used, kept within 120 to 5760 samples.
        opus_int32 last = 0;
        int frame_size = 960;
        if (opus_decoder_ctl(speaker.decoder.get(), OPUS_GET_LAST_PACKET_DURATION(&last)) == OPUS_OK)
            frame_size = std::clamp<int>(last, 120, 5760);
        frame_size /= speaker.channels;
        result = opus_decode_float(speaker.decoder.get(), nullptr, 0, speaker.decoded.get(), frame_size, 0);
    }
    if (result < 0) return false;
    // Overwrites the buffer, so fill() calls this only when all earlier samples have been used.
    speaker.read_pos = 0;
    speaker.decoded_len = static_cast<size_t>(result) * speaker.channels;
    if (packet && !packet->payload.empty() && !std::ranges::equal(packet->payload, kSilenceFrame)) {
        voice = true;
        speaker.speaking = true;
    }
    return true;
}

// Adds one speaker's samples onto the shared frame. Samples left over from a long packet wait in
// the decoder buffer for the next call. The result is true even if only part of the frame was
// filled; the rest gets nothing from this speaker.
bool Mixer::fill(Speaker& speaker, float volume, audio::Frame& out, bool& voice) {
    size_t filled = 0;
    int steps = 0;
    bool produced = false;
    while (filled < audio::kFrameSamples) {
        if (speaker.read_pos < speaker.decoded_len) {
            const size_t n = std::min(speaker.decoded_len - speaker.read_pos, audio::kFrameSamples - filled);
            const float* source = speaker.decoded.get() + speaker.read_pos;
            // NaN and infinite samples are skipped, as one of them would spoil the mix for all
            // speakers.
            for (size_t i = 0; i < n; ++i)
                if (std::isfinite(source[i])) out[filled + i] += volume * source[i];
            speaker.read_pos += n;
            filled += n;
            produced = true;
            continue;
        }
        if (steps >= kMaxDecodeSteps) break;
        if (speaker.prebuffer > 0) {
            // Eight queued packets end the wait early, since there is then enough to play.
            if (speaker.packets.size() < 8) {
                --speaker.prebuffer;
                break;
            }
            speaker.prebuffer = 0;
        }
        if (!speaker.expected) break;
        const uint16_t k = *speaker.expected;
        // Advanced before the search, so a lost packet uses up its number too.
        speaker.expected = static_cast<uint16_t>(k + 1);
        ++steps;
        if (speaker.packets.empty()) {
            // With nothing queued, three packets are concealed and the fourth miss resets the
            // speaker, which stays silent until the next push().
            if (++speaker.misses > kMaxMisses) {
                speaker.reset_jitter();
                break;
            }
            decode(speaker, std::nullopt, voice);
            continue;
        }
        auto found = std::ranges::find(speaker.packets, k, &Speaker::Packet::sequence);
        std::optional<Speaker::Packet> taken;
        if (found != speaker.packets.end()) {
            speaker.misses = 0;
            taken = std::move(*found);
            *found = std::move(speaker.packets.back());
            speaker.packets.pop_back();
            uint32_t backlog = 0;
            for (const auto& p : speaker.packets) backlog += packet_samples(p.payload);
            // Measured after the current packet is taken: eight waiting packets of 960 samples
            // make exactly 7680 and pass, a ninth does not.
            if (backlog > kBacklogSamples) {
                // Only a backlog seen on 25 found packets without a lower reading between them is
                // trimmed, so a short burst is left alone. With k = 40, packet 41 is discarded and
                // 42 is expected next. If 41 is not queued, nothing is skipped and the count
                // starts again.
                if (++speaker.backlog_strikes >= kBacklogStrikes) {
                    speaker.backlog_strikes = 0;
                    const uint16_t next = static_cast<uint16_t>(k + 1);
                    auto skip = std::ranges::find(speaker.packets, next, &Speaker::Packet::sequence);
                    if (skip != speaker.packets.end()) {
                        *skip = std::move(speaker.packets.back());
                        speaker.packets.pop_back();
                        speaker.expected = static_cast<uint16_t>(k + 2);
                        health::bump(health::LATE_PACKETS_TRIMMED);
                    }
                }
            } else {
                speaker.backlog_strikes = 0;
            }
        } else if (++speaker.misses <= kMaxMisses) {
            decode(speaker, std::nullopt, voice);
            continue;
        } else {
            // The gap is too long to conceal, so playback jumps to the closest packet ahead.
            // Waiting for 50 with 60 and 55 queued, 50 to 52 are concealed; at 53 packet 55 is
            // taken and 56 is expected next.
            auto nearest = speaker.packets.begin();
            for (auto it = speaker.packets.begin(); it != speaker.packets.end(); ++it)
                if (forward_distance(k, it->sequence) < forward_distance(k, nearest->sequence)) nearest = it;
            speaker.expected = static_cast<uint16_t>(nearest->sequence + 1);
            speaker.misses = 0;
            taken = std::move(*nearest);
            *nearest = std::move(speaker.packets.back());
            speaker.packets.pop_back();
        }
        decode(speaker, std::move(taken), voice);
    }
    return produced;
}

Mixer::Popped Mixer::pop_with_volumes(const VolumeTable& volumes) {
    Popped result;
    audio::Frame out{};
    bool produced = false;
    for (auto& speaker : speakers_) {
        speaker.speaking = false;
        // The |= matters: a short-circuiting || would skip fill() for the speakers after the first
        // one that produced sound.
        produced |= fill(speaker, volume_of(volumes, speaker.user), out, result.voice);
    }
    if (!produced) return result;
    // Clamped only after all speakers are added, so loud voices can still cancel each other out
    // within the sum.
    for (float& sample : out) sample = std::clamp(sample, -1.0f, 1.0f);
    result.frame = out;
    return result;
}

// Drops queued and decoded audio but keeps the speakers, their decoders and their SSRCs, so
// packets can follow without a new announce().
void Mixer::clear() {
    for (auto& speaker : speakers_) {
        speaker.reset_jitter();
        std::fill_n(speaker.decoded.get(), kDecodeBuffer, 0.0f);
        speaker.read_pos = speaker.decoded_len = 0;
        speaker.speaking = false;
    }
}

}  // namespace voice::mixer
