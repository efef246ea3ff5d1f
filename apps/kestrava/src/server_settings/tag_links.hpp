#pragma once
// Paragraphs of the Server Tag page whose words in a link colour are links:
// the paragraph laid out from coloured sections, the boxes of one section's
// glyphs row by row, and those boxes made clickable.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <imgui/imgui.h>

#include "ui/text.hpp"

namespace kestrava::server_settings {

struct TextSection {
    std::string_view text;
    ui::Color32 colour;
};

// One layout of the sections in one font and line height, wrapped at `wrap_width`.
ui::GalleyPtr layout_paragraph(std::span<const TextSection> sections, const ui::FontId& font, float line_height,
                               float wrap_width);
// For each row holding glyphs of `section`: from the left of its first such
// glyph to the right of its last, the row's height, moved by `origin`.
std::vector<ImVec4> section_rects(const ui::Galley& paragraph, std::uint32_t section, ImVec2 origin);
// Each box clickable (`id` with its index); the pointing hand over any, and
// all underlined in `colour` while any is hovered. True when one was clicked.
bool link_areas(std::span<const ImVec4> rects, std::string_view id, ui::Color32 colour);

}  // namespace kestrava::server_settings
