#pragma once
// A read-only view of a BGRA picture (byte 0 blue, 1 green, 2 red, 3 alpha):
// a captured RawFrame, a shared-memory image or a test buffer.

#include <cstddef>
#include <cstdint>
#include <span>

#include "voice/video/screen_settings.hpp"

namespace voice::screen {

struct FrameView {
    std::span<const uint8_t> pixels;
    size_t stride = 0;  // bytes per row
    uint32_t width = 0;
    uint32_t height = 0;
};

inline FrameView view(const RawFrame& frame) { return {frame.pixels, frame.stride, frame.width, frame.height}; }

}  // namespace voice::screen
