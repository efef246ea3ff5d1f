#pragma once
// The skin-tone selector's list: the current tone first, then the others.

#include <array>
#include <cstdint>
#include <string_view>

namespace kestrava::ui::expression {

std::array<std::uint8_t, 6> skin_tone_order(std::uint8_t current);

// The emoji that shows a tone in the selector (the clapping hands in that tone).
std::string_view skin_tone_sample(std::uint8_t tone);

// The tone's catalogue key, shown through i18n::tr_contextual: "None" (in
// the context "skin tone") for 0, "Light skin tone" to "Dark skin tone" for
// 1 to 5 (larger values count as 5).
std::string_view skin_tone_name(std::uint8_t tone);

}  // namespace kestrava::ui::expression
