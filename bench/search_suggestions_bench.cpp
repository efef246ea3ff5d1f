// The search box's people suggestions for "from:al" over 50,000 candidates,
// each with a user name, a display name and a nickname: the suggestion list
// built (ranked, prefix matches first, capped at 10) against a plain
// case-insensitive prefix-and-substring scan of the same names.
//
// Ten prefix matches end the walk early, so a second run types "from:qx",
// which matches no one and makes the suggestions read every name as the scan
// does. Budget for both: the suggestions cost at most 2x the plain scan (suggestions_to_scan
// at most 2.0; medians of the iterations, both timed side by side in each
// iteration so that a busy machine slows both alike).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "pages/search_suggestions.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kCandidates = 50'000;

struct Fixture {
    std::vector<kestrava::search::UserCandidate> candidates;
    std::vector<std::string> names;
    Fixture() {
        constexpr std::string_view stems[] = {"Alice", "bob", "Malcolm", "Sally", "Zoë", "ÉLAN", "dana", "Kai"};
        candidates.reserve(kCandidates);
        for (std::size_t i = 0; i < kCandidates; ++i) {
            kestrava::search::UserCandidate c;
            c.user.id = discord::model::Id(i + 1);
            c.user.username = std::string(stems[i % 8]) + "_" + std::to_string(i);
            c.user.global_name = std::string(stems[(i / 8) % 8]) + " " + std::string(stems[(i / 3) % 8]);
            c.nickname = std::string(stems[(i / 5) % 8]) + std::to_string(i % 97);
            names.insert(names.end(), {c.user.username, *c.user.global_name, *c.nickname});
            candidates.push_back(std::move(c));
        }
    }
};

// What any search of these names must do at least: lower each name and look for the text.
std::size_t plain_scan(const std::vector<std::string>& names, std::string_view query) {
    std::size_t hits = 0;
    std::string lowered;
    for (const auto& name : names) {
        lowered.assign(name);
        std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lowered.starts_with(query) || lowered.find(query) != std::string::npos) ++hits;
    }
    return hits;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void run_suggestions(benchmark::State& state, std::string_view text) {
    static const Fixture fixture;
    const auto token = kestrava::search::current_token(text);
    std::vector<double> suggestions_ns, scan_ns;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto entries = kestrava::search::user_suggestions(fixture.candidates, token.partial);
        benchmark::DoNotOptimize(entries);
        const auto t1 = Clock::now();
        auto hits = plain_scan(fixture.names, token.partial);
        benchmark::DoNotOptimize(hits);
        const auto t2 = Clock::now();
        suggestions_ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        scan_ns.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
    }
    const double ratio = median(suggestions_ns) / median(scan_ns);
    state.counters["suggestions_us"] = median(suggestions_ns) / 1000.0;
    state.counters["scan_us"] = median(scan_ns) / 1000.0;
    state.counters["suggestions_to_scan"] = ratio;
    std::printf("search suggestions for \"%s\" over %zu candidates: %.1f us, plain scan of %zu names: %.1f us, "
                "ratio %.2f (budget 2.00) %s\n",
                std::string(text).c_str(), fixture.candidates.size(), median(suggestions_ns) / 1000.0, fixture.names.size(),
                median(scan_ns) / 1000.0, ratio, ratio <= 2.0 ? "within budget" : "OVER BUDGET");
}
void BM_SearchUserSuggestions(benchmark::State& state) { run_suggestions(state, "from:al"); }
void BM_SearchUserSuggestionsMatchingNoOne(benchmark::State& state) { run_suggestions(state, "from:qx"); }
BENCHMARK(BM_SearchUserSuggestions)->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchUserSuggestionsMatchingNoOne)->Iterations(30)->Unit(benchmark::kMicrosecond);

}  // namespace
