#pragma once
// The Server Tag page: for a server with tags the switch, the tag with its
// painted badge, the badges its packs allow, the colour pairs and the preview
// chip; for any other server what boosting unlocks.

#include <cstdint>
#include <optional>
#include <string_view>

#include <boost/json/value.hpp>

#include "server_settings/view_parts.hpp"

struct ImDrawList;

namespace kestrava::server_settings {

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
