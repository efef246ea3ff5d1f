// The window under a virtual X server: the demo world's window reaches READY,
// closing it ends the network thread, the signed-out window writes its
// placement, and an idle window draws only its fallback frames. Pictures of
// the windows land in the working directory (the build folder) for people
// to look at.

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "persistence/local_prefs.hpp"
#include "persistence/window_state.hpp"
#include "window/repaint_signal.hpp"
#include "window/run_window.hpp"
#include "window/theme.hpp"
#include "window/window.hpp"
#include "window/window_loop.hpp"
#include "manual_demo_window.hpp"
#include "window_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kestrava::App;
using kestrava::window::Window;

using window_test::data_home;
using window_test::write_png;

std::array<std::uint8_t, 3> rgb(std::uint32_t abgr) {
    return {static_cast<std::uint8_t>(abgr), static_cast<std::uint8_t>(abgr >> 8),
            static_cast<std::uint8_t>(abgr >> 16)};
}
std::array<std::uint8_t, 3> rgb_at(const ondrel::image::ColorImage& image, std::size_t x, std::size_t y) {
    const auto p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}

bool thread_named(const std::string& name) {
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        std::getline(comm, line);
        if (line == name) return true;
    }
    return false;
}

// Mesa's software driver leaks two small blocks per window drawn to and then
// unloads itself, so its frames cannot be named; kept loaded, they can.
const bool kDriverKeptLoaded = [] {
    return ::dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL) != nullptr;
}();

// SDL's global state goes with the process's last test.
class SdlEnvironment final : public ::testing::Environment {
public:
    void TearDown() override { SDL_Quit(); }
};
const auto* const kSdlEnvironment = ::testing::AddGlobalTestEnvironment(new SdlEnvironment);

void push_quit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

