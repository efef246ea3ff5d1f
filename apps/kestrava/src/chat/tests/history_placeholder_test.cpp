/*
 * These tests fix the numbers behind the chat's loading skeleton and the highlight that sweeps
 * across it. The skeleton tests build a model from an id, a height and two more sizes, then check
 * that it repeats, how many messages it holds and the ranges of its shapes. The shimmer test needs
 * no model: it samples the factor at chosen positions and times. Nothing is drawn, and the tests
 * share no state.
 */
#include <gtest/gtest.h>
#include <cmath>

#include "chat/history_placeholder.hpp"

namespace kestrava::chat {
namespace {

// The sizes are compared first so that one counter can index both lists. Floats are compared
// exactly, because a repeated build must give the same numbers and not merely close ones.
bool same(const ChatPlaceholder& a, const ChatPlaceholder& b) {
    if (a.messages.size() != b.messages.size() || a.height != b.height) return false;
    for (std::size_t i = 0; i < a.messages.size(); ++i) {
        const auto &x = a.messages[i], &y = b.messages[i];
        if (x.line_widths != y.line_widths || x.has_attachment != y.has_attachment ||
            x.attachment_after != y.attachment_after || x.attachment_height != y.attachment_height ||
            x.name_width != y.name_width)
            return false;
    }
    return true;
}

TEST(HistoryPlaceholder, OneChannelAlwaysGetsTheSameSkeleton) {
    EXPECT_TRUE(same(build_placeholder(42, 700, 16, 16), build_placeholder(42, 700, 16, 16)));
    EXPECT_FALSE(same(build_placeholder(42, 700, 16, 16), build_placeholder(43, 700, 16, 16)));
}

TEST(HistoryPlaceholder, CountFollowsTheHeightWithAFloor) {
    // Heights 100 and 545 both give 9, which is the floor; 2000 gives 20, and 10000 stops at 26.
    struct Case {
        float height;
        std::size_t count;
    } cases[] = {{545, 9}, {100, 9}, {2000, 20}, {10000, 26}};
    for (const auto& c : cases) EXPECT_EQ(build_placeholder(7, c.height, 16, 16).messages.size(), c.count) << c.height;
}

TEST(HistoryPlaceholder, ShapesStayInTheirRanges) {
    const ChatPlaceholder model = build_placeholder(123456789, 3000, 16, 16);
    std::size_t attachments = 0;
    for (const auto& message : model.messages) {
        ASSERT_GE(message.line_widths.size(), 1u);
        ASSERT_LE(message.line_widths.size(), 4u);
        for (float width : message.line_widths) EXPECT_TRUE(width >= 120 && width <= 320);
        EXPECT_TRUE(message.name_width >= 80 && message.name_width <= 120);
        EXPECT_TRUE(message.name_shade >= 0.1f && message.name_shade <= 0.2f);
        if (!message.has_attachment) continue;
        ++attachments;
        // This must be a valid line index: with a single line, 0 is the one value that passes.
        EXPECT_LT(message.attachment_after, message.line_widths.size());
        EXPECT_TRUE(message.attachment_width >= 140 && message.attachment_width <= 400);
        EXPECT_TRUE(message.attachment_height >= 100 && message.attachment_height <= 320);
    }
    EXPECT_EQ(model.messages.size(), 26u);
    EXPECT_EQ(attachments, 7u);  // 26 / 30 x 8 rounds to 7
}

}  // namespace
}  // namespace kestrava::chat

namespace kestrava::chat {
namespace {

TEST(HistoryPlaceholder, TheHighlightCrossesTheBlockEveryOnePointEightSeconds) {
    const float left = 100, width = 600;
    // At t = 0 the centre sits 220 points left of the block; at half the period, mid-way across.
    EXPECT_NEAR(shimmer_factor(left - 220, left, width, 0.0), 2.6f, 1e-4);
    EXPECT_NEAR(shimmer_factor(left + 300, left, width, 0.9), 2.6f, 1e-4);
    EXPECT_NEAR(shimmer_factor(left + 300, left, width, 0.9 + 1.8 * 3), 2.6f, 1e-3) << "it repeats";
    // At 110 points from the centre the extra 1.6 has fallen to 1.6 / e, so the factor is about
    // 1.589.
    EXPECT_NEAR(shimmer_factor(left + 300 + 110, left, width, 0.9), 1.0f + 1.6f * std::exp(-1.0f), 1e-4);
    EXPECT_NEAR(shimmer_factor(left + 600, left, width, 0.0), 1.0f, 1e-4) << "far from the centre: unchanged";
}

}  // namespace
}  // namespace kestrava::chat
