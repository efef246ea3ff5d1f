#include "window/window.hpp"
#include "window/layout_settling.hpp"
#include "shell/program_icon.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/gl.h>
#include <imgui/backends/imgui_impl_sdl.h>
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <future>
#include <algorithm>
#include <mutex>

#include "backend/activity_clock.hpp"
#include "emoji/font_emoji.hpp"
#include "media/animation_player.hpp"
#include "media/pipeline.hpp"
#include "style/builtin_fonts.hpp"
#include "style/fonts.hpp"
#include "style/system_fonts.hpp"
#include "text_render/gl/frame_reuse.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/gl/painter.hpp"
#include "text_render/text/color_emoji.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/animation_switches.hpp"
#include "ui/avatar.hpp"
#include "ui/context.hpp"
#include "ui/layers.hpp"
#include "ui/motion.hpp"
#include "ui/shape_sprites.hpp"
#include "util/allocator.hpp"
#include "util/log.hpp"
#include "window/gl_driver_warmup.hpp"
#include "window/made_cursors.hpp"
#include "window/media_view.hpp"
#include "window/sub_buffer_present.hpp"
#include "window/theme.hpp"

namespace kestrava::window {

namespace {

namespace bridge = ondrel_gl::imgui_bridge;
using ondrel_gl::painter::Painter;

spdlog::logger& log() {
    static const auto logger = util::log::logger(util::log::kWindowTarget);
    return *logger;
}

// SDL gives a desktop full-screen window the display's size at once, also
// when no window manager resizes the X window (or one refuses to): the frame
// is laid out and read back at the X window's own size then.
std::optional<std::array<int, 2>> x11_fullscreen_size(SDL_Window* sdl) {
    if (!(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN)) return std::nullopt;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height, &border, &depth))
        return std::nullopt;
    return std::array<int, 2>{static_cast<int>(width), static_cast<int>(height)};
}

// The window's size in window units.
std::array<int, 2> shown_size(SDL_Window* sdl) {
    if (const auto x11 = x11_fullscreen_size(sdl)) return *x11;
    std::array<int, 2> size{0, 0};
    SDL_GetWindowSize(sdl, &size[0], &size[1]);
    return size;
}

constexpr float kFontSize = 15.0f;
constexpr std::chrono::milliseconds kMotionFrameInterval{16};
constexpr int kResizeBorder = 5;  // pixels at the window's edges that resize it

// Borderless windows: our title bar strip drags the window, its edges resize
// it; the window buttons at its left and the tool buttons at its right are
// pressed, not dragged.
SDL_HitTestResult hit_test(SDL_Window* sdl, const SDL_Point* point, void* data) {
    const auto& window = *static_cast<const Window*>(data);
    const auto [width, height] = shown_size(sdl);
    const bool left = point->x < kResizeBorder, right = point->x >= width - kResizeBorder;
    const bool top = point->y < kResizeBorder, bottom = point->y >= height - kResizeBorder;
    if (top && left) return SDL_HITTEST_RESIZE_TOPLEFT;
    if (top && right) return SDL_HITTEST_RESIZE_TOPRIGHT;
    if (bottom && left) return SDL_HITTEST_RESIZE_BOTTOMLEFT;
    if (bottom && right) return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    if (top) return SDL_HITTEST_RESIZE_TOP;
    if (bottom) return SDL_HITTEST_RESIZE_BOTTOM;
    if (left) return SDL_HITTEST_RESIZE_LEFT;
    if (right) return SDL_HITTEST_RESIZE_RIGHT;
    const float scale = window.pixels_per_point();
    const float x = static_cast<float>(point->x) / scale, y = static_cast<float>(point->y) / scale;
    const float tools_left = static_cast<float>(width) / scale - window.title_tools_width();
    const float drag_left = title_history_left(window.fullscreen()) + window.title_history_width();
    if (y < kTitleBarHeight && x >= drag_left && x < tools_left) return SDL_HITTEST_DRAGGABLE;
    return SDL_HITTEST_NORMAL;
}

// The taskbar's and the switcher's picture of the window.
void set_window_icon(SDL_Window* window, std::vector<std::uint8_t> pixels) {
    constexpr int side = shell::kWindowIconSize;
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), side, side, 32, side * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;  // the window goes on without one
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// A context of `major`.`minor` (core profile from 3.2 on).
SDL_GLContext create_context(SDL_Window* window, int major, int minor) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, major >= 3 ? SDL_GL_CONTEXT_PROFILE_CORE : 0);
    return SDL_GL_CreateContext(window);
}

