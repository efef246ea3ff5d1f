// The account snapshot of a large account (the READY of large_account.hpp:
// 100 servers, 5,000 channels, 50,000 members with presences, 200 direct
// messages) is written after every READY on a background thread and read at
// connect, where it must reach the interface well before the gateway's READY.
// Beside saving and loading it, this measures applying the loaded snapshot to
// an empty store and, for comparison, parsing and applying READY's JSON text.
//
// Budgets: save under 500 ms, load under 250 ms; loading and applying the
// snapshot costs no more than parsing and applying READY's text. Both run on
// the program's allocator with its options, which decide what fresh pages cost.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include "allocator_options.hpp"
#include "large_account.hpp"
#include "persistence/disk_cache.hpp"
#include "store/store.hpp"

namespace {

namespace json = boost::json;
using large_account::kAccountId;

const bool kProgramAllocator = (kestrava::set_allocator_options(), true);

// The cache directory of the benchmark, under the system's temporary directory.
void use_temporary_cache() {
    static const auto dir = std::filesystem::temp_directory_path() / "kestrava-snapshot-bench";
    ::setenv("XDG_CACHE_HOME", dir.c_str(), 1);
}

const std::string& ready_text() {
    static const std::string text = large_account::make_ready_text();
    return text;
}

// READY as the cache saves it: parsed, without the keys of one connection.
json::value snapshot_value() {
    json::value ready = json::parse(ready_text());
    kestrava::cache::remove_volatile_keys(ready);
    return ready;
}

// Writes the snapshot once so that the readers find it.
void ensure_snapshot_on_disk(benchmark::State& state) {
    use_temporary_cache();
    kestrava::cache::write_snapshot(snapshot_value(), kAccountId);
    if (!kestrava::cache::read_snapshot(kAccountId)) state.SkipWithError("snapshot did not read back");
}

void BM_SaveSnapshot(benchmark::State& state) {
    use_temporary_cache();
    const json::value ready = snapshot_value();
    for (auto _ : state) {
        state.PauseTiming();
        json::value copy = ready;  // the writer takes the value over
        state.ResumeTiming();
        kestrava::cache::write_snapshot(std::move(copy), kAccountId);
    }
    const auto path = kestrava::cache::ready_path(kAccountId);
    state.counters["file_KB"] = static_cast<double>(std::filesystem::file_size(*path) / 1024);
    state.counters["ready_KB"] = static_cast<double>(ready_text().size() / 1024);
    state.SetLabel("budget 500 ms");
}

void BM_LoadSnapshot(benchmark::State& state) {
    ensure_snapshot_on_disk(state);
    for (auto _ : state) {
        auto snapshot = kestrava::cache::read_snapshot(kAccountId);
        benchmark::DoNotOptimize(snapshot);
        state.PauseTiming();
        snapshot.reset();  // released on the reader thread, after the interface gave it back
        state.ResumeTiming();
    }
    state.SetLabel("budget 250 ms");
}

void BM_ApplyLoadedSnapshot(benchmark::State& state) {
    ensure_snapshot_on_disk(state);
    const auto snapshot = kestrava::cache::read_snapshot(kAccountId);
    if (!snapshot) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<kestrava::Store>();
        state.ResumeTiming();
        store->apply_ready(**snapshot);
        benchmark::DoNotOptimize(store->channels.size());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}

void BM_LoadAndApplySnapshot(benchmark::State& state) {
    ensure_snapshot_on_disk(state);
    for (auto _ : state) {
        const auto snapshot = kestrava::cache::read_snapshot(kAccountId);
        if (!snapshot) break;
        kestrava::Store store;
        store.apply_ready(**snapshot);
        benchmark::DoNotOptimize(store.channels.size());
    }
    state.SetLabel("budget: no more than BM_ParseAndApplyReady");
}

// The path without the cache: READY's text parsed and applied to an empty store.
void BM_ParseAndApplyReady(benchmark::State& state) {
    for (auto _ : state) {
        json::monotonic_resource resource;
        const json::value value = json::parse(ready_text(), &resource);
        kestrava::Store store;
        store.apply_ready(value);
        benchmark::DoNotOptimize(store.channels.size());
    }
}

}  // namespace

BENCHMARK(BM_SaveSnapshot)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadSnapshot)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ApplyLoadedSnapshot)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadAndApplySnapshot)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ParseAndApplyReady)->Unit(benchmark::kMillisecond)->Iterations(5);
