/*
 * Supplies the order, sample emoji and name of each entry in a skin-tone list, where a tone is a
 * number from 0 to 5.
 */
#include "picker/skin_tone.hpp"

#include <algorithm>

#include "emoji/lookups.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::ui::expression {

std::array<std::uint8_t, 6> skin_tone_order(std::uint8_t current) {
    std::array<std::uint8_t, 6> order{};
    std::size_t at = 0;
    order[at++] = current;
    // With 2 as the current tone the result is 2, 0, 1, 3, 4, 5. The bound on `at` matters for a
    // current tone above 5: nothing is skipped then, and tone 5 would land past the end.
    for (std::uint8_t tone = 0; tone <= 5; ++tone)
        if (tone != current && at < order.size()) order[at++] = tone;
    return order;
}

std::string_view skin_tone_sample(std::uint8_t tone) {
    static constexpr std::string_view kClappingHands = "\U0001F44F";
    // Falls back to the untoned hands when the lookup has no variant for the tone.
    return emoji::with_skin_tone(kClappingHands, tone).value_or(kClappingHands);
}

std::string_view skin_tone_name(std::uint8_t tone) {
    // Marked for the catalogue. "None" alone would share one translation with every other "None".
    constexpr std::string_view kNames[] = {i18n::marked("skin tone\x04None"),
                                           i18n::marked("Light skin tone"),
                                           i18n::marked("Medium-light skin tone"),
                                           i18n::marked("Medium skin tone"),
                                           i18n::marked("Medium-dark skin tone"),
                                           i18n::marked("Dark skin tone")};
    return kNames[std::min<std::uint8_t>(tone, 5)];
}

}  // namespace kestrava::ui::expression
