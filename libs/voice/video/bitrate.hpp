#pragma once
// Target video bitrate for a capture size and frame rate.

#include <cstdint>

namespace voice::screen {

struct Settings {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps = 0;

    // Bits per second: interpolated over common picture sizes, scaled by the
    // frame rate, at most 20,000,000.
    uint64_t bit_rate() const;
};

}  // namespace voice::screen
