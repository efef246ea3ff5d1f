// i18n::tr runs for every visible text on every frame. Every key of a loaded
// pack (3,362 keys, the catalogue's size) is looked up through the catalogue, as
// the code's literal keys are (hash computed by the compiler), and for comparison
// in an unordered_map<string_view, string_view> of the same texts.
// Budget: the catalogue costs at most 1.5× the map, measured in the same run.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <utility>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue_builder/catalogue.hpp"
#include "i18n/catalogue.hpp"

namespace {

constexpr std::size_t kKeys = 3362;
constexpr std::size_t kPortuguese = 22;

// Interface-like keys of varied length (8 to 70 bytes), made by the compiler as
// the code's literal keys are, so their hashes are known before the program runs.
struct KeyText {
    char text[80]{};
    std::size_t size = 0;
    constexpr void append(std::string_view s) {
        for (const char c : s) text[size++] = c;
    }
};

consteval std::array<KeyText, kKeys> make_key_texts() {
    constexpr std::string_view words[]{"Message", "channel", "server", "Settings", "voice", "Mute", "the",
                                       "notifications", "Add", "friend", "profile", "members", "for", "{count}"};
    std::array<KeyText, kKeys> keys{};
    for (std::size_t i = 0; i < kKeys; ++i) {
        KeyText& key = keys[i];
        key.append(words[i % 14]);
        for (std::size_t w = 0; w < 1 + i % 6; ++w) {
            key.append(" ");
            key.append(words[(i / 7 + w * 3) % 14]);
        }
        key.append(" #");
        for (std::size_t n = i + 1; n > 0; n /= 10) key.append(std::string_view("0123456789").substr(n % 10, 1));
    }
    return keys;
}
constexpr auto kKeyTexts = make_key_texts();

template <std::size_t... I>
consteval std::array<kestrava::i18n::Key, kKeys> make_keys(std::index_sequence<I...>) {
    return {kestrava::i18n::Key(std::string_view(kKeyTexts[I].text, kKeyTexts[I].size))...};
}
constexpr auto kKeyList = make_keys(std::make_index_sequence<kKeys>());

struct Fixture {
    std::vector<std::string> keys;
    std::vector<std::string> texts;
    std::vector<std::uint64_t> hashes;
    std::array<std::vector<unsigned char>, kestrava::i18n::kLanguageCount> packs;
    std::unique_ptr<kestrava::i18n::Catalogue> catalogue;
    std::unordered_map<std::string_view, std::string_view> map;

    Fixture() {
        for (const auto& key : kKeyList) keys.emplace_back(key.text());
        catalogue_builder::Translations portuguese;
        for (const auto& key : keys) portuguese.emplace(key, "pt " + key);
        const std::set<std::string> key_set(keys.begin(), keys.end());
        auto built = catalogue_builder::build_catalogue(key_set, {{"pt-BR", portuguese}}).value();
        hashes = built.hashes;
        kestrava::i18n::CatalogueData data{hashes, {}};
        for (std::size_t i = 0; i < packs.size(); ++i) {
            packs[i] = catalogue_builder::raw_deflate(built.packs[i]);
            data.packs[i] = packs[i];
        }
        catalogue = std::make_unique<kestrava::i18n::Catalogue>(data);
        catalogue->load_table(kPortuguese);
        for (const auto& key : keys) texts.push_back("pt " + key);
        for (std::size_t i = 0; i < keys.size(); ++i) map.emplace(keys[i], texts[i]);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

std::size_t catalogue_pass(const Fixture& f) {
    std::size_t bytes = 0;
    for (const auto& key : kKeyList) bytes += f.catalogue->tr(kPortuguese, key).size();
    return bytes;
}

// The same lookups with keys known only at run time (hashed on every call).
std::size_t runtime_catalogue_pass(const Fixture& f) {
    std::size_t bytes = 0;
    for (const auto& key : kKeyList) bytes += f.catalogue->tr(kPortuguese, key.text()).size();
    return bytes;
}

std::size_t map_pass(const Fixture& f) {
    std::size_t bytes = 0;
    for (const auto& key_entry : kKeyList) {
        const std::string_view key = key_entry.text();
        const auto found = f.map.find(key);
        bytes += found == f.map.end() ? key.size() : found->second.size();
    }
    return bytes;
}

void BM_TrEveryKey(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(catalogue_pass(f));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kKeys));
}
BENCHMARK(BM_TrEveryKey)->Unit(benchmark::kMicrosecond);

void BM_TrRuntimeKeys(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(runtime_catalogue_pass(f));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kKeys));
    state.SetLabel("keys hashed at run time (no budget)");
}
BENCHMARK(BM_TrRuntimeKeys)->Unit(benchmark::kMicrosecond);

void BM_UnorderedMapEveryKey(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(map_pass(f));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kKeys));
}
BENCHMARK(BM_UnorderedMapEveryKey)->Unit(benchmark::kMicrosecond);

// Both passes alternately in one loop, so the ratio compares like with like.
void BM_TrOverUnorderedMap(benchmark::State& state) {
    const auto& f = fixture();
    using clock = std::chrono::steady_clock;
    clock::duration tr_time{}, map_time{};
    for (auto _ : state) {
        const auto t0 = clock::now();
        benchmark::DoNotOptimize(catalogue_pass(f));
        const auto t1 = clock::now();
        benchmark::DoNotOptimize(map_pass(f));
        const auto t2 = clock::now();
        tr_time += t1 - t0;
        map_time += t2 - t1;
    }
    const double ratio = std::chrono::duration<double>(tr_time) / std::chrono::duration<double>(map_time);
    state.counters["tr/map"] = ratio;
    state.SetLabel(ratio <= 1.5 ? "budget: tr/map <= 1.5 (met)" : "budget: tr/map <= 1.5 (MISSED)");
}
BENCHMARK(BM_TrOverUnorderedMap)->Unit(benchmark::kMicrosecond);

}  // namespace