// ImGui's font atlas: the interface's Inter at its text size and the shape sprites.
std::unique_ptr<ImFontAtlas> imgui_font_atlas() {
    auto atlas = std::make_unique<ImFontAtlas>();
    ImFontConfig config;
    // Read in place while the atlas builds: a face the atlas does not own it
    // copies whole (half a megabyte for the two). Forgotten once built, below,
    // so the atlas never frees the program's embedded data.
    config.FontDataOwnedByAtlas = true;
    // Latin-1 and the general punctuation ("…", "–", quotes) of the interface's texts.
    static const ImWchar text_ranges[] = {0x0020, 0x00FF, 0x2000, 0x206F, 0};
    const auto face = style::embedded::inter_regular();
    atlas->AddFontFromMemoryTTF(const_cast<unsigned char*>(face.data()), static_cast<int>(face.size()), kFontSize,
                                &config, text_ranges);
    ui::add_shape_sprites(*atlas);
    bridge::premultiply_imgui_font_pixels(*atlas);  // built by now: the faces are read no more
    for (ImFontConfig& input : atlas->ConfigData) input.FontData = nullptr;
    return atlas;
}

// Freed pages are held for reuse while it lives (the GL driver's start frees
// and allocates in bursts), handed back at once again after.
class FreedPagesHeld {
public:
    FreedPagesHeld() { util::allocator::hold_freed_pages(true); }
    ~FreedPagesHeld() { release(); }
    void release() {
        if (!std::exchange(released_, true)) util::allocator::hold_freed_pages(false);
    }
    FreedPagesHeld(const FreedPagesHeld&) = delete;
    FreedPagesHeld& operator=(const FreedPagesHeld&) = delete;

private:
    bool released_ = false;
};

std::string gl_text(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

}  // namespace

// Font definitions handed over from any thread; the frame takes the latest.
struct PendingFonts {
    std::mutex mutex;
    std::optional<ondrel::text::fonts::FontDefinitions> definitions;

    void put(ondrel::text::fonts::FontDefinitions next) {
        std::lock_guard lock(mutex);
        definitions = std::move(next);
    }
    std::optional<ondrel::text::fonts::FontDefinitions> take() {
        std::lock_guard lock(mutex);
        return std::exchange(definitions, std::nullopt);
    }
};

struct Window::Gui {
    std::unique_ptr<ImFontAtlas> imgui_atlas;  // the context's, which does not own it
    ImGuiContext* context = nullptr;
    std::unique_ptr<Painter> painter;
    ondrel_gl::frame_reuse::FrameReuse frame_reuse;
    // A frame that changed in a small part is put on the screen by a copy of
    // that part, which keeps the back buffer for the next such frame.
    std::optional<SubBufferPresent> sub_buffer;
    // What the frames painted since the last present changed (x, y, width,
    // height in pixels), and whether each changed only a small part.
    std::array<std::int32_t, 4> present_area{};
    bool small_changes = false;
    // Notes what the frame just painted changed, for the present.
    void note_painted_area(bool small_change, std::array<std::uint32_t, 2> pixels);
    bridge::DrawDataDigest last_draw_data;  // of the source of frame_reuse's primitives
    bool back_buffer_holds_frame = false;  // false after a swap until a frame is painted
    bool present_pending = false;           // a painted frame waits for its swap
    bool first_frame_shown = false;
    std::future<std::vector<std::uint8_t>> icon;  // set once the first frame is on the screen
    ondrel::textures::TextureManager textures;
    util::allocator::VideoFramePages video_frame_pages;
    std::shared_ptr<PendingFonts> pending_fonts = std::make_shared<PendingFonts>();
    std::optional<ondrel::text::fonts::Fonts> fonts;
    std::unique_ptr<ui::Context> widgets;
    std::unique_ptr<media::Pipeline> media;  // before the textures it draws into go
    std::shared_ptr<emoji::FontEmoji> font_emoji;
    std::unique_ptr<ImGuiFrameClock> frame_clock;
    MadeCursors made_cursors;
    bool backend_ready = false;

