/*
 * Finds the colour of a gradient at one point by projecting the point onto the gradient's axis,
 * then blending the two stops around that position.
 */
#include "layout/gradient.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestrava::layout {

namespace {

std::uint8_t mix(std::uint8_t a, std::uint8_t b, float t) {
    // The difference is taken as int, so it may be negative: 200 to 100 at 0.25 gives 175. t must
    // stay within 0 to 1 for the result to fit.
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}

style::Colour mix(style::Colour a, style::Colour b, float t) {
    return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)};
}

}  // namespace

style::Colour gradient_colour_at(const style::Gradient& gradient, const Rect& rect, float x, float y) {
    const auto& stops = gradient.stops;
    if (stops.empty()) return style::Colour::transparent();
    const float radians = gradient.angle * std::numbers::pi_v<float> / 180.0f;
    const float dx = std::sin(radians), dy = -std::cos(radians);  // screen y grows downwards
    // At least 1, so an empty rectangle does not divide by zero.
    const float length = std::max(std::abs(rect.width() * dx) + std::abs(rect.height() * dy), 1.0f);
    const float cx = (rect.x0 + rect.x1) / 2, cy = (rect.y0 + rect.y1) / 2;
    // At 90 degrees over a width of 200, a point 50 from the left gives (50 - 100) / 200 + 0.5 =
    // 0.25.
    const float t = ((x - cx) * dx + (y - cy) * dy) / length + 0.5f;
    if (t <= stops.front().position) return stops.front().colour;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const auto& from = stops[i - 1];
        const auto& to = stops[i];
        // The first stop at or beyond t ends the search, which relies on stops in ascending
        // position.
        if (t > to.position) continue;
        const float span = to.position - from.position;
        return span <= 0 ? to.colour : mix(from.colour, to.colour, (t - from.position) / span);
    }
    return stops.back().colour;
}

}  // namespace kestrava::layout
