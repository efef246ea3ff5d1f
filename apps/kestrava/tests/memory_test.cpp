#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "diagnostics/memory_trim.hpp"
#include "diagnostics/process_stats.hpp"
#include "support/temp_dir.hpp"

namespace kestrava::diagnostics {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::TempDir;

TEST(ProcessStats, OwnProcessFromProc) {
    const auto stats = process_stats();
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->pid, static_cast<uint32_t>(::getpid()));
    EXPECT_EQ(stats->parent_pid, static_cast<uint32_t>(::getppid()));
    EXPECT_GT(stats->resident, 0u);
    EXPECT_GE(stats->peak_resident, stats->resident);
    EXPECT_GT(stats->memory, 0u);
    EXPECT_EQ(stats->memory, stats->commit);
    EXPECT_GE(stats->threads, 1u);
    EXPECT_GE(stats->handles, 4u);  // the three standard streams and the listing itself
    EXPECT_EQ(stats->name, fs::read_symlink("/proc/self/exe").filename().string());
    EXPECT_GT(resident_mib(), 0u);
}

TEST(ProcessStats, MissingSourcesDegradeTheirFieldsOnly) {
    TempDir dir;
    std::ofstream(dir / "status") << "Name:\tx\nVmHWM:\t  3072 kB\nVmRSS:\t  2048 kB\nRssAnon:\t1024 kB\nThreads:\t7\n";
    fs::create_symlink(dir / "kestr\xff", dir / "exe");
    const auto stats = process_stats({.status = dir / "status",
                                       .smaps_rollup = dir / "missing",
                                       .executable = dir / "exe",
                                       .descriptors = dir / "missing"});
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->resident, 2048u * 1024);
    EXPECT_EQ(stats->peak_resident, 3072u * 1024);  // the status file's high-water mark
    EXPECT_EQ(stats->memory, 1024u * 1024);  // anonymous pages without the private-page rollup
    EXPECT_EQ(stats->threads, 7u);
    EXPECT_EQ(stats->handles, 0u);
    EXPECT_EQ(stats->name, "kestrava");
    EXPECT_FALSE(process_stats({.status = dir / "missing"}));
    EXPECT_EQ(resident_bytes(dir / "status"), 2048u * 1024);
    EXPECT_FALSE(resident_bytes(dir / "missing"));
}

TEST(TrimSchedule, FullThenLightAtMostOncePerSecond) {
    TrimSchedule schedule;
    const TrimSchedule::Clock::time_point t0{100s};
    EXPECT_EQ(schedule.next(t0, 0), Collection::full);
    EXPECT_EQ(schedule.next(t0 + 500ms, 0), Collection::none);
    EXPECT_EQ(schedule.next(t0 + 2s, 0), Collection::light);
    EXPECT_EQ(schedule.next(t0 + 2500ms, 0), Collection::none);
    EXPECT_EQ(schedule.next(t0 + 1s, 0), Collection::none);  // the clock went back
    EXPECT_EQ(schedule.next(t0 + 16s, 0), Collection::full);
    // A finished snapshot makes the next call full, even within 15 s.
    EXPECT_EQ(schedule.next(t0 + 17500ms, 1), Collection::full);
    EXPECT_EQ(schedule.next(t0 + 19s, 1), Collection::light);
}

struct Watch {
    IdleWatcher watcher;
    uint64_t rss = 100;
    std::optional<std::string> at(uint64_t uptime, IdleCheck check) {
        check.uptime_secs = uptime;
        return watcher.check(check, [this] { return rss; });
    }
};

TEST(IdleWatcher, IdleTrims) {
    Watch w;
    const IdleCheck hidden{.window_shown = false};
    EXPECT_FALSE(w.at(20, hidden));  // nothing in the first 30 s
    EXPECT_FALSE(w.at(59, hidden));
    EXPECT_EQ(w.at(60, hidden), "memory: idle 60 s with 100 MB in RAM, unused pages handed back to the system");
    // Once per idle period, unless 64 MiB more and 300 s later.
    EXPECT_FALSE(w.at(70, hidden));  // baseline 100
    w.rss = 164;
    EXPECT_FALSE(w.at(350, hidden));  // grown enough, but within 300 s
    w.rss = 163;
    EXPECT_FALSE(w.at(400, hidden));  // late enough, but not grown enough
    w.rss = 164;
    EXPECT_TRUE(w.at(410, hidden));
    // Input starts a new period; a shown window waits 300 s; busy never trims.
    EXPECT_FALSE(w.at(600, {.last_input_secs = 500, .window_shown = true}));
    EXPECT_FALSE(w.at(800, {.last_input_secs = 500, .window_shown = true, .busy = true}));
    EXPECT_EQ(w.at(800, {.last_input_secs = 500, .window_shown = true}),
              "memory: idle 300 s with 164 MB in RAM, unused pages handed back to the system");
}

TEST(IdleWatcher, CallTrims) {
    Watch w;
    const IdleCheck call{.in_call = true};
    EXPECT_FALSE(w.at(100, call));  // entering the call
    EXPECT_FALSE(w.at(159, call));
    EXPECT_EQ(w.at(160, call), "memory: in a call with 100 MB in RAM, unused pages handed back to the system");
    EXPECT_FALSE(w.at(170, call));  // baseline 100
    w.rss = 170;
    EXPECT_FALSE(w.at(210, call));  // grown, but within 60 s of the last trim
    EXPECT_FALSE(w.at(230, {.busy = true, .in_call = true}));
    EXPECT_TRUE(w.at(230, call));
    // Leaving the call and coming back waits the first 60 s again.
    EXPECT_FALSE(w.at(240, {.last_input_secs = 240}));
    EXPECT_FALSE(w.at(250, call));
    EXPECT_FALSE(w.at(300, call));
    EXPECT_TRUE(w.at(310, call));
}

}  // namespace
}  // namespace kestrava::diagnostics
