#include <gtest/gtest.h>

#include "profiles/card_layout.hpp"

namespace {

namespace profile = kestrava::ui::profile;

TEST(ProfileCardBubble, SizesFollowTheEmojiAndTheRows) {
    const struct {
        const char* name;
        int rows;
        float text_width;
        bool emoji, text;
        float widest, width, height;
    } cases[] = {
        {"emoji alone", 0, 0, true, false, 181, 58, 50},
        {"one row", 1, 60, false, true, 181, 86, 36},
        {"two rows, cut", 2, 155, false, true, 181, 181, 54},
        {"emoji and text", 1, 30, true, true, 181, 76, 36},
        {"a short word", 1, 4, false, true, 181, 42, 36},
        {"narrower than the least", 1, 60, false, true, 30, 42, 36},
    };
    for (const auto& c : cases) {
        const auto size = profile::bubble_size(c.rows, c.text_width, c.emoji, c.text, c.widest);
        EXPECT_EQ(size.width, c.width) << c.name;
        EXPECT_EQ(size.height, c.height) << c.name;
    }
    EXPECT_EQ(profile::bubble_wrap_width(181, false, true), 155);
    EXPECT_EQ(profile::bubble_wrap_width(181, true, false), 123);
    EXPECT_EQ(profile::bubble_wrap_width(50, true, true), 40);
}

// A bio keeps at most 54 points; only one higher than 55 gets "View Full Bio".
TEST(ProfileCardBio, ClippedAt54AndTheLinkPast55) {
    const struct {
        float content, shown;
        bool link;
    } cases[] = {{30, 30, false}, {54, 54, false}, {55, 54, false}, {55.5f, 54, true}, {200, 54, true}};
    for (const auto& c : cases) {
        const auto clip = profile::bio_clip(c.content);
        EXPECT_EQ(clip.shown, c.shown) << c.content;
        EXPECT_EQ(clip.view_full, c.link) << c.content;
    }
}

TEST(ProfileCardBanner, TheFirstColourFoundWins) {
    discord::model::UserProfile profile;
    EXPECT_EQ(profile::banner_colour(nullptr, true, 0x123456), 0x123456u) << "no profile: the avatar's";
    EXPECT_EQ(profile::banner_colour(nullptr, false, std::nullopt), 0x1E1F22u);
    profile.user_profile = discord::model::ProfileMeta{};
    profile.user_profile->theme_colors = std::vector<std::uint32_t>{0xAA0000, 0x00AA00};
    EXPECT_EQ(profile::banner_colour(&profile, true, 0x123456), 0xAA0000u) << "themed";
    EXPECT_EQ(profile::banner_colour(&profile, false, 0x123456), 0x123456u) << "themes switched off";
    profile.user_profile->accent_color = 0x0000BB;
    EXPECT_EQ(profile::banner_colour(&profile, true, std::nullopt), 0x0000BBu);
    profile.guild_member_profile = discord::model::ProfileMeta{};
    profile.guild_member_profile->accent_color = 0x00CC00;
    EXPECT_EQ(profile::banner_colour(&profile, true, std::nullopt), 0x00CC00u) << "the server's accent first";
}

}  // namespace

namespace {

// Pronouns of only white space are passed over for the user profile's.
TEST(ProfileCardPronouns, TheServerProfilesFirstUnlessBlank) {
    discord::model::UserProfile profile;
    EXPECT_EQ(kestrava::ui::profile::profile_pronouns(profile), std::nullopt);
    profile.user_profile = discord::model::ProfileMeta{};
    profile.user_profile->pronouns = "they/them";
    profile.guild_member_profile = discord::model::ProfileMeta{};
    profile.guild_member_profile->pronouns = "  ";
    EXPECT_EQ(kestrava::ui::profile::profile_pronouns(profile), "they/them");
    profile.guild_member_profile->pronouns = "she/her";
    EXPECT_EQ(kestrava::ui::profile::profile_pronouns(profile), "she/her");
}

}  // namespace
