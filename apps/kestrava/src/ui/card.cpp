/*
 * Draws a frame behind content whose height is known only once it is laid out. Content goes into
 * the upper of two draw channels; its measured bottom edge then fixes the frame's rectangle, and
 * shadow, fill and outline go into the lower channel before the merge. Last, the frame is claimed
 * as one layout item.
 */
#include "ui/card.hpp"

#include "ui/modal.hpp"
#include "ui/response.hpp"

namespace kestrava::ui {

ImVec4 framed_card(const CardStyle& style, float width, const std::function<void(float inner)>& content) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ImDrawListSplitter splitter;
    splitter.Split(&list, 2);
    splitter.SetCurrentChannel(&list, 1);
    ImGui::SetCursorScreenPos({top.x + style.margin_x, top.y + style.margin_y});
    ImGui::BeginGroup();
    // With width 300, margin_x 16 and no margin_right, the content gets 268.
    const float inner = width - style.margin_x - style.margin_right.value_or(style.margin_x);
    ImGui::PushItemWidth(inner);
    content(inner);
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    const ImVec2 max{top.x + width, ImGui::GetItemRectMax().y + style.margin_bottom.value_or(style.margin_y)};
    splitter.SetCurrentChannel(&list, 0);
    if (style.shadow_alpha > 0)
        paint_panel_shadow(list, top, max,
                           {.rounding = style.rounding,
                            .shadow_offset = style.shadow_offset,
                            .shadow_blur = style.shadow_blur,
                            .shadow_alpha = style.shadow_alpha});
    list.AddRectFilled(top, max, imgui(style.fill), style.rounding, style.corners);
    list.AddRect(top, max, imgui(style.outline), style.rounding, style.corners);
    splitter.Merge(&list);
    // The content moved the cursor, so it returns to the corner before the whole frame is
    // allocated.
    ImGui::SetCursorScreenPos(top);
    allocate({width, max.y - top.y}, Sense::hover);
    return {top.x, top.y, max.x, max.y};
}

}  // namespace kestrava::ui
