// The composer asks every frame which words of its text are misspelled. With
// every word of a 2,000-character text already answered, the lookup is
// measured against splitting the same text into words alone.
// Budget: misspelled_ranges costs at most 1.5× word_ranges, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "spellcheck/spellcheck.hpp"

namespace {

namespace spellcheck = kestrava::spellcheck;

std::string sample_text() {
    const char* words[] = {"the", "message", "arrived", "late", "becuase", "servers", "were", "busy", "tonight",
                           "and", "everyone", "waited", "patiently", "for", "news", "from", "friends", "abroad"};
    std::string text;
    for (std::size_t i = 0; text.size() < 2000; ++i) text += std::string(words[i % 18]) + (i % 9 == 8 ? ". " : " ");
    text.resize(2000);
    return text;
}

void BM_WordRanges(benchmark::State& state) {
    const auto text = sample_text();
    for (auto _ : state) benchmark::DoNotOptimize(spellcheck::word_ranges(text));
}
BENCHMARK(BM_WordRanges);

void BM_MisspelledRangesAllCached(benchmark::State& state) {
    const auto text = sample_text();
    spellcheck::SpellState checker(
        spellcheck::find_dictionary("en_US", spellcheck::system_dictionary_folders()));
    checker.misspelled_ranges(text);
    if (!checker.wait_idle(std::chrono::seconds(30))) state.SkipWithError("the checker did not answer");
    for (auto _ : state) benchmark::DoNotOptimize(checker.misspelled_ranges(text));
}
BENCHMARK(BM_MisspelledRangesAllCached);

}  // namespace
