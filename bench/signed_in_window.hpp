/*
 * Builds a demo-mode app with its own window, lets the registered benchmarks draw in it, then
 * hands it to a caller's own measurement. The app and the demo coroutine exchange commands and
 * events through two queues, and the coroutine moves on only as the constructor steps its clock. A
 * frame can be drawn only once the window has opened, so callers check `ready()` first.
 */
#pragma once
// The demo world signed in, in a hidden window, on clocks that stand still:
// what the window-frame benchmarks measure their frames in.

#include <SDL.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/app.hpp"
#include "demo/run.hpp"
#include "support/manual_demo_clock.hpp"
#include "window/repaint_signal.hpp"
#include "window/theme.hpp"
#include "window/window.hpp"
#include "window/window_loop.hpp"

namespace bench_support {

using namespace std::chrono_literals;

// The demo world signed in, in a hidden window, on clocks that stand still.
struct SignedInWindow {
    SignedInWindow() {
        const auto timing = kestrava::window::manual_timing(now);
        repaint = std::make_shared<kestrava::window::RepaintSignal>(timing.now, 0);
        auto [sink, receiver] = kestrava::backend::event_queue(repaint);
        kestrava::AppOptions options;
        options.demo = true;
        options.now = timing.now;
        app = std::make_unique<kestrava::App>(kestrava::backend::CommandSender(commands), std::move(receiver),
                                              std::move(options));
        // This only queues the coroutine; it first runs when the loop below drives `context`.
        boost::asio::co_spawn(context, kestrava::demo::run(commands, sink, demo_clock), boost::asio::detached);
        kestrava::window::WindowOptions window_options;
        window_options.hidden = true;
        auto opened = kestrava::window::Window::open(window_options);
        // Leaves `window` and `loop` null, which `ready()` reports as false; `frame()` would
        // dereference both.
        if (!opened) return;
        window = std::move(*opened);
        kestrava::window::apply_dark_theme();
        loop = std::make_unique<kestrava::window::WindowLoop>(*window, *app, repaint, timing);
        // At most 100 steps of 100 ms, so 10 s of demo time; if `me` is still unset then,
        // `ready()` stays false.
        for (int step = 0; step < 100 && !app->store().me; ++step) {
            demo_clock->advance(context, 100ms);
            frame();
        }
        app->push_toast("Couldn't do that: a sample failure", true);
        for (int settle = 0; settle < 10; ++settle) frame();
    }
    // `loop` was built on `*window` and `*app`, so it goes first. The explicit resets also end the
    // app before `context`, which reverse member order would destroy earlier; `poll` then runs the
    // handlers already due, without waiting.
    ~SignedInWindow() {
        loop.reset();
        window.reset();
        app.reset();
        context.poll();
    }
    void frame() {
        window->frame([&](const kestrava::window::Window::NextPass& next) { app->update_passes(*loop, next); });
    }
    bool ready() const { return window && app->store().me.has_value(); }

    std::shared_ptr<std::chrono::steady_clock::time_point> now = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::hours(1));
    std::shared_ptr<kestrava::window::RepaintSignal> repaint;
    std::shared_ptr<kestrava::backend::CommandQueue> commands = std::make_shared<kestrava::backend::CommandQueue>();
    std::unique_ptr<kestrava::App> app;
    boost::asio::io_context context;
    std::shared_ptr<test_support::ManualClock> demo_clock = std::make_shared<test_support::ManualClock>();
    std::unique_ptr<kestrava::window::Window> window;
    std::unique_ptr<kestrava::window::WindowLoop> loop;
};

// Takes a copy to sort. An even count gives the upper middle value: {1, 2, 3, 4} has index 4 / 2 =
// 2, so 3.
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The program's body: the registered benchmarks in a signed-in window
// (`world` points at it meanwhile), then `measure` with it; 1 without a window.
template <class Measure>
int run_signed_in(int argc, char** argv, SignedInWindow*& world, Measure measure) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    int status = 0;
    {
        // The inner scope destroys the window before `SDL_Quit`.
        SignedInWindow signed_in;
        // Benchmark functions receive only their state, so they reach the window through this
        // pointer.
        world = &signed_in;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        if (signed_in.ready()) {
            measure(signed_in);
        } else {
            std::printf("no signed-in window: nothing measured\n");
            status = 1;
        }
        // Cleared before `signed_in` is destroyed, so the caller's pointer never dangles.
        world = nullptr;
    }
    SDL_Quit();
    return status;
}

}  // namespace bench_support
