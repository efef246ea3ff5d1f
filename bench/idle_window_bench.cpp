// An idle signed-in window: the demo world's window, once READY is in and its
// trims are done, left alone for 60 s of a clock the loop moves itself (its
// waits jump ahead instead of sleeping). Counts the frames drawn and times
// each. Run it on an X display (tests/support/run-under-xvfb).
//
// Budget: nothing between the fallback frames: 15 frames in the 60 s, every
// gap 4 s.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "app/app.hpp"
#include "demo/run.hpp"
#include "support/manual_demo_clock.hpp"
#include "window/repaint_signal.hpp"
#include "window/theme.hpp"
#include "window/window.hpp"
#include "window/window_loop.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kIdleSpan = 60s;
constexpr auto kSettle = 2s;  // READY's trims and their frames
constexpr std::size_t kBudgetFrames = 15;

struct IdleRun {
    std::vector<std::int64_t> frame_ms;  // instants of the idle frames, ms into the idle span (0, 60 s]
    std::vector<double> frame_cost_ms;   // real time each idle frame took
    bool ready = false;
};

IdleRun run_idle_window() {
    IdleRun run;
    auto now = std::make_shared<Clock::time_point>(std::chrono::hours(1));
    const auto timing = kestrava::window::manual_timing(now);
    auto repaint = std::make_shared<kestrava::window::RepaintSignal>(timing.now, 0);
    auto [sink, receiver] = kestrava::backend::event_queue(repaint);
    auto commands = std::make_shared<kestrava::backend::CommandQueue>();
    kestrava::AppOptions options;
    options.demo = true;
    options.now = timing.now;
    auto app = std::make_unique<kestrava::App>(kestrava::backend::CommandSender(commands), std::move(receiver),
                                     std::move(options));
    boost::asio::io_context context;
    auto demo_clock = std::make_shared<test_support::ManualClock>();
    boost::asio::co_spawn(context, kestrava::demo::run(commands, sink, demo_clock), boost::asio::detached);

    kestrava::window::WindowOptions window_options;
    window_options.hidden = true;
    auto window = kestrava::window::Window::open(window_options);
    if (!window) return run;
    kestrava::window::apply_dark_theme();
    std::optional<Clock::time_point> idle_from;
    auto frame_started = Clock::now();
    {
        kestrava::window::WindowLoop loop(**window, *app, repaint, timing);
        loop.run([&] {
            const auto cost = std::chrono::duration<double, std::milli>(Clock::now() - frame_started).count();
            if (!run.ready) {
                // The demo world runs until READY, then its clock stands still.
                run.ready = app->store().me.has_value();
                if (run.ready) idle_from = *now + kSettle;
                else demo_clock->advance(context, 100ms);
            } else if (*now > *idle_from && *now - *idle_from <= kIdleSpan) {
                run.frame_ms.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(*now - *idle_from).count());
                run.frame_cost_ms.push_back(cost);
            }
            frame_started = Clock::now();
            return !idle_from || *now - *idle_from <= kIdleSpan;
        });
    }
    window->reset();
    app.reset();
    context.poll();
    return run;
}

IdleRun measured;

void BM_IdleSignedInWindow(benchmark::State& state) {
    for (auto _ : state) measured = run_idle_window();
    if (!measured.ready) state.SkipWithError("no READY (no X display?)");
    state.counters["frames"] = static_cast<double>(measured.frame_ms.size());
}
BENCHMARK(BM_IdleSignedInWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();

    const auto& frames = measured.frame_ms;
    std::int64_t shortest_gap = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const auto gap = frames[i] - frames[i - 1];
        shortest_gap = i == 1 ? gap : std::min(shortest_gap, gap);
    }
    auto costs = measured.frame_cost_ms;
    std::sort(costs.begin(), costs.end());
    const double median_cost = costs.empty() ? 0 : costs[costs.size() / 2];
    std::printf("idle signed-in window, 60 s: %zu frames (budget %zu, the 4 s fallback only) %s\n", frames.size(),
                kBudgetFrames, frames.size() <= kBudgetFrames ? "ok" : "OVER");
    std::printf("shortest gap between idle frames: %lld ms (budget 4000 ms) %s\n",
                static_cast<long long>(shortest_gap), frames.size() < 2 || shortest_gap >= 4000 ? "ok" : "OVER");
    std::printf("idle frames at (ms):");
    for (const auto ms : frames) std::printf(" %lld", static_cast<long long>(ms));
    std::printf("\n");
    std::printf("a fallback frame costs %.2f ms (median)\n", median_cost);
    return 0;
}
