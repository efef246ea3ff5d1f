#include "util/utf16.hpp"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

TEST(Utf16, BigEndianUnitsAndPairsWithLoneSurrogatesReplaced) {
    using namespace std::string_view_literals;
    const struct {
        std::string_view bytes, utf8;
    } cases[] = {
        {"\x00" "A\x00" "b"sv, "Ab"},
        {"\x00\xE9\x20\xAC"sv, "é€"},
        {"\xD8\x3D\xDE\x00"sv, "😀"},                     // a pair
        {"\xD8\x3D\x00" "A"sv, "\uFFFD" "A"},              // a high surrogate before a letter keeps the letter
        {"\x00" "A\xD8\x3D"sv, "A\uFFFD"},                 // a high surrogate at the end
        {"\xDE\x00\x00" "B"sv, "\uFFFD" "B"},              // a low surrogate alone
        {"\xD8\x3D\xD8\x3D\xDE\x00"sv, "\uFFFD😀"},         // two highs: the second pairs
        {"\x00" "A\x00"sv, "A"},                           // an odd last byte
    };
    for (const auto& c : cases) EXPECT_EQ(util::utf8_from_utf16be(c.bytes), c.utf8) << testing::PrintToString(std::string(c.bytes));
}
