#pragma once
// One captured BGRA picture (byte 0 blue, 1 green, 2 red, 3 alpha).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace voice::screen {

// A picture whose bytes live elsewhere (a shared-memory image, a test buffer).
struct FrameView {
    std::span<const uint8_t> pixels;
    size_t stride = 0;  // bytes per row
    uint32_t width = 0;
    uint32_t height = 0;
};

struct RawFrame {
    std::vector<uint8_t> pixels;
    size_t stride = 0;
    uint32_t width = 0;
    uint32_t height = 0;

    FrameView view() const { return {pixels, stride, width, height}; }
};

}  // namespace voice::screen
