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

namespace {

std::u32string decode_all(std::string_view text) {
    std::u32string out;
    for (std::size_t at = 0; at < text.size();) out.push_back(util::utf8_next(text, at));
    return out;
}

std::string encode_all(std::u32string_view code_points) {
    std::string out;
    for (char32_t c : code_points) util::utf8_append(out, c);
    return out;
}

constexpr char32_t R = util::kReplacementChar;

}  // namespace

// The Unicode Standard's examples of U+FFFD for maximal subparts (chapter 3)
// and Markus Kuhn's decoder stress test: boundaries, stray continuation
// bytes, lonely and cut-off starts, impossible bytes, overlong forms,
// surrogates and values past U+10FFFF.
TEST(Utf8, ReplacesEachMaximalSubpartAsUnicodeRecommends) {
    struct Case {
        const char* name;
        std::string_view text;
        std::u32string_view code_points;
    };
    const Case cases[] = {
        {"maximal subparts", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64", U"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
        {"non-shortest forms", "\xC0\xAF\xE0\x80\xBF\xF0\x81\x82\x41", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDA"},
        {"surrogates", "\xED\xA0\x80\xED\xBF\xBF\xED\xAF\x41", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDA"},
        {"other ill-formed", "\xF4\x91\x92\x93\xFF\x41\x80\xBF\x42", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDA\uFFFD\uFFFDB"},
        {"truncated", "\xE1\x80\xE2\xF0\x91\x92\xF1\xBF\x41", U"\uFFFD\uFFFD\uFFFD\uFFFDA"},
        {"first of each length", "\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", U"\u0080\u0800\U00010000"},
        {"last of each length", "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", U"\u007F\u07FF\uFFFF\U0010FFFF"},
        {"around the surrogates, noncharacters", "\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBE\xEF\xB7\x90", U"\uD7FF\uE000\uFFFE\uFDD0"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"stray continuation bytes", "\x80\xBF\x80\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lonely starts", "\xC0 \xDF \xE0 \xEF \xF0 \xF7 ", U"\uFFFD \uFFFD \uFFFD \uFFFD \uFFFD \uFFFD "},
        {"last byte missing", "\xC2x\xE0\xA0x\xF0\x90\x80x\xEF\xBFx", U"\uFFFDx\uFFFDx\uFFFDx\uFFFDx"},
        {"cut-off sequences back to back", "\xC2\xE0\xA0\xF0\x90\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"five- and six-byte forms", "\xF8\x88\x80\x80\x80\xFC\x84", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"impossible bytes", "\xFE\xFF\xFE\xFE\xFF\xFF", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"largest overlong", "\xC1\xBF\xE0\x9F\xBF\xF0\x8F\xBF\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong NUL", "\xC0\x80\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"paired surrogates", "\xED\xA0\x80\xED\xB0\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_all(c.text), c.code_points) << c.name;
        const bool valid = c.code_points.find(R) == std::u32string_view::npos;
        EXPECT_EQ(util::utf8_valid(c.text), valid) << c.name;
        EXPECT_EQ(util::utf8_lossy(std::string(c.text), util::Utf8Replacement::per_subpart), encode_all(c.code_points))
            << c.name;
        EXPECT_EQ(util::utf8_count(c.text), c.code_points.size()) << c.name;
    }
}

TEST(Utf8, CharacterBoundariesNeverSplitACharacter) {
    const std::string_view text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\xA6\x80";  // a é € 🦀: starts 0 1 3 6
    const std::size_t start_of[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6};
    for (std::size_t at = 0; at < text.size(); ++at) {
        EXPECT_EQ(util::utf8_char_start(text, at), start_of[at]) << at;
        EXPECT_EQ(util::utf8_is_boundary(text, at), start_of[at] == at) << at;
        EXPECT_EQ(util::utf8_truncate(text, at), text.substr(0, start_of[at])) << at;
    }
    EXPECT_TRUE(util::utf8_is_boundary(text, text.size()));
    EXPECT_FALSE(util::utf8_is_boundary(text, text.size() + 1));
    EXPECT_EQ(util::utf8_truncate(text, 99), text);
    // Bytes no character holds are their own start.
    EXPECT_EQ(util::utf8_char_start("ab\x80", 2), 2u) << "a stray continuation byte";
    EXPECT_EQ(util::utf8_char_start("\xE0\x80", 1), 1u) << "after a lead it cannot follow";
    EXPECT_EQ(util::utf8_char_start("\xF0\x9F\xA6\x80\x80", 4), 4u) << "past a whole sequence";
}

TEST(Utf8, WholeLengthHoldsBackOnlyWhatTheNextBytesMayComplete) {
    struct Case {
        std::string_view text;
        std::size_t whole;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"ab\xE2\x82\xAC", 5},
        {"ab\xE2", 2},
        {"ab\xE2\x82", 2},
        {"ab\xF0\x9F\xA6", 2},
        {"ab\xC3", 2},
        {"ab\xE0\x80", 4} /* can never complete: left for the check to refuse */,
        {"ab\xFF", 3},
        {"ab\x80", 3},
        {"\xF4\x90", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(util::utf8_whole_length(c.text), c.whole) << testing::PrintToString(c.text);
}
