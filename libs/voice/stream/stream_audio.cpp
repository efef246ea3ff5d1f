/*
 * Carries shared sound in both directions. For sending, StreamAudio gathers chunks from a queue
 * into a bounded buffer and cuts fixed-size frames from it, which Soundshare encodes, seals and
 * puts behind a packet header, one step at a time. For receiving, WatchedSound feeds packets into
 * a buffer and takes timed frames out on each tick, with both sides sharing one sync state. Either
 * direction starts afresh after too long a gap between calls.
 */
#include "voice/stream/stream_audio.hpp"

#include <algorithm>
#include <cmath>

#include <opus/opus.h>

namespace voice::stream {

namespace {

// A chunk is taken whole or not at all: one from another generation, an empty, oversized or
// odd-length one, or one with a single non-finite value is dropped.
bool usable(const screen::AudioChunk& chunk, uint64_t generation) {
    const size_t count = chunk.samples.size();
    if (chunk.generation != generation || count == 0 || count > kSoundshareBufferValues || count % 2 != 0) return false;
    return std::ranges::all_of(chunk.samples, [](float value) { return std::isfinite(value); });
}

}  // namespace

// Clearing the announced flag makes the next frame sent count as the start of a new spurt.
void StreamAudio::reset() {
    samples_.clear();
    announced_ = false;
}

void StreamAudio::append(const std::vector<float>& values) {
    const size_t total = samples_.size() + values.size();
    if (total > kSoundshareBufferValues) {
        // Drops the oldest values to make room. This relies on values alone fitting the buffer,
        // which usable() has checked; otherwise the erase would run past the end.
        samples_.erase(samples_.begin(), samples_.begin() + std::ptrdiff_t(total - kSoundshareBufferValues));
    }
    for (const float value : values) samples_.push_back(std::clamp(value, -1.0f, 1.0f));
}

std::optional<std::vector<float>> StreamAudio::next(screen::AudioChunks& chunks, uint64_t generation, bool sending,
                                                    Clock::time_point now) {
    // A call earlier than the last one counts as close to it.
    const bool keep = sending && last_ && (now < *last_ || now - *last_ < kSoundshareGap);
    if (!keep) reset();
    last_ = now;
    // Taking the count once bounds the loop even if the producer keeps adding chunks meanwhile.
    const size_t available = std::min(chunks.queued(), chunks.capacity());
    for (size_t i = 0; i < available; ++i) {
        auto chunk = chunks.try_receive();
        if (!chunk) break;
        // Chunks are received even when they are not kept, so stale sound does not wait in the
        // queue for the next start.
        if (keep && usable(*chunk, generation)) append(chunk->samples);
    }
    // A partial frame stays buffered for the next call, and the spurt is not ended by it.
    if (samples_.size() < kSoundshareFrameValues) return std::nullopt;
    std::vector<float> frame(samples_.begin(), samples_.begin() + kSoundshareFrameValues);
    samples_.erase(samples_.begin(), samples_.begin() + kSoundshareFrameValues);
    return frame;
}

std::expected<Soundshare, std::string> Soundshare::create(uint16_t first_sequence) {
    auto encoder = transport::opus_encoder();
    if (!encoder) return std::unexpected(kAudioEncoderFailed);
    if (!transport::set_bitrate(encoder->get(), kSoundshareBitrate)) return std::unexpected(kAudioBitrateFailed);
    return Soundshare(std::move(*encoder), first_sequence);
}

std::expected<std::optional<SoundsharePacket>, std::string> Soundshare::step(screen::Worker& worker, bool sending,
                                                                              uint32_t ssrc, const Seal& seal,
                                                                              StreamAudio::Clock::time_point now) {
    auto frame = audio_.next(worker.audio, worker.audio_generation.load(), sending, now);
    if (!frame) {
        // Time moves on without a packet, but the sequence number does not: after three empty
        // steps the next packet has the following sequence number and a timestamp three frames
        // further on.
        timestamp_ += kSoundshareFrameSamples;
        return std::nullopt;
    }
    SoundsharePacket packet;
    if (!audio_.announced()) {
        // A new spurt must not be encoded with state left from the sound before the break.
        if (opus_encoder_ctl(encoder_.get(), OPUS_RESET_STATE) != OPUS_OK) return std::unexpected(kAudioEncoderResetFailed);
        packet.speaking = true;
        audio_.set_announced();
    }
    std::array<uint8_t, 1275> encoded{};
    const int length = opus_encode_float(encoder_.get(), frame->data(), int(kSoundshareFrameSamples), encoded.data(),
                                         int(encoded.size()));
    if (length < 0) return std::unexpected(kAudioEncodingFailed);
    // Only the encoded bytes are passed to the seal callback; the header is built afterwards and
    // kept apart from the payload.
    auto sealed = seal(std::span(encoded.data(), size_t(length)));
    if (!sealed) return std::unexpected(sealed.error());
    packet.payload = std::move(*sealed);
    // Multi-byte fields go out highest byte first: sequence 0x1234 becomes 0x12, 0x34.
    packet.header = {0x80,
                     kOpusPayloadType,
                     uint8_t(sequence_ >> 8),
                     uint8_t(sequence_),
                     uint8_t(timestamp_ >> 24),
                     uint8_t(timestamp_ >> 16),
                     uint8_t(timestamp_ >> 8),
                     uint8_t(timestamp_),
                     uint8_t(ssrc >> 24),
                     uint8_t(ssrc >> 16),
                     uint8_t(ssrc >> 8),
                     uint8_t(ssrc)};
    ++sequence_;
    timestamp_ += kSoundshareFrameSamples;
    return packet;
}

std::optional<uint64_t> WatchedSound::user_of(uint32_t ssrc) const {
    const auto& sources = audio_.sources();
    const auto found = std::ranges::find(sources, ssrc, &stream_audio_receive::Source::ssrc);
    // An ssrc with no known source gives an empty result, not a default user.
    if (found == sources.end()) return std::nullopt;
    return found->user;
}

void WatchedSound::receive(uint32_t ssrc, uint16_t sequence, uint32_t timestamp, std::vector<uint8_t> payload,
                           Clock::time_point now) {
    audio_.push(ssrc, sequence, timestamp, std::move(payload), sync_, now);
}

std::optional<presentation::PlaybackFrame> WatchedSound::tick(bool media_ready, Clock::time_point now) {
    // After a long pause between ticks the buffered sound is out of date, so playback starts over.
    // A now earlier than the last tick gives a negative difference and does not reset.
    if (last_tick_ && now - *last_tick_ >= kSoundTickGap) reset();
    last_tick_ = now;
    if (!media_ready) {
        // Repeated on each tick until media is ready, so sound received in the meantime is not
        // played late.
        reset();
        return std::nullopt;
    }
    return audio_.pop_timed(sync_, now);
}

}  // namespace voice::stream