    ~Gui() {
        if (media) {
            ui::set_image_loader(nullptr);
            font_emoji.reset();
            ui::set_round_avatar_loader(nullptr);
            ui::animation::set_frame_source(nullptr);
            ui::animation::set_played_frame_source(nullptr);
            ui::animation::set_cached_check(nullptr);
            ui::animation::set_failed_check(nullptr);
        }
        media.reset();
        if (painter) painter->destroy();
        if (backend_ready) ImGui_ImplSDL2_Shutdown();
        if (context) ImGui::DestroyContext(context);
    }

    // The font set at the start of a pass: built on first use (the built-in
    // faces when no definitions came), rebuilt when new ones came.
    void fonts_for_pass(float pixels_per_point) {
        const std::size_t side = painter->max_texture_side();
        auto next = pending_fonts->take();
        if (!fonts) {
            fonts.emplace(pixels_per_point, side,
                          next ? std::move(*next) : ondrel::text::fonts::FontDefinitions::builtin());
            widgets = std::make_unique<ui::Context>(*fonts, textures);
        } else if (next) {
            *fonts = ondrel::text::fonts::Fonts(pixels_per_point, side, std::move(*next));
        }
        fonts->begin_pass(pixels_per_point, side);
    }
};

namespace {

// The X window under an SDL window; 0 where it is none.
unsigned long x11_window_of(SDL_Window* sdl) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

// An SDL window for `options`; with `visual`, of that X visual and without
// SDL's OpenGL set-up (a context on the warm-up thread's connection draws in it).
SDL_Window* create_sdl_window(const WindowOptions& options, std::optional<unsigned long> visual) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!visual) flags |= SDL_WINDOW_OPENGL;
    if (!options.system_title_bar) flags |= SDL_WINDOW_BORDERLESS;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, width = options.width, height = options.height;
    if (options.placement) {
        const auto [px, py, pw, ph] = *options.placement;
        x = px, y = py, width = std::max(pw, options.min_width), height = std::max(ph, options.min_height);
    }
    if (visual) SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(*visual).c_str());
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
    if (visual) SDL_ResetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID);
    return window;
}

// A context on the warm-up thread's connection, current on `sdl`'s X window;
// null when none can be made there.
std::unique_ptr<WarmUpContext> context_on_warm_up_display_for(SDL_Window* sdl) {
    auto context = context_on_warm_up_display(x11_window_of(sdl));
    if (context) context->set_swap_interval(1);
    return context;
}

// SDL's context for the window: OpenGL 3.3 core, else 2.0.
SDL_GLContext sdl_context(SDL_Window* sdl) {
    if (SDL_GLContext context = create_context(sdl, 3, 3)) return context;
    log().info("window: no OpenGL 3.3 core context ({}); trying OpenGL 2.0", SDL_GetError());
    return create_context(sdl, 2, 0);
}

}  // namespace

