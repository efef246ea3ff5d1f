#pragma once
// One audio frame: 20 ms of mono at 48 kHz.

#include <array>
#include <cstddef>
#include <cstdint>

namespace voice::audio {

inline constexpr size_t kFrameSamples = 960;
using Frame = std::array<float, kFrameSamples>;

}  // namespace voice::audio

namespace voice {

// One entry of a call's per-user volume table; user 0 marks a free entry.
struct UserVolume {
    uint64_t user = 0;
    uint16_t percent = 100;
    bool operator==(const UserVolume&) const = default;
};

}  // namespace voice
