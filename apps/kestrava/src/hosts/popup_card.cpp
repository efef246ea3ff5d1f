#include "hosts/popup_card.hpp"

namespace kestrava::hosts {

void popup_card(float width, ui::Color32 fill, ui::Color32 shadow, const std::function<void(ImVec2 origin)>& content) {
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
    list.AddRectFilled({origin.x, origin.y + 12}, {end.x, end.y + 12}, ui::imgui(shadow), 12);
    list.AddRectFilled(origin, end, ui::imgui(fill), 8);
    list.AddRect(origin, end, ui::imgui(ui::Color32{20, 20, 20, 20}), 8);
    list.ChannelsMerge();
}

}  // namespace kestrava::hosts
