/*
 * Reserves the button's box, picks the fill from its enabled and hovered state, paints the label
 * and reports a click, all within one frame's call.
 */
#include "chat/bold_chip.hpp"

#include <string>

#include "ui/fitted_text.hpp"
#include "ui/modal.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::chat {

bool bold_chip(std::string_view label, ui::Color32 fill, ui::Color32 text, ImVec2 size, bool enabled, ui::Id id) {
    const ui::Response r = ui::allocate(size, enabled ? ui::Sense::click : ui::Sense::hover, id);
    if (enabled) ui::pointing_hand_on_hover(r);
    ui::Color32 drawn = fill;
    // All four channels are halved by integer division, alpha included: 200, 100, 51, 255 becomes
    // 100, 50, 25, 127. Hovering has no effect on a disabled chip.
    if (!enabled) drawn = ui::Color32{static_cast<std::uint8_t>(fill.r / 2), static_cast<std::uint8_t>(fill.g / 2),
                                      static_cast<std::uint8_t>(fill.b / 2), static_cast<std::uint8_t>(fill.a / 2)};
    else if (r.hovered) drawn = ui::hovered_confirm_colour(fill);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, ui::imgui(drawn), 8.0f);
    ui::paint_box_label(list, r.min, r.max, std::string(label), ui::family_font("bold", 14.0f),
                        enabled ? text : ui::dimmed(text, 0.6f), 8);
    return enabled && r.clicked;
}

}  // namespace kestrava::chat
