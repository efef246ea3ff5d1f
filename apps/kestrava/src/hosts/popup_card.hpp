#pragma once
// The floating card of the pop-ups that hang from the chat's top (pins,
// threads, mentions): content first on the upper channel of the area's draw
// list, then the shadow, fill and outline beneath it.

#include <functional>

#include <imgui/imgui.h>

#include "ui/colors.hpp"
#include "ui/modal.hpp"

namespace kestrava::hosts {

// Runs `content` from the area's cursor; the card spans `width` and the
// height the content took: corners 8, a faint outline and a soft shadow 12
// points down (blur 24).
void popup_card(float width, ui::Color32 fill, const std::function<void(ImVec2 origin)>& content);
// The same in a host's own frame (ui::paint_panel paints it beneath the content).
void popup_card(float width, const ui::PanelLook& look, const std::function<void(ImVec2 origin)>& content);

}  // namespace kestrava::hosts
