// The background gradient's colours, and the small colour helpers of the widgets.
#include <algorithm>
#include <cmath>

#include "style/theme.hpp"

namespace kestrava::style {

// Expects the stops in ascending order of position. Positions before the first or after the last
// stop take that stop's colour, and no stops give black.
Colour Gradient::color_at_position(float p) const {
    if (stops.empty()) return Colour::from_rgb(0, 0, 0);
    if (p <= stops.front().position) return stops.front().colour;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const auto& to = stops[i];
        // Stops at the first one at or past `p`. With stops at 0, 0.5, 0.5 and 1, `p` = 0.5 gives
        // the first middle colour and 0.6 mixes from the second, which makes a hard edge.
        if (to.position < p) continue;
        const auto& from = stops[i - 1];
        const float span = to.position - from.position;
        const float t = span == 0.0f ? 1.0f : std::clamp((p - from.position) / span, 0.0f, 1.0f);
        auto mix = [t](std::uint8_t a, std::uint8_t b) {
            // Adding 0.5 rounds instead of truncating: halfway between 0 and 255 gives 128.
            return static_cast<std::uint8_t>(std::clamp(a * (1.0f - t) + b * t + 0.5f, 0.0f, 255.0f));
        };
        return {mix(from.colour.r, to.colour.r), mix(from.colour.g, to.colour.g), mix(from.colour.b, to.colour.b),
                mix(from.colour.a, to.colour.a)};
    }
    return stops.back().colour;
}

Colour Gradient::color_at(const ondrel::Rect& rect, ondrel::Pos2 point) const {
    if (stops.empty()) return Colour::from_rgb(0, 0, 0);
    const float theta = angle * 0.017453292f;
    const float s = std::sin(theta), c = std::cos(theta);
    const float cx = (rect.min.x + rect.max.x) / 2, cy = (rect.min.y + rect.max.y) / 2;
    // The rectangle's extent along the gradient, so opposite corners reach 0 and 1: 200 by 100 at
    // 90 degrees gives 200. The minimum of 1 avoids dividing by zero on an empty rectangle.
    const float length = std::max(std::abs(rect.height() * c) + std::abs(rect.width() * s), 1.0f);
    // An angle of 0 runs from `max.y` to `min.y`, and 90 from `min.x` to `max.x`.
    return color_at_position(((point.x - cx) * s - (point.y - cy) * c) / length + 0.5f);
}

Colour gray_alpha(float opacity) {
    const int alpha = static_cast<int>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
    // The channels are multiplied by alpha, rounded: opacity 0.5 gives alpha 128, and 0x9e becomes
    // 79.
    auto scale = [alpha](int channel) { return static_cast<std::uint8_t>((channel * alpha + 127) / 255); };
    return {scale(0x9e), scale(0x96), scale(0x8f), static_cast<std::uint8_t>(alpha)};
}

std::optional<Colour> parse_hex_color(std::string_view text) {
    while (text.starts_with('#')) text.remove_prefix(1);
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char ch : text) {
        int digit = 0;
        if (ch >= '0' && ch <= '9') digit = ch - '0';
        else if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
        else return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // The check is on the value, so leading zeros do not count, and it stops long input before
        // the 64-bit value can overflow.
        if (value > 0xFFFFFFFFu) return std::nullopt;  // more than eight significant digits
    }
    // Only the low 24 bits are used: eight digits lose their first two, and "fff" is not expanded
    // but gives 0, 15, 255.
    return Colour::from_rgb(static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                            static_cast<std::uint8_t>(value));
}

}  // namespace kestrava::style