TEST(Window, DemoRunOpensAtItsSizeReachesReadyAndClosingEndsTheNetworkThread) {
    const auto data_dir = data_home() / "kestrava";
    struct Seen {
        std::string title;
        int width = 0, height = 0, min_width = 0, min_height = 0;
        bool ready = false;
        bool net_thread_ran = false;
    } seen;
    const auto bound = window_test::run_deadline();
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    // As opened, before a frame: once READY is in, the unread count joins the title.
    hooks.opened = [&](Window& window, App&, kestrava::window::WindowLoop&) {
        seen.title = SDL_GetWindowTitle(window.sdl());
        SDL_GetWindowSize(window.sdl(), &seen.width, &seen.height);
        SDL_GetWindowMinimumSize(window.sdl(), &seen.min_width, &seen.min_height);
    };
    hooks.after_frame = [&](Window& window, App& app) {
        if (window_test::person_acting(window, app)) return true;
        seen.net_thread_ran = seen.net_thread_ran || thread_named("kestrava-net");
        if (!seen.ready && app.store().me && app.connection() == kestrava::ConnectionState::connected) {
            seen.ready = true;  // this frame already shows the signed-in layout
            write_png(window, "kestrava-demo-window.png");
            const auto image = window.read_pixels();
            EXPECT_EQ(rgb_at(image, 300, 16), rgb(kestrava::window::kDark.base));    // title bar
            EXPECT_EQ(rgb_at(image, 30, 400), rgb(kestrava::window::kDark.base));    // server rail
            EXPECT_EQ(rgb_at(image, 200, 400), rgb(kestrava::window::kDark.sidebar));  // channel column
            EXPECT_EQ(rgb_at(image, 900, 600), rgb(kestrava::window::kDark.main));   // main area
            push_quit();  // as the window manager's close would
        }
        return std::chrono::steady_clock::now() < bound;
    };
    const auto ended = kestrava::window::run_window({.demo = true, .data_dir = data_dir, .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    EXPECT_EQ(seen.title, "Kestrava (demo)");
    EXPECT_EQ(seen.width, 1280);
    EXPECT_EQ(seen.height, 800);
    EXPECT_EQ(seen.min_width, 940);
    EXPECT_EQ(seen.min_height, 560);
    EXPECT_TRUE(seen.ready) << "no READY within the bound";
    EXPECT_TRUE(seen.net_thread_ran);
    EXPECT_FALSE(thread_named("kestrava-net")) << "the network thread outlived the window";
    // Demo mode keeps no placement or navigation state.
    EXPECT_FALSE(fs::exists(data_dir / "window.json"));
    EXPECT_FALSE(fs::exists(data_dir / "accounts"));
}

TEST(Window, SignedOutWindowShowsTheProductNameAndClosingWritesThePlacement) {
    const auto data_dir = data_home() / "kestrava";
    fs::remove(data_dir / "window.json");
    bool shot = false, zoomed = false;
    int frames_since_zoom = 0;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        if (window_test::person_acting(window, app)) return true;
        if (zoomed) return true;
        const auto image = window.read_pixels();
        if (shot && ++frames_since_zoom < 2) {
            // The App hands the zoom over in this frame; the window draws at it from the next.
            SDL_Event wake{};
            wake.type = SDL_MOUSEMOTION;
            SDL_PushEvent(&wake);
            return true;
        }
        if (shot) {
            // At zoom 2 the 32-point title bar is 64 pixels high.
            zoomed = true;
            EXPECT_FLOAT_EQ(window.pixels_per_point(), 2.0f);
            EXPECT_EQ(rgb_at(image, 640, 50), rgb(kestrava::window::kDark.base));
            // The close button, 6 points round at (20, 16), has its centre at (40, 32).
            EXPECT_EQ(rgb_at(image, 40, 32), (std::array<std::uint8_t, 3>{237, 106, 94}));
            EXPECT_EQ(rgb_at(image, 40, 62), rgb(kestrava::window::kDark.base)) << "below the button";
            push_quit();
            return true;
        }
        shot = true;
        EXPECT_FALSE(app.signed_in_view());
        write_png(window, "kestrava-signed-out-window.png");
        EXPECT_EQ(rgb_at(image, 640, 4), rgb(kestrava::window::kDark.base));
        // The login card's heading on the left of the middle: some pixels there are light.
        int light = 0;
        for (std::size_t x = 440; x < 640; ++x)
            for (std::size_t y = 240; y < 300; ++y) light += image.pixel(x, y)[0] > 150;
        EXPECT_GT(light, 50);
        // As the Appearance page and Ctrl+= do: the App hands the preference to the window.
        app.prefs().zoom = 2.0f;
        SDL_Event wake{};
        wake.type = SDL_MOUSEMOTION;  // input: one more frame
        SDL_PushEvent(&wake);
        return true;
    };
    const auto ended = kestrava::window::run_window({.demo = false, .data_dir = data_dir, .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    ASSERT_TRUE(zoomed);
    EXPECT_FALSE(fs::exists(data_dir / "accounts")) << "signed out: no navigation state";
    const auto placement = kestrava::window_state::load(data_dir / "window.json");
    ASSERT_TRUE(placement) << "no window.json after closing";
    EXPECT_EQ(placement->width, 1280);
    EXPECT_EQ(placement->height, 800);
    EXPECT_FALSE(placement->maximized);
}

using window_test::InjectedTiming;

// Runs `app` in a hidden window for 30 s of the injected clock; the instants
// of the frames drawn after the first, in ms from the start, and all of them
// as text.
std::pair<std::vector<std::int64_t>, std::string> idle_frames(App& app, const InjectedTiming& injected,
                                                             std::shared_ptr<kestrava::window::RepaintSignal> repaint) {
    kestrava::window::WindowOptions window_options;
    window_options.hidden = true;
    auto window = Window::open(window_options);
    EXPECT_TRUE(window) << window.error();
    if (!window) return {};
    kestrava::window::apply_dark_theme();
    const auto start = *injected.now;
    std::vector<std::int64_t> frame_ms;
    {
        kestrava::window::WindowLoop loop(**window, app, std::move(repaint), injected.timing);
        loop.run([&] {
            frame_ms.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(*injected.now - start).count());
            return *injected.now - start < 30s;
        });
    }
    window->reset();
    std::vector<std::int64_t> after_start;
    std::ostringstream drawn;
    for (auto ms : frame_ms) {
        if (ms > 0) after_start.push_back(ms);
        drawn << ms << ' ';
    }
    return {after_start, drawn.str()};
}

// The frame after the first, in which what it laid out settles, then the fallback frames.
const std::vector<std::int64_t> kSettleThenFallbackFrames{16, 4016, 8016, 12016, 16016, 20016, 24016, 28016, 32016};

TEST(Window, AnIdleWindowDrawsOnlyItsFallbackFrames) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    InjectedTiming injected;
    auto repaint = std::make_shared<kestrava::window::RepaintSignal>(injected.timing.now, 0);
    auto [sink, receiver] = kestrava::backend::event_queue(repaint);
    kestrava::AppOptions options;
    options.now = injected.timing.now;
    App app(kestrava::backend::CommandSender(std::make_shared<kestrava::backend::CommandQueue>()),
            std::move(receiver), std::move(options));
    const auto [frames, drawn] = idle_frames(app, injected, repaint);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The login screen's column settles on its measured height one frame after the first.
    EXPECT_EQ(frames, kSettleThenFallbackFrames) << "frames at " << drawn;
}

// Signed in to the demo world, whose clock stands still once READY is in and
// its trims are done: the frame in which the first frame's lists take their
// laid-out heights, then nothing but the fallback frames.
TEST(Window, AnIdleSignedInWindowDrawsOnlyItsFallbackFrames) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    window_test::ManualDemo demo;
    demo.sign_in();
    const auto [frames, drawn] = idle_frames(*demo.app, demo.injected, demo.repaint);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_TRUE(demo.app->signed_in_view());
    EXPECT_EQ(frames, kSettleThenFallbackFrames) << "frames at " << drawn;
}

