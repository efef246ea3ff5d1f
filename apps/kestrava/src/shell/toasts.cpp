/*
 * Works out a toast's lifetime, drops the expired ones and lays out the rest from the bottom up.
 */
#include "shell/toasts.hpp"

#include <algorithm>

namespace kestrava::shell {

std::chrono::seconds toast_lifetime(uint32_t toast_seconds) {
    return std::chrono::seconds(std::clamp<uint32_t>(toast_seconds, 5, 60));
}

void expire_toasts(std::vector<Toast>& toasts, std::chrono::seconds lifetime, Instant now) {
    // A toast goes at exactly its lifetime; erase_if keeps the others in order.
    std::erase_if(toasts, [&](const Toast& toast) { return elapsed_since(toast.created, now) >= lifetime; });
}

std::vector<ToastRect> toast_rects(float screen_w, float screen_h, const std::vector<float>& text_heights) {
    namespace stack = toast_stack;
    std::vector<ToastRect> rects(text_heights.size());
    const float x1 = screen_w + stack::anchor_x;
    float bottom = screen_h + stack::anchor_y;
    // Places the last toast first, at the bottom. Testing before the decrement ends the loop at 0
    // although the index is unsigned.
    for (std::size_t i = text_heights.size(); i-- > 0;) {
        const float top = bottom - text_heights[i] - 2 * stack::margin_y;
        rects[i] = {x1 - stack::width, top, x1, bottom};
        bottom = top - stack::spacing;
    }
    return rects;
}

}  // namespace kestrava::shell
