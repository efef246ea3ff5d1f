#include "util/base64.hpp"

#include <gtest/gtest.h>

TEST(Base64, IsStrictStandardBase64) {
    EXPECT_EQ(util::base64_encode("ab"), "YWI=");
    EXPECT_EQ(util::base64_encode("abc"), "YWJj");
    EXPECT_EQ(util::base64_decode("YWI="), "ab");
    EXPECT_EQ(util::base64_decode(""), "");
    for (const char* bad : {"YWI", "YW\nI=", "YWJ=", "Y===", "YW=I", "YW I=", "YW-_"})
        EXPECT_FALSE(util::base64_decode(bad)) << bad;
}
