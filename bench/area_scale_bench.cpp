// Scaling camera pictures down by area, as the texture manager does before
// it uploads them: nine 1280 × 720 pictures (33 MB, more than the caches
// hold, as nine decoders leave them) and one picture scaled again and again
// (in the caches), to the call grid's tile size and a quarter. Reports the
// source bytes read a second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "text_render/paint/area_scale.hpp"

namespace {

constexpr std::size_t kWidth = 1280, kHeight = 720;

void scale_pictures(benchmark::State& state, std::size_t pictures) {
    const auto dw = static_cast<std::size_t>(state.range(0)), dh = static_cast<std::size_t>(state.range(1));
    std::vector<std::vector<std::uint8_t>> sources(pictures);
    std::uint8_t shade = 0;
    for (auto& source : sources) source.assign(kWidth * kHeight * 4, shade += 20);
    std::vector<std::uint8_t> out(dw * dh * 4);
    for (auto _ : state) {
        for (const auto& source : sources) {
            ondrel::image::scale_down_by_area(source, kWidth, kHeight, out, dw, dh,
                                              ondrel::image::ChannelOrder::swap_red_blue);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pictures * kWidth * kHeight * 4));
}

void BM_NinePicturesFromMemory(benchmark::State& state) { scale_pictures(state, 9); }
void BM_OnePictureFromTheCaches(benchmark::State& state) { scale_pictures(state, 1); }

}  // namespace

BENCHMARK(BM_NinePicturesFromMemory)->Args({260, 146})->Args({320, 180})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnePictureFromTheCaches)->Args({260, 146})->Args({320, 180})->Unit(benchmark::kMillisecond);
