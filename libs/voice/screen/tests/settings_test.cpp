/*
 * Tables of inputs and results for the rules that turn a source's size and a requested height and
 * rate into share settings. The last test covers the check the worker applies to finished
 * settings.
 */
#include <gtest/gtest.h>

#include "voice/screen/settings.hpp"

using namespace voice::screen;

TEST(ShareSettings, SizesKeepTheAspectWithinTheLimits) {
    // A requested height of 0 keeps the source's own. 2880 × 1800 at 1080 gives 2880 × 1080 / 1800
    // = 1728. 7680 × 2160 is halved to fit a width of 3840, and 1000 × 4000 shrinks to a height of
    // 2160. Odd results round down to even, 101 × 51 to 100 × 50, with 2 as the smallest side.
    struct Case {
        uint32_t w, h, requested, out_w, out_h;
    } cases[] = {{2880, 1800, 1080, 1728, 1080}, {2880, 1800, 0, 2880, 1800}, {5120, 2880, 0, 3840, 2160},
                 {7680, 2160, 0, 3840, 1080},    {1000, 4000, 0, 540, 2160},  {1366, 768, 720, 1280, 720},
                 {3, 3, 1, 2, 2},                {101, 51, 0, 100, 50}};
    for (const auto& c : cases) {
        const auto size = share_size(c.w, c.h, c.requested);
        ASSERT_TRUE(size) << c.w << "x" << c.h;
        EXPECT_EQ(size->width, c.out_w) << c.w << "x" << c.h;
        EXPECT_EQ(size->height, c.out_h) << c.w << "x" << c.h;
    }
    EXPECT_EQ(share_size(1, 100, 0).error(), kDimensionsUnavailable);
}

TEST(ShareSettings, FrameRatesAndRefusals) {
    // The nearest of 15, 30 and 60 is chosen; 45 lies midway and goes down to 30.
    for (auto [requested, fps] : {std::pair{0u, 15u}, {22u, 15u}, {23u, 30u}, {45u, 30u}, {46u, 60u}, {144u, 60u}}) {
        EXPECT_EQ(share_frame_rate(requested), fps) << requested;
    }
    EXPECT_EQ(screen_settings(SourceId(Display{0}), 1920, 1080, 0, 30, false).error(), kSettingsUnavailable);
    const auto settings = screen_settings(SourceId(Window{9}), 1920, 1080, 720, 22, true);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->fps, 15u);
    EXPECT_TRUE(settings->share_audio);
    EXPECT_TRUE(worker_accepts(*settings));
}

TEST(ShareSettings, WorkerChecks) {
    // Each refused row breaks a rule on its own, the last one by source number 0.
    struct Case {
        uint32_t number, w, h, fps;
        bool accepted;
    } cases[] = {{1, 3840, 2160, 60, true}, {1, 3842, 2160, 60, false}, {1, 1921, 1080, 30, false},
                 {1, 1920, 2162, 30, false}, {1, 0, 0, 30, false},     {1, 1920, 1080, 25, false},
                 {0, 1920, 1080, 30, false}, {1, 2, 2, 120, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(worker_accepts({SourceId(Display{c.number}), c.w, c.h, c.fps}), c.accepted)
            << c.w << "x" << c.h << "@" << c.fps;
    }
}
