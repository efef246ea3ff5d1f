// The user settings window idle on its Account page: the demo world's window
// after READY with the settings window open and the panels' slots empty,
// laid out and drawn by our painter, against an empty ImGui frame drawn by the
// same painter in the same window, alternately in one run. Run it on an X
// display (tests/support/run-under-xvfb).
//
// Budget: the frame with the open window costs at most 3× the empty frame.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "app/app.hpp"
#include "demo/run.hpp"
#include "settings/host.hpp"
#include "support/manual_demo_clock.hpp"
#include "window/repaint_signal.hpp"
#include "window/theme.hpp"
#include "window/window.hpp"
#include "window/window_loop.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
constexpr double kBudgetRatio = 3.0;

// The demo world signed in, in a hidden window, on clocks that stand still.
struct SettingsOpen {
    SettingsOpen() {
        const auto timing = kestrava::window::manual_timing(now);
        repaint = std::make_shared<kestrava::window::RepaintSignal>(timing.now, 0);
        auto [sink, receiver] = kestrava::backend::event_queue(repaint);
        kestrava::AppOptions options;
        options.demo = true;
        options.now = timing.now;
        app = std::make_unique<kestrava::App>(kestrava::backend::CommandSender(commands), std::move(receiver),
                                              std::move(options));
        boost::asio::co_spawn(context, kestrava::demo::run(commands, sink, demo_clock), boost::asio::detached);
        kestrava::window::WindowOptions window_options;
        window_options.hidden = true;
        auto opened = kestrava::window::Window::open(window_options);
        if (!opened) return;
        window = std::move(*opened);
        kestrava::window::apply_dark_theme();
        loop = std::make_unique<kestrava::window::WindowLoop>(*window, *app, repaint, timing);
        for (int step = 0; step < 100 && !app->store().me; ++step) {
            demo_clock->advance(context, 100ms);
            frame();
        }
        app->panel_slots() = {};
        kestrava::settings::open_settings(*app, kestrava::settings::UserSettingsPage::account);
        // The page's loads answered and the opening fade over.
        for (int settle = 0; settle < 40; ++settle) {
            demo_clock->advance(context, 10ms);
            frame();
        }
    }
    ~SettingsOpen() {
        loop.reset();
        window.reset();
        app.reset();
        context.poll();
    }
    void frame() {
        window->frame([&](const kestrava::window::Window::NextPass& next) { app->update_passes(*loop, next); });
    }
    bool ready() const { return window && app->store().me.has_value() && app->settings_window().open; }

    std::shared_ptr<Clock::time_point> now = std::make_shared<Clock::time_point>(std::chrono::hours(1));
    std::shared_ptr<kestrava::window::RepaintSignal> repaint;
    std::shared_ptr<kestrava::backend::CommandQueue> commands = std::make_shared<kestrava::backend::CommandQueue>();
    std::unique_ptr<kestrava::App> app;
    boost::asio::io_context context;
    std::shared_ptr<test_support::ManualClock> demo_clock = std::make_shared<test_support::ManualClock>();
    std::unique_ptr<kestrava::window::Window> window;
    std::unique_ptr<kestrava::window::WindowLoop> loop;
};

SettingsOpen* world = nullptr;

void BM_EmptyFrame(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    for (auto _ : state) world->window->frame([](const kestrava::window::Window::NextPass&) {});
}

void BM_SettingsAccountFrame(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    for (auto _ : state) world->frame();
    if (!world->app->settings_window().open) state.SkipWithError("the settings window closed");
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double thread_cpu_us() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Each kind of frame until it is on screen, alternating so both see the same machine; medians.
bool measure_and_report(int rounds) {
    std::vector<double> empty, open, empty_cpu, open_cpu;
    const auto timed = [](auto&& draw, std::vector<double>& wall, std::vector<double>& cpu) {
        const auto start = Clock::now();
        const double cpu_start = thread_cpu_us();
        draw();
        cpu.push_back(thread_cpu_us() - cpu_start);
        world->window->present();
        wall.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    };
    for (int round = 0; round < rounds; ++round) {
        timed([] { world->window->frame([](const kestrava::window::Window::NextPass&) {}); }, empty, empty_cpu);
        timed([] { world->frame(); }, open, open_cpu);
    }
    const double ratio = median(open) / median(empty);
    std::printf("settings window on Account, to the screen: empty %.1f us, open %.1f us (medians), ratio %.2f\n",
                median(empty), median(open), ratio);
    std::printf("  interface thread only: empty %.1f us, open %.1f us, ratio %.2f\n", median(empty_cpu),
                median(open_cpu), median(open_cpu) / median(empty_cpu));
    std::printf("settings window ratio %.2f (budget %.1f) %s\n", ratio, kBudgetRatio,
                ratio <= kBudgetRatio ? "ok" : "OVER");
    return ratio <= kBudgetRatio;
}

}  // namespace

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsAccountFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    int status = 0;
    {
        SettingsOpen settings;
        world = &settings;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        if (settings.ready()) {
            measure_and_report(1000);
        } else {
            std::printf("no signed-in window with the settings open: nothing measured\n");
            status = 1;
        }
        world = nullptr;
    }
    SDL_Quit();
    return status;
}
