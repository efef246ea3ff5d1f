#pragma once
// The Server Tag page: for a server with tags the switch, the tag with its
// painted badge, the badges its packs allow, the colour pairs and the preview
// chip; for any other server what boosting unlocks.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include <boost/json/value.hpp>

#include "server_settings/view_parts.hpp"

struct ImDrawList;

namespace kestrava::server_settings {

// The colour grid's fifteen tiles: the thirteen preset pairs, the reset to
// the badge's own colours and the custom pair of the pop-up.
inline constexpr std::size_t kResetTile = 13, kCustomTile = 14, kColourTiles = 15;
struct ColourTile {
    std::optional<std::size_t> preset;
    bool reset = false;   // neither colour chosen
    bool custom = false;  // one colour, or a pair no preset has
    friend bool operator==(const ColourTile&, const ColourTile&) = default;
};
// The tile the tag's colours select.
ColourTile chosen_colour_tile(const TagForm& tag);

// The editor's text column in a page `page_width` wide: 200 to 352.
float tag_text_column(float page_width);
// The profile answer's "visibility" is 1 or 3 (public); an answer not there counts as public.
bool tag_profile_public(const Answer* profile);
// The switch: off empties the tag; on brings the badge held, else the leaf.
void toggle_tag(TagForm& tag);
// The tag the preview shows: the typed one, "WUMP" when empty.
std::string_view previewed_tag(const TagForm& tag);

// The tag on its pill as beside a member's name; returns the pill's width.
float paint_tag_chip(ImDrawList& list, const style::Theme& theme, std::string_view text, std::optional<std::uint8_t> badge,
                     std::optional<std::uint32_t> primary, std::optional<std::uint32_t> secondary, ImVec2 at);

void server_tag_page(const PageView& view);

}  // namespace kestrava::server_settings
