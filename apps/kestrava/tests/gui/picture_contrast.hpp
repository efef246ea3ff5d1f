#pragma once
// WCAG's contrast ratios read off a window's picture: between two of its
// points, and between the lightest and darkest pixel of a rectangle (a
// text's or a mark's ink against what it lies on).

#include <imgui/imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "window/window.hpp"

namespace window_test {

// WCAG's relative luminance of an sRGB pixel.
inline double pixel_luminance(const std::uint8_t* p) {
    const auto linear = [](std::uint8_t c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
}

inline double luminance_contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The contrast ratio between the lightest and the darkest pixel of a
// rectangle (points, as drawn: x, y, right, bottom).
inline double ink_contrast(const kestrava::window::Window& window, const ImVec4& rect) {
    const auto image = window.read_pixels();
    const float scale = window.pixels_per_point();
    double lightest = 0, darkest = 1;
    const auto clamp_x = [&](float v) { return std::clamp(static_cast<int>(v * scale), 0, static_cast<int>(image.width())); };
    const auto clamp_y = [&](float v) { return std::clamp(static_cast<int>(v * scale), 0, static_cast<int>(image.height())); };
    for (int y = clamp_y(rect.y); y < clamp_y(rect.w); ++y)
        for (int x = clamp_x(rect.x); x < clamp_x(rect.z); ++x) {
            const double l = pixel_luminance(image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y)).data());
            lightest = std::max(lightest, l);
            darkest = std::min(darkest, l);
        }
    return luminance_contrast(lightest, darkest);
}

// The contrast ratio between the pixels at two points.
inline double fill_contrast(const kestrava::window::Window& window, ImVec2 a, ImVec2 b) {
    const auto image = window.read_pixels();
    const float scale = window.pixels_per_point();
    const auto at = [&](ImVec2 p) {
        return pixel_luminance(
            image.pixel(static_cast<std::size_t>(p.x * scale), static_cast<std::size_t>(p.y * scale)).data());
    };
    return luminance_contrast(at(a), at(b));
}

}  // namespace window_test
