#pragma once
// Icon-font glyphs and the small vector marks the widgets draw.

#include <string_view>

#include <imgui/imgui.h>

#include "ui/colors.hpp"
#include "ui/text.hpp"

namespace kestrava::ui {

inline constexpr std::string_view kChevronDown = "\uE70D";
inline constexpr std::string_view kCheckGlyph = "\uE73E";
// A filled circle with a plus cut out of it.
inline constexpr std::string_view kAddCircleGlyph = "\U000F102C";
// The product's mark, a rounded square with a K cut out of it, drawn into the
// icon font at build time: the first frame draws it without an SVG renderer.
inline constexpr std::string_view kProductMarkGlyph = "\U000F102D";

// The glyph of the "icons" family centred at `centre`, `size` points square;
// without that family, the known glyphs are drawn as vectors (the product's
// mark as its rounded square) and others are left out.
void paint_icon_glyph(ImDrawList& list, ImVec2 centre, std::string_view glyph, float size, Color32 color);
// The same with the glyph laid out through a part's memo.
void paint_icon_glyph(ImDrawList& list, TextMemo& texts, ImVec2 centre, std::string_view glyph, float size,
                      Color32 color);

// The check mark of selected option rows: two 2.5-point segments with round ends.
void paint_check_mark(ImDrawList& list, ImVec2 centre, Color32 color);

// The glyph inside a switch's knob: a check when on, a cross when off.
void paint_toggle_glyph(ImDrawList& list, bool on, Color32 color, ImVec2 centre);
// Whether switches show that glyph ("Show on/off indicators"); off until set.
void set_switch_icons(bool shown);
bool switch_icons();

}  // namespace kestrava::ui
