// The voice channel view's lobby line and avatar row, the call time and the
// side chat's width.

#include <gtest/gtest.h>

#include "pages/voice_rules.hpp"

namespace {

using namespace kestrava::pages;

TEST(VoiceRules, LobbyCountText) {
    EXPECT_EQ(lobby_count_text(0), "No one is in voice right now.");
    EXPECT_EQ(lobby_count_text(1), "1 person is in voice");
    EXPECT_EQ(lobby_count_text(3), "3 people are in voice");
}

TEST(VoiceRules, AvatarRowShowsEightThenACount) {
    const AvatarRow eight = lobby_avatar_row(8, 500);
    EXPECT_EQ(eight.shown, 8u);
    EXPECT_FALSE(eight.more);
    // Eight avatars of 36 set 30 apart overlap by 6, which makes the row 246 wide.
    EXPECT_FLOAT_EQ(eight.width, 7 * 30 + 36);
    EXPECT_FLOAT_EQ(eight.first_centre_x, 500 - eight.width / 2 + 18);

    const AvatarRow nine = lobby_avatar_row(9, 500);
    EXPECT_EQ(nine.shown, 8u);
    EXPECT_EQ(nine.more, 1u);
    // The ninth occupant adds no avatar, just 40 of room for the count, so the centred row starts
    // 20 further left.
    EXPECT_FLOAT_EQ(nine.width, eight.width + 40);

    EXPECT_EQ(lobby_avatar_row(0, 500).shown, 0u);
    EXPECT_FLOAT_EQ(lobby_avatar_row(1, 500).width, 36);
}

TEST(VoiceRules, CallElapsedText) {
    // 3599 and 3600 stand on either side of the change to hours; 36061 is 10 hours and 61 seconds,
    // which checks that the minutes wrap at 60.
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {{0, "0:00"}, {-4, "0:00"}, {65, "1:05"}, {3599, "59:59"}, {3600, "1:00:00"}, {36061, "10:01:01"}};
    for (const auto& c : cases) EXPECT_EQ(call_elapsed_text(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(connecting_text("securing"), "Securing\u2026");
    EXPECT_EQ(connecting_text("discovering"), "Connecting (network)\u2026");
    EXPECT_EQ(connecting_text(""), "Connecting\u2026");
}

TEST(VoiceRules, SideChatComposerNeedsTheSendBit) {
    EXPECT_TRUE(side_chat_can_send(2, true, 0x800 | 0x400));
    EXPECT_FALSE(side_chat_can_send(2, true, 0x400)) << "no side composer without 0x800";
    EXPECT_TRUE(side_chat_can_send(2, true, std::nullopt)) << "permissions not known yet";
    // Outside a server the bits are not consulted, so even 0 leaves the composer in place.
    EXPECT_TRUE(side_chat_can_send(2, false, 0));
    EXPECT_FALSE(side_chat_can_send(11, true, 0x800)) << "a thread needs its own bit";
    EXPECT_TRUE(side_chat_can_send(11, true, std::uint64_t{1} << 38));
}

// A page of 1000 gives 340 unclamped, while 2000 would give 680 and is held at 420.
TEST(VoiceRules, SideChatWidth) {
    EXPECT_FLOAT_EQ(voice_chat_width(600, true), 300);   // 0.34 × 600 is below the minimum
    EXPECT_FLOAT_EQ(voice_chat_width(1000, true), 340);
    EXPECT_FLOAT_EQ(voice_chat_width(2000, true), 420);
    EXPECT_FLOAT_EQ(voice_chat_width(1000, false), 0);
}

}  // namespace
