#pragma once
// The emoji lookups every view uses: Twemoji image addresses, shortcodes,
// names, skin-tone variants and the picker's search rank. Pure functions over
// the constant tables; safe from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrava::emoji {

// The Twemoji image address of an emoji text: the asset base, "/", its code, ".png".
std::string twemoji_code(std::string_view text);

// The address to show: twemoji_code, or a shorter sequence's address once the
// full one answered 404 (the part before the first joiner, else the first character).
std::string image_code(std::string_view text);

// The preferred shortcode of an emoji, without colons.
std::optional<std::string_view> shortcode_of(std::string_view emoji);

// The emoji of a shortcode; colons around it are allowed, case matters.
std::optional<std::string> from_shortcode(std::string_view text);

// The variant of an emoji for tone 1..5; none for tone 0, other tones or emoji without variants.
std::optional<std::string_view> with_skin_tone(std::string_view emoji, std::uint8_t tone);

// The emoji of a primary name, alias or shortcode, optionally followed by "_tone" and 1..5.
std::optional<std::string> from_name(std::string_view name);

// How well a picker row matches a search text: 0 (best) to 4, none for no match.
std::optional<std::uint8_t> search_rank(std::string_view emoji, std::string_view name, std::string_view query);

// The display and frecency name of an emoji: its primary name (else its
// shortcode), followed by "_tone" and n when it carries skin tone n.
std::optional<std::string> frecency_name(std::string_view emoji);

// The emoji of a name as stored in the name map (aliases and primary names).
std::optional<std::string_view> lookup_name_map(std::string_view name);

// The text without U+FE0F, the form every map key takes.
std::string without_fe0f(std::string_view text);

}  // namespace kestrava::emoji
