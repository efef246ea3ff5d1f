#include "hosts/popup_card.hpp"

namespace kestrava::hosts {

namespace {

// Runs `content` on the upper channel, then `paint_below` on the lower with
// the rectangle the card spans.
void card_beneath(float width, const std::function<void(ImVec2 origin)>& content,
                  const std::function<void(ImDrawList&, ImVec2 min, ImVec2 max)>& paint_below) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    list.ChannelsSplit(2);
    list.ChannelsSetCurrent(1);
    content(origin);
    const ImVec2 end{origin.x + width, ImGui::GetCursorScreenPos().y};
    // The area takes the full width, its right margin included.
    ImGui::SetCursorScreenPos({origin.x, end.y});
    ImGui::Dummy({width, 0});
    list.ChannelsSetCurrent(0);
    paint_below(list, origin, end);
    list.ChannelsMerge();
}

}  // namespace

void popup_card(float width, ui::Color32 fill, const std::function<void(ImVec2 origin)>& content) {
    popup_card(width,
               ui::PanelLook{.fill = ui::imgui(fill),
                             .border = ui::imgui(ui::Color32{20, 20, 20, 20}),
                             .rounding = 8,
                             .shadow_offset = 12,
                             .shadow_blur = 24,
                             .shadow_alpha = 61},
               content);
}

void popup_card(float width, const ui::PanelLook& look, const std::function<void(ImVec2 origin)>& content) {
    card_beneath(width, content,
                 [&](ImDrawList& list, ImVec2 origin, ImVec2 end) { ui::paint_panel(list, origin, end, look); });
}

}  // namespace kestrava::hosts
