// The window's context made ahead of it on the warm-up thread (the program's
// start-up path) against the window's own, read back from the X server.
// Compiled apart from the other window tests: X11's names would clash with theirs.

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>

#include <vector>

#include "window/gl_driver_warmup.hpp"
#include "window/theme.hpp"
#include "window/window.hpp"

#include <SDL_syswm.h>  // after the others: X11 defines words they use
#include <X11/Xutil.h>

namespace {

using kestrava::window::Window;

// What the X server shows of a window: its pixels as 0xRRGGBB.
std::vector<unsigned long> shown_pixels(Window& window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window.sdl(), &info) || info.subsystem != SDL_SYSWM_X11) return {};
    Display* display = info.info.x11.display;
    XSync(display, False);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, info.info.x11.window, &attributes);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<unsigned long> pixels;
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

// The context made ahead of the window on the warm-up thread shows what the
// window's own context shows, in the first frame and the next; without it
// (the warm-up asked for none) the window makes its own as before.
TEST(Window, TheContextMadeAheadShowsWhatTheWindowsOwnContextShows) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    struct Shown {
        bool made_ahead = false;
        std::vector<std::vector<unsigned long>> frames;
    };
    const auto two_frames = [](bool warm_up, bool early_context) {
        if (warm_up) kestrava::window::start_gl_driver_warmup(early_context);
        auto window = Window::open({});
        EXPECT_TRUE(window) << window.error();
        Shown shown;
        if (!window) return shown;
        kestrava::window::apply_dark_theme();
        for (const float shift : {0.0f, 30.0f}) {
            (*window)->frame([&](const Window::NextPass&) {
                ImGui::SetNextWindowPos({20 + shift, 20});
                ImGui::Begin("ahead", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
                ImGui::TextUnformatted("Kestrava — a context made ahead");
                ImGui::Button("Button");
                ImGui::End();
                ImGui::GetForegroundDrawList()->AddCircleFilled({300 + shift, 200}, 40, IM_COL32(90, 200, 120, 200));
            });
            (*window)->present();
            shown.frames.push_back(shown_pixels(**window));
        }
        shown.made_ahead = (*window)->context_made_ahead();
        window->reset();
        return shown;
    };
    const Shown own = two_frames(false, false), ahead = two_frames(true, true), none = two_frames(true, false);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_FALSE(own.made_ahead);
    EXPECT_TRUE(ahead.made_ahead);
    EXPECT_FALSE(none.made_ahead);
    ASSERT_EQ(own.frames.size(), 2u);
    ASSERT_FALSE(own.frames[0].empty());
    EXPECT_NE(own.frames[0], own.frames[1]);
    EXPECT_TRUE(ahead.frames == own.frames) << "the context made ahead shows other pixels";
    EXPECT_TRUE(none.frames == own.frames);
}

}  // namespace
