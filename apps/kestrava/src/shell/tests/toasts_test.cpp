/*
 * Checks the toast helpers with fixed instants and sizes: how long a toast lives, where each one
 * sits and which ones are dropped.
 */
#include "shell/toasts.hpp"

#include <gtest/gtest.h>

namespace kestrava::shell {
namespace {

using namespace std::chrono_literals;

TEST(Toasts, LifetimeIsClamped) {
    struct Case {
        uint32_t setting;
        std::chrono::seconds lifetime;
    } cases[] = {{0, 5s}, {3, 5s}, {5, 5s}, {30, 30s}, {60, 60s}, {120, 60s}, {600, 60s}, {UINT32_MAX, 60s}};
    for (const Case& c : cases) EXPECT_EQ(toast_lifetime(c.setting), c.lifetime) << c.setting;
}

TEST(Toasts, TheStackGrowsUpwardsFromTheAnchorNewestLowest) {
    // Texts of one, three and two lines on a 1280 × 800 window.
    const auto rects = toast_rects(1280, 800, {18, 54, 36});
    // Each box is its text height plus 16: 36 gives 652 to 704, the lowest box. The next one ends
    // 6 higher, at 646, and with 54 starts at 576.
    const std::vector<ToastRect> expected{{880, 536, 1264, 570}, {880, 576, 1264, 646}, {880, 652, 1264, 704}};
    EXPECT_EQ(rects, expected);
    EXPECT_TRUE(toast_rects(1280, 800, {}).empty());
}

std::vector<std::string> texts(const std::vector<Toast>& toasts) {
    std::vector<std::string> out;
    for (const Toast& t : toasts) out.push_back(t.text);
    return out;
}

TEST(Toasts, ExpiryKeepsOrderAndDropsAtTheLifetime) {
    const Instant t0{100s};
    std::vector<Toast> toasts = {
        {"old", t0, false},
        {"error", t0 + 2s, true},
        {"new", t0 + 5s, false},
    };
    // At this instant "new" lies 1 ns in the future and "old" is 1 ns short of five seconds, so
    // both stay.
    expire_toasts(toasts, 5s, t0 + 5s - 1ns);  // the newest was pushed this frame
    EXPECT_EQ(texts(toasts), (std::vector<std::string>{"old", "error", "new"}));
    expire_toasts(toasts, 5s, t0 + 5s);
    EXPECT_EQ(texts(toasts), (std::vector<std::string>{"error", "new"}));
    // The error flag brings no longer life: pushed at 2 s, that toast is gone at 7 s.
    expire_toasts(toasts, 5s, t0 + 7s);
    EXPECT_EQ(texts(toasts), (std::vector<std::string>{"new"}));
}

TEST(Toasts, TenAtOnceExpireTogetherAndABackwardClockKeepsThem) {
    const Instant t0{100s};
    std::vector<Toast> toasts(10, Toast{"x", t0, false});
    // This clock reads 50 s before the toasts were made, which must not count as a long age.
    expire_toasts(toasts, 30s, t0 - 50s);
    EXPECT_EQ(toasts.size(), 10u);
    expire_toasts(toasts, 30s, t0 + 29s);
    EXPECT_EQ(toasts.size(), 10u);
    expire_toasts(toasts, 30s, t0 + 30s);
    EXPECT_TRUE(toasts.empty());
}

}  // namespace
}  // namespace kestrava::shell
