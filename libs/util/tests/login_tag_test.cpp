#include "util/login_tag.hpp"

#include <gtest/gtest.h>

TEST(LoginTag, IsFirstEightHexDigitsOfSha256) {
    EXPECT_EQ(util::login_tag("abc"), "ba7816bf");
    EXPECT_EQ(util::login_tag(""), "e3b0c442");
    EXPECT_NE(util::login_tag("token-a"), util::login_tag("token-b"));
}
