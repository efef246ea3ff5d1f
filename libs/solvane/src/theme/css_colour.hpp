#pragma once
// One CSS colour value: hexadecimal, the three colour words, rgb()/rgba() and
// hsl()/hsla(), with calc() inside.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace solvane::theme {

// Red, green, blue, alpha as the value gives them (not premultiplied).
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

inline constexpr std::size_t kMaxColourText = 1024;

// The colour `value` names; none for anything else (named colours other than
// white, black and transparent included).
std::optional<Rgba> parse_color(std::string_view value);

// `value` with each calc() replaced by its result (the shortest decimal text
// and the unit), or by its inner text when that does not evaluate.
std::string replace_calcs(std::string_view value);

}  // namespace solvane::theme