std::expected<std::unique_ptr<Window>, std::string> Window::open(const WindowOptions& options) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return std::unexpected(std::string("couldn't start the video subsystem: ") + SDL_GetError());
    std::unique_ptr<Window> window(new Window());
    window->system_title_bar_ = options.system_title_bar;

    // Made on other threads while SDL opens the window and its context.
    auto icon = std::async(std::launch::async, [] { return shell::window_icon_rgba(); });
    auto imgui_atlas = std::async(std::launch::async, imgui_font_atlas);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    FreedPagesHeld held;  // while SDL starts the driver and makes the window and its context
    const auto visual = warm_up_visual();
    window->window_ = create_sdl_window(options, visual);
    if (!window->window_) return std::unexpected(std::string("couldn't open the window: ") + SDL_GetError());
    const auto finish_sdl_window = [&] {
        SDL_SetWindowMinimumSize(window->window_, options.min_width, options.min_height);
        if (!options.system_title_bar) SDL_SetWindowHitTest(window->window_, hit_test, window.get());
    };
    finish_sdl_window();

    if (visual) {
        window->warm_up_context_ = context_on_warm_up_display_for(window->window_);
        if (!window->warm_up_context_) {
            // Made for a context that is not there: SDL makes the window again with its own.
            log().info("window: no context on the warm-up connection could draw in the window; making one with it");
            SDL_DestroyWindow(window->window_);
            window->window_ = create_sdl_window(options, std::nullopt);
            if (!window->window_) return std::unexpected(std::string("couldn't open the window: ") + SDL_GetError());
            finish_sdl_window();
        }
    }
    if (!window->warm_up_context_) window->gl_context_ = sdl_context(window->window_);
    held.release();
    end_gl_driver_warmup();  // the context holds the driver now
    if (!window->warm_up_context_) {
        if (!window->gl_context_)
            return std::unexpected(std::string("couldn't create an OpenGL context: ") + SDL_GetError());
        SDL_GL_MakeCurrent(window->window_, window->gl_context_);
        SDL_GL_SetSwapInterval(1);
    }
    window->gl_description_ = gl_text(GL_RENDERER) + ", OpenGL " + gl_text(GL_VERSION);

    auto gui = std::make_unique<Gui>();
    gui->icon = std::move(icon);
    gui->imgui_atlas = imgui_atlas.get();
    gui->context = ImGui::CreateContext(gui->imgui_atlas.get());
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    auto painter = Painter::create("", std::nullopt, false);
    if (!painter) return std::unexpected("couldn't set up the painter: " + painter.error());
    gui->painter = std::move(*painter);
    const auto imgui_atlas_texture = bridge::install_imgui_font_texture(gui->textures, bridge::FontPixels::premultiplied);
    gui->painter->set_white_texel(imgui_atlas_texture, {io.Fonts->TexUvWhitePixel.x, io.Fonts->TexUvWhitePixel.y});
    io.Fonts->ClearTexData();  // the painter holds the atlas now: ImGui's two pixel copies go
    gui->backend_ready = ImGui_ImplSDL2_InitForOpenGL(window->window_, window->gl_context_);
    gui->frame_clock = std::make_unique<ImGuiFrameClock>([raw = window.get()](double seconds) {
        const auto delay = std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
        raw->repaint_after(std::max(delay, std::chrono::milliseconds(0)));
    });
    gui->sub_buffer = SubBufferPresent::of_current_context(window->window_);
    window->gui_ = std::move(gui);
    return window;
}

namespace {

// Events after which the screen may no longer show the last frame, so the next is painted whatever it holds.
bool shows_window_anew(Uint8 window_event) {
    switch (window_event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        return true;
    default:
        return false;
    }
}

// The backend reads SDL's global pointer state while a button is held, which
// SDL's X11 layer refreshes only on raw motion: a pointer warped by another
// client (a remote desktop, xdotool) sends motion but no raw motion, so the
// state stays where the button was pressed. While a button is held the pointer
// is where SDL's own motion events put it, so a dragged knob follows it.
void follow_held_pointer(ImGuiIO& io) {
    int x = 0, y = 0;
    if (SDL_GetMouseState(&x, &y) != 0 && io.MousePos.x > -FLT_MAX)
        io.MousePos = {static_cast<float>(x), static_cast<float>(y)};
}

// What the presence's idle clock counts as the user being there.
void note_input(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        backend::activity_clock().note_pointer(backend::wall_clock_ms());
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEWHEEL:
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
        backend::activity_clock().note_activity(backend::wall_clock_ms());
        break;
    default:
        break;
    }
}

}  // namespace

Window::~Window() {
    gui_.reset();
    if (gl_context_) SDL_GL_DeleteContext(gl_context_);
    warm_up_context_.reset();
    if (window_) SDL_DestroyWindow(window_);
}

void Window::swap_buffers() {
    if (warm_up_context_) warm_up_context_->swap_buffers();
    else SDL_GL_SwapWindow(window_);
}

bool Window::feed(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT && shows_window_anew(event.window.event)) gui_->frame_reuse.forget();
    if (!ui::autoscroll::filter_input(autoscroll_, event, middle_button_taken_)) {
        note_input(event);
        return true;  // taken by autoscroll, which the next frame shows
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
    ui::feed_sdl_event(widgets(), &event);
    note_input(event);
    switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_WINDOWEVENT:
    case SDL_DROPFILE:
        return true;
    default:
        return false;
    }
}

std::array<std::uint32_t, 2> Window::pixel_size() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    if (const auto x11 = x11_fullscreen_size(window_)) width = (*x11)[0], height = (*x11)[1];  // a pixel a unit
    return {static_cast<std::uint32_t>(std::max(width, 1)), static_cast<std::uint32_t>(std::max(height, 1))};
}

