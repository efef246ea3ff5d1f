#pragma once
// The composer's send button, right of the Apps button while the user has
// turned it on: an orange square with a paper plane, dimmed without text.

#include <imgui/imgui.h>

#include "ui/colors.hpp"

namespace kestrava::chat {

// Its room in the row, its 8-point gap included.
inline constexpr float kSendButtonWidth = 8.0f + 32.0f;

struct SendButtonLook {
    ui::Color32 square;
    ui::Color32 arrow;
};
// The colours by whether the composer holds text (not only white space) and the pointer is on it.
SendButtonLook send_button_look(bool has_text, bool hovered);

// The button with its top left at `at`, 32 wide and `height` high; whether it was clicked.
bool send_button(ImVec2 at, float height, bool has_text);

}  // namespace kestrava::chat
