#include "ui/card.hpp"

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
    ImGui::PushItemWidth(width - 2 * style.margin_x);
    content(width - 2 * style.margin_x);
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    const ImVec2 max{top.x + width, ImGui::GetItemRectMax().y + style.margin_y};
    splitter.SetCurrentChannel(&list, 0);
    list.AddRectFilled(top, max, imgui(style.fill), style.rounding);
    list.AddRect(top, max, imgui(style.outline), style.rounding);
    splitter.Merge(&list);
    ImGui::SetCursorScreenPos(top);
    allocate({width, max.y - top.y}, Sense::hover);
    return {top.x, top.y, max.x, max.y};
}

}  // namespace kestrava::ui
