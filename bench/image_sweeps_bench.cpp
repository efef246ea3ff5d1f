// The sweep step the interface runs every frame (the two image-cache sweeps,
// on a frame with no collection due), over 2,000 fetched-byte entries and 500
// decoded images of which none is due, against one plain walk over the same
// two maps that only reads each entry's kind.
//
// Budget: the sweeps cost at most 1.5x the plain walk (sweeps_to_walk at
// most 1.5; medians of the iterations, timed side by side in each iteration
// so that a busy machine slows both alike).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "media/bytes_cache.hpp"
#include "media/fast_images.hpp"
#include "shell/memory_housekeeping.hpp"

namespace {

using Clock = std::chrono::steady_clock;
namespace net = kestrava::net_images;

constexpr int kBytesEntries = 2000;
constexpr int kDecodedEntries = 500;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::size_t plain_walk(net::BytesCache& bytes, net::DecodedCache& decoded) {
    std::size_t ready = 0;
    {
        std::lock_guard lock(bytes.mutex);
        for (const auto& [key, entry] : bytes.entries) ready += std::holds_alternative<net::FetchedBytes>(entry);
    }
    std::lock_guard lock(decoded.mutex);
    for (const auto& [key, entry] : decoded.entries) ready += std::holds_alternative<net::DecodedImage>(entry);
    return ready;
}

void BM_PerFrameImageSweeps(benchmark::State& state) {
    const auto now = Clock::now();
    const kestrava::media::Clock clock = [now] { return now; };
    net::BytesCache bytes(clock);
    net::DecodedCache decoded(clock);
    for (int i = 0; i < kBytesEntries; ++i)
        bytes.entries["https://cdn.example/attachments/" + std::to_string(i) + ".png"] =
            net::FetchedBytes{.bytes = {}, .mime = std::nullopt, .last_used = now};
    for (int i = 0; i < kDecodedEntries; ++i)
        decoded.entries["https://cdn.example/avatars/" + std::to_string(i) + ".png?size=80"] =
            net::DecodedImage{.image = {}, .last_used = now};

    int collections = 0;
    const kestrava::shell::MemoryHooks hooks{.resident_mib = [] { return uint64_t{0}; },
                                             .full_collection = [&] { ++collections; },
                                             .sweep_image_caches = [&] {
                                                 {
                                                     std::lock_guard lock(bytes.mutex);
                                                     bytes.sweep_idle_locked(bytes.clock());
                                                 }
                                                 decoded.sweep_idle();
                                             }};
    // The first frame collects; the next collection is due at 8 s.
    kestrava::shell::MemoryHousekeeping memory;
    memory.sweep_step({.secs = 0}, hooks);
    const kestrava::shell::MemoryFrame frame{.secs = 1};

    std::vector<double> sweep_ns;
    std::vector<double> walk_ns;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        memory.sweep_step(frame, hooks);
        const auto t1 = Clock::now();
        const std::size_t walked = plain_walk(bytes, decoded);
        benchmark::DoNotOptimize(walked);
        const auto t2 = Clock::now();
        sweep_ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        walk_ns.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
    }
    if (bytes.entries.size() != kBytesEntries || decoded.entries.size() != kDecodedEntries)
        state.SkipWithError("a sweep removed an entry that was not due");
    if (collections != 1) state.SkipWithError("a timed frame collected");
    const double ratio = median(sweep_ns) / median(walk_ns);
    state.counters["sweeps_us"] = median(sweep_ns) / 1000.0;
    state.counters["walk_us"] = median(walk_ns) / 1000.0;
    state.counters["sweeps_to_walk"] = ratio;
    std::printf("image sweeps over %d bytes and %d decoded entries: %.1f us, plain walk: %.1f us, ratio %.2f "
                "(budget 1.50) %s\n",
                kBytesEntries, kDecodedEntries, median(sweep_ns) / 1000.0, median(walk_ns) / 1000.0, ratio,
                ratio <= 1.5 ? "within budget" : "OVER BUDGET");
}
BENCHMARK(BM_PerFrameImageSweeps)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
