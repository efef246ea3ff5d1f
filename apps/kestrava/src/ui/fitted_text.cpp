#include "ui/fitted_text.hpp"

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/drawn_text.hpp"
#include "ui/response.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::ui {

void whole_text_tooltip(const std::string& whole, const ImVec4& rect) {
    // The place's identity comes from the text and where it lies, so two cut texts keep their own hover time.
    const ImVec2 at{rect.x, rect.y};
    Response place;
    place.id = ImHashData(&at, sizeof(at), ImHashStr(whole.data(), whole.size()));
    place.min = at;
    place.max = {rect.z, rect.w};
    place.visible = true;
    // Hovered by place alone: the text usually lies on a button or a row that already took the pointer.
    place.hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
                    ImGui::IsMouseHoveringRect(place.min, place.max);
    tooltip_text_on_hover(place, whole);
}

void whole_text_tooltip_if_cut(const GalleyPtr& galley, const ImVec4& rect) {
    if (galley && galley->elided) whole_text_tooltip(galley->job->text, rect);
}

ImVec4 paint_fitted_text(ImDrawList& list, ImVec2 pos, Align2 anchor, std::string text, const FontId& font,
                         Color32 color, float max_width) {
    const GalleyPtr galley = layout_one_row(std::move(text), font, color, max_width);
    const ImVec4 rect = paint_galley_at(list, pos, anchor, galley);
    whole_text_tooltip_if_cut(galley, rect);
    return rect;
}

ImVec4 paint_box_label(ImDrawList& list, ImVec2 min, ImVec2 max, std::string text, const FontId& font, Color32 color,
                       float margin) {
    const PaintedBox box(min, max);
    return paint_fitted_text(list, {(min.x + max.x) / 2, (min.y + max.y) / 2}, Align2::center_center(), std::move(text),
                             font, color, std::max(0.0f, max.x - min.x - 2 * margin));
}

ImVec4 paint_shrunk_box_label(ImDrawList& list, ImVec2 min, ImVec2 max, std::string text, const FontId& font,
                              Color32 color, float smallest, float margin) {
    const float room = std::max(0.0f, max.x - min.x - 2 * margin);
    FontId shown = font;
    const float floor_size = std::min(smallest, font.size);
    // A text's width grows about in proportion to its size: start from the
    // size that proportion gives, then step down while hinting keeps it wider.
    if (const float width = measure(text, font).x; width > room && width > 0) {
        shown.size = std::max(floor_size, std::floor(font.size * room / width));
        while (shown.size > floor_size && measure(text, shown).x > room) shown.size = std::max(floor_size, shown.size - 1);
    }
    return paint_box_label(list, min, max, std::move(text), shown, color, margin);
}

}  // namespace kestrava::ui
