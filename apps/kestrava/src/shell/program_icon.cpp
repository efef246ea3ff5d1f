#include "shell/program_icon.hpp"

#include <algorithm>
#include <cmath>

namespace kestrava::shell {
namespace {

// The drawing's geometry is given for a 256-pixel icon.
constexpr float kSide = 256.0f;
constexpr float kCorner = 56.0f;  // the square's corner radius
constexpr std::uint8_t kFill[3] = {196, 81, 31};
constexpr std::uint8_t kMark[3] = {255, 246, 239};
constexpr std::uint8_t kUnread[3] = {237, 66, 69};

// How far inside the rounded square the point (x, y) lies (negative outside).
float inside_square(float x, float y) {
    const float half = kSide / 2.0f;
    const float qx = std::max(std::abs(x - half) - (half - kCorner), 0.0f);
    const float qy = std::max(std::abs(y - half) - (half - kCorner), 0.0f);
    return kCorner - std::hypot(qx, qy);
}

// The mark: a ring and a dot in the middle.
float inside_mark(float x, float y) {
    const float d = std::hypot(x - kSide / 2.0f, y - kSide / 2.0f);
    return std::max(std::min(d - 60.0f, 80.0f - d), 24.0f - d);
}

// The unread dot in the top right corner, and the ring of the mark's colour around it.
float inside_dot(float x, float y) { return 52.0f - std::hypot(x - 196.0f, y - 60.0f); }
float inside_dot_ring(float x, float y) { return 64.0f - std::hypot(x - 196.0f, y - 60.0f); }

// The share of a pixel `pixel` units wide that a shape covers, its centre `inside` units in.
float coverage(float inside, float pixel) { return std::clamp(inside / pixel + 0.5f, 0.0f, 1.0f); }

float mix(float from, float to, float amount) { return from + (to - from) * amount; }

}  // namespace

std::vector<std::uint8_t> window_icon_rgba() { return program_icon_rgba(kWindowIconSize, false); }

std::vector<std::uint8_t> program_icon_rgba(int size, bool marked) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    const float pixel = kSide / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float cx = (static_cast<float>(x) + 0.5f) * pixel, cy = (static_cast<float>(y) + 0.5f) * pixel;
            const float mark = coverage(inside_mark(cx, cy), pixel);
            const float dot = marked ? coverage(inside_dot(cx, cy), pixel) : 0.0f;
            const float ring = marked ? coverage(inside_dot_ring(cx, cy), pixel) : 0.0f;
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + x) * 4];
            for (int c = 0; c < 3; ++c) {
                const float colour = mix(mix(mix(kFill[c], kMark[c], mark), kMark[c], ring), kUnread[c], dot);
                p[c] = static_cast<std::uint8_t>(std::lround(colour));
            }
            p[3] = static_cast<std::uint8_t>(std::lround(255.0f * std::max(coverage(inside_square(cx, cy), pixel), ring)));
        }
    return pixels;
}

}  // namespace kestrava::shell
