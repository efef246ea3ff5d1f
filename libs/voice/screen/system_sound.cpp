#include "voice/screen/system_sound.hpp"

#include <algorithm>
#include <cmath>

#include "voice/media_libs/media_libs.hpp"

namespace voice::screen {

// ---- the mix ----

void SoundMix::add(uint32_t stream, std::span<const float> values) {
    size_t& at = written_[stream];
    if (pending_.size() < at + values.size()) pending_.resize(at + values.size(), 0.0f);
    for (size_t i = 0; i < values.size(); ++i) {
        const float value = std::isfinite(values[i]) ? values[i] : 0.0f;
        pending_[at + i] = std::clamp(pending_[at + i] + value, -1.0f, 1.0f);
    }
    at += values.size();
    size_t lowest = SIZE_MAX, furthest = 0;
    for (const auto& [id, end] : written_) {
        lowest = std::min(lowest, end);
        furthest = std::max(furthest, end);
    }
    const size_t lagging = furthest > kSoundMixLag ? furthest - kSoundMixLag : 0;
    emit(std::max(lowest, lagging) & ~size_t(1));  // whole stereo pairs
}

void SoundMix::remove(uint32_t stream) { written_.erase(stream); }

void SoundMix::emit(size_t until) {
    until = std::min(until, pending_.size());
    if (until == 0) return;
    for (size_t from = 0; from < until; from += kSoundChunkValues) {
        const size_t end = std::min(until, from + kSoundChunkValues);
        sink_(std::vector<float>(pending_.begin() + std::ptrdiff_t(from), pending_.begin() + std::ptrdiff_t(end)));
    }
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(until));
    for (auto& [id, end] : written_) end = end > until ? end - until : 0;
}

SoundSink worker_sound(std::shared_ptr<Worker> worker) {
    return [worker = std::move(worker)](std::vector<float> values) {
        // Sound is handed on only while the stream sends: a paused stream queues nothing old.
        if (!worker->send.load()) return;
        worker->audio.try_send({std::move(values), worker->audio_generation.load()});
    };
}

// ---- the recording ----

struct SystemSound::State final : media_libs::SoundStreams {
    explicit State(SoundSink sink) : mix(std::move(sink)) {}
    void add(uint32_t stream, std::span<const float> values) override { mix.add(stream, values); }
    void remove(uint32_t stream) override { mix.remove(stream); }

    SoundMix mix;
    std::unique_ptr<media_libs::SoundRecording> recording;  // after the mix: stops before it goes
};

std::expected<std::unique_ptr<SystemSound>, std::string> SystemSound::start(SoundSink sink) {
    const auto& libs = media_libs::seam.module();
    if (!libs) return std::unexpected(kSystemSoundUnavailable);
    auto state = std::make_unique<State>(std::move(sink));
    state->recording = (*libs)->record_system_sound(*state, kSystemSoundStartLimit);
    if (!state->recording) return std::unexpected(kSystemSoundUnavailable);
    return std::unique_ptr<SystemSound>(new SystemSound(std::move(state)));
}

SystemSound::SystemSound(std::unique_ptr<State> state) : state_(std::move(state)) {}

SystemSound::~SystemSound() = default;

}  // namespace voice::screen
