#pragma once
// Short notices in the window's bottom-right corner: the App's toast list,
// how long a toast lives and where the stack is drawn.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/frame_clock.hpp"

namespace kestrava::shell {

struct Toast {
    std::string text;
    Instant created;
    bool is_error = false;
};

// The preference "toast_seconds" clamped to 5..60 s.
std::chrono::seconds toast_lifetime(uint32_t toast_seconds);

// Keeps, in order, the toasts younger than `lifetime` at `now` (a clock that
// went backwards makes a toast age 0).
void expire_toasts(std::vector<Toast>& toasts, std::chrono::seconds lifetime, Instant now);

// The stack's geometry in GUI points: anchored at the screen's bottom-right
// corner, oldest toast on top.
namespace toast_stack {
inline constexpr float anchor_x = -16.0f;
inline constexpr float anchor_y = -96.0f;
inline constexpr float margin_x = 12.0f;  // left and right inside a toast
inline constexpr float margin_y = 8.0f;   // top and bottom inside a toast
inline constexpr float corner_radius = 6.0f;
inline constexpr float border_width = 1.0f;
inline constexpr float spacing = 6.0f;
inline constexpr float text_width = 360.0f;
inline constexpr float width = text_width + 2 * margin_x;  // every toast, however short its text
}  // namespace toast_stack

struct ToastRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const ToastRect&) const = default;
};
// Where the toasts lie on a screen of `screen_w` × `screen_h` for the heights
// of their wrapped texts, oldest first: the newest lowest, the stack's
// bottom-right corner at the anchor.
std::vector<ToastRect> toast_rects(float screen_w, float screen_h, const std::vector<float>& text_heights);

}  // namespace kestrava::shell
