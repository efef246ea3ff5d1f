#pragma once
// The text antialiasing chosen at start-up from KESTRAVA_TEXT_AA.

#include <cstdint>
#include <optional>
#include <string_view>

namespace ondrel_gl::antialiasing {

// "rgb" → 1, "bgr" → 2, anything else (or unset) → 0.
std::uint8_t from_value(std::optional<std::string_view> value);

// Reads KESTRAVA_TEXT_AA and stores the mode in painter::TEXT_LCD, without a
// word: the painter, made before the mode is logged, builds its glyph program for it.
std::uint8_t store_from_env();

// store_from_env, and logs the mode ("fonts: … antialiasing", target
// kestrava::style). Never fails.
std::uint8_t apply_from_env();

}  // namespace ondrel_gl::antialiasing
