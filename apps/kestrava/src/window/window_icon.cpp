/*
 * Draws the icon by formula: each pixel centre's coverage by the mark mixes the two colours, and
 * its coverage by the rounded square becomes the alpha.
 */
#include "window/window_icon.hpp"

#include <algorithm>
#include <cmath>

namespace kestrava::window {
namespace {

constexpr float kCorner = 56.0f;  // the square's corner radius
constexpr std::uint8_t kFill[3] = {196, 81, 31};
constexpr std::uint8_t kMark[3] = {255, 246, 239};

// How much of the pixel centred at (x, y) the rounded square covers, 0..1.
float square_coverage(float x, float y) {
    const float half = kWindowIconSize / 2.0f;
    const float qx = std::max(std::abs(x - half) - (half - kCorner), 0.0f);
    const float qy = std::max(std::abs(y - half) - (half - kCorner), 0.0f);
    // Inside the 72-pixel half width both parts are 0, so one distance serves the straight edges
    // and the corners. Pixel centre (0.5, 0.5) gives 55.5 each way, hypot 78.5, outside 22.5,
    // coverage 0.
    const float outside = std::hypot(qx, qy) - kCorner;
    return std::clamp(0.5f - outside, 0.0f, 1.0f);
}

// The mark: a ring and a dot in the middle.
float mark_coverage(float x, float y) {
    const float d = std::hypot(x - kWindowIconSize / 2.0f, y - kWindowIconSize / 2.0f);
    // The distance to the nearer rim plus a half fades over one pixel: at d = 60 or 80 the ring
    // covers half.
    const float ring = std::clamp(std::min(d - 60.0f, 80.0f - d) + 0.5f, 0.0f, 1.0f);
    const float dot = std::clamp(24.5f - d, 0.0f, 1.0f);
    return std::max(ring, dot);
}

}  // namespace

std::vector<std::uint8_t> window_icon_rgba() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWindowIconSize) * kWindowIconSize * 4);
    for (int y = 0; y < kWindowIconSize; ++y)
        for (int x = 0; x < kWindowIconSize; ++x) {
            const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
            const float mark = mark_coverage(cx, cy);
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kWindowIconSize + x) * 4];
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>(std::lround(kFill[c] + (kMark[c] - kFill[c]) * mark));
            p[3] = static_cast<std::uint8_t>(std::lround(255.0f * square_coverage(cx, cy)));
        }
    return pixels;
}

}  // namespace kestrava::window
