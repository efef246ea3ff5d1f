#pragma once
// What the window tests share: one data directory, empty at each case's start, the
// mouse, keys and typing as SDL events, opening a channel, and the window's picture
// written as a PNG in the working directory.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <SDL.h>

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/app.hpp"
#include "i18n/i18n.hpp"
#include "person.hpp"
#include "ui/context.hpp"
#include "ui/motion.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "support/png_file.hpp"
#include "util/wall_clock.hpp"

namespace window_test {

// The demo's #general.
inline constexpr discord::model::Id kGeneral{12};

// Puts the X pointer back where a new X server has it, in the middle of the
// screen: cases of one binary share a server, and one may have left it over
// another case's window (a hover there changes its picture).
inline void centre_the_x_pointer() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(0, &screen) == 0) SDL_WarpMouseGlobal(screen.x + screen.w / 2, screen.y + screen.h / 2);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// When each later case starts: an empty data directory, the X pointer in the
// middle, English and the system's wall clock. The cases of one binary share a
// process and an X server, and each starts as it would with a process and a
// server of its own, whatever the case before it left set.
class FreshStateEachCase : public ::testing::EmptyTestEventListener {
public:
    explicit FreshStateEachCase(std::filesystem::path dir) : dir_(std::move(dir)) {}
    void OnTestStart(const ::testing::TestInfo&) override {
        empty_data_home();
        person().reset();
        centre_the_x_pointer();
        kestrava::i18n::set_language("en-US");
        util::wall_clock::set({});
    }
    void empty_data_home() const {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        ::setenv("XDG_DATA_HOME", dir_.c_str(), 1);
        ::unsetenv("KESTRAVA_KEEP_OTHERS");
    }

private:
    std::filesystem::path dir_;
};

// The data directory is resolved once per process (the program's own data
// directory is too, from XDG_DATA_HOME): every case uses this one, empty at its start.
inline const std::filesystem::path& data_home() {
    static const std::filesystem::path home = [] {
        auto dir = std::filesystem::temp_directory_path() / ("kestrava-gui-" + std::to_string(::getpid()));
        FreshStateEachCase(dir).empty_data_home();
        ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateEachCase(dir));  // gtest owns it
        return dir;
    }();
    return home;
}

// Presses or releases a mouse button (the left one unless told) at (x, y) in window points.
inline void button(bool down, int x, int y, Uint8 which = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = which;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

inline void key(SDL_Keycode code, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = code;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    event.key.keysym.mod = mod;
    SDL_SetModState(static_cast<SDL_Keymod>(mod));  // the toolkit reads the modifiers from SDL's state
    SDL_PushEvent(&event);
}

// A key pressed in frame `at` of a scripted run and released two frames
// later: the toolkit sees a press and its release only in different frames.
inline void key_over_frames(int frame, int at, SDL_Keycode code) {
    if (frame == at) key(code, true);
    if (frame == at + 2) key(code, false);
}

// A fast click (a touchpad tap): the press and the release in one batch of
// events. Only for tests of the event code itself: a test of what a person
// does clicks through `person()`.
inline void click_in_one_batch(int x, int y) {
    button(true, x, y);
    button(false, x, y);
}

// Typing as the keyboard does it: each key's press, the text it types, its
// release. SDL makes text events only while text input is on: so do we.
inline void type_like_a_person(std::string_view text) {
    for (const char c : text) {
        const auto code = static_cast<SDL_Keycode>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        key(code, true);
        if (SDL_IsTextInputActive()) {
            SDL_Event typed{};
            typed.type = SDL_TEXTINPUT;
            typed.text.text[0] = c;
            SDL_PushEvent(&typed);
        }
        key(code, false);
    }
}

// Keeps frames coming: a pointer move.
inline void nudge(int x = 900, int y = 300) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = x;
    motion.motion.y = y;
    SDL_PushEvent(&motion);
}

// Ends the window's run.
inline void quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// Shows a channel with its server, as a click in the channel list does.
inline void open_channel(kestrava::App& app, discord::model::Id channel) {
    app.select_channel(app.store().channels.at(channel).guild_id, channel);
}

// False while the channel the window shows waits for its first history: until
// the demo's answer arrives, after a real-time delay, the view shows the
// loading skeleton, whose shimmer follows the clock.
inline bool shown_history_arrived(const kestrava::App& app) {
    const auto channel = app.place().channel;
    if (!channel) return true;
    if (const auto found = app.store().channels.find(*channel);
        found != app.store().channels.end() && (found->second.type == discord::model::ChannelType::guild_voice ||
                                                found->second.type == discord::model::ChannelType::guild_stage_voice))
        return true;  // a call's page, no history
    const auto list = app.store().messages.find(*channel);
    return list != app.store().messages.end() && (!list->second.loading || !list->second.messages.empty());
}

