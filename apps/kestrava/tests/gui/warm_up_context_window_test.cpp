// The window's context made on the warm-up thread's connection (the program's
// start-up path) against SDL's, read back from the X server.
// Compiled apart from the other window tests: X11's names would clash with theirs.

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "window/gl_driver_warmup.hpp"
#include "window/theme.hpp"
#include "window/window.hpp"
#include "shell/program_icon.hpp"

#include <SDL_syswm.h>  // after the others: X11 defines words they use
#include <X11/Xutil.h>

namespace {

using kestrava::window::Window;

// The window's X connection and window, synced with the server; none off X11.
std::optional<std::pair<Display*, ::Window>> synced_x11_window(Window& window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window.sdl(), &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    XSync(info.info.x11.display, False);
    return std::pair{info.info.x11.display, info.info.x11.window};
}

// What the X server shows of a window: its pixels as 0xRRGGBB.
std::vector<unsigned long> shown_pixels(Window& window) {
    const auto x11 = synced_x11_window(window);
    if (!x11) return {};
    const auto [display, drawable] = *x11;
    XWindowAttributes attributes;
    XGetWindowAttributes(display, drawable, &attributes);
    XImage* image = XGetImage(display, drawable, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<unsigned long> pixels;
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

// A context on the warm-up thread's connection shows what SDL's context shows,
// in the first frame and the next; without a chosen visual (the warm-up asked
// for none) SDL makes the window and its context as before.
TEST(Window, AContextOnTheWarmUpConnectionShowsWhatSdlsContextShows) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    struct Shown {
        bool on_warm_up_display = false;
        std::vector<std::vector<unsigned long>> frames;
    };
    const auto two_frames = [](bool warm_up, bool choose_visual) {
        if (warm_up) kestrava::window::start_gl_driver_warmup(choose_visual);
        auto window = Window::open({});
        EXPECT_TRUE(window) << window.error();
        Shown shown;
        if (!window) return shown;
        kestrava::window::apply_dark_theme();
        for (const float shift : {0.0f, 30.0f}) {
            (*window)->frame([&](const Window::NextPass&) {
                ImGui::SetNextWindowPos({20 + shift, 20});
                ImGui::Begin("ahead", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
                ImGui::TextUnformatted("Kestrava — a context on the warm-up connection");
                ImGui::Button("Button");
                ImGui::End();
                ImGui::GetForegroundDrawList()->AddCircleFilled({300 + shift, 200}, 40, IM_COL32(90, 200, 120, 200));
            });
            (*window)->present();
            shown.frames.push_back(shown_pixels(**window));
        }
        shown.on_warm_up_display = (*window)->context_on_warm_up_display();
        window->reset();
        return shown;
    };
    const Shown own = two_frames(false, false), warm = two_frames(true, true), none = two_frames(true, false);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_FALSE(own.on_warm_up_display);
    EXPECT_TRUE(warm.on_warm_up_display);
    EXPECT_FALSE(none.on_warm_up_display);
    ASSERT_EQ(own.frames.size(), 2u);
    ASSERT_FALSE(own.frames[0].empty());
    EXPECT_NE(own.frames[0], own.frames[1]);
    EXPECT_TRUE(warm.frames == own.frames) << "the context on the warm-up connection shows other pixels";
    EXPECT_TRUE(none.frames == own.frames);
}

// What a driver without an OpenGL 3.3 core context makes of the start-up path,
// as the exit code of the process it runs in: 0 when the window opened with
// SDL's context and showed a frame.
[[noreturn]] void open_the_window_and_exit() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) std::exit(1);
    kestrava::window::start_gl_driver_warmup(true);
    auto window = Window::open({});
    if (!window) std::exit(2);
    if ((*window)->context_on_warm_up_display()) std::exit(3);  // the driver had a core context after all
    kestrava::window::apply_dark_theme();
    (*window)->frame([](const Window::NextPass&) { ImGui::TextUnformatted("Kestrava"); });
    (*window)->present();
    std::exit(shown_pixels(**window).empty() ? 4 : 0);
}

// The request for a core context that the driver cannot make is an X protocol
// error, which Xlib's default handler answers by ending the process.
TEST(Window, ADriverWithoutACoreContextLeavesTheWindowToSdlsContext) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a process of its own, which loads the driver anew
    // Mesa's draw module without LLVM: its software renderer then offers OpenGL 3.0 at most.
    ::setenv("DRAW_USE_LLVM", "0", 1);
    EXPECT_EXIT(open_the_window_and_exit(), ::testing::ExitedWithCode(0), "");
    ::unsetenv("DRAW_USE_LLVM");
}

// The window's icon as the window manager reads it (_NET_WM_ICON: width,
// height, then the pixels); empty when none is set.
std::vector<unsigned long> icon_property(Window& window) {
    const auto x11 = synced_x11_window(window);
    if (!x11) return {};
    const auto [display, drawable] = *x11;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    if (XGetWindowProperty(display, drawable, icon, 0, 1 << 20, False, AnyPropertyType, &type, &format,
                           &count, &left, &data) != Success ||
        !data)
        return {};
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    std::vector<unsigned long> values(longs, longs + (format == 32 ? count : 0));
    XFree(data);
    return values;
}

// The taskbar's picture of the window is there once its first frame is shown.
TEST(Window, TheFirstFrameShownGivesTheWindowItsIcon) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    {
        auto window = Window::open({});
        ASSERT_TRUE(window) << window.error();
        kestrava::window::apply_dark_theme();
        (*window)->frame([](const Window::NextPass&) {
            ImGui::GetForegroundDrawList()->AddRectFilled({10, 10}, {50, 50}, IM_COL32_WHITE);
        });
        (*window)->present();
        const auto icon = icon_property(**window);
        constexpr unsigned long side = kestrava::shell::kWindowIconSize;
        ASSERT_EQ(icon.size(), 2 + side * side);
        EXPECT_EQ(icon[0], side);
        EXPECT_EQ(icon[1], side);
        // Each pixel is 0xAARRGGBB in a long (the rest of a 64-bit long may carry the sign).
        const auto alpha = [&](unsigned long x, unsigned long y) { return (icon[2 + y * side + x] >> 24) & 0xFF; };
        EXPECT_EQ(alpha(0, 0), 0u) << "a rounded corner is transparent";
        EXPECT_EQ(alpha(side / 2, side / 2), 255u);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
