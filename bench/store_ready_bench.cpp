// READY of a large account: 100 servers, 5,000 channels, 50,000 members with
// presences and 200 direct messages. Measures parsing the payload and
// applying it to an empty store, and the memory the store then holds.
//
// Budgets: applying READY costs no more than parsing it (BM_ApplyToParseRatio's
// apply_to_parse at most 1), and the store holds the account in at most 32 MB
// (store_mb), holding under 64 MB while applying (peak_mb).

#include <benchmark/benchmark.h>

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "large_account.hpp"
#include "store/store.hpp"

namespace {

// Counting is switched on only while the memory benchmark applies READY, so
// that the timed benchmarks pay nothing for it.
std::atomic<bool> g_counting{false};
std::atomic<std::int64_t> g_live{0};
std::atomic<std::int64_t> g_peak{0};

void note_allocated(void* ptr) {
    if (ptr == nullptr || !g_counting.load(std::memory_order_relaxed)) return;
    auto now = g_live.fetch_add(static_cast<std::int64_t>(malloc_usable_size(ptr))) +
               static_cast<std::int64_t>(malloc_usable_size(ptr));
    auto peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

}  // namespace

void* operator new(std::size_t size) {
    void* ptr = std::malloc(size == 0 ? 1 : size);
    if (ptr == nullptr) throw std::bad_alloc();
    note_allocated(ptr);
    return ptr;
}
void operator delete(void* ptr) noexcept {
    if (ptr == nullptr) return;
    if (g_counting.load(std::memory_order_relaxed)) g_live.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(ptr)));
    std::free(ptr);
}
void operator delete(void* ptr, std::size_t) noexcept { operator delete(ptr); }

namespace {

namespace json = boost::json;

const std::string& ready_text() {
    static const std::string text = large_account::make_ready_text();
    return text;
}

void BM_ParseReady(benchmark::State& state) {
    const std::string& text = ready_text();
    for (auto _ : state) {
        json::monotonic_resource resource;
        json::value value = json::parse(text, &resource);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["ready_mb"] = static_cast<double>(text.size()) / 1e6;
}

void BM_ApplyReady(benchmark::State& state) {
    json::monotonic_resource resource;
    const json::value value = json::parse(ready_text(), &resource);
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<kestrava::Store>();
        state.ResumeTiming();
        store->apply_ready(value);
        benchmark::DoNotOptimize(store->channels.size());
        state.PauseTiming();
        state.SetLabel("budget: no more than BM_ParseReady");
        store.reset();
        state.ResumeTiming();
    }
}

void BM_ParseAndApplyReady(benchmark::State& state) {
    for (auto _ : state) {
        json::monotonic_resource resource;
        json::value value = json::parse(ready_text(), &resource);
        kestrava::Store store;
        store.apply_ready(value);
        benchmark::DoNotOptimize(store.users.size());
    }
}

// Parse and apply timed side by side in each iteration, so that a shared,
// busy machine slows both alike: the budget is apply_to_parse <= 1 (the
// median of the iterations' ratios).
void BM_ApplyToParseRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> parse_ms;
    std::vector<double> apply_ms;
    std::vector<double> ratios;
    for (auto _ : state) {
        json::monotonic_resource resource;
        auto parse_start = Clock::now();
        json::value value = json::parse(ready_text(), &resource);
        auto apply_start = Clock::now();
        auto store = std::make_unique<kestrava::Store>();
        store->apply_ready(value);
        auto apply_end = Clock::now();
        benchmark::DoNotOptimize(store->users.size());
        parse_ms.push_back(std::chrono::duration<double, std::milli>(apply_start - parse_start).count());
        apply_ms.push_back(std::chrono::duration<double, std::milli>(apply_end - apply_start).count());
        ratios.push_back(apply_ms.back() / parse_ms.back());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    state.counters["parse_ms"] = median(parse_ms);
    state.counters["apply_ms"] = median(apply_ms);
    state.counters["apply_to_parse"] = median(ratios);
    state.SetLabel("budget: apply_to_parse <= 1");
}

// Memory the store holds once READY is applied and the payload is gone, and
// the most it held while applying (payload excluded).
void BM_StoreMemory(benchmark::State& state) {
    for (auto _ : state) {
        auto store = std::make_unique<kestrava::Store>();
        std::int64_t store_bytes = 0;
        std::int64_t peak_bytes = 0;
        {
            json::monotonic_resource resource;
            json::value value = json::parse(ready_text(), &resource);
            g_live.store(0);
            g_peak.store(0);
            g_counting.store(true);
            store->apply_ready(value);
            g_counting.store(false);
            peak_bytes = g_peak.load();
            store_bytes = g_live.load();
        }
        const double store_mb = static_cast<double>(store_bytes) / (1 << 20);
        const double peak_mb = static_cast<double>(peak_bytes) / (1 << 20);
        state.SetLabel(store_mb <= 32 && peak_mb < 64 ? "budget: store_mb at most 32, peak_mb under 64: ok"
                                                      : "budget: store_mb at most 32, peak_mb under 64: OVER");
        state.counters["store_mb"] = store_mb;
        state.counters["peak_mb"] = peak_mb;
        state.counters["users"] = static_cast<double>(store->users.size());
        state.counters["presences"] = static_cast<double>(store->presences.size());
        state.counters["channels"] = static_cast<double>(store->channels.size());
    }
}

}  // namespace

BENCHMARK(BM_ParseReady)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyReady)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndApplyReady)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyToParseRatio)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StoreMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
