// The performance line (KESTRAVA_PERF) of the signed-in demo window: its glyph
// atlas, resident peak and commit figures are what the atlas and /proc give
// right after the frame that wrote it.

#include <gtest/gtest.h>

#include <SDL.h>
#include <spdlog/sinks/ostream_sink.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "diagnostics/process_stats.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "util/log.hpp"
#include "window/theme.hpp"
#include "window/window.hpp"
#include "window/window_loop.hpp"
#include "manual_demo_window.hpp"

namespace {

using namespace std::chrono_literals;

struct LineFigures {
    unsigned atlas_width = 0, atlas_height = 0, fill_percent = 0;
    unsigned rss = 0, rss_peak = 0, commit = 0, commit_peak = 0;  // MB
};

// The figures after "glyph atlas" in a performance line; none when it has none.
std::optional<LineFigures> line_figures(const std::string& line) {
    const auto at = line.find("glyph atlas ");
    if (at == std::string::npos) return std::nullopt;
    LineFigures f;
    const int read = std::sscanf(line.c_str() + at,
                                 "glyph atlas %ux%u (%u%% full); process: rss %u MB (peak %u), commit %u MB (peak %u)",
                                 &f.atlas_width, &f.atlas_height, &f.fill_percent, &f.rss, &f.rss_peak, &f.commit,
                                 &f.commit_peak);
    if (read != 7) return std::nullopt;
    return f;
}

// Rounded as the line rounds.
unsigned vm_hwm_mb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return static_cast<unsigned>(std::lround(std::stod(line.substr(6)) / 1024.0));
    return 0;
}

TEST(PerfLineWindow, AtlasAndMemoryFiguresAreWhatTheAtlasAndProcGive) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    std::ostringstream log;
    util::log::configure({.filter = util::log::Filter::parse("info"),
                          .sinks = {std::make_shared<spdlog::sinks::ostream_sink_mt>(log)}});
    {
        window_test::ManualDemo demo(true);
        demo.sign_in();
        kestrava::window::WindowOptions window_options;
        window_options.hidden = true;
        auto window = kestrava::window::Window::open(window_options);
        ASSERT_TRUE(window) << window.error();
        kestrava::window::apply_dark_theme();

        std::optional<LineFigures> line;
        std::array<std::size_t, 2> atlas{};
        float fill = 0;
        // /proc's figures at the end of the frame before the line's and right after it: the
        // line's, read during its frame, lie between them (other threads keep allocating).
        unsigned peak_before = 0, peak_after = 0;
        std::uint64_t private_before = 0, private_after = 0;
        const auto private_mb = [] {
            const auto stats = kestrava::diagnostics::process_stats();
            return stats ? stats->commit >> 20 : 0;
        };
        const auto start = *demo.injected.now;
        {
            kestrava::window::WindowLoop loop(**window, *demo.app, demo.repaint, demo.injected.timing);
            loop.run([&] {
                if ((line = line_figures(log.str()))) {
                    auto& fonts = (*window)->widgets().fonts();
                    atlas = fonts.font_image_size();
                    fill = fonts.font_atlas_fill_ratio();
                    peak_after = vm_hwm_mb();
                    private_after = private_mb();
                    return false;
                }
                peak_before = vm_hwm_mb();
                private_before = private_mb();
                return *demo.injected.now - start < 30s;
            });
        }
        window->reset();
        ASSERT_TRUE(line) << "no performance line in 30 s of frames:\n" << log.str();
        EXPECT_GT(atlas[0] * atlas[1], 0u) << "text was drawn";
        EXPECT_EQ(line->atlas_width, atlas[0]);
        EXPECT_EQ(line->atlas_height, atlas[1]);
        EXPECT_GT(fill, 0.0f);
        EXPECT_NEAR(line->fill_percent, fill * 100.0f, 0.5f);
        // The peak is the kernel's high-water mark as /proc shows it: the larger of the mark it keeps and
        // the resident size now, which it sums from per-CPU counts without their pending parts. So a
        // reading can lie below an earlier one (here by up to a third of a megabyte between two reads
        // while threads map and hand back pages; more with more CPUs): the line lies between the
        // readings around its frame within that error.
        constexpr unsigned kCountErrorMb = 4;
        EXPECT_GE(line->rss_peak, line->rss);
        EXPECT_GE(line->rss_peak + kCountErrorMb, peak_before);
        EXPECT_LE(line->rss_peak, peak_after + kCountErrorMb);
        // No mimalloc in a test binary: the commit is the private memory /proc gives.
        EXPECT_GT(line->commit, 0u);
        const auto [low, high] = std::minmax(private_before, private_after);
        EXPECT_GE(line->commit + 8, low);
        EXPECT_LE(line->commit, high + 8);
        EXPECT_GE(line->commit_peak, line->commit);
    }
    util::log::configure({});
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
