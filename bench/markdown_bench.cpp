// Parsing one 2,000-character line of unmatched emphasis markers ("*", "_",
// "~", none of which opens) against one plain 2,000-character line.
// Without a bound, each marker would scan the rest of the line for a partner.
//
// Budget: markers_to_plain at most 4 (medians of the iterations, both lines
// parsed side by side in each iteration so that a busy machine slows both alike).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "markup/markdown.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRepeats = 20;

std::string marker_line() {
    // One run of "*" (each "**" finds its partner adjacent, the last "*" finds
    // none), then "_" inside words and single "~": every marker stays literal.
    std::string line(667, '*');
    while (line.size() < 2000) line += "x_~";
    line.resize(2000);
    return line;
}

std::string plain_line() {
    std::string line;
    while (line.size() < 2000) line += "plain words ";
    line.resize(2000);
    return line;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double parse_us(const std::string& line) {
    const auto start = Clock::now();
    for (int i = 0; i < kRepeats; ++i) benchmark::DoNotOptimize(kestrava::markdown::parse(line));
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kRepeats;
}

void BM_UnmatchedMarkers(benchmark::State& state) {
    const std::string markers = marker_line();
    const std::string plain = plain_line();
    std::vector<double> marker_us, plain_us, ratios;
    for (auto _ : state) {
        plain_us.push_back(parse_us(plain));
        marker_us.push_back(parse_us(markers));
        ratios.push_back(marker_us.back() / plain_us.back());
    }
    state.counters["plain_us"] = median(plain_us);
    state.counters["markers_us"] = median(marker_us);
    state.counters["markers_to_plain"] = median(ratios);
    state.SetLabel("budget: markers_to_plain <= 4");
}

}  // namespace

BENCHMARK(BM_UnmatchedMarkers)->Unit(benchmark::kMicrosecond)->Iterations(50);
