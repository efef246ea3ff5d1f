#pragma once
// Paragraphs of the Server Tag page whose words in a link colour are links:
// a translated sentence cut at its links, the paragraph laid out from
// coloured sections, the boxes of one section's glyphs row by row, and those
// boxes made clickable.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui/imgui.h>

#include "ui/text.hpp"

namespace kestrava::server_settings {

struct TextSection {
    std::string_view text;
    ui::Color32 colour;
};

// A translated sentence as sections: each "{name}" placeholder that `links`
// names is a link in `link`, written as the translation of the key `links`
// gives it; the rest in `plain`.
struct LinkedSentence {
    std::vector<std::string> texts;
    std::vector<TextSection> sections;  // over `texts`
    std::vector<std::optional<std::uint32_t>> link_sections;  // per link of `links`; none when the translation lacks it
};
LinkedSentence linked_sentence(std::string_view key, std::span<const std::pair<std::string_view, std::string_view>> links,
                               ui::Color32 plain, ui::Color32 link);

// One layout of the sections in one font and line height, wrapped at `wrap_width`.
ui::GalleyPtr layout_paragraph(std::span<const TextSection> sections, const ui::FontId& font, float line_height,
                               float wrap_width);
// For each row holding glyphs of `section`: from the left of its first such
// glyph to the right of its last, the row's height, moved by `origin`.
std::vector<ImVec4> section_rects(const ui::Galley& paragraph, std::uint32_t section, ImVec2 origin);
// Each box clickable (`id` with its index); the pointing hand over any, and
// all underlined in `colour` while any is hovered. True when one was clicked.
bool link_areas(std::span<const ImVec4> rects, std::string_view id, ui::Color32 colour);
// The link's boxes clickable, when the sentence has it; true when one was clicked.
bool sentence_link(const ui::Galley& paragraph, std::optional<std::uint32_t> section, ImVec2 origin, std::string_view id,
                   ui::Color32 colour);

}  // namespace kestrava::server_settings
