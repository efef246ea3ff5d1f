// The signed-in frame with a connected call against the same frame without
// one: the demo world's window, laid out and drawn by our painter, once with
// a call in its voice channel (the voice-connected panel with its timer line,
// the statistics pop-up over 60 pings, the call's upkeep and a live own
// stream and a watched stream in the stream steps) and once without.
// Run it on an X display (tests/support/run-under-xvfb).
//
// Budget: the frame with the call costs at most 1.3× the frame without it,
// both measured alternately in one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "call/call_state.hpp"
#include "call/voice_call.hpp"
#include "signed_in_window.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBudgetRatio = 1.3;
constexpr discord::model::Id kDemoVoice{16};

bench_support::SignedInWindow* world = nullptr;

// What a connected call leaves on the App, put in place and taken away
// without commands, so both kinds of frame run in the same window.
struct CallOnApp {
    kestrava::call::CallState call;
    kestrava::hosts::OwnStream own;
    kestrava::hosts::WatchedStream watched;

    static CallOnApp make(kestrava::App& app) {
        const auto now = app.now();
        const auto channel = app.store().channels.find(kDemoVoice);
        const auto guild = channel == app.store().channels.end() ? std::nullopt : channel->second.guild_id;
        CallOnApp made{kestrava::call::new_call(guild, kDemoVoice, now, app.store().session_id), {}, {}};
        made.call.connected = true;
        made.call.stats_open = true;
        made.call.first_connected_at = now - std::chrono::seconds(125);
        made.call.server = kestrava::call::VoiceServer{"token", "wss://c-demo-1.discord.media:443"};
        for (int i = 0; i < 60; ++i)
            made.call.add_ping(now - std::chrono::seconds(5 * (59 - i)), static_cast<std::uint32_t>(40 + (i * 37) % 90));
        made.own.stream_key = "guild:1:16:1000";
        made.own.requested_at = now;
        made.own.live = true;
        made.watched.streamer = 1002;
        made.watched.stream_key = "guild:1:16:1002";
        made.watched.requested_at = now;
        made.watched.connected = true;
        return made;
    }
    void put(kestrava::App& app) const {
        app.voice_call().current = call;
        app.call().hosts.own_stream = own;
        app.call().hosts.watched_streams = {watched};
        kestrava::call::publish_call(app);
    }
    static void take(kestrava::App& app) {
        app.voice_call().current.reset();
        app.call().hosts.own_stream.reset();
        app.call().hosts.watched_streams.clear();
        kestrava::call::publish_call(app);
    }
};

using bench_support::median;

void BM_FrameWithoutCall(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    CallOnApp::take(*world->app);
    for (auto _ : state) world->frame();
}

void BM_FrameWithCall(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    const auto call = CallOnApp::make(*world->app);
    for (auto _ : state) {
        state.PauseTiming();
        call.put(*world->app);
        state.ResumeTiming();
        world->frame();
    }
    CallOnApp::take(*world->app);
}

}  // namespace

BENCHMARK(BM_FrameWithoutCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithCall)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return bench_support::run_signed_in(argc, argv, world, [](bench_support::SignedInWindow& signed_in) {
        auto& app = *signed_in.app;
        app.shell_layout().call_timer_plugin = true;
        const auto call = CallOnApp::make(app);
        std::vector<double> without, with;
        const auto timed = [&](std::vector<double>& into) {
            const auto start = Clock::now();
            signed_in.frame();
            signed_in.window->present();
            into.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        };
        for (int round = 0; round < 1000; ++round) {
            CallOnApp::take(app);
            timed(without);
            call.put(app);
            timed(with);
        }
        CallOnApp::take(app);
        const double ratio = median(with) / median(without);
        std::printf("frame without a call %.1f us, with a connected call %.1f us (medians), ratio %.2f (budget %.1f) %s\n",
                    median(without), median(with), ratio, kBudgetRatio, ratio <= kBudgetRatio ? "ok" : "OVER");
    });
}
