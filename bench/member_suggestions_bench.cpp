// The composer's people suggestions for "@al" rank every member of a large
// server on each keystroke. 50,000 members with a username, a display name and
// a nickname each are ranked by the suggestion code and, for comparison, scanned
// with a plain case-insensitive prefix test of the same names.
// Budget: the suggestions cost at most 2x the plain scan, measured in the same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/suggestions.hpp"
#include "picker/text_rules.hpp"

namespace {

constexpr std::size_t kMembers = 50'000;
constexpr std::string_view kQuery = "al";

struct Fixture {
    std::vector<std::string> names;
    std::vector<kestrava::hosts::Candidate> people;
    Fixture() {
        constexpr std::string_view stems[] = {"Alice", "bob", "Malcolm", "Sally", "Zoë", "ÉLAN", "dana", "Kai"};
        names.reserve(kMembers * 3);
        for (std::size_t i = 0; i < kMembers; ++i) {
            names.push_back(std::string(stems[i % 8]) + "_" + std::to_string(i));
            names.push_back(std::string(stems[(i / 8) % 8]) + " " + std::string(stems[(i / 3) % 8]));
            names.push_back("nick " + std::to_string(i * 7919 % 100'000));
        }
        people.reserve(kMembers);
        for (std::size_t i = 0; i < kMembers; ++i)
            people.push_back({{names[3 * i], names[3 * i + 1], names[3 * i + 2]}, i});
    }
};

const Fixture& fixture() {
    static const Fixture f;
    return f;
}

std::size_t plain_scan(const Fixture& f) {
    std::size_t hits = 0;
    for (const auto& name : f.names)
        if (kestrava::ui::expression::lower_unicode(name).starts_with(kQuery)) ++hits;
    return hits;
}

std::size_t suggestions(const Fixture& f) { return kestrava::hosts::rank_people(f.people, kQuery).size(); }

void BM_SuggestionsOverPlainScan(benchmark::State& state) {
    const auto& f = fixture();
    using clock = std::chrono::steady_clock;
    clock::duration ranked{}, plain{};
    for (auto _ : state) {
        const auto t0 = clock::now();
        benchmark::DoNotOptimize(suggestions(f));
        const auto t1 = clock::now();
        benchmark::DoNotOptimize(plain_scan(f));
        const auto t2 = clock::now();
        ranked += t1 - t0;
        plain += t2 - t1;
    }
    const double ratio = std::chrono::duration<double>(ranked) / std::chrono::duration<double>(plain);
    state.counters["suggest/scan"] = ratio;
    state.SetLabel(ratio <= 2.0 ? "budget: suggestions/scan <= 2 (met)" : "budget: suggestions/scan <= 2 (MISSED)");
}
BENCHMARK(BM_SuggestionsOverPlainScan)->Unit(benchmark::kMillisecond);

}  // namespace
