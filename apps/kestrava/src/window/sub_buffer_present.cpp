#include "window/sub_buffer_present.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/glx.h>

namespace kestrava::window {

std::optional<SubBufferPresent> SubBufferPresent::of_current_context(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    if (!info.info.x11.display || !epoxy_has_glx(info.info.x11.display)) return std::nullopt;
    // SDL may draw through EGL on X11 too: then no GLX context is current. The
    // context may live on a display connection of its own (the warm-up one).
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable || !glXGetCurrentContext()) return std::nullopt;
    if (!epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer")) return std::nullopt;
    return SubBufferPresent(display, drawable);
}

void SubBufferPresent::copy(const std::array<std::int32_t, 4>& rect, std::uint32_t screen_height) const {
    glXCopySubBufferMESA(display_, drawable_, rect[0], static_cast<int>(screen_height) - rect[1] - rect[3], rect[2],
                         rect[3]);
}

}  // namespace kestrava::window
