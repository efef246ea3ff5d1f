#include "voice/stream/stream_audio.hpp"

#include <algorithm>
#include <cmath>

namespace voice::stream {

namespace {

bool usable(const screen::AudioChunk& chunk, uint64_t generation) {
    const size_t count = chunk.samples.size();
    if (chunk.generation != generation || count == 0 || count > kSoundshareBufferValues || count % 2 != 0) return false;
    return std::ranges::all_of(chunk.samples, [](float value) { return std::isfinite(value); });
}

}  // namespace

void StreamAudio::reset() {
    samples_.clear();
    announced_ = false;
}

void StreamAudio::append(const std::vector<float>& values) {
    const size_t total = samples_.size() + values.size();
    if (total > kSoundshareBufferValues) {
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
    const size_t available = std::min(chunks.queued(), chunks.capacity());
    for (size_t i = 0; i < available; ++i) {
        auto chunk = chunks.try_receive();
        if (!chunk) break;
        if (keep && usable(*chunk, generation)) append(chunk->samples);
    }
    if (samples_.size() < kSoundshareFrameValues) return std::nullopt;
    std::vector<float> frame(samples_.begin(), samples_.begin() + kSoundshareFrameValues);
    samples_.erase(samples_.begin(), samples_.begin() + kSoundshareFrameValues);
    return frame;
}

}  // namespace voice::stream
