// The user settings window on its Appearance page, scrolled to the typing
// effects: the frame with the preview typing itself out (the Wave animation)
// against the same frame with the preview still (no animation), alternately
// in one run. Run it on an X display (tests/support/run-under-xvfb).
//
// Budget: the animating frame costs at most 1.5× the still one, a frame's
// cost being the process's CPU time from its start until it is finished on
// the screen (window_frame_ratio.hpp).

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>

#include "persistence/local_prefs.hpp"
#include "settings/host.hpp"
#include "signed_in_window.hpp"
#include "window_frame_ratio.hpp"

namespace {

using namespace std::chrono_literals;
constexpr double kBudgetRatio = 1.5;
constexpr std::size_t kTypingEffectsSection = 4;

// The signed-in demo window with the panels' slots empty and the settings
// window open on Appearance at its Typing Effects, its opening fade over.
struct AppearanceOpen {
    AppearanceOpen() {
        if (!signed_in.ready()) return;
        signed_in.app->panel_slots() = {};
        kestrava::settings::open_settings(signed_in.app->settings_window(),
                                          kestrava::settings::UserSettingsPage::appearance, kTypingEffectsSection);
        for (int settle = 0; settle < 40; ++settle) {
            signed_in.demo_clock->advance(signed_in.context, 10ms);
            signed_in.frame();
        }
    }
    bool ready() const { return signed_in.ready() && signed_in.app->settings_window().settings_open; }
    void frame(std::uint8_t animation) {
        signed_in.app->prefs().typing_animation = animation;
        signed_in.frame();
    }

    bench_support::SignedInWindow signed_in;
};

AppearanceOpen* world = nullptr;

void BM_AppearanceStillPreview(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    for (auto _ : state) world->frame(0);
}

void BM_AppearanceTypingPreview(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    for (auto _ : state) world->frame(2);
}

// The frame painted whole, as after the window is shown anew: nothing reused,
// nothing painted in part.
void painted_whole(std::uint8_t animation) {
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    world->signed_in.window->feed(exposed);
    world->frame(animation);
}

bool measure_and_report(int rounds) {
    const auto still = [] { world->frame(0); };
    const auto typing = [] { world->frame(2); };
    const auto reading = bench_support::frame_against(world->signed_in, still, typing, rounds);
    std::printf("(\"empty\" below is the still preview, \"frame\" the typing one)\n");
    const bool within = bench_support::report_frame_ratio("Appearance page typing against still", reading, kBudgetRatio);
    // Two other readings, for comparison only.
    const auto still_whole = [] { painted_whole(0); };
    const auto typing_whole = [] { painted_whole(2); };
    constexpr const char* kProcess = "process CPU, all threads:";
    bench_support::print_frame_reading("not the budget: both painted whole",
                                       bench_support::frame_against(world->signed_in, still_whole, typing_whole, rounds),
                                       kProcess);
    bench_support::print_frame_reading(
        "not the budget: the still page painted whole against the typing one as the window paints it",
        bench_support::frame_against(world->signed_in, still_whole, typing, rounds), kProcess);
    return within;
}

}  // namespace

BENCHMARK(BM_AppearanceStillPreview)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppearanceTypingPreview)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    int status = 0;
    {
        AppearanceOpen appearance;
        world = &appearance;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        if (appearance.ready()) {
            measure_and_report(200);
        } else {
            std::printf("no signed-in window with the settings open: nothing measured\n");
            status = 1;
        }
        world = nullptr;
    }
    SDL_Quit();
    return status;
}
