// Thirty server tag badges painted from a warm cache, as the Server Tag page's
// picker paints them every frame, against thirty plain textured rectangles of
// the same sizes.
//
// Budget: the badges cost at most 1.2x the plain rectangles (badges_to_plain
// at most 1.2; medians of the iterations, each timing both side by side so
// that a busy machine slows both alike).

#include <benchmark/benchmark.h>
#include <imgui/imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "server_tags/badge_paint.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"

namespace {

using Clock = std::chrono::steady_clock;
// A sample times kBatch frames in a row, so reading the clock weighs little, and is divided by
// kBatch afterwards.
constexpr int kTiles = 30, kBatch = 100;

// Takes a copy, so sorting leaves the caller's samples in order. The list must not be empty; of
// 500 samples it picks index 250, the upper of the two middle ones.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

float tile_side(int tile) { return tile % 3 == 0 ? 12.0f : 32.0f; }
// Ten columns, 40 px apart, which is more than the largest side, so tiles never overlap: tile 23
// is column 3, row 2, at (130, 90).
ImVec2 tile_at(int tile) { return {10.0f + 40.0f * (tile % 10), 10.0f + 40.0f * (tile / 10)}; }

void BM_TagBadgesWarm(benchmark::State& state) {
    ImGuiContext* imgui = ImGui::CreateContext();
    ImGui::GetIO().DisplaySize = {800, 600};
    ondrel::textures::TextureManager textures;
    kestrava::server_tags::TagBadgeCache cache;
    std::vector<ondrel::TextureId> plain;
    for (int tile = 0; tile < kTiles; ++tile) {
        const auto n = static_cast<std::size_t>(tile_side(tile));
        ondrel::image::ColorImage image;
        // The texture has as many pixels as the rectangle it fills, four bytes each, all 255 for
        // opaque white; a 12 px tile takes 576 bytes.
        image.size = {n, n};
        image.rgba.assign(n * n * 4, 255);
        plain.push_back(textures.alloc("plain", std::move(image), {}));
    }
    ImDrawList list(ImGui::GetDrawListSharedData());
    const auto paint_badges = [&] {
        for (int tile = 0; tile < kTiles; ++tile) {
            const ImVec2 at = tile_at(tile), end{at.x + tile_side(tile), at.y + tile_side(tile)};
            kestrava::server_tags::paint_badge(list, cache, textures, 1.0f, at, end, static_cast<std::uint8_t>(tile),
                                               0x32A070, 0xEEBE1A, 1.0f);
        }
    };
    const auto paint_plain = [&] {
        for (int tile = 0; tile < kTiles; ++tile) {
            const ImVec2 at = tile_at(tile), end{at.x + tile_side(tile), at.y + tile_side(tile)};
            list.AddImage(ondrel_gl::imgui_bridge::to_imgui(plain[tile]), at, end, {0, 0}, {1, 1}, IM_COL32_WHITE);
        }
    };
    // Both kinds share this setup, so it weighs on them equally. The reset empties the clip and
    // texture stacks as well, so the pushes need no pops.
    const auto frame = [&](const auto& paint) {
        list._ResetForNewFrame();
        list.PushClipRect({0, 0}, {800, 600});
        list.PushTextureID(ImGui::GetIO().Fonts->TexID);
        paint();
        benchmark::DoNotOptimize(list.VtxBuffer.Data);
    };
    frame(paint_badges);  // warms the cache
    std::vector<double> badge_ns, plain_ns;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) frame(paint_badges);
        const auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) frame(paint_plain);
        const auto t2 = Clock::now();
        badge_ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / kBatch);
        plain_ns.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / kBatch);
    }
    // Divides one median by the other, so the two need not come from the same iteration.
    const double ratio = median(badge_ns) / median(plain_ns);
    state.counters["badges_ns"] = median(badge_ns);
    state.counters["plain_ns"] = median(plain_ns);
    state.counters["badges_to_plain"] = ratio;
    std::printf("30 warm tag badges: %.0f ns, 30 plain textured rectangles: %.0f ns, ratio %.2f (budget 1.20) %s\n",
                median(badge_ns), median(plain_ns), ratio, ratio <= 1.2 ? "within budget" : "OVER BUDGET");
    // Each tile passes its own number to paint_badge and the colours stay the same, so thirty
    // entries are expected; checking after the loop also catches a cache that grew while it was
    // timed.
    if (cache.size() != kTiles) state.SkipWithError("the cache does not hold the thirty badges");
    ImGui::DestroyContext(imgui);
}
BENCHMARK(BM_TagBadgesWarm)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace
