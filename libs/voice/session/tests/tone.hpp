#pragma once
// A 1 kHz test tone and how much of a frame it makes up.

#include <cmath>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <thread>

#include "voice/mixer/frame.hpp"

namespace voice::testing {

// Goertzel power of 1 kHz relative to the frame's energy.
inline double tone_share(const voice::audio::Frame& frame) {
    const double w = 2 * M_PI * 1000.0 / 48000.0;
    double s1 = 0, s2 = 0, energy = 0;
    for (float x : frame) {
        const double s0 = x + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
        energy += x * x;
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return energy > 0 ? power / (energy * frame.size() / 2) : 0;
}

inline voice::audio::Frame tone_frame(size_t index) {
    voice::audio::Frame frame;
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 1000.0 * static_cast<double>(index * 960 + i) / 48000.0));
    return frame;
}

// Feeds the tone into `capture` until `playback` plays it (or the bound passes).
template <class Capture, class Playback>
bool tone_passes(Capture& capture, Playback& playback, std::chrono::milliseconds bound) {
    size_t fed = 0;
    const auto until = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < until) {
        while (capture.write_available() > 0 && fed < 400) capture.push(tone_frame(fed++));
        voice::audio::Frame frame;
        while (playback.pop(frame)) {
            float peak = 0;
            for (float s : frame) peak = std::max(peak, std::fabs(s));
            if (peak > 0.2f && tone_share(frame) > 0.8) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // paces the feeder; the bound ends the wait
    }
    return false;
}

}  // namespace voice::testing
