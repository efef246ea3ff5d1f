/*
 * Draws three close buttons that share a glyph but differ in size, fill and the way they report a
 * click. Each allocates a clickable area, paints over the rectangle it got and then updates the
 * caller's flag. Two of them size that area from the measured glyph; the search one is fixed.
 */
#include "ui/close_glyph.hpp"

#include <imgui/imgui.h>

#include <string>

#include "i18n/i18n.hpp"
#include "ui/colors.hpp"
#include "ui/glyphs.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::ui {
namespace {

// A click area as large as the glyph plus the toolkit's frame padding.
ImVec2 glyph_button_size(float glyph_size) {
    // Laid out only to be measured, so the colour is irrelevant and the huge width keeps it from
    // being cut.
    const auto glyph = layout_one_row(std::string(kCloseGlyph), family_font("icons", glyph_size), Color32{}, 1e6f);
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    const ImVec2 text = galley_size(*glyph);
    // A glyph of 12 × 12 with padding (4, 3) gives 20 × 18.
    return {text.x + 2 * pad.x, text.y + 2 * pad.y};
}

Response glyph_button_area(const char* id, float glyph_size) {
    // The id depends on the current ID scope, so the same button drawn twice in one scope would
    // clash.
    return allocate(glyph_button_size(glyph_size), Sense::click_and_focus, ImGui::GetID(id));
}

}  // namespace

namespace search {

void close_button(Color32 hover, Color32 normal, bool& close) {
    const Response r = allocate({24, 24}, Sense::click_and_focus, ImGui::GetID("search_close"));
    pointing_hand_on_hover(r);
    paint_icon_glyph(*ImGui::GetWindowDrawList(), r.center(), kCloseGlyph, 12, r.hovered ? hover : normal);
    tooltip_text_on_hover(r, std::string(i18n::tr("Close")));
    // Plain assignment: a true value set earlier in the frame is lost here.
    close = r.clicked;
}

}  // namespace search

namespace quest_video {

std::string_view close_tooltip(bool goal_reached) {
    return goal_reached ? i18n::tr("Close") : i18n::tr("Close (progress so far is kept)");
}

// The size 12 has to match the one close_button passes below, or a row ended by this width would
// not line up.
float close_button_width() { return glyph_button_size(12).x; }

void close_button(Color32 glyph, bool goal_reached, bool& close) {
    const Response r = glyph_button_area("quest_video_close", 12);
    pointing_hand_on_hover(r);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // Premultiplied (19, 18, 17, 31): the warm grey at alpha 31.
    list.AddRectFilled(r.min, r.max, imgui(Color32{19, 18, 17, 31}), 8.0f);
    paint_icon_glyph(list, r.center(), kCloseGlyph, 12, glyph);
    tooltip_text_on_hover(r, std::string(close_tooltip(goal_reached)));
    if (r.clicked) close = true;
}

}  // namespace quest_video

namespace app_directory {

void close_button(bool& close, Color32 glyph) {
    const Response r = glyph_button_area("app_directory_close", 15);
    pointing_hand_on_hover(r);
    paint_icon_glyph(*ImGui::GetWindowDrawList(), r.center(), kCloseGlyph, 15, glyph);
    close = close || r.clicked;
}

}  // namespace app_directory

}  // namespace kestrava::ui
