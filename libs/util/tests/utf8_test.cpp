#include "util/utf8.hpp"

#include <string_view>

#include <gtest/gtest.h>

TEST(Utf8Step, ValidSequencesAndMaximalInvalidSubparts) {
    struct Case {
        std::string_view text;
        std::size_t length;
        bool valid;
    };
    const Case cases[] = {
        {"a", 1, true},
        {"\xC3\xA9", 2, true},
        {"\xE2\x82\xAC", 3, true},
        {"\xF0\x9F\xA6\x80", 4, true},
        {"\xF4\x8F\xBF\xBF", 4, true},          // U+10FFFF
        {"\xFF", 1, false},
        {"\x80", 1, false},                      // a lone continuation byte
        {"\xC0\xAF", 1, false},                  // overlong lead
        {"\xE0\x80\xAF", 1, false},              // overlong: second byte below its range
        {"\xED\xA0\x80", 1, false},              // surrogate
        {"\xF4\x90\x80\x80", 1, false},          // above U+10FFFF
        {"\xE2\x82", 2, false},                  // cut off by the end
        {"\xF0\x9F\xA6" "a", 3, false},          // broken before its last byte
        {"\xE2" "a", 1, false},
    };
    for (const auto& c : cases) {
        const util::Utf8Step step = util::utf8_step(c.text, 0);
        EXPECT_EQ(step.length, c.length) << testing::PrintToString(c.text);
        EXPECT_EQ(step.valid, c.valid) << testing::PrintToString(c.text);
        EXPECT_EQ(util::utf8_sequence_length(c.text, 0), c.valid ? c.length : 0) << testing::PrintToString(c.text);
    }
}

TEST(Utf8, DecodesAndEncodesCodePoints) {
    const std::u32string code_points = {U'a', 0xE9, 0x20AC, 0x1F980, 0x10FFFF};
    std::string text;
    for (char32_t c : code_points) util::utf8_append(text, c);
    EXPECT_EQ(text, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\xA6\x80\xF4\x8F\xBF\xBF");
    std::u32string decoded;
    for (std::size_t at = 0; at < text.size();) decoded.push_back(util::utf8_next(text, at));
    EXPECT_EQ(decoded, code_points);

    std::string unencodable;
    util::utf8_append(unencodable, 0xD800);
    util::utf8_append(unencodable, 0x110000);
    EXPECT_EQ(unencodable, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, ValidatesStrictly) {
    EXPECT_TRUE(util::utf8_valid(""));
    EXPECT_TRUE(util::utf8_valid("plain ascii text, longer than eight bytes \xC3\xA9 and more"));
    for (std::string_view bad : {"\xC0\xAF", "0123456789\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                 "abcdefgh\xE2\x82", "\xFF"})
        EXPECT_FALSE(util::utf8_valid(bad)) << testing::PrintToString(bad);
}

TEST(Utf8, LossyReplacesByTheCallersRule) {
    struct Case {
        std::string_view text;
        std::string_view per_byte;
        std::string_view per_subpart;
    };
    const Case cases[] = {
        {"ok \xC3\xA9", "ok \xC3\xA9", "ok \xC3\xA9"},
        {"ok \xFF\xC3\xA9", "ok \xEF\xBF\xBD\xC3\xA9", "ok \xEF\xBF\xBD\xC3\xA9"},
        {"\xE2\x82" "a", "\xEF\xBF\xBD\xEF\xBF\xBD" "a", "\xEF\xBF\xBD" "a"},
        {"\xF0\x9F\xA6", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util::utf8_lossy(std::string(c.text), util::Utf8Replacement::per_byte), c.per_byte)
            << testing::PrintToString(c.text);
        EXPECT_EQ(util::utf8_lossy(std::string(c.text), util::Utf8Replacement::per_subpart), c.per_subpart)
            << testing::PrintToString(c.text);
    }
}

TEST(Utf8, PrefixAndWhiteSpaceTrimKeepCharactersWhole) {
    EXPECT_EQ(util::utf8_prefix("a\xC3\xA9\xE2\x82\xAC", 2), "a\xC3\xA9");
    EXPECT_EQ(util::utf8_prefix("ab", 5), "ab");
    EXPECT_EQ(util::trim_white_space(" \t\xC2\xA0x y\xE3\x80\x80\n"), "x y");
    EXPECT_EQ(util::trim_white_space("\xE2\x80\x8B"), "\xE2\x80\x8B") << "a zero-width space is not White_Space";
    EXPECT_EQ(util::trim_white_space(" \xA0"), "\xA0") << "a stray continuation byte is not white space";
    EXPECT_EQ(util::trim_white_space(" \n "), "");
}
