#include <gtest/gtest.h>

#include "account_menu/copy_entries.hpp"

namespace kestrava::account_menu {
namespace {

TEST(CopyEntries, PlainIdsLinksAndTheBannerOnlyWhenThereIsOne) {
    discord::model::User user;
    user.id = discord::model::Id(80351110224678912ULL);
    user.username = "nelly";
    user.avatar = "8342729096ea3675442027381ff50dfe";
    const auto entries = copy_entries(user, std::nullopt);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, "80351110224678912");  // digits, not a mention
    EXPECT_EQ(entries[0].notice, "User ID copied.");
    EXPECT_EQ(entries[1].text, "https://discord.com/users/80351110224678912");
    EXPECT_NE(entries[2].text.find("/avatars/80351110224678912/8342729096ea3675442027381ff50dfe"), std::string::npos);
    EXPECT_NE(entries[2].text.find("size=1024"), std::string::npos);
    const auto with_banner = copy_entries(user, std::string("https://cdn.example/banner.png?size=1024"));
    ASSERT_EQ(with_banner.size(), 4u);
    EXPECT_EQ(with_banner[3].text, "https://cdn.example/banner.png?size=1024");
    EXPECT_EQ(with_banner[3].notice, "Banner link copied.");
}

// Without a picture of their own there is no avatar link; an animated one is
// copied as its ".gif".
TEST(CopyEntries, TheAvatarLinkOnlyForAnAvatarOfTheirOwn) {
    discord::model::User user;
    user.id = discord::model::Id(80351110224678912ULL);
    user.username = "nelly";
    const auto plain = copy_entries(user, std::nullopt);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[1].notice, "Profile link copied.");
    user.avatar = "a_1234";
    const auto animated = copy_entries(user, std::nullopt);
    ASSERT_EQ(animated.size(), 3u);
    EXPECT_EQ(animated[2].text, "https://cdn.discordapp.com/avatars/80351110224678912/a_1234.gif?size=1024");
}

}  // namespace
}  // namespace kestrava::account_menu