// A pass laid out again: only the last pass's picture is drawn.
TEST(Window, ADiscardedPassLeavesNothingOnScreen) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    kestrava::window::WindowOptions options;
    options.hidden = true;
    auto window = Window::open(options);
    ASSERT_TRUE(window) << window.error();
    const auto fill = [](float x, ImU32 colour) {
        ImGui::GetForegroundDrawList()->AddRectFilled({x, 0}, {x + 100, 100}, colour);
    };
    int passes = 0;
    (*window)->frame([&](const Window::NextPass& next_pass) {
        ++passes;
        fill(0, IM_COL32(255, 0, 0, 255));  // the pass to discard
        next_pass();
        ++passes;
        fill(200, IM_COL32(0, 0, 255, 255));
    });
    const auto image = (*window)->read_pixels();
    window->reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(rgb_at(image, 50, 50), (std::array<std::uint8_t, 3>{12, 12, 12})) << "the discarded pass was drawn";
    EXPECT_EQ(rgb_at(image, 250, 50), (std::array<std::uint8_t, 3>{0, 0, 255}));
}

// The frame check on a real screen: the markers are found where they were
// drawn, the driver's key is remembered; then the preference turns the window
// manager's decorations on at run time, and off again.
TEST(Window, TheFrameCheckFindsItsMarkersOnScreenAndTheTitleBarChoiceFollowsThePreference) {
    const auto data_dir = data_home() / "kestrava";
    enum class Stage { checking, system_bar, own_bar, done } stage = Stage::checking;
    std::string key;
    bool borderless_with_system_bar = true, borderless_with_own_bar = false;
    const auto bound = window_test::run_deadline();
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.opened = [&](Window& window, App& app, kestrava::window::WindowLoop&) {
        key = window.gl_description();
        app.frame_check().restart(std::chrono::steady_clock::now());
    };
    hooks.after_frame = [&](Window& window, App& app) {
        if (window_test::person_acting(window, app)) return true;
        const auto borderless = [&] { return (SDL_GetWindowFlags(window.sdl()) & SDL_WINDOW_BORDERLESS) != 0; };
        switch (stage) {
            case Stage::checking:
                if (app.frame_check().slot != kestrava::window_frame::CheckState::Slot::done) break;
                app.prefs().windows_title_bar = true;
                stage = Stage::system_bar;
                break;
            case Stage::system_bar:
                borderless_with_system_bar = borderless();
                app.prefs().windows_title_bar = false;
                stage = Stage::own_bar;
                break;
            case Stage::own_bar:
                borderless_with_own_bar = borderless();
                stage = Stage::done;
                push_quit();
                break;
            case Stage::done: break;
        }
        return std::chrono::steady_clock::now() < bound;
    };
    const auto ended = kestrava::window::run_window({.demo = false, .data_dir = data_dir, .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    EXPECT_EQ(stage, Stage::done);
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(kestrava::LocalPrefs::load(data_dir).frame_checked, key) << "the picture was not found in place";
    EXPECT_FALSE(borderless_with_system_bar);
    EXPECT_TRUE(borderless_with_own_bar);
    fs::remove(data_dir / "prefs.json");
}

}  // namespace

// The signed-in frame of the demo world with a toast and a confirmation on
// top, saved as kestrava-shell-frame.png.
TEST(Window, DemoFrameShowsItsLinesAToastAndAConfirmation) {
    const auto data_dir = data_home() / "kestrava";
    enum class Stage { waiting, asked, done } stage = Stage::waiting;
    const auto undimmed = rgb(kestrava::window::kDark.main);
    const auto dimmed = [&](const ondrel::image::ColorImage& image) {
        const auto main = rgb_at(image, 1200, 120);
        return 2 * (main[0] + main[1] + main[2]) < undimmed[0] + undimmed[1] + undimmed[2];
    };
    const auto bound = window_test::run_deadline();
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        if (window_test::person_acting(window, app)) return true;
        if (stage == Stage::waiting && app.store().me && app.connection() == kestrava::ConnectionState::connected) {
            stage = Stage::asked;
            app.push_toast("Couldn't do that: a sample failure", true);
            discord::model::Message message;
            message.id = discord::model::Id(1);
            message.channel_id = discord::model::Id(2);
            message.content = "A message to pin";
            app.conversation_dialogs().message_confirm = kestrava::hosts::MessageConfirm{.message = message, .pin = true};
            SDL_Event wake{};
            wake.type = SDL_MOUSEMOTION;  // input: one more frame
            SDL_PushEvent(&wake);
        } else if (stage == Stage::asked && (!dimmed(window.read_pixels()) || !window_test::layers_still(window))) {
            // The dialog opens with its animation: frames until its backdrop has dimmed the window
            // and no layer moves.
            SDL_Event wake{};
            wake.type = SDL_MOUSEMOTION;
            SDL_PushEvent(&wake);
        } else if (stage == Stage::asked) {
            stage = Stage::done;
            write_png(window, "kestrava-shell-frame.png");
            const auto image = window.read_pixels();
            EXPECT_TRUE(app.conversation_dialogs().message_confirm) << "the confirmation stays open";
            // The toast's red border in the bottom-right corner.
            int red = 0;
            for (std::size_t x = 800; x < 1280; ++x)
                for (std::size_t y = 600; y < 800; ++y) {
                    const auto p = image.pixel(x, y);
                    red += p[0] > 150 && p[1] < 90 && p[2] < 90;
                }
            EXPECT_GT(red, 20);
            push_quit();
        }
        return std::chrono::steady_clock::now() < bound;
    };
    const auto ended = kestrava::window::run_window({.demo = true, .data_dir = data_dir, .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    EXPECT_EQ(stage, Stage::done);
}
