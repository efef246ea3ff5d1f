#pragma once
// Puts a part of the back buffer on the screen and leaves the back buffer as
// it is (GLX_MESA_copy_sub_buffer), where the window's current context is a
// GLX one that offers it. A swap leaves the back buffer undefined; after a
// copy it still holds the frame, so the next frame may repaint only what changed.

#include <array>
#include <cstdint>
#include <optional>

struct SDL_Window;
struct _XDisplay;

namespace kestrava::window {

class SubBufferPresent {
public:
    // For the window whose context is current; none without the extension.
    static std::optional<SubBufferPresent> of_current_context(SDL_Window* window);
    // Copies x, y, width, height (pixels, top-left origin) of the back buffer to the window.
    void copy(const std::array<std::int32_t, 4>& rect_px, std::uint32_t screen_height_px) const;

private:
    SubBufferPresent(_XDisplay* display, unsigned long drawable) : display_(display), drawable_(drawable) {}
    _XDisplay* display_;
    unsigned long drawable_;
};

}  // namespace kestrava::window