// The rectangle an area (a floating ImGui window) took in the last frame, if it showed.
inline std::optional<ImVec4> area_rect(const char* name) {
    const ImGuiWindow* window = ImGui::FindWindowByName(name);
    if (!window || !window->Active || window->Hidden) return std::nullopt;
    return ImVec4{window->Pos.x, window->Pos.y, window->Pos.x + window->Size.x, window->Pos.y + window->Size.y};
}

// The name of the window drawn in front at `p`: the last shown one, in display order, that holds it.
inline std::string front_window_at(ImVec2 p) {
    for (int i = GImGui->Windows.Size - 1; i >= 0; --i) {
        const ImGuiWindow* w = GImGui->Windows[i];
        if (w->Active && !w->Hidden && p.x >= w->Pos.x && p.y >= w->Pos.y && p.x < w->Pos.x + w->Size.x &&
            p.y < w->Pos.y + w->Size.y)
            return w->Name;
    }
    return {};
}

// A child window drawn in the last frame, by its own name (the part after the
// last "/"), alone or followed by "_" and more (an id).
inline const ImGuiWindow* panel_window(std::string_view name) {
    for (const ImGuiWindow* window : GImGui->Windows) {
        if (!window->Active || !window->ParentWindow) continue;
        const std::string_view full(window->Name);
        const auto slash = full.rfind('/');
        if (slash == std::string_view::npos || !full.substr(slash + 1).starts_with(name)) continue;
        if (full.substr(slash + 1).size() > name.size() && full[slash + 1 + name.size()] != '_') continue;
        return window;
    }
    return nullptr;
}

// The rectangle of that child window.
inline std::optional<ImVec4> panel_rect(std::string_view name) {
    const ImGuiWindow* window = panel_window(name);
    if (!window) return std::nullopt;
    return ImVec4{window->Pos.x, window->Pos.y, window->Pos.x + window->Size.x, window->Pos.y + window->Size.y};
}

// The frame's pop-ups and modal windows that stand open but drew nothing (nor
// their children): what a person sees as nothing, though it may hold the
// pointer; and the call's dialogs that are open without their window.
inline std::vector<std::string> open_but_undrawn(kestrava::App& app) {
    std::vector<std::string> names;
    const ImGuiContext* g = ImGui::GetCurrentContext();
    if (!g) return names;
    const auto drew = [](const ImGuiWindow* window, const auto& self) -> bool {
        if (window->DrawList && window->DrawList->VtxBuffer.Size > 0) return true;
        return std::ranges::any_of(window->DC.ChildWindows,
                                   [&](const ImGuiWindow* child) { return child->Active && self(child, self); });
    };
    const auto shown = [&](std::string_view name) {
        return std::ranges::any_of(g->Windows, [&](const ImGuiWindow* w) { return w->Active && name == w->Name; });
    };
    for (const ImGuiWindow* window : g->Windows)
        if (window->Active && !window->Hidden && !(window->Flags & ImGuiWindowFlags_ChildWindow) &&
            (window->Flags & (ImGuiWindowFlags_Popup | ImGuiWindowFlags_Modal)) && !drew(window, drew))
            names.emplace_back(window->Name);
    const auto& hosts = app.call().hosts;
    if (hosts.camera_preview_open && !shown("##camera-preview")) names.emplace_back("camera preview");
    if (hosts.share_picker && !shown("##share-picker")) names.emplace_back("screen-share picker");
    // A voice menu is laid out off the screen in its first frame, then drawn where it stands.
    if (hosts.voice_menu && hosts.voice_menu->measured && !shown("##voice-menu")) names.emplace_back("voice menu");
    return names;
}

// Fails the case, once per run, at the first frame that leaves something open undrawn.
class UndrawnCheck {
public:
    void after_frame(kestrava::App& app) {
        if (reported_) return;
        const auto names = open_but_undrawn(app);
        if (names.empty()) return;
        reported_ = true;
        std::string list;
        for (const auto& name : names) list += (list.empty() ? "" : ", ") + name;
        ADD_FAILURE() << "open but drawn nothing this frame: " << list;
    }

private:
    bool reported_ = false;
};

// The latest end of a scripted run: a net for a run stuck on what it waits for.
// Runs end on the events they wait for; on a loaded two-core machine the window
// tests run several times slower than on a quiet one.
inline std::chrono::steady_clock::time_point run_deadline() {
    return std::chrono::steady_clock::now() + std::chrono::minutes(4);
}

// What a scripted run waits for, each wait bounded on its own: a wait not met
// 30 s of wall time after the run first looked fails the case, naming what it
// waited for, and ends the run.
class Awaits {
public:
    static constexpr std::chrono::seconds kBound{30};

