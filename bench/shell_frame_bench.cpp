// The signed-in frame at rest: the demo world's window after READY, with its
// fixed frame and a toast and no pop-up, laid out and drawn by our painter,
// against an empty ImGui frame drawn by the same painter in the same window.
// Run it on an X display (tests/support/run-under-xvfb).
//
// Budget: the idle signed-in frame costs at most 3× the empty frame. The
// frame is the shell's own: regions, frame lines, user area and the toast,
// with the panels' slots empty. The whole window with its panels (rail,
// channel list, chat) is measured too and printed for reference; the panels'
// own costs have their own benchmarks (channel list, chat scroll).

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "signed_in_window.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
constexpr double kBudgetRatio = 3.0;

using bench_support::SignedInWindow;

SignedInWindow* world = nullptr;
struct Medians {
    double empty_us = 0, signed_in_us = 0;
    double empty_cpu_us = 0, signed_in_cpu_us = 0;
};

void BM_EmptyFrame(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    for (auto _ : state) world->window->frame([](const kestrava::window::Window::NextPass&) {});
}

void BM_IdleSignedInFrame(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    for (auto _ : state) world->frame();
    if (world->app->toasts().empty()) state.SkipWithError("the toast is gone");
}

// Times each kind of frame until it is on screen (the software rasteriser
// works at the swap), alternating so both see the same machine; medians.
using bench_support::median;

// This thread's CPU time in microseconds: the frame's own work, without the
// rasteriser's threads.
double thread_cpu_us() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

Medians measure(int rounds) {
    std::vector<double> empty, signed_in, empty_cpu, signed_in_cpu;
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
        timed([] { world->frame(); }, signed_in, signed_in_cpu);
    }
    return {median(std::move(empty)), median(std::move(signed_in)), median(std::move(empty_cpu)),
            median(std::move(signed_in_cpu))};
}

bool report(const char* what, const Medians& m) {
    const double ratio = m.signed_in_us / m.empty_us;
    const double cpu_ratio = m.signed_in_cpu_us / m.empty_cpu_us;
    std::printf("%s\n  to the screen: empty %.1f us, signed-in %.1f us (medians), ratio %.2f\n", what, m.empty_us,
                m.signed_in_us, ratio);
    // The interface thread's own share, without the rasteriser's threads.
    std::printf("  interface thread only: empty %.1f us, signed-in %.1f us, ratio %.2f\n", m.empty_cpu_us,
                m.signed_in_cpu_us, cpu_ratio);
    return ratio <= kBudgetRatio;
}

}  // namespace

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleSignedInFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return bench_support::run_signed_in(argc, argv, world, [](SignedInWindow& signed_in) {
        const auto whole = measure(2000);
        report("whole window with its panels (reference):", whole);
        const auto panels = signed_in.app->panel_slots();
        signed_in.app->panel_slots() = {};
        for (int settle = 0; settle < 10; ++settle) signed_in.frame();
        const auto shell = measure(2000);
        const bool met = report("shell frame (regions, frame lines, user area, a toast), panels empty:", shell);
        std::printf("shell frame ratio %.2f (budget %.1f) %s\n", shell.signed_in_us / shell.empty_us, kBudgetRatio,
                    met ? "ok" : "OVER");
        signed_in.app->panel_slots() = panels;
    });
}
