/*
 * Pure functions of their arguments place the pins pop-up, cap its height and tell when it closes,
 * so the caller keeps the state between passes.
 */
#include "hosts/pins_popup_rules.hpp"

#include <algorithm>

namespace kestrava::hosts {

PopupPoint pins_popup_corner(std::optional<PopupRect> opener, PopupPoint recorded) {
    if (!opener) return recorded;
    return {opener->right + 5.0f, (opener->top + opener->bottom) / 2.0f + 24.0f + 8.0f};
}

float pins_popup_max_height(float window_height) { return std::max(window_height * 0.8f - 56.0f, 120.0f); }

bool pins_popup_closes(const PinsCloseInput& input) {
    if (input.confirmation_waiting) return false;
    // Opened on pass 10, a press outside first closes it on pass 12.
    return input.escape || (input.pressed_outside && input.opened_pass + 1 < input.pass);
}

}  // namespace kestrava::hosts
