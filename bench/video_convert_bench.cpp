// Every decoded camera or stream picture is converted to RGBA on its decoder
// thread before the interface can show it.
// Budget: 1920 × 1080 I420 to RGBA, one thread, at most 1.5 times libyuv's
// I420ToABGR (the same byte order) on the same picture, both timed in the
// same iterations (BM_ConvertAgainstLibyuv's convert_to_libyuv at most 1.5).
// Also printed: the whole conversion as the decoder runs it, bands on the pool.
#include <benchmark/benchmark.h>

#include "picture_timing.hpp"

#include <libyuv/convert_argb.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "voice/video/rgba.hpp"

namespace {

namespace vr = voice::video_rgba;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPicturesPerSample = 20;

struct Picture {
    std::vector<uint8_t> y = std::vector<uint8_t>(kWidth * kHeight);
    std::vector<uint8_t> u = std::vector<uint8_t>(kWidth * kHeight / 4);
    std::vector<uint8_t> v = std::vector<uint8_t>(kWidth * kHeight / 4);
    Picture() {
        std::mt19937 random(1);
        for (auto* plane : {&y, &u, &v}) {
            for (auto& byte : *plane) byte = static_cast<uint8_t>(random());
        }
    }
    vr::DecodedPicture view() const {
        return {y, kWidth, kHeight, kWidth, voice::video_receive::PlanarChroma{u, kWidth / 2, v, kWidth / 2}};
    }
};

using bench_timing::median;

template <class Convert>
double time_us(Convert&& convert) {
    return bench_timing::time_us(kPicturesPerSample, convert);
}

void BM_ConvertAgainstLibyuv(benchmark::State& state) {
    const Picture picture;
    std::vector<uint8_t> ours(kWidth * kHeight * 4), theirs(ours.size());
    const vr::RowKernel kernel = vr::best_row_kernel();
    const auto convert_single_thread = [&] {
        for (int row = 0; row < kHeight; ++row) {
            vr::convert_row(kernel, &picture.y[row * kWidth], &picture.u[(row / 2) * (kWidth / 2)],
                            &picture.v[(row / 2) * (kWidth / 2)], &ours[row * kWidth * 4], kWidth);
        }
        benchmark::DoNotOptimize(ours.data());
    };
    const auto convert_libyuv = [&] {
        libyuv::I420ToABGR(picture.y.data(), kWidth, picture.u.data(), kWidth / 2, picture.v.data(), kWidth / 2,
                           theirs.data(), kWidth * 4, kWidth, kHeight);
        benchmark::DoNotOptimize(theirs.data());
    };
    std::vector<size_t> columns;
    const auto convert_pooled = [&] {
        if (!vr::convert(picture.view(), kWidth, kHeight, columns, ours)) throw std::runtime_error("convert failed");
        benchmark::DoNotOptimize(ours.data());
    };
    std::vector<double> ours_us, libyuv_us, pooled_us, ratios;
    for (auto _ : state) {
        ours_us.push_back(time_us(convert_single_thread));
        libyuv_us.push_back(time_us(convert_libyuv));
        pooled_us.push_back(time_us(convert_pooled));
        ratios.push_back(ours_us.back() / libyuv_us.back());
    }
    state.counters["convert_us"] = median(ours_us);
    state.counters["libyuv_us"] = median(libyuv_us);
    state.counters["convert_pooled_us"] = median(pooled_us);
    state.counters["convert_to_libyuv"] = median(ratios);
    const char* const kernels[] = {"scalar", "SSE4.1", "AVX2", "AVX-512"};
    state.SetLabel(std::string(kernels[static_cast<int>(kernel)]) + "; budget: convert_to_libyuv <= 1.5");
}
BENCHMARK(BM_ConvertAgainstLibyuv)->Unit(benchmark::kMillisecond)->Iterations(21);

}  // namespace
