#include "shell/perf_report.hpp"

#include <gtest/gtest.h>

namespace kestrava::shell {
namespace {

using namespace std::chrono_literals;

PerfSources sources() {
    PerfSources s;
    s.bytes_loaders = {{"bytes::a", 1u << 20}, {"bytes::b", 1u << 20}};
    s.image_loaders = {{"ui::images::small", 512u << 10}, {"kestrava::media::net_images", 3u << 20}};
    s.texture_loaders = {{"tex", 5u << 19}};
    s.atlas_width = 2048;
    s.atlas_height = 1024;
    s.atlas_fill = 0.25f;
    s.resident = 60u << 20;
    s.peak_resident = 70u << 20;
    s.committed = 50u << 20;
    s.peak_committed = 55u << 20;
    return s;
}

TEST(PerfReport, FiveSecondsOf60FramesGiveOneLine) {
    PerfReport report;
    const Instant t0{100s};
    std::optional<std::string> line;
    int lines = 0;
    // 300 frames, the last at exactly 5 s; "total" sums to 1500 ms, one cause in 30 frames.
    for (int frame = 0; frame < 300; ++frame) {
        const Instant now = t0 + frame * std::chrono::duration_cast<Duration>(5s) / 299;
        report.counters().add("total", 5.0);
        if (frame % 10 == 0) report.counters().add(cause_key("src/ui\\chat/view.cpp", 42), 1);
        if (auto out = report.step(now, true, sources)) {
            line = out;
            ++lines;
        }
    }
    ASSERT_EQ(lines, 1);
    EXPECT_EQ(*line,
              "perf: 60.0 fps; per frame: total 5.00ms, cause view.cpp:42 0.10ms; image caches: files 2.0 MB, "
              "decoded 3.5 MB [net_images 3], textures 2.5 MB; glyph atlas 2048x1024 (25% full); "
              "process: rss 60 MB (peak 70), commit 50 MB (peak 55)");
    EXPECT_TRUE(report.counters().entries().empty());
}

TEST(PerfReport, QuietLogStillRestartsTheWindow) {
    PerfReport report;
    const Instant t0{100s};
    int asked = 0;
    auto counted = [&] {
        ++asked;
        return PerfSources{};
    };
    report.counters().add("events", 1);
    EXPECT_FALSE(report.step(t0, false, counted));
    EXPECT_FALSE(report.step(t0 + 4999ms, false, counted));
    EXPECT_EQ(report.counters().entries().size(), 1u);
    EXPECT_FALSE(report.step(t0 + 5s, false, counted));
    EXPECT_TRUE(report.counters().entries().empty());
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(report.step(t0 + 9s, true, counted));  // a new window began at 5 s
    EXPECT_TRUE(report.step(t0 + 10s, true, counted));
}

// Where the allocator keeps no peak (or the kernel's lags), a line's peak is
// the largest figure any line saw.
TEST(PerfReport, PeaksNeverReadBelowTheCurrentFigureOrAnEarlierPeak) {
    PerfReport report;
    const Instant t0{100s};
    PerfSources s;
    s.resident = 80u << 20;
    s.peak_resident = 70u << 20;
    s.committed = 40u << 20;
    const auto now = [&] { return s; };
    EXPECT_FALSE(report.step(t0, true, now));
    const auto first = report.step(t0 + 5s, true, now);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->ends_with("process: rss 80 MB (peak 80), commit 40 MB (peak 40)")) << *first;
    s.resident = 60u << 20;
    s.peak_resident = 0;
    s.committed = 30u << 20;
    const auto second = report.step(t0 + 10s, true, now);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->ends_with("process: rss 60 MB (peak 80), commit 30 MB (peak 40)")) << *second;
}

TEST(PerfReport, CountersKeepFirstAppearanceOrder) {
    PerfCounters counters;
    counters.add("events", 1.5);
    counters.add("total", 2);
    counters.add("events", 1);
    const std::vector<std::pair<std::string, double>> expected = {{"events", 2.5}, {"total", 2}};
    EXPECT_EQ(counters.entries(), expected);
    EXPECT_EQ(cause_key("a/b/c.cpp", 7), "cause c.cpp:7");
    EXPECT_EQ(cause_key("c.cpp", 7), "cause c.cpp:7");
}

}  // namespace
}  // namespace kestrava::shell
