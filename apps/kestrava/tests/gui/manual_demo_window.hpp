#pragma once
// The demo world signed in on clocks the test moves: the window loop's
// (waiting jumps it to the earliest repaint instead of sleeping) and the demo
// backend's, which advances only when the test says so.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "app/app.hpp"
#include "demo/run.hpp"
#include "support/manual_demo_clock.hpp"
#include "window/repaint_signal.hpp"
#include "window/window_loop.hpp"

namespace window_test {

struct InjectedTiming {
    std::shared_ptr<std::chrono::steady_clock::time_point> now =
        std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::hours(1));
    kestrava::window::LoopTiming timing = kestrava::window::manual_timing(now);
};

class ManualDemo {
public:
    explicit ManualDemo(bool perf_mode = false) {
        auto [sink, receiver] = kestrava::backend::event_queue(repaint);
        kestrava::AppOptions options;
        options.demo = true;
        options.perf_mode = perf_mode;
        options.now = injected.timing.now;
        app = std::make_unique<kestrava::App>(kestrava::backend::CommandSender(commands_), std::move(receiver),
                                              std::move(options));
        boost::asio::co_spawn(context, kestrava::demo::run(commands_, sink, clock), boost::asio::detached);
    }
    ~ManualDemo() {
        app.reset();
        context.poll();
    }

    // Runs frames without a window until READY is in; then past the trims it scheduled.
    void sign_in() {
        using namespace std::chrono_literals;
        struct Headless final : kestrava::FrameHost {
            void request_repaint(std::chrono::milliseconds) override {}
            void lay_out(kestrava::App&, const kestrava::StoreView&) override {}
            bool had_input() const override { return false; }
            bool minimized() const override { return false; }
        } headless;
        for (int step = 0; step < 20 && !app->store().me; ++step) {
            clock->advance(context, 100ms);
            app->update(headless);
        }
        ASSERT_TRUE(app->store().me) << "no READY";
        *injected.now += 2s;  // past the trims READY scheduled, each of which wants its frame
        app->update(headless);
    }

    InjectedTiming injected;
    std::shared_ptr<kestrava::window::RepaintSignal> repaint =
        std::make_shared<kestrava::window::RepaintSignal>(injected.timing.now, 0);
    boost::asio::io_context context;
    std::shared_ptr<test_support::ManualClock> clock = std::make_shared<test_support::ManualClock>();
    std::unique_ptr<kestrava::App> app;

private:
    std::shared_ptr<kestrava::backend::CommandQueue> commands_ = std::make_shared<kestrava::backend::CommandQueue>();
};

}  // namespace window_test
