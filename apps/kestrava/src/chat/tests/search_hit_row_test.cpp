#include <gtest/gtest.h>

#include "chat/search_hit_row.hpp"

namespace kestrava::chat {
namespace {

TEST(SearchHitText, EmojiAreNineteenUntilTheChatFontPassesFourteen) {
    const std::pair<float, float> cases[] = {{12, 19}, {14, 19}, {14.5f, 18}, {16, 18}, {24, 18}};
    for (const auto& [font, emoji] : cases) EXPECT_EQ(hit_text_emoji_size(font), emoji) << font;
}

}  // namespace
}  // namespace kestrava::chat
