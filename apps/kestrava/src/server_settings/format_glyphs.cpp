#include "server_settings/format_glyphs.hpp"

#include <string>

#include "ui/text.hpp"

namespace kestrava::server_settings {

namespace {

FormatKind known(FormatKind kind) { return kind > FormatKind::spoiler ? FormatKind::bold : kind; }

}  // namespace

std::vector<Stroke> format_glyph_strokes(FormatKind kind, ImVec2 centre) {
    const float x = centre.x, y = centre.y;
    switch (known(kind)) {
        case FormatKind::italic:
            return {{{x + 2.5f, y - 7}, {x - 2.5f, y + 7}}, {{x - 0.5f, y - 7}, {x + 5.5f, y - 7}},
                    {{x - 5.5f, y + 7}, {x + 0.5f, y + 7}}};
        case FormatKind::underline: return {{{x - 6, y + 9}, {x + 6, y + 9}}};
        case FormatKind::strikethrough: return {{{x - 7, y + 0.5f}, {x + 7, y + 0.5f}}};
        case FormatKind::code:
            return {{{x - 3, y - 5}, {x - 8, y}}, {{x - 8, y}, {x - 3, y + 5}},
                    {{x + 3, y - 5}, {x + 8, y}}, {{x + 8, y}, {x + 3, y + 5}}};
        default: return {};
    }
}

void paint_format_glyph(FormatKind kind, ImDrawList& list, ui::Color32 colour, ImVec2 centre) {
    const auto text = [&](std::string glyph, const ui::FontId& font) {
        ui::paint_text(list, centre, ui::Align2::center_center(), std::move(glyph), font, colour);
    };
    switch (known(kind)) {
        case FormatKind::bold: text("B", ui::family_font("bold", 17)); break;
        case FormatKind::underline: text("U", ui::family_font("bold", 15)); break;
        case FormatKind::strikethrough: text("S", ui::family_font("bold", 16)); break;
        case FormatKind::quote: text("\u201C", ui::family_font("bold", 26)); break;
        case FormatKind::spoiler: text("\U000F1020", ui::family_font("icons", 20)); break;
        default: break;
    }
    for (const Stroke& stroke : format_glyph_strokes(kind, centre)) list.AddLine(stroke.from, stroke.to, ui::imgui(colour), 2);
}

}  // namespace kestrava::server_settings