    // True once `met`. While not, false, and past the bound the case fails once.
    bool until(bool met, std::string_view what) {
        if (met) {
            since_.reset();
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!since_ || what != waiting_for_) {
            since_ = now;
            waiting_for_ = what;
        }
        if (!failed_ && now - *since_ > kBound) {
            failed_ = true;
            ADD_FAILURE() << "waited " << kBound.count() << " s for " << what;
            quit();
        }
        return false;
    }
    bool failed() const { return failed_; }

private:
    std::optional<std::chrono::steady_clock::time_point> since_;
    std::string waiting_for_;
    bool failed_ = false;
};

// Ends a run whose window stopped drawing: a run that keeps no frames coming
// itself waits on the window, and a window that draws nothing more (a click it
// did not act on) would leave it waiting for good. Armed by the first frame
// (the window's opening may take long on a loaded machine), kicked by every
// frame; 30 s of wall time without one pushes a quit and the case fails.
class FrameWatchdog {
public:
    FrameWatchdog() : thread_([this] { watch(); }) {}
    ~FrameWatchdog() {
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        woken_.notify_all();
        thread_.join();
    }
    FrameWatchdog(const FrameWatchdog&) = delete;
    FrameWatchdog& operator=(const FrameWatchdog&) = delete;

    void kick() {
        {
            std::lock_guard lock(mutex_);
            last_frame_ = std::chrono::steady_clock::now();
        }
        woken_.notify_all();
    }
    bool stalled() const {
        std::lock_guard lock(mutex_);
        return stalled_;
    }

private:
    void watch() {
        std::unique_lock lock(mutex_);
        woken_.wait(lock, [&] { return ended_ || last_frame_; });
        while (!ended_) {
            const auto due = *last_frame_ + Awaits::kBound;
            if (woken_.wait_until(lock, due, [&] { return ended_ || *last_frame_ + Awaits::kBound != due; })) continue;
            stalled_ = true;
            quit();
            return;
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable woken_;
    std::optional<std::chrono::steady_clock::time_point> last_frame_;
    bool ended_ = false, stalled_ = false;
    std::thread thread_;
};

// A scripted run whose steps follow frame numbers, held at a step until what
// that step waits for is there (a service's answer, a worker's result): the
// steps after it keep their distance from the event, not from the run's start.
class HeldScript {
public:
    // The script's frame for the run's frame `shown`.
    int frame(int shown) const { return shown - held_; }
    // True once `met`; until then the script stays at this frame, and past
    // the bound of `awaits` the case fails naming `what`.
    bool wait(Awaits& awaits, bool met, std::string_view what) {
        if (awaits.until(met, what)) return true;
        ++held_;
        return false;
    }

private:
    int held_ = 0;
};

// Whether typed keys or text wait in SDL's queue, not yet taken by the window.
inline bool typing_queued() { return SDL_HasEvents(SDL_KEYDOWN, SDL_TEXTINPUT) == SDL_TRUE; }

// Whether no layer's opening or closing motion was drawn in the last frame. A
// picture taken then has its text on whole pixels: text a motion scales is
// sampled between texels, where the filter's rounding follows the glyph's place
// in the atlas, which follows the order texts first appeared in (whether the
// first frame came before the demo's first answers).
inline bool layers_still(kestrava::window::Window& window) {
    kestrava::ui::ContextScope scope(window.widgets());
    return !kestrava::ui::motion::layers_moving();
}

// A scripted run's frame count held at its pictures' frames until the layers
// stand still (layers_still), so the steps after a picture keep their distance
// from it.
class StillPictures {
public:
    explicit StillPictures(std::initializer_list<int> frames) : frames_(frames) {}
    // The script's frame for the run's frame `shown`; none while a picture's frame waits.
    std::optional<int> frame(kestrava::window::Window& window, int shown) {
        const int frame = shown - held_;
        if (std::ranges::find(frames_, frame) != frames_.end() && !layers_still(window)) {
            ++held_;
            return std::nullopt;
        }
        return frame;
    }

private:
    std::vector<int> frames_;
    int held_ = 0;
};

// Frames the channel is shown for before a scripted run's steps begin, so
// that what moved when it opened has settled (a third of a second of the
// window's fixed clock) and the steps start at the same point of every run;
// only while the run keeps frames coming itself.
inline constexpr int kSettleFrames = 20;

// A scripted run of the demo in `channel` once its history is there: `step`
// gets the window, the app and the frame's number and returns false to end
// the run. Unless told, a pointer move after every frame keeps frames coming.
// Themes download through `theme_client` when given.
template <class Step>
void run_in_channel(const char* folder, discord::model::Id channel, Step step, bool keep_frames_coming = true,
                    std::shared_ptr<const discord::http::ClientConfig> theme_client = nullptr) {
    using namespace std::chrono_literals;
    const auto data_dir = data_home() / folder;
    const auto bound = run_deadline();
    int frame = -1;
    int shown_for = keep_frames_coming ? 0 : kSettleFrames;
    UndrawnCheck undrawn;
    FrameWatchdog watchdog;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.theme_client = std::move(theme_client);
    hooks.after_frame = [&](kestrava::window::Window& window, kestrava::App& app) {
        if (person_acting(window, app)) {
            if (!keep_frames_coming) watchdog.kick();
            return std::chrono::steady_clock::now() < bound;
        }
        if (keep_frames_coming) nudge(900, 200);
        else watchdog.kick();
        if (frame < 0) {
            if (!app.store().me || app.connection() != kestrava::ConnectionState::connected) return true;
            open_channel(app, channel);
            frame = 0;
        }
        const auto list = app.store().messages.find(channel);
        if (frame == 0 && (++shown_for < kSettleFrames || list == app.store().messages.end() || !list->second.loaded))
            return true;
        if (!step(window, app, ++frame)) quit();
        undrawn.after_frame(app);
        return std::chrono::steady_clock::now() < bound;
    };
    const auto ended = kestrava::window::run_window({.demo = true, .data_dir = data_dir, .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    EXPECT_FALSE(watchdog.stalled()) << "the window drew no frame for " << Awaits::kBound.count() << " s";
    EXPECT_GT(frame, 0) << "the demo channel was shown";
}

// The middle of the composer's "+", 24 points above the window's bottom: the
// first light pixels of that row right of the channel column are its
// circle's left edge. (0, 0) when it is not drawn.
inline SDL_Point composer_plus(const kestrava::window::Window& window) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window.sdl(), &width, &height);
    const int y = height - 24;
    const auto image = window.read_pixels();
    for (int x = 376; x < 480; ++x) {
        const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
        if (p[0] + p[1] + p[2] > 3 * 120) return {x + 11, y};
    }
    return {0, 0};
}

// The same point, or none when the "+" is not drawn.
inline std::optional<ImVec2> plus_button_point(const kestrava::window::Window& window) {
    const SDL_Point point = composer_plus(window);
    if (point.x == 0) return std::nullopt;
    return ImVec2{static_cast<float>(point.x), static_cast<float>(point.y)};
}

// Whether letters show in the columns [x0, x1) between rows y0 and y1: a
// column there holds an upright stroke, five light pixels one above the
// other. An ellipsis' dots are lower; a letter cut by a clip is not.
inline bool letters_in_columns(const ondrel::image::ColorImage& image, int x0, int x1, int y0, int y1) {
    const auto light = [&](int x, int y) {
        const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
        return p[0] + p[1] + p[2] > 3 * 110;
    };
    for (int x = std::max(x0, 0); x < std::min(x1, static_cast<int>(image.width())); ++x)
        for (int y = std::max(y0, 0), run = 0; y < std::min(y1, static_cast<int>(image.height())); ++y)
            if ((run = light(x, y) ? run + 1 : 0) >= 5) return true;
    return false;
}

// How many pixels of [x0, x1) × [y0, y1) are within `tolerance` of `rgb` in every channel.
inline std::size_t pixels_near(const ondrel::image::ColorImage& image, int x0, int x1, int y0, int y1,
                               std::array<int, 3> rgb, int tolerance = 24) {
    std::size_t count = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, static_cast<int>(image.height())); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, static_cast<int>(image.width())); ++x) {
            const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
            if (std::abs(p[0] - rgb[0]) <= tolerance && std::abs(p[1] - rgb[1]) <= tolerance &&
                std::abs(p[2] - rgb[2]) <= tolerance)
                ++count;
        }
    return count;
}

