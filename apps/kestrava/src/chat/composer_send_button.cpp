/*
 * Draws the send button and reports its click; send_button takes the hover state first, since
 * send_button_look needs it to choose the colours.
 */
#include "chat/composer_send_button.hpp"

#include <string>

#include "i18n/i18n.hpp"
#include "ui/response.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::chat {

SendButtonLook send_button_look(bool has_text, bool hovered) {
    // Without text the hover is ignored, so the button stays dimmed under the pointer.
    if (!has_text) return {ui::Color32{78, 32, 12, 102}, ui::Color32{120, 120, 120, 120}};
    return {hovered ? ui::Color32::from_rgb(0xA9, 0x45, 0x19) : ui::Color32::from_rgb(0xC4, 0x51, 0x1F),
            ui::Color32::white()};
}

// A click is reported even without text, so the caller decides what it does. The whole height
// answers the pointer, while the square stays 32 by 32 at its middle: a height of 44 leaves 6
// points above and below.
bool send_button(ImVec2 at, float height, bool has_text) {
    const ui::Response r = ui::interact(at, {at.x + 32, at.y + height}, ImGui::GetID("composer_send"), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    ui::tooltip_text_on_hover(r, std::string(i18n::tr("Send Message")));
    const SendButtonLook look = send_button_look(has_text, r.hovered);
    const ImVec2 c = r.center();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled({c.x - 16, c.y - 16}, {c.x + 16, c.y + 16}, ui::imgui(look.square), 8.0f);
    // A paper plane: two triangles meeting on the middle line.
    const ImU32 arrow = ui::imgui(look.arrow);
    list.AddTriangleFilled({c.x - 7, c.y - 7}, {c.x + 8, c.y}, {c.x - 4, c.y}, arrow);
    list.AddTriangleFilled({c.x - 4, c.y}, {c.x + 8, c.y}, {c.x - 7, c.y + 7}, arrow);
    return r.clicked;
}

}  // namespace kestrava::chat
