/*
 * Scales integer samples by their full range into -1..1 and back, turning non-finite floats into
 * silence. The integer writers go through from_f32<float> first, and the unsigned format goes
 * through the signed 16-bit one.
 */
#pragma once
// Conversion between the four device sample formats and f32 frames.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace voice::audio {

enum class SampleFormat { I16, I32, U16, F32 };

template <typename T>
float to_f32(T value);

template <>
inline float to_f32<float>(float v) {
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}
template <>
inline float to_f32<int32_t>(int32_t v) {
    return std::clamp(static_cast<float>(v) * 4.656613e-10f, -1.0f, 1.0f);
}
template <>
inline float to_f32<int16_t>(int16_t v) {
    return std::clamp(static_cast<float>(v) / 32768.0f, -1.0f, 1.0f);
}
template <>
inline float to_f32<uint16_t>(uint16_t v) {
    // Flipping the top bit moves the midpoint: 0x8000 becomes 0 and 0 becomes -32768.
    return to_f32<int16_t>(static_cast<int16_t>(v ^ 0x8000));
}

template <typename T>
T from_f32(float value);

template <>
inline float from_f32<float>(float v) {
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}
template <>
inline int32_t from_f32<int32_t>(float v) {
    double scaled = static_cast<double>(from_f32<float>(v)) * 2147483648.0;
    // An input of 1.0 scales to 2^31, one past the largest int32_t, and that cast would be
    // undefined; -1.0 fits exactly.
    if (scaled >= 2147483648.0) return 2147483647;
    return static_cast<int32_t>(scaled);
}
template <>
inline int16_t from_f32<int16_t>(float v) {
    float scaled = std::clamp(from_f32<float>(v) * 32768.0f, -32768.0f, 32767.0f);
    return static_cast<int16_t>(scaled);
}
template <>
inline uint16_t from_f32<uint16_t>(float v) {
    if (!std::isfinite(v)) return 0x8000;
    return static_cast<uint16_t>(static_cast<uint16_t>(from_f32<int16_t>(v)) ^ 0x8000);
}

// What a playback buffer holds when it plays nothing.
template <typename T>
constexpr T silence() {
    // Unsigned samples rest at the midpoint; zero would be full negative deflection.
    if constexpr (std::is_same_v<T, uint16_t>) return 0x8000;
    return T{};
}

}  // namespace voice::audio
