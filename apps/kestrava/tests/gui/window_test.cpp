// The window under a virtual X server: the demo world's window reaches READY,
// closing it ends the network thread, the signed-out window writes its
// placement, and an idle window draws only its fallback frames. Pictures of
// the windows land in the working directory (the build folder) for people
// to look at.

#include <gtest/gtest.h>

#include <SDL.h>
#include <stb_image_write.h>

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
#include "persistence/window_state.hpp"
#include "window/repaint_signal.hpp"
#include "window/run_window.hpp"
#include "window/theme.hpp"
#include "window/window.hpp"
#include "window/window_loop.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kestrava::App;
using kestrava::window::Window;

// The data directory is resolved once per process: every test shares this one.
const fs::path& data_home() {
    static const fs::path home = [] {
        auto dir = fs::temp_directory_path() / ("kestrava-gui-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
        ::unsetenv("KESTRAVA_KEEP_OTHERS");
        return dir;
    }();
    return home;
}

void write_png(const Window& window, const std::string& name) {
    const auto image = window.read_pixels();
    ASSERT_GT(image.width(), 0u);
    ASSERT_EQ(stbi_write_png(name.c_str(), static_cast<int>(image.width()), static_cast<int>(image.height()), 4,
                             image.rgba.data(), static_cast<int>(image.width() * 4)),
              1);
}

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
    const auto bound = std::chrono::steady_clock::now() + 20s;
    kestrava::window::RunHooks hooks;
    hooks.after_frame = [&](Window& window, App& app) {
        if (seen.title.empty()) {
            seen.title = SDL_GetWindowTitle(window.sdl());
            SDL_GetWindowSize(window.sdl(), &seen.width, &seen.height);
            SDL_GetWindowMinimumSize(window.sdl(), &seen.min_width, &seen.min_height);
            seen.net_thread_ran = thread_named("kestrava-net");
        }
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
    const auto ended = kestrava::window::run_window({.demo = true, .data_dir = data_dir}, hooks);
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
    bool shot = false;
    kestrava::window::RunHooks hooks;
    hooks.after_frame = [&](Window& window, App& app) {
        if (shot) return true;
        shot = true;
        EXPECT_FALSE(app.signed_in_view());
        write_png(window, "kestrava-signed-out-window.png");
        const auto image = window.read_pixels();
        EXPECT_EQ(rgb_at(image, 640, 4), rgb(kestrava::window::kDark.base));
        // The login card's heading on the left of the middle: some pixels there are light.
        int light = 0;
        for (std::size_t x = 440; x < 640; ++x)
            for (std::size_t y = 240; y < 300; ++y) light += image.pixel(x, y)[0] > 150;
        EXPECT_GT(light, 50);
        push_quit();
        return true;
    };
    const auto ended = kestrava::window::run_window({.demo = false, .data_dir = data_dir}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    ASSERT_TRUE(shot);
    const auto placement = kestrava::window_state::load(data_dir / "window.json");
    ASSERT_TRUE(placement) << "no window.json after closing";
    EXPECT_EQ(placement->width, 1280);
    EXPECT_EQ(placement->height, 800);
    EXPECT_FALSE(placement->maximized);
}

// The loop on a clock the test moves: waiting jumps the clock to the
// earliest repaint instead of sleeping.
TEST(Window, AnIdleWindowDrawsOnlyItsFallbackFrames) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    auto now = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::time_point{});
    const auto start = *now;
    kestrava::window::LoopTiming timing{
        .now = [now] { return *now; },
        .wait = [now](SDL_Event& event, std::optional<std::chrono::milliseconds> timeout) {
            if (SDL_PollEvent(&event)) return true;
            if (timeout) *now += *timeout;
            return false;
        }};
    auto repaint = std::make_shared<kestrava::window::RepaintSignal>(timing.now, 0);
    auto [sink, receiver] = kestrava::backend::event_queue(repaint);
    kestrava::AppOptions options;
    options.now = timing.now;
    App app(kestrava::backend::CommandSender(std::make_shared<kestrava::backend::CommandQueue>()),
            std::move(receiver), std::move(options));
    kestrava::window::WindowOptions window_options;
    window_options.hidden = true;
    auto window = Window::open(window_options);
    ASSERT_TRUE(window) << window.error();
    kestrava::window::apply_dark_theme();
    std::vector<std::int64_t> frame_ms;
    {
        kestrava::window::WindowLoop loop(**window, app, repaint, timing);
        loop.run([&] {
            frame_ms.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(*now - start).count());
            return *now - start < 30s;
        });
    }
    window->reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);

    std::vector<std::int64_t> after_start;
    for (auto ms : frame_ms)
        if (ms > 0) after_start.push_back(ms);
    std::ostringstream drawn;
    for (auto ms : frame_ms) drawn << ms << ' ';
    // The login screen's column settles on its measured height one frame after the first.
    EXPECT_EQ(after_start,
              (std::vector<std::int64_t>{16, 4016, 8016, 12016, 16016, 20016, 24016, 28016, 32016}))
        << "frames at " << drawn.str();
}

}  // namespace

extern "C" const char* __lsan_default_suppressions() { return "leak:swrast_dri.so\n"; }
