#pragma once
// Rectangles of the screen cleared to an opaque colour before a frame's
// meshes, and how they lie on the screen.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ondrel_gl::backdrops {

// x, y, width, height in pixels, top-left origin.
using PixelRect = std::array<std::int32_t, 4>;

struct Backdrop {
    PixelRect rect_px{};
    std::array<float, 4> colour{};
    bool operator==(const Backdrop&) const = default;
};

// The parts of the screen that no backdrop covers.
std::vector<PixelRect> outside_backdrops(std::array<std::uint32_t, 2> screen, std::span<const Backdrop> backdrops);

// The largest opaque backdrop that shares no pixel with another, if any.
std::optional<std::size_t> largest_lone_backdrop(std::span<const Backdrop> backdrops);

}  // namespace ondrel_gl::backdrops