float Window::pixels_per_point() const {
    const int width = shown_size(window_)[0];
    const auto pixels = pixel_size();
    const float display_scale = width > 0 ? static_cast<float>(pixels[0]) / static_cast<float>(width) : 1.0f;
    return display_scale * zoom_;
}

std::uintptr_t Window::native_handle() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<std::uintptr_t>(info.info.x11.window);
}

void Window::set_title(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Window::request_attention() { SDL_FlashWindow(window_, SDL_FLASH_UNTIL_FOCUSED); }

int Window::hit_test_at(int x, int y) const {
    if (system_title_bar_) return SDL_HITTEST_NORMAL;
    const SDL_Point point{x, y};
    return hit_test(window_, &point, const_cast<Window*>(this));
}

void Window::set_system_title_bar(bool on) {
    system_title_bar_ = on;
    SDL_SetWindowBordered(window_, on ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowHitTest(window_, on ? nullptr : hit_test, on ? nullptr : this);
}

void Window::set_fullscreen(bool on) { SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

std::optional<ui::CursorIcon> Window::made_cursor() const { return gui_->made_cursors.shown(); }

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::frame(const std::function<void(const NextPass& next_pass)>& build) {
    const auto pixels = pixel_size();
    const float scale = pixels_per_point();
    gui_->made_cursors.apply(ui::take_made_cursor());  // the last frame's zoom cursor, before the backend's
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    follow_held_pointer(io);
    ui::autoscroll::hold_input(autoscroll_, io);
    if (frame_time_) io.DeltaTime = *frame_time_;
    // Points: the backend gave window coordinates.
    const int width = shown_size(window_)[0];
    const float window_to_points = width > 0 ? static_cast<float>(pixels[0]) / static_cast<float>(width) / scale : 1.0f;
    io.DisplaySize = {static_cast<float>(pixels[0]) / scale, static_cast<float>(pixels[1]) / scale};
    io.DisplayFramebufferScale = {scale, scale};
    if (io.MousePos.x > -FLT_MAX) io.MousePos = {io.MousePos.x * window_to_points, io.MousePos.y * window_to_points};

    gui_->fonts_for_pass(scale);
    ui::Context& widgets = *gui_->widgets;
    backdrops_.clear();
    {
        ui::ContextScope scope(widgets);
        ui::motion::take_held_shapes();  // before the lists are drawn into again
    }
    ImGui::NewFrame();
    {
        ui::ContextScope scope(widgets);
        widgets.begin_pass();
        widgets.set_window_focused((SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0);
        ui::autoscroll::tick(autoscroll_, ImGui::GetTime(), window_to_points);
        build([&] {
            ImGui::EndFrame();
            backdrops_.clear();
            ImGui::NewFrame();
            widgets.begin_pass();
        });
        ui::autoscroll::show(autoscroll_, window_to_points);
        ui::order_layers();
        ui::motion::paint_effects();
        widgets.end_pass();
    }
    ImGui::Render();
    layout_pending_ = layout_pending(*ImGui::GetCurrentContext());
    {
        ui::ContextScope scope(widgets);
        ui::motion::place_closing(*ImGui::GetDrawData());
    }
    if (gui_->media) gui_->media->registry().end_pass();
    // Moving widgets ask for the next frame at the display's pace.
    if (widgets.take_repaint_request()) repaint_after(kMotionFrameInterval);
    if (const auto delay = widgets.take_repaint_after()) repaint_after(*delay);

    draw(pixels, scale);
}

void Window::draw(std::array<std::uint32_t, 2> pixels, float scale) {
    auto delta = gui_->textures.take_delta();
    gui_->video_frame_pages.frame(gui_->textures.showed_video());
    if (auto atlas = gui_->fonts->font_image_delta())
        delta.set.emplace_back(ondrel::TextureId::font_atlas(), std::move(*atlas));
    ondrel_gl::frame_reuse::Frame frame{.screen_size_px = pixels,
                                        .pixels_per_point = scale,
                                        .clear_colour = {12.0f / 255.0f, 12.0f / 255.0f, 12.0f / 255.0f, 1.0f},
                                        .backdrops = {},
                                        .primitives = {},
                                        .textures_delta = std::move(delta)};
    frame.backdrops.reserve(backdrops_.size());
    const auto px = [scale](float points) { return static_cast<std::int32_t>(std::lround(points * scale)); };
    for (const auto& [r, c] : backdrops_)
        frame.backdrops.push_back({{px(r.x), px(r.y), px(r.z) - px(r.x), px(r.w) - px(r.y)},
                                   {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f}});
    // Draw data like the last frame's gives its primitives again: they are not built anew.
    const ImDrawData& draw_data = *ImGui::GetDrawData();
    const auto atlas_size = gui_->fonts->font_image_size();
    auto& reuse = gui_->frame_reuse;
    const bool same_draw_data = gui_->last_draw_data.same_as_last(draw_data, atlas_size);
    last_frame_changed_ = !same_draw_data;
    const bool same_source = reuse.holds_primitives() && same_draw_data;
    if (!same_source) frame.primitives = bridge::primitives_from_draw_data(draw_data, atlas_size);
    const auto drawn = same_source ? reuse.draw_with_last_primitives(*gui_->painter, std::move(frame))
                                   : reuse.draw(*gui_->painter, std::move(frame));
    if (!drawn) log().error("window: painting failed: {}", drawn.error());
    // An unchanged frame leaves the screen as it is: nothing to swap.
    if (!drawn || *drawn == ondrel_gl::frame_reuse::Drawn::painted) {
        gui_->note_painted_area(drawn && reuse.last_change().has_value(), pixels);
        gui_->back_buffer_holds_frame = true;
        gui_->present_pending = true;
    }
}

std::optional<ImVec4> Window::text_target() {
    if (gui_->widgets)
        if (const auto target = gui_->widgets->text_target()) return target;
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    if (g.WantTextInputNextFrame != 1) return std::nullopt;
    const ImVec2 at = g.PlatformImePos.x < FLT_MAX ? g.PlatformImePos : ImVec2{0, 0};
    return ImVec4{at.x, at.y, at.x + 1, at.y + ImGui::GetFontSize()};
}

void Window::set_text_input(std::optional<ImVec4> caret) {
    const bool on = caret.has_value();
    if (text_input_on_ != on) {
        if (on) SDL_StartTextInput();
        else SDL_StopTextInput();
        text_input_on_ = on;
        text_input_rect_.reset();
    }
    if (!caret) return;
    // Window coordinates are points times the zoom.
    const auto at = [&](float v) { return static_cast<int>(std::lround(v * zoom_)); };
    const std::array<int, 4> rect{at(caret->x), at(caret->y), std::max(at(caret->z) - at(caret->x), 1),
                                  std::max(at(caret->w) - at(caret->y), 1)};
    if (text_input_rect_ == rect) return;
    SDL_Rect sdl_rect{rect[0], rect[1], rect[2], rect[3]};
    SDL_SetTextInputRect(&sdl_rect);
    text_input_rect_ = rect;
}

void Window::fill_backdrop(ImVec4 rect, ondrel::Color32 colour) { backdrops_.push_back({rect, colour}); }

void Window::repaint_after(std::chrono::milliseconds delay) {
    repaint_after_ = repaint_after_ ? std::min(*repaint_after_, delay) : delay;
}

std::optional<std::chrono::milliseconds> Window::take_repaint_request() { return std::exchange(repaint_after_, {}); }

video::FrameClock& Window::frame_clock() { return *gui_->frame_clock; }

style::FontTarget Window::font_target(std::function<void()> request_repaint) {
    return {.set_fonts = [pending = gui_->pending_fonts](ondrel::text::fonts::FontDefinitions definitions) {
                pending->put(std::move(definitions));
            },
            .request_repaint = std::move(request_repaint)};
}

ui::Context& Window::widgets() {
    if (!gui_->widgets) gui_->fonts_for_pass(pixels_per_point());
    return *gui_->widgets;
}

void Window::start_media(media::PipelineConfig config) {
    gui_->media = std::make_unique<media::Pipeline>(gui_->textures, std::move(config));
    if (!gui_->first_frame_shown) gui_->media->hold_mipmapped_pictures();
    // Emoji pictures not there yet are drawn from the colour emoji font meanwhile.
    gui_->font_emoji = std::make_shared<emoji::FontEmoji>(
        [] {
            const auto path = system_fonts::color_emoji_font_path();
            auto face = path ? ondrel::emoji::ColorEmojiFace::open_file(*path) : nullptr;
            if (!face) log().info("emoji: no colour emoji font; emoji wait for their pictures");
            return face;
        },
        gui_->textures);
    ui::set_image_loader(emoji::with_font_emoji(image_loader_view(gui_->media->registry()), gui_->font_emoji));
    ui::set_round_avatar_loader(round_avatar_view(gui_->media->registry()));
    ui::animation::set_frame_source([player = &gui_->media->player(), clock = gui_->frame_clock.get()](
                                        std::string_view url, bool animate) {
        return player->animated_frame(*clock, url, animate);
    });
    ui::animation::set_played_frame_source([player = &gui_->media->player(), clock = gui_->frame_clock.get()](
                                               std::string_view url, std::uint64_t position, bool looping) {
        return player->animated_frame(*clock, url, true, position,
                                      looping ? video::PlayMode::at_position : video::PlayMode::until_end);
    });
    ui::animation::set_cached_check(
        [player = &gui_->media->player()](std::string_view url) { return player->is_requested(url); });
    ui::animation::set_failed_check(
        [player = &gui_->media->player()](std::string_view url) { return player->has_failed(url); });
}

media::Pipeline* Window::media() { return gui_->media.get(); }

void Window::Gui::note_painted_area(bool small_change, std::array<std::uint32_t, 2> pixels) {
    const std::array<std::int32_t, 4> whole{0, 0, static_cast<std::int32_t>(pixels[0]), static_cast<std::int32_t>(pixels[1])};
    auto& reuse = frame_reuse;
    const auto area = small_change && reuse.painted_in_part() ? *reuse.last_change() : whole;
    if (!present_pending) {
        present_area = area;
        small_changes = small_change;
        return;
    }
    // Frames painted without a present between them: the present shows them all.
    auto& shown = present_area;
    const std::int32_t x0 = std::min(shown[0], area[0]), y0 = std::min(shown[1], area[1]);
    const std::int32_t x1 = std::max(shown[0] + shown[2], area[0] + area[2]);
    const std::int32_t y1 = std::max(shown[1] + shown[3], area[1] + area[3]);
    shown = {x0, y0, x1 - x0, y1 - y0};
    small_changes = small_changes && small_change;
}

void Window::present() {
    if (!gui_->present_pending) return;
    const auto pixels = pixel_size();
    const bool by_copy = gui_->sub_buffer && gui_->small_changes;
    const auto& area = gui_->present_area;
    if (by_copy) gui_->sub_buffer->copy(area, pixels[1]);
    else swap_buffers();
    gui_->frame_reuse.set_framebuffer_kept(by_copy);
    // The driver would keep the frame's bins until the next frame's first draw
    // (those of a part are few: releasing them would cost a scene of its own).
    const bool part = area[2] < static_cast<std::int32_t>(pixels[0]) || area[3] < static_cast<std::int32_t>(pixels[1]);
    if (!(by_copy && part)) gui_->painter->release_shown_frame(pixels);
    gui_->present_pending = false;
    gui_->back_buffer_holds_frame = by_copy;
    if (std::exchange(gui_->first_frame_shown, true)) return;
    if (gui_->media) gui_->media->show_held_pictures();
    // The icon's property is no part of the first frame: set after it, off the start's path.
    if (gui_->icon.valid()) set_window_icon(window_, gui_->icon.get());
}

void Window::prepare_later_frames() {
    if (!gui_->painter->fill_programs_built()) gui_->painter->prepare_later_frames(pixel_size());
}

std::optional<std::chrono::milliseconds> Window::least_frame_interval() const {
    if (!gui_ || !gui_->back_buffer_holds_frame || !gui_->sub_buffer) return std::nullopt;
    SDL_DisplayMode mode{};
    const int refresh = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    return std::chrono::milliseconds((1000 + refresh - 1) / refresh);
}

ondrel::image::ColorImage Window::read_pixels() const {
    // After an unchanged frame the screen shows the last one; the back buffer, swapped since, may hold anything.
    if (!gui_->back_buffer_holds_frame) {
        if (auto painted = gui_->frame_reuse.paint_last(*gui_->painter); painted)
            gui_->back_buffer_holds_frame = true;
        else
            log().error("window: painting the shown frame again failed: {}", painted.error());
    }
    return gui_->painter->read_screen_rgba(pixel_size());
}

std::uint64_t Window::reused_frames() const { return gui_->frame_reuse.reused_frames(); }

std::size_t Window::fills_left_out() const { return gui_->painter->fills_left_out(); }

}  // namespace kestrava::window
