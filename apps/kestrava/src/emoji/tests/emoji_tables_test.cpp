/*
 * Pins the contents of the emoji tables and the maps derived from them: row counts, order,
 * spelling and which row wins when several share a key. The figures are exact, so a change to the
 * table data has to come with new numbers here. The tests only read constant tables and maps built
 * on first use, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "emoji/emoji_tables.hpp"
#include "emoji/maps.hpp"

namespace kestrava::emoji {
namespace {

TEST(EmojiTables, RowCountsAndMapSizes) {
    EXPECT_EQ(SHORTCODES.size(), 1980u);
    std::size_t category_rows = 0;
    for (const Category& c : CATEGORIES) category_rows += c.rows.size();
    EXPECT_EQ(category_rows, 1914u);
    EXPECT_EQ(KEYWORDS.size(), 1914u);
    EXPECT_EQ(SKIN_TONES.size(), 330u);

    // 61 fewer than the 1980 rows, because several shortcodes can name one code once "fe0f" is
    // dropped.
    EXPECT_EQ(shortcode_by_code().size(), 1919u);
    EXPECT_EQ(code_by_shortcode().size(), 1980u);
    // As many entries as category rows, so no two picker emoji become equal when U+FE0F is
    // removed.
    EXPECT_EQ(name_by_emoji().size(), 1914u);
    EXPECT_EQ(keywords_by_emoji().size(), 1914u);
    EXPECT_EQ(emoji_by_name().size(), 3671u);
    EXPECT_EQ(skin_tones().size(), 330u);
}

TEST(EmojiTables, CategoriesInPickerOrderWithTheirEnds) {
    struct Expected {
        std::string_view name;
        std::size_t rows;
        std::string_view first_name, last_name;
    };
    // The row counts add up to the 1914 checked above, and the first and last names catch rows
    // that slipped into a neighbouring category.
    const Expected expected[] = {
        {"People", 559, "grinning", "fingerprint"},      {"Nature", 160, "monkey_face", "leafless_tree"},
        {"Food", 131, "grapes", "amphora"},              {"Activities", 85, "jack_o_lantern", "knot"},
        {"Travel", 219, "earth_africa", "ocean"},        {"Objects", 266, "eyeglasses", "identification_card"},
        {"Symbols", 224, "atm", "black_square_button"}, {"Flags", 270, "checkered_flag", "wales"},
    };
    // Fatal on a mismatch, since the loop below indexes `expected` by category.
    ASSERT_EQ(CATEGORIES.size(), std::size(expected));
    for (std::size_t i = 0; i < CATEGORIES.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(CATEGORIES[i].name, expected[i].name);
        EXPECT_EQ(CATEGORIES[i].rows.size(), expected[i].rows);
        EXPECT_EQ(CATEGORIES[i].rows.front().name, expected[i].first_name);
        EXPECT_EQ(CATEGORIES[i].rows.back().name, expected[i].last_name);
    }
    EXPECT_EQ(CATEGORIES[0].rows.front().emoji, "😀");
    // The tables keep U+FE0F where the emoji has it; it is the maps that strip it from their keys.
    EXPECT_EQ(CATEGORIES[4].rows.front().emoji, "🌍\uFE0F");
}

TEST(EmojiTables, ShortcodeRowsAreSortedLowerCaseAndKeepTheirStoredCodes) {
    // The order matters beyond looks: shortcode_by_code lets the first row keep a code, so sorting
    // decides the preferred name.
    EXPECT_TRUE(std::ranges::is_sorted(SHORTCODES, {}, &ShortcodeRow::shortcode));
    for (const ShortcodeRow& row : SHORTCODES)
        EXPECT_TRUE(std::ranges::all_of(row.shortcode, [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '+' || c == '-';
        })) << row.shortcode;
    // Counts the rows whose stored code still has "fe0f"; from_shortcode passes that selector on
    // into the emoji text.
    EXPECT_EQ(std::ranges::count_if(SHORTCODES, [](const ShortcodeRow& r) { return r.code.find("fe0f") != r.code.npos; }),
              375);
    const std::pair<std::string_view, std::string_view> telling[] = {
        {"+1", "1f44d"}, {"-1", "1f44e"},       {"100", "1f4af"},         {"a", "1f170-fe0f"},
        {"heart", "2764-fe0f"}, {"gb", "1f1ec-1f1e7"}, {"thumbsup", "1f44d"}, {"zzz", "1f4a4"},
    };
    // at() throws on a missing key, which fails the test as well.
    for (const auto& [shortcode, code] : telling) EXPECT_EQ(code_by_shortcode().at(std::string(shortcode)), code);
}

TEST(EmojiTables, ShortcodePrecedenceForCodesWithSeveralNames) {
    const std::pair<std::string_view, std::string_view> preferred[] = {
        {"1f44d", "thumbsup"}, {"1f44e", "thumbsdown"}, {"1f325", "barely_sunny"},
        {"1f4a9", "hankey"},   {"1f1ec-1f1e7", "flag-gb"}, {"2764", "heart"},
    };
    // The thumbs win by their special case, the others by coming first: "flag-gb" sorts before
    // "gb". "2764" is found although the row stores "2764-fe0f".
    for (const auto& [code, shortcode] : preferred) EXPECT_EQ(shortcode_by_code().at(std::string(code)), shortcode);
}

TEST(EmojiTables, KeywordRowsCoverTheCategoryEmojiWithKeywords) {
    std::set<std::string_view> picker;
    for (const Category& c : CATEGORIES)
        for (const CategoryRow& row : c.rows) picker.insert(row.emoji);
    // The set is as large as the number of rows, so no emoji is listed twice.
    EXPECT_EQ(picker.size(), 1914u);
    for (const KeywordRow& row : KEYWORDS) {
        EXPECT_TRUE(picker.contains(row.emoji)) << row.emoji;
        EXPECT_FALSE(row.keywords.empty()) << row.emoji;
    }
    // These rows have an empty alias text and add nothing to the alias pass of emoji_by_name.
    EXPECT_EQ(std::ranges::count_if(KEYWORDS, [](const KeywordRow& r) { return r.aliases.empty(); }), 832);
    const auto& laughing = keywords_by_emoji().at("😆");
    EXPECT_EQ(laughing.aliases, "satisfied lol squinting_face");
    EXPECT_EQ(laughing.keywords,
              "closed eyes face grinning haha hahaha happy laugh lol mouth open rofl smile smiling squinting");
}

TEST(EmojiTables, SkinToneRowsRunFromWavingHandToCoupleWithHeart) {
    EXPECT_EQ(SKIN_TONES.front().base, "👋");
    // Tones 1 to 5 in order, the order with_skin_tone relies on when it indexes by tone - 1.
    const std::array<std::string_view, 5> waving = {"👋🏻", "👋🏼", "👋🏽", "👋🏾", "👋🏿"};
    EXPECT_EQ(SKIN_TONES.front().variants, waving);
    EXPECT_EQ(SKIN_TONES.back().base, "👩\u200D❤\uFE0F\u200D👩");
    EXPECT_EQ(SKIN_TONES.back().variants[0], "👩🏻\u200D❤\uFE0F\u200D👩🏻");
    // Looks the base up without a selector, the form the map's keys take.
    EXPECT_TRUE(skin_tones().contains("✋"));
}

}  // namespace
}  // namespace kestrava::emoji