// The middle of the pixels of exactly this colour (0xRRGGBB) on the screen, if any.
inline std::optional<SDL_Point> middle_of_colour(const kestrava::window::Window& window, std::uint32_t rgb) {
    const auto image = window.read_pixels();
    long long sum_x = 0, sum_y = 0, count = 0;
    for (std::size_t y = 0; y < image.height(); ++y)
        for (std::size_t x = 0; x < image.width(); ++x) {
            const auto p = image.pixel(x, y);
            if (p[0] == (rgb >> 16 & 0xFF) && p[1] == (rgb >> 8 & 0xFF) && p[2] == (rgb & 0xFF)) {
                sum_x += static_cast<long long>(x);
                sum_y += static_cast<long long>(y);
                ++count;
            }
        }
    if (count == 0) return std::nullopt;
    return SDL_Point{static_cast<int>(sum_x / count), static_cast<int>(sum_y / count)};
}

inline void write_png(const kestrava::window::Window& window, const std::string& name) {
    const auto image = window.read_pixels();
    ASSERT_GT(image.width(), 0u);
    ASSERT_TRUE(test_support::write_png(name, static_cast<int>(image.width()), static_cast<int>(image.height()),
                                        image.rgba.data(), static_cast<int>(image.width() * 4)));
}

}  // namespace window_test
