#pragma once
// What the send path does with one captured frame before Opus sees it.

#include <array>
#include <cstdint>
#include <span>

#include "voice/mixer/frame.hpp"

namespace voice::transport {

// Each sample clamped to -1..1 (non-finite ones as 0) and written twice: left and right.
void interleave_stereo(const audio::Frame& frame, std::span<float, 2 * audio::kFrameSamples> out);

// The frame's energy (non-finite samples skipped) is above 960 · 10^(threshold/10).
bool is_voice(const audio::Frame* frame, float threshold_db);

// The voice threshold in dB for the push-to-talk mode: 0 when on and not
// pressed, -80 when pressed, otherwise the sensitivity clamped to -80..0.
float voice_threshold_db(uint8_t transmit_mode, int16_t sensitivity_db);

}  // namespace voice::transport
