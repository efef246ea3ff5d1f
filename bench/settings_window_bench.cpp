// The user settings window idle on its Account page: the demo world's window
// after READY with the settings window open and the panels' slots empty,
// laid out and drawn by our painter, against an empty ImGui frame drawn by the
// same painter in the same window, alternately in one run. Run it on an X
// display (tests/support/run-under-xvfb).
//
// Budget: the frame with the open window costs at most 3× the empty frame, a
// frame's cost being the process's CPU time from its start until it is
// finished on the screen (window_frame_ratio.hpp).

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>

#include "settings/host.hpp"
#include "signed_in_window.hpp"
#include "window_frame_ratio.hpp"

namespace {

using namespace std::chrono_literals;
constexpr double kBudgetRatio = 3.0;

// The signed-in demo window with the panels' slots empty and the settings
// window open on Account, its loads answered and its opening fade over.
struct SettingsOpen {
    SettingsOpen() {
        if (!signed_in.ready()) return;
        signed_in.app->panel_slots() = {};
        kestrava::settings::open_settings(signed_in.app->settings_window(), kestrava::settings::UserSettingsPage::account);
        for (int settle = 0; settle < 40; ++settle) {
            signed_in.demo_clock->advance(signed_in.context, 10ms);
            frame();
        }
    }
    void frame() { signed_in.frame(); }
    bool ready() const { return signed_in.ready() && signed_in.app->settings_window().settings_open; }

    bench_support::SignedInWindow signed_in;
    std::unique_ptr<kestrava::window::Window>& window = signed_in.window;
    std::unique_ptr<kestrava::App>& app = signed_in.app;
};

SettingsOpen* world = nullptr;

void BM_EmptyFrame(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    for (auto _ : state) world->window->frame([](const kestrava::window::Window::NextPass&) {});
}

void BM_SettingsAccountFrame(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    for (auto _ : state) world->frame();
    if (!world->app->settings_window().settings_open) state.SkipWithError("the settings window closed");
}

bool measure_and_report(int rounds) {
    const auto reading = bench_support::frame_against_empty(world->signed_in, [] { world->frame(); }, rounds);
    return bench_support::report_frame_ratio("settings window on Account", reading, kBudgetRatio);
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
            measure_and_report(400);
        } else {
            std::printf("no signed-in window with the settings open: nothing measured\n");
            status = 1;
        }
        world = nullptr;
    }
    SDL_Quit();
    return status;
}
