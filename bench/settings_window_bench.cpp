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

#include <imgui/imgui.h>

#include "settings/host.hpp"
#include "text_render/gl/frame_reuse.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/gl/painter.hpp"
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

// The Account frame's draw data as the painter takes it (the atlas size only scales texel coordinates).
std::vector<ondrel::ClippedPrimitive> account_primitives() {
    world->frame();
    return ondrel_gl::imgui_bridge::primitives_from_draw_data(*ImGui::GetDrawData(), {2048, 2048});
}

// Turning the frame's draw data into the painter's primitives, which every frame does.
void BM_AccountFramePrimitives(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    world->frame();
    const ImDrawData& draw_data = *ImGui::GetDrawData();
    for (auto _ : state)
        benchmark::DoNotOptimize(ondrel_gl::imgui_bridge::primitives_from_draw_data(draw_data, {2048, 2048}));
    state.counters["vertices"] = draw_data.TotalVtxCount;
}

// Comparing the Account frame with the same frame painted last: what an
// unchanged frame costs in place of painting, and the most a changed frame
// pays on top of its painting (the comparison stops at the first difference).
void BM_AccountFrameComparison(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    auto created = ondrel_gl::painter::Painter::create("", std::nullopt, false);
    if (!created) return state.SkipWithError("no painter");
    auto& painter = **created;
    ondrel_gl::frame_reuse::Frame frame{.screen_size_px = world->window->pixel_size(),
                                        .pixels_per_point = world->window->pixels_per_point(),
                                        .clear_colour = {0, 0, 0, 1},
                                        .backdrops = {},
                                        .primitives = account_primitives(),
                                        .textures_delta = {}};
    ondrel::image::ColorImage texel;
    texel.size = {1, 1};
    texel.rgba = {255, 255, 255, 255};
    for (const auto& primitive : frame.primitives) {
        const auto* mesh = std::get_if<ondrel::mesh::Mesh>(&primitive.primitive);
        if (mesh && !painter.has_texture(mesh->texture_id))
            (void)painter.set_texture(mesh->texture_id, {texel, {}, std::nullopt});
    }
    ondrel_gl::frame_reuse::FrameReuse reuse;
    (void)reuse.draw(painter, frame);
    for (auto _ : state) {
        state.PauseTiming();
        auto same = frame;
        state.ResumeTiming();
        if (reuse.draw(painter, std::move(same)) != ondrel_gl::frame_reuse::Drawn::unchanged)
            state.SkipWithError("the same frame was painted again");
    }
    painter.destroy();
}

// The frames the ratio measures (every third window frame) go through this
// function, so callgrind can collect them alone: --toggle-collect=measured_account_frame.
[[gnu::noinline]] void measured_account_frame() { world->frame(); }

bool measure_and_report(int rounds) {
    int calls = 0;
    const auto draw = [&calls] {
        if (++calls % 3 == 0) measured_account_frame();
        else world->frame();
    };
    const auto reading = bench_support::frame_against_empty(world->signed_in, draw, rounds);
    return bench_support::report_frame_ratio("settings window on Account", reading, kBudgetRatio);
}

}  // namespace

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsAccountFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AccountFramePrimitives)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AccountFrameComparison)->Unit(benchmark::kMicrosecond);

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
