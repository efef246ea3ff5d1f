// Every shared screen picture becomes I420 at the encoder's size before it is
// encoded.
// Budget: 1920 × 1080 BGRA to I420, one band on one thread, at most 1.5 times
// libyuv on the same picture, both timed in the same iterations: direct
// against ARGBToI420 (direct_to_libyuv ≤ 1.5), and scaled from 2,560 × 1,440
// against ARGBScale (bilinear) then ARGBToI420 (scaled_to_libyuv ≤ 1.5).
// Also printed: both conversions as the worker runs them, bands on the pool.
#include <benchmark/benchmark.h>

#include "picture_timing.hpp"

#include <libyuv/convert.h>
#include <libyuv/scale_argb.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

#include "voice/screen/convert.hpp"

namespace {

namespace vc = voice::screen::convert;
constexpr uint32_t kOutW = 1920, kOutH = 1080;
// 4/3 of the output in both directions (2560 / 1920 = 1440 / 1080), so scaling keeps the picture's
// shape.
constexpr uint32_t kBigW = 2560, kBigH = 1440;
constexpr int kPicturesPerSample = 10;

// Rows are packed, four bytes a pixel with no padding. The fixed seed yields the same bytes on
// every run, so timings of different runs compare the same picture.
voice::screen::RawFrame noise(uint32_t width, uint32_t height) {
    voice::screen::RawFrame frame{std::vector<uint8_t>(size_t(width) * height * 4), width * 4, width, height};
    std::mt19937 random(1);
    for (auto& byte : frame.pixels) byte = static_cast<uint8_t>(random());
    return frame;
}

using bench_timing::median;

// Gives microseconds for one conversion, averaged over a sample of kPicturesPerSample, not the
// time of the whole sample.
template <class Convert>
double time_us(Convert&& convert) {
    return bench_timing::time_us(kPicturesPerSample, convert);
}

// Three planes back to back in one buffer: 2,073,600 bytes of Y, then U and V at half width and
// half height, 518,400 bytes each. U therefore starts at 2,073,600 and V at 2,592,000, which is
// 5/4 of the Y size, and the total is 3,110,400.
struct I420 {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(size_t(kOutW) * kOutH * 3 / 2);
    uint8_t* y() { return bytes.data(); }
    uint8_t* u() { return bytes.data() + kOutW * kOutH; }
    uint8_t* v() { return bytes.data() + kOutW * kOutH * 5 / 4; }
};

// A failed conversion throws, so an early return can never be recorded as a fast sample.
void ours(size_t threads, const voice::screen::RawFrame& frame, I420& out) {
    if (!vc::bgra_to_yuv420_on(threads, voice::screen::view(frame), kOutW, kOutH, true, out.bytes)) {
        throw std::runtime_error("conversion failed");
    }
    benchmark::DoNotOptimize(out.bytes.data());
}

// libyuv names ARGB by the little-endian word, which in memory is B, G, R, A, the same byte order
// as the BGRA picture given to ours().
void libyuv_direct(const voice::screen::RawFrame& frame, I420& out) {
    libyuv::ARGBToI420(frame.pixels.data(), int(frame.stride), out.y(), kOutW, out.u(), kOutW / 2, out.v(), kOutW / 2,
                       kOutW, kOutH);
    benchmark::DoNotOptimize(out.bytes.data());
}

// Two passes: the picture is first scaled into scratch, then converted from there. The caller owns
// scratch, which must hold 1920 × 1080 × 4 bytes, so its allocation stays out of the timing.
void libyuv_scaled(const voice::screen::RawFrame& frame, std::vector<uint8_t>& scratch, I420& out) {
    libyuv::ARGBScale(frame.pixels.data(), int(frame.stride), int(frame.width), int(frame.height), scratch.data(),
                      kOutW * 4, kOutW, kOutH, libyuv::kFilterBilinear);
    libyuv::ARGBToI420(scratch.data(), kOutW * 4, out.y(), kOutW, out.u(), kOutW / 2, out.v(), kOutW / 2, kOutW,
                       kOutH);
    benchmark::DoNotOptimize(out.bytes.data());
}

void BM_ConvertAgainstLibyuv(benchmark::State& state) {
    const auto same = noise(kOutW, kOutH);
    const auto big = noise(kBigW, kBigH);
    // Output buffers are allocated once, before the loop: a takes the results of ours(), b those
    // of libyuv.
    I420 a, b;
    std::vector<uint8_t> scratch(size_t(kOutW) * kOutH * 4);
    std::vector<double> direct, direct_yuv, scaled, scaled_yuv, pooled_direct, pooled_scaled, direct_ratio,
        scaled_ratio;
    for (auto _ : state) {
        direct.push_back(time_us([&] { ours(1, same, a); }));
        direct_yuv.push_back(time_us([&] { libyuv_direct(same, b); }));
        scaled.push_back(time_us([&] { ours(1, big, a); }));
        scaled_yuv.push_back(time_us([&] { libyuv_scaled(big, scratch, b); }));
        // The pooled runs use 8 threads and are only reported; neither ratio includes them.
        pooled_direct.push_back(time_us([&] { ours(8, same, a); }));
        pooled_scaled.push_back(time_us([&] { ours(8, big, a); }));
        // Each ratio pairs the two samples just pushed in this iteration: 600 us against 500 us
        // gives 1.2. It must come after both pushes, since back() reads the latest entry.
        direct_ratio.push_back(direct.back() / direct_yuv.back());
        scaled_ratio.push_back(scaled.back() / scaled_yuv.back());
    }
    state.counters["direct_us"] = median(direct);
    state.counters["direct_libyuv_us"] = median(direct_yuv);
    state.counters["scaled_us"] = median(scaled);
    state.counters["scaled_libyuv_us"] = median(scaled_yuv);
    state.counters["direct_pooled_us"] = median(pooled_direct);
    state.counters["scaled_pooled_us"] = median(pooled_scaled);
    // This is the median of the per-iteration ratios, which can differ from direct_us divided by
    // direct_libyuv_us.
    state.counters["direct_to_libyuv"] = median(direct_ratio);
    state.counters["scaled_to_libyuv"] = median(scaled_ratio);
    state.SetLabel("budget: direct_to_libyuv <= 1.5, scaled_to_libyuv <= 1.5");
}
// An odd count gives the median a true middle value, the sixth of 11 sorted samples. Each
// iteration makes 60 conversions, six samples of ten, and the millisecond unit applies to that
// whole iteration while the counters stay in microseconds.
BENCHMARK(BM_ConvertAgainstLibyuv)->Unit(benchmark::kMillisecond)->Iterations(11);

}  // namespace
