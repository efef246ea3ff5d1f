#include "shell/memory_housekeeping.hpp"

#include <cmath>
#include <map>

#include <gtest/gtest.h>

namespace kestrava::shell {
namespace {

// The resident size by frame time (the last value at or before it), and what was done.
struct Process {
    explicit Process(std::map<uint64_t, uint64_t> rss = {}) : rss_from(std::move(rss)) {}
    std::map<uint64_t, uint64_t> rss_from;
    uint64_t now = 0;
    std::vector<uint64_t> collections;  // frame times of full collections
    std::vector<uint64_t> sweeps;
    std::vector<uint64_t> measured;  // frame times the size was read
    MemoryHooks hooks() {
        return {[this] {
                    measured.push_back(now);
                    auto at = rss_from.upper_bound(now);
                    return at == rss_from.begin() ? uint64_t{0} : std::prev(at)->second;
                },
                [this] { collections.push_back(now); }, [this] { sweeps.push_back(now); }};
    }
};

// One frame a second from 0 to `until`, with the trim and sweep steps.
std::vector<uint64_t> run(MemoryHousekeeping& memory, Process& process, TrimQueue& queue, uint64_t until,
                          bool in_call = false) {
    std::vector<uint64_t> trims;
    for (uint64_t t = 0; t <= until; ++t) {
        process.now = t;
        const MemoryFrame frame{t, false, in_call, false, false, t * 1000};
        if (memory.trim_step(frame, queue, process.hooks())) trims.push_back(t);
    }
    return trims;
}

TEST(MemoryHousekeeping, AdaptiveTrimAgainstTheIdleBaseline) {
    // A first trim at 14, an idle peak of 200 MiB until 54 becomes the
    // baseline; the trim at 74 needs more than 300 and more than 280 MiB and
    // a size that stopped growing.
    struct Case {
        const char* what;
        std::map<uint64_t, uint64_t> rss;
        std::vector<uint64_t> trims;
    } cases[] = {
        {"310 and steady: trimmed", {{0, 250}, {24, 200}, {54, 320}, {64, 310}}, {14, 74}},
        {"290 is within half the baseline", {{0, 250}, {24, 200}, {54, 300}, {64, 290}}, {14}},
        {"still growing", {{0, 250}, {24, 200}, {54, 300}, {64, 305}, {74, 320}}, {14}},
    };
    for (const Case& c : cases) {
        Process process{c.rss};
        MemoryHousekeeping memory;
        TrimQueue queue;
        EXPECT_EQ(run(memory, process, queue, 80), c.trims) << c.what;
        EXPECT_EQ(memory.state().baseline_mb, 200u) << c.what;
        EXPECT_EQ(process.collections, c.trims) << c.what;
    }
}

TEST(MemoryHousekeeping, InputKeepsTheTrimAway) {
    Process process{{{0, 250}, {24, 200}, {54, 320}, {64, 310}}};
    MemoryHousekeeping memory;
    TrimQueue queue;
    run(memory, process, queue, 70);
    process.now = 70;
    memory.trim_step({70, true, false, false, false, 70'000}, queue, process.hooks());  // input at 70
    process.now = 74;
    EXPECT_FALSE(memory.trim_step({74, false, false, false, false, 74'000}, queue, process.hooks()));
}

TEST(MemoryHousekeeping, InACallOnlyMeasures) {
    Process process{{{0, 500}, {30, 900}}};
    MemoryHousekeeping memory;
    TrimQueue queue;
    queue.add(1000);
    EXPECT_TRUE(run(memory, process, queue, 45, true).empty());
    EXPECT_TRUE(process.collections.empty());
    EXPECT_EQ(process.measured, (std::vector<uint64_t>{14, 24, 34, 44}));
    EXPECT_EQ(memory.state().last_rss_mb, 900u);
    // The scheduled trim waits for the call to end.
    process.now = 46;
    EXPECT_TRUE(memory.trim_step({46, false, false, false, false, 46'000}, queue, process.hooks()));
}

TEST(MemoryHousekeeping, ScheduledTrimsDueTogetherCollectOnce) {
    Process process{{{0, 120}}};
    MemoryHousekeeping memory;
    TrimQueue queue;
    EXPECT_EQ(schedule_trim(queue, 1000, 300), std::chrono::milliseconds(320));
    schedule_trim(queue, 1000, 1500);
    schedule_trim(queue, 1000, 5000);

    auto frame = [&](uint64_t ms) {
        process.now = ms / 1000;
        return memory.trim_step({ms / 1000, false, false, false, false, ms}, queue, process.hooks());
    };
    EXPECT_FALSE(frame(1200));
    EXPECT_EQ(frame(2600),
              "memory: account loaded with 120 MB in RAM, start-up's unused pages handed back to the system");
    EXPECT_EQ(process.collections.size(), 1u);
    EXPECT_FALSE(frame(3000));
    EXPECT_TRUE(frame(6000));  // the later entry stayed for a later frame
    EXPECT_EQ(process.collections.size(), 2u);
}

TEST(MemoryHousekeeping, SweepsEveryFrameCollectsEightSecondsApartThenThirty) {
    // Swept only with the collections, an entry idle since 33 s would stay
    // until 92 (about 60 s in memory) instead of going at 63.
    Process process;
    MemoryHousekeeping memory;
    std::vector<uint64_t> frames;
    for (uint64_t t = 0; t <= 100; ++t) {
        process.now = t;
        memory.sweep_step({t, false, false, false, false, t * 1000}, process.hooks());
        frames.push_back(t);
    }
    EXPECT_EQ(process.sweeps, frames);
    EXPECT_EQ(process.collections, (std::vector<uint64_t>{0, 8, 16, 24, 32, 62, 92}));
}

TEST(MemoryHousekeeping, FrameSeconds) {
    EXPECT_EQ(frame_secs(-3.0), 0u);
    EXPECT_EQ(frame_secs(0.0), 0u);
    EXPECT_EQ(frame_secs(14.99), 14u);
    EXPECT_EQ(frame_secs(1e30), UINT64_MAX);
    EXPECT_EQ(frame_secs(std::nan("")), 0u);
}

}  // namespace
}  // namespace kestrava::shell
