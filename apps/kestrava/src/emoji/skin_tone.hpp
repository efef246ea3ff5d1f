#pragma once
// The process-wide skin tone: 0 (the default yellow form) or 1..5, light to dark.

#include <atomic>
#include <cstdint>

namespace kestrava::emoji {

inline std::atomic<std::uint8_t> SKIN_TONE{0};

// A stored preference as a tone: values above 5 become 5.
constexpr std::uint8_t tone_from_preference(std::uint64_t stored) {
    return static_cast<std::uint8_t>(stored > 5 ? 5 : stored);
}

}  // namespace kestrava::emoji
