#pragma once
// Where the pinned-messages pop-up stands, how tall it may grow and when it closes.

#include <cstdint>
#include <optional>

namespace kestrava::hosts {

struct PopupPoint {
    float x = 0, y = 0;
    bool operator==(const PopupPoint&) const = default;
};
struct PopupRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// The pop-up's top-right corner: beside the button that opened it when its
// rectangle is known, else the point recorded at opening.
PopupPoint pins_popup_corner(std::optional<PopupRect> opener, PopupPoint recorded);

// 80 % of the window less 56 points, never below 120.
float pins_popup_max_height(float window_height);

struct PinsCloseInput {
    std::uint64_t pass = 0;
    std::uint64_t opened_pass = 0;
    bool confirmation_waiting = false;  // Escape and presses belong to the confirmation then
    bool pressed_outside = false;
    bool escape = false;
};

// Escape, or a press outside from the second pass after opening on.
bool pins_popup_closes(const PinsCloseInput& input);

}  // namespace kestrava::hosts
