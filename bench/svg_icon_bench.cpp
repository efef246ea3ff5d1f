// A recoloured SVG icon asked for on a warm cache, as every frame asks for the
// icons it paints, against a plain hash-map lookup of the same key.
//
// Budget: the icon costs at most 2x the plain lookup (icon_to_lookup at most
// 2.0; medians of the iterations, each timing a batch of both side by side so
// that a busy machine slows both alike). Both hold the same 64 keys, as a
// running window's cache does (32 icons in two colours): a map of a few keys
// would be searched without hashing and measure no lookup at all.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/tinted_svg.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 80 80"><path fill="currentColor" d="M0 0h80v80H0Z"/></svg>)";
constexpr int kBatch = 1000;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_SvgIconWarm(benchmark::State& state) {
    std::unordered_map<std::string, std::vector<std::uint8_t>> plain;
    for (int icon = 0; icon < 32; ++icon)
        for (const std::uint32_t colour : {0x4A4C52u, 0xDBDEE1u}) {
            const std::string name = icon == 0 ? "upload" : "icon" + std::to_string(icon);
            const auto source = kestrava::ui::icons::svg_icon_source(name, kSvg, colour);
            plain.emplace(std::string(source.uri.substr(19, source.uri.size() - 19 - 4)),
                          std::vector<std::uint8_t>(source.bytes.begin(), source.bytes.end()));
        }
    if (!plain.contains("upload-4a4c52")) state.SkipWithError("the keys are not the icon's");
    std::string key = "upload-4a4c52";
    std::vector<double> icon_ns, lookup_ns;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            auto source = kestrava::ui::icons::svg_icon_source("upload", kSvg, 0x4A4C52);
            benchmark::DoNotOptimize(source);
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            benchmark::DoNotOptimize(key);  // looked up afresh each time, as the icon's key is
            auto found = plain.find(key);
            benchmark::DoNotOptimize(found);
        }
        const auto t2 = Clock::now();
        icon_ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / kBatch);
        lookup_ns.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / kBatch);
    }
    const double ratio = median(icon_ns) / median(lookup_ns);
    state.counters["icon_ns"] = median(icon_ns);
    state.counters["lookup_ns"] = median(lookup_ns);
    state.counters["icon_to_lookup"] = ratio;
    std::printf("svg icon on a warm cache: %.1f ns, plain hash-map lookup: %.1f ns, ratio %.2f (budget 2.00) %s\n",
                median(icon_ns), median(lookup_ns), ratio, ratio <= 2.0 ? "within budget" : "OVER BUDGET");
}
BENCHMARK(BM_SvgIconWarm)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
