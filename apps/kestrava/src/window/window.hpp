#pragma once
// The program's window: an SDL2 window with an OpenGL context (3.3 core, or
// 2.0 where that is all there is), Dear ImGui fed by its SDL2 backend, and
// our painter drawing ImGui's meshes. ImGui works in points: its display size
// is the window's pixels divided by pixels per point.

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <imgui/imgui.h>

#include "persistence/prefs_globals.hpp"
#include "text_render/paint/image.hpp"
#include "text_render/paint/mesh.hpp"
#include "ui/autoscroll.hpp"
#include "ui/cursor.hpp"

union SDL_Event;
struct SDL_Window;

namespace kestrava::style {
struct FontTarget;
}
namespace kestrava::ui {
class Context;
}
namespace kestrava::video {
class FrameClock;
}
namespace kestrava::media {
class Pipeline;
struct PipelineConfig;
}

namespace kestrava::window {

class WarmUpContext;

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
// Where the title bar's history buttons start: after the window buttons, or
// near the left edge in full screen, which has none.
inline constexpr float title_history_left(bool full_screen) { return full_screen ? 8.0f : kWindowButtonsWidth; }
// Width of the title bar's tool buttons at its right end (inbox, threads).
inline constexpr float kTitleToolsWidth = 96.0f;

class Window final : public ui_zoom::ZoomControl {
public:
    static std::expected<std::unique_ptr<Window>, std::string> open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands one SDL event to ImGui; false for events that are not input.
    bool feed(const SDL_Event& event);
    // While the middle button is the push-to-talk key it starts no autoscroll.
    void set_middle_button_taken(bool taken) { middle_button_taken_ = taken; }
    const ui::autoscroll::Autoscroll& autoscroll() const { return autoscroll_; }
    // One frame: ImGui's new frame, `build` lays it out, our painter draws it
    // into the back buffer; present() shows it. A frame that would draw what
    // the last one drew is not drawn, and present() leaves the screen as it
    // is. `build` may lay the frame out again on the same input after calling
    // the `next_pass` it is given.
    using NextPass = std::function<void()>;
    void frame(const std::function<void(const NextPass& next_pass)>& build);
    // The time the toolkit's next frames advance by (a fixed clock); none:
    // the time that really passed.
    void set_frame_time(std::optional<float> seconds) { frame_time_ = seconds; }
    // Swaps a painted frame onto the screen; the driver then hands back what it
    // keeps of it (Painter::release_shown_frame).
    void present();
    // The shortest time between frames the last present allows: none after a
    // swap (it waits for the display where the display asks it to), one refresh
    // of the display after a copied part (a copy waits for nothing).
    std::optional<std::chrono::milliseconds> least_frame_interval() const;
    // Builds what the painter left out of the first frame (see Painter).
    void prepare_later_frames();
    // The system's text input and its input method window: on, at `caret`
    // (points), while typing has somewhere to go; off otherwise.
    void set_text_input(std::optional<ImVec4> caret);
    // Where this frame's typing goes (points): the widgets' text target, or
    // the toolkit's own text field that is active; none when nothing takes text.
    std::optional<ImVec4> text_target();
    // When the next frame is wanted for what moves on screen (the widgets'
    // motion, animated pictures); taken once.
    std::optional<std::chrono::milliseconds> take_repaint_request();
    // Whether the last frame drew something other than the frame before.
    bool last_frame_changed() const { return last_frame_changed_; }
    // Whether the last frame laid out a window it shows at that size only from
    // the next frame (a menu measured in its first frame, a pop-up whose
    // content grew or shrank).
    bool last_frame_layout_pending() const { return layout_pending_; }
    // The animation player's view of this window's frames.
    video::FrameClock& frame_clock();
    // Where font definitions go, from any thread: the next frame rebuilds
    // the font set with the latest (the built-in faces until one arrives).
    style::FontTarget font_target(std::function<void()> request_repaint);
    // The widgets' state of this window (made current during each frame).
    ui::Context& widgets();
    // The image pipeline, drawing into this window's textures; the widgets'
    // image hook shows its registry.
    void start_media(media::PipelineConfig config);
    media::Pipeline* media();
    // Fills an opaque rectangle (GUI points) under everything the frame draws,
    // by clearing it on the painter; asked again by every pass.
    void fill_backdrop(ImVec4 rect, ondrel::Color32 colour);
    // The frame's pixels (RGBA, top row first), before it is presented.
    ondrel::image::ColorImage read_pixels() const;
    // Frames that drew nothing, the screen already showing what they held.
    std::uint64_t reused_frames() const;
    // The opaque fills the last painted frame left out: its backdrops had
    // given their pixels that colour already.
    std::size_t fills_left_out() const;
    // Whether its context was made on the warm-up thread's connection (not by SDL).
    bool context_on_warm_up_display() const { return warm_up_context_ != nullptr; }

    SDL_Window* sdl() const { return window_; }
    std::array<std::uint32_t, 2> pixel_size() const;
    // The display's scale times the zoom.
    float pixels_per_point() const;
    // The X11 window id; 0 on other video drivers.
    std::uintptr_t native_handle() const;
    void set_title(const std::string& title);
    // The urgency hint until the window has the focus.
    void request_attention();

    // ui_zoom::ZoomControl
    float zoom_factor() const override { return zoom_; }
    void set_zoom_factor(float zoom) override { zoom_ = zoom; }
    // "{renderer}, OpenGL {version}".
    const std::string& gl_description() const { return gl_description_; }
    bool system_title_bar() const { return system_title_bar_; }
    void set_system_title_bar(bool on);
    // Desktop full screen (the window covers its display, no mode change).
    void set_fullscreen(bool on);
    bool fullscreen() const;
    // The zoom cursor the window shows in place of the toolkit's, if any.
    std::optional<ui::CursorIcon> made_cursor() const;
    // The width the title bar's tool buttons take at its right end this frame (points):
    // no drag area there.
    void set_title_tools_width(float width) { title_tools_width_ = width; }
    float title_tools_width() const { return title_tools_width_; }
    // The width the history buttons take right of the window buttons this frame: no drag area there.
    void set_title_history_width(float width) { title_history_width_ = width; }
    float title_history_width() const { return title_history_width_; }
    // What the window manager is told a press at (x, y) in pixels does: an
    // SDL_HitTestResult (normal, draggable or one of the resize edges).
    int hit_test_at(int x, int y) const;

private:
    struct Gui;
    struct Backdrop {
        ImVec4 rect;
        ondrel::Color32 colour;
    };
    std::vector<Backdrop> backdrops_;
    Window() = default;
    void repaint_after(std::chrono::milliseconds delay);
    // Paints the laid-out frame into the back buffer, unless it equals the last one painted.
    void draw(std::array<std::uint32_t, 2> pixels, float scale);
    void swap_buffers();

    SDL_Window* window_ = nullptr;
    void* gl_context_ = nullptr;  // SDL's, unless one on the warm-up thread's connection draws in it
    std::unique_ptr<WarmUpContext> warm_up_context_;
    std::unique_ptr<Gui> gui_;
    std::string gl_description_;
    bool system_title_bar_ = false;
    std::optional<std::chrono::milliseconds> repaint_after_;
    float zoom_ = 1.0f;
    float title_tools_width_ = 0;
    float title_history_width_ = 0;
    std::optional<bool> text_input_on_;
    std::optional<std::array<int, 4>> text_input_rect_;
    std::optional<float> frame_time_;
    ui::autoscroll::Autoscroll autoscroll_;
    bool middle_button_taken_ = false;
    bool last_frame_changed_ = false;
    bool layout_pending_ = false;
};

}  // namespace kestrava::window
