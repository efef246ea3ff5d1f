/*
 * Checks that pinned_text_size gives the larger of 16 and the chat's own text size, fractions
 * kept.
 */
#include <gtest/gtest.h>

#include "chat/pinned_card.hpp"

namespace kestrava::chat {
namespace {

TEST(PinnedCard, TheTextKeepsSixteenPointsUntilTheChatsOwnSizeIsLarger) {
    const std::pair<float, float> cases[] = {{12, 16}, {16, 16}, {16.5f, 16.5f}, {24, 24}};
    for (const auto& [chat, shown] : cases) EXPECT_EQ(pinned_text_size(chat), shown) << chat;
}

}  // namespace
}  // namespace kestrava::chat
