/*
 * Draws icons as text from the "icons" font family when that is present, and otherwise falls back
 * to simple shapes for the three glyphs it recognises. The check and cross marks are always built
 * from lines, independent of the font. A process-wide flag, set and read through two small
 * functions, holds whether switches show their glyph.
 */
#include "ui/glyphs.hpp"

#include <atomic>

#include "ui/text.hpp"

namespace kestrava::ui {

namespace {

// Relaxed access is enough because the flag stands alone: no other data is published through it.
std::atomic<bool> switch_icons_shown{false};

void paint_vector_glyph(ImDrawList& list, ImVec2 centre, std::string_view glyph, float size, Color32 color) {
    // The chevron is laid out on a 20-unit square, so size 20 gives a scale of 1, and size 10 a
    // chevron 5 wide and 2.5 tall with a 1-point line.
    const float s = size / 20.0f;
    if (glyph == kChevronDown) {
        const ImVec2 points[] = {{centre.x - 5 * s, centre.y - 2.5f * s}, {centre.x, centre.y + 2.5f * s},
                                 {centre.x + 5 * s, centre.y - 2.5f * s}};
        list.AddPolyline(points, 3, imgui(color), 0, 2.0f * s);
    } else if (glyph == kCheckGlyph) {
        paint_check_mark(list, centre, color);
    } else if (glyph == kProductMarkGlyph) {
        // At size 24 this is a half side of 11 and a corner radius of 4.
        const float half = size * 11 / 24;  // the mark's square spans 22 of its 24 units
        list.AddRectFilled({centre.x - half, centre.y - half}, {centre.x + half, centre.y + half}, imgui(color),
                           size * 4 / 24);
    }
}

}  // namespace

void paint_icon_glyph(ImDrawList& list, ImVec2 centre, std::string_view glyph, float size, Color32 color) {
    if (!has_family("icons")) return paint_vector_glyph(list, centre, glyph, size, color);
    paint_text(list, centre, Align2::center_center(), std::string(glyph), family_font("icons", size), color);
}

void paint_icon_glyph(ImDrawList& list, TextMemo& texts, ImVec2 centre, std::string_view glyph, float size,
                      Color32 color) {
    if (!has_family("icons")) return paint_vector_glyph(list, centre, glyph, size, color);
    paint_galley_at(list, centre, Align2::center_center(), texts.layout(glyph, family_font("icons", size), color));
}

void paint_check_mark(ImDrawList& list, ImVec2 c, Color32 color) {
    // Fixed offsets in points, about 10.4 wide and 6.7 tall around the centre.
    const ImVec2 points[] = {{c.x - 5.4166665f, c.y}, {c.x - 1.6666666f, c.y + 3.75f}, {c.x + 5.0f, c.y - 2.9166665f}};
    list.AddPolyline(points, 3, imgui(color), 0, 2.5f);
    // Polyline ends are cut square, so a dot of half the line's thickness on each point rounds
    // both ends and the corner.
    for (const ImVec2& p : points) list.AddCircleFilled(p, 1.25f, imgui(color), 12);
}

void paint_toggle_glyph(ImDrawList& list, bool on, Color32 color, ImVec2 c) {
    const ImU32 col = imgui(color);
    if (on) {
        const ImVec2 points[] = {{c.x - 3.5f, c.y}, {c.x - 1.0f, c.y + 2.5f}, {c.x + 3.5f, c.y - 2.5f}};
        list.AddPolyline(points, 3, col, 0, 1.6f);
    } else {
        list.AddLine({c.x - 3, c.y - 3}, {c.x + 3, c.y + 3}, col, 1.6f);
        list.AddLine({c.x - 3, c.y + 3}, {c.x + 3, c.y - 3}, col, 1.6f);
    }
}

void set_switch_icons(bool shown) { switch_icons_shown.store(shown, std::memory_order_relaxed); }
bool switch_icons() { return switch_icons_shown.load(std::memory_order_relaxed); }

}  // namespace kestrava::ui
