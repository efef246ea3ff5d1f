#pragma once
// The glyphs of the post guidelines' formatting buttons: letters, an icon, or
// strokes (italic, code).

#include <cstdint>
#include <vector>

#include <imgui/imgui.h>

#include "ui/colors.hpp"

namespace kestrava::server_settings {

// In toolbar order; any other value paints as bold.
enum class FormatKind : std::uint8_t { bold, italic, underline, strikethrough, quote, code, spoiler };

struct Stroke {
    ImVec2 from, to;
};
// The 2 px strokes of a kind's glyph centred at `centre` (none for a kind that is only a letter or an icon).
std::vector<Stroke> format_glyph_strokes(FormatKind kind, ImVec2 centre);
// Paints the kind's glyph centred at `centre`.
void paint_format_glyph(FormatKind kind, ImDrawList& list, ui::Color32 colour, ImVec2 centre);

}  // namespace kestrava::server_settings
