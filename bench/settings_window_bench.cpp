// The user settings window idle on its Account page: the demo world's window
// after READY with the settings window open and the panels' slots empty,
// laid out and drawn by our painter, against an empty ImGui frame drawn by the
// same painter in the same window, alternately in one run. Run it on an X
// display (tests/support/run-under-xvfb).
//
// Budget: the frame with the open window costs at most 3× the empty frame.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "settings/host.hpp"
#include "signed_in_window.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using bench_support::median;
constexpr double kBudgetRatio = 3.0;

// The signed-in demo window with the panels' slots empty and the settings
// window open on Account, its loads answered and its opening fade over.
struct SettingsOpen {
    SettingsOpen() {
        if (!signed_in.ready()) return;
        signed_in.app->panel_slots() = {};
        kestrava::settings::open_settings(*signed_in.app, kestrava::settings::UserSettingsPage::account);
        for (int settle = 0; settle < 40; ++settle) {
            signed_in.demo_clock->advance(signed_in.context, 10ms);
            frame();
        }
    }
    void frame() { signed_in.frame(); }
    bool ready() const { return signed_in.ready() && signed_in.app->settings_window().open; }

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
    if (!world->app->settings_window().open) state.SkipWithError("the settings window closed");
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
