#pragma once
// The audio frame the call's mixer carries (the audio module's), and the per-user volume entry.

#include <cstdint>

#include "voice/audio/frame.hpp"

namespace voice {

// One entry of a call's per-user volume table; user 0 marks a free entry.
struct UserVolume {
    uint64_t user = 0;
    uint16_t percent = 100;
    bool operator==(const UserVolume&) const = default;
};

}  // namespace voice
