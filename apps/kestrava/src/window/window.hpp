#pragma once
// The program's window: an SDL2 window with an OpenGL context (3.3 core, or
// 2.0 where that is all there is), Dear ImGui fed by its SDL2 backend, and
// our painter drawing ImGui's meshes. ImGui works in points: its display size
// is the window's pixels divided by pixels per point.

#include <array>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "text_render/paint/image.hpp"

union SDL_Event;
struct SDL_Window;

namespace kestrava::window {

struct WindowOptions {
    std::string title = "Kestrava";
    int width = 1280;  // points
    int height = 800;
    int min_width = 940;
    int min_height = 560;
    // The window manager's own decorations in place of our title bar.
    bool system_title_bar = false;
    // Where the window was last time: x, y, width, height (points); none: centred.
    std::optional<std::array<int, 4>> placement;
    bool maximized = false;
    bool hidden = false;  // tests that only read pixels back
};

// Height of our title bar strip, and the width it leaves at its left for the window buttons.
inline constexpr float kTitleBarHeight = 32.0f;
inline constexpr float kWindowButtonsWidth = 76.0f;

class Window {
public:
    static std::expected<std::unique_ptr<Window>, std::string> open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands one SDL event to ImGui; false for events that are not input.
    bool feed(const SDL_Event& event);
    // One frame: ImGui's new frame, `build` lays it out, our painter draws it
    // into the back buffer; present() shows it.
    void frame(const std::function<void()>& build);
    void present();
    // The drawn frame's pixels before it is presented (RGBA, top row first).
    ondrel::image::ColorImage read_pixels() const;

    SDL_Window* sdl() const { return window_; }
    std::array<std::uint32_t, 2> pixel_size() const;
    float pixels_per_point() const;
    // "{renderer}, OpenGL {version}".
    const std::string& gl_description() const { return gl_description_; }
    bool system_title_bar() const { return system_title_bar_; }
    void set_system_title_bar(bool on);

private:
    struct Gui;
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* gl_context_ = nullptr;
    std::unique_ptr<Gui> gui_;
    std::string gl_description_;
    bool system_title_bar_ = false;
};

}  // namespace kestrava::window
