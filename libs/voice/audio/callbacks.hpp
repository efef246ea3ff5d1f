/*
 * Capture turns each group of interleaved samples into floats, mixes it to one value and passes
 * that through the resampler, if there is one, to the frame writer; playback pulls one value at a
 * time from the speaker source and copies it to the channels. Both first compare their stored
 * generation with the gate's and drop what they have buffered when it moved on or the gate is not
 * live.
 */
#pragma once
// The capture and playback callbacks the device layer runs on its real-time
// threads. They allocate nothing and lock nothing.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>

#include "voice/audio/downmix.hpp"
#include "voice/audio/frame_writer.hpp"
#include "voice/audio/gate.hpp"
#include "voice/health/counters.hpp"
#include "voice/audio/resampler.hpp"
#include "voice/audio/sample_format.hpp"
#include "voice/audio/speaker_source.hpp"

namespace voice::audio {

struct CaptureState {
    CaptureState(std::shared_ptr<Gate> gate, size_t channels, uint32_t rate, FrameRingPtr ring)
        : gate(std::move(gate)), channels(std::max<size_t>(channels, 1)), downmix(channels, rate),
          resampler(mic::Resampler::make(rate)), writer(std::move(ring)) {}

    std::shared_ptr<Gate> gate;
    size_t channels;
    uint64_t generation = 0;
    mic::Downmix downmix;
    std::optional<mic::Resampler> resampler;
    FrameWriter writer;

    void restart() {
        if (resampler) resampler->reset();
        writer.clear();
    }
};

struct PlaybackState {
    PlaybackState(std::shared_ptr<Gate> gate, size_t channels, SpeakerSource source)
        : gate(std::move(gate)), channels(std::max<size_t>(channels, 1)), source(std::move(source)) {}

    std::shared_ptr<Gate> gate;
    size_t channels;
    uint64_t generation = 0;
    SpeakerSource source;
};

template <typename T>
void capture_callback(CaptureState& state, std::span<const T> buffer) {
    Gate& gate = *state.gate;
    // Counted before the live check, so the device loop's silence watch still sees a microphone
    // that delivers while capture is not live.
    if (!buffer.empty()) gate.mic_activity.fetch_add(1);
    uint64_t generation = gate.mic_generation.load();
    if (generation != state.generation) {
        state.generation = generation;
        state.restart();
    }
    if (!gate.capture_live()) {
        state.restart();
        return;
    }
    // Whole groups only: 7 samples of a stereo stream give 3 groups and the last sample is left
    // out.
    size_t frames = buffer.size() / state.channels;
    size_t used = std::min(state.channels, mic::Downmix::kMaxChannels);
    std::array<float, mic::Downmix::kMaxChannels> converted{};
    for (size_t f = 0; f < frames; ++f) {
        const T* in = buffer.data() + f * state.channels;
        for (size_t c = 0; c < used; ++c) converted[c] = to_f32<T>(in[c]);
        float mixed = state.downmix.mix(std::span<const float>(converted.data(), used));
        if (state.resampler)
            state.resampler->push(mixed, state.writer);
        else
            state.writer.push(mixed);
    }
    // Frames were lost, so the device loop is asked to empty the capture and reference rings
    // together in its resync step.
    if (state.writer.take_overflow()) {
        health::bump(health::MIC_OVERRUNS);
        gate.mic_resync.store(true);
    }
}

template <typename T>
void playback_callback(PlaybackState& state, std::span<T> buffer) {
    Gate& gate = *state.gate;
    uint64_t generation = gate.speaker_generation.load();
    if (generation != state.generation) {
        state.generation = generation;
        state.source.reset();
    }
    if (!gate.playback_live()) {
        state.source.reset();
        std::fill(buffer.begin(), buffer.end(), silence<T>());
        return;
    }
    for (size_t start = 0; start < buffer.size(); start += state.channels) {
        T value = from_f32<T>(state.source.next_sample());
        // The cap matters when the buffer is no multiple of the channels: with 7 stereo samples
        // the last group is 6 to 7.
        size_t end = std::min(buffer.size(), start + state.channels);
        for (size_t i = start; i < end; ++i) buffer[i] = value;
    }
}

}  // namespace voice::audio
