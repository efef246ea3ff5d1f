// The signed-in frame in a connected call with the microphone's menu open
// (its live input meter moving) against the same frame with the menu closed,
// over the demo world's window drawn by our painter.
// Run it on an X display (tests/support/run-under-xvfb).
//
// Budget: the frame with the menu costs at most 1.5× the frame without it,
// both measured alternately in one run.

#include <benchmark/benchmark.h>

#include <imgui/imgui.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/call_hosts.hpp"
#include "call/call_state.hpp"
#include "call/voice_call.hpp"
#include "signed_in_window.hpp"
#include "voice/audio/settings.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBudgetRatio = 1.5;
constexpr discord::model::Id kDemoVoice{16};

bench_support::SignedInWindow* world = nullptr;

void put_call(kestrava::App& app) {
    const auto channel = app.store().channels.find(kDemoVoice);
    const auto guild = channel == app.store().channels.end() ? std::nullopt : channel->second.guild_id;
    auto call = kestrava::call::new_call(guild, kDemoVoice, app.now(), app.store().session_id);
    call.connected = true;
    app.voice_call().current = std::move(call);
    kestrava::call::publish_call(app);
}

// The account panel's microphone menu as its arrow opens it; once shown it
// is kept, so a timed frame is never the menu's first (measuring) frame.
std::optional<kestrava::hosts::VoiceMenuState> shown_menu;
void open_menu(kestrava::App& app) {
    if (shown_menu) {
        app.call().hosts.voice_menu = shown_menu;
        return;
    }
    kestrava::app::open_user_menu(app, kestrava::hosts::VoiceMenuKind::account_microphone, 0, 0,
                                  {80, 700, 112, 732}, static_cast<std::uint64_t>(ImGui::GetFrameCount()));
}
void keep_menu(kestrava::App& app) {
    if (app.call().hosts.voice_menu) shown_menu = app.call().hosts.voice_menu;
}

// The meter moves every frame, as a speaking microphone makes it.
void speak(int frame) { voice::audio::MIC_LEVEL.store(-40.0f + static_cast<float>(frame % 30)); }

using bench_support::median;

void BM_CallFrameMenuClosed(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    world->app->call().hosts.voice_menu.reset();
    int frame = 0;
    for (auto _ : state) {
        speak(++frame);
        world->frame();
    }
}

void BM_CallFrameMicrophoneMenu(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        open_menu(*world->app);
        speak(++frame);
        state.ResumeTiming();
        world->frame();
        keep_menu(*world->app);
    }
    world->app->call().hosts.voice_menu.reset();
}

}  // namespace

BENCHMARK(BM_CallFrameMenuClosed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallFrameMicrophoneMenu)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return bench_support::run_signed_in(argc, argv, world, [](bench_support::SignedInWindow& signed_in) {
        auto& app = *signed_in.app;
        put_call(app);
        for (int warm = 0; warm < 3; ++warm) {
            open_menu(app);
            signed_in.frame();
            keep_menu(app);
        }
        std::vector<double> closed, open;
        const auto timed = [&](std::vector<double>& into) {
            const auto start = Clock::now();
            signed_in.frame();
            signed_in.window->present();
            into.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        };
        for (int round = 0; round < 1000; ++round) {
            speak(round);
            app.call().hosts.voice_menu.reset();
            timed(closed);
            open_menu(app);
            timed(open);
            keep_menu(app);
        }
        app.call().hosts.voice_menu.reset();
        const double ratio = median(open) / median(closed);
        std::printf("call frame with the menu closed %.1f us, with the microphone menu open %.1f us (medians), "
                    "ratio %.2f (budget %.1f) %s\n",
                    median(closed), median(open), ratio, kBudgetRatio, ratio <= kBudgetRatio ? "ok" : "OVER");
    });
}
