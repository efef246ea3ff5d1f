#include <gtest/gtest.h>

#include "emoji/lookups.hpp"
#include "media/net_images.hpp"

namespace kestrava::emoji {
namespace {

std::string address(std::string_view code) { return net_images::twemoji_base() + "/" + std::string(code) + ".png"; }

TEST(TwemojiCode, JoinedSequencesKeepFe0fWhereTwemojiNamesIt) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"❤\uFE0F", "2764"},
        {"❤\uFE0F\u200D🔥", "2764-fe0f-200d-1f525"},
        {"🧑\u200D⚕\uFE0F", "1f9d1-200d-2695-fe0f"},
        {"🏳\uFE0F\u200D⚧\uFE0F", "1f3f3-fe0f-200d-26a7-fe0f"},
        {"🏌🏻\u200D♂\uFE0F", "1f3cc-1f3fb-200d-2642-fe0f"},
        {"#\uFE0F\u20E3", "23-20e3"},
        {"👍", "1f44d"},
        {"👍\uFE0F", "1f44d"},
        {"☺\uFE0E", "263a"},
        {"", ""},
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(twemoji_code(text), address(code)) << text;
}

TEST(ImageCode, FallsBackOnceWhenTheFullAddressIsMissing) {
    const std::string family = "👨\u200D👩\u200D👧";
    EXPECT_EQ(image_code(family), address("1f468-200d-1f469-200d-1f467"));
    net_images::note_missing_twemoji(address("1f468-200d-1f469-200d-1f467"));
    EXPECT_EQ(image_code(family), address("1f468"));

    net_images::note_missing_twemoji(address("1f1ec-1f1e7"));
    EXPECT_EQ(image_code("🇬🇧"), address("1f1ec"));

    // The fall-back is not looked up again, and a single character has none.
    net_images::note_missing_twemoji(address("1f1ec"));
    EXPECT_EQ(image_code("🇬🇧"), address("1f1ec"));
    EXPECT_EQ(image_code("🇬"), address("1f1ec"));
}

TEST(Shortcodes, BothWaysWithPrecedenceAndColons) {
    EXPECT_EQ(shortcode_of("👍"), "thumbsup");
    EXPECT_EQ(shortcode_of("👍\uFE0F"), "thumbsup");
    EXPECT_EQ(shortcode_of("💩"), "hankey");
    EXPECT_EQ(shortcode_of("x"), std::nullopt);

    EXPECT_EQ(from_shortcode("heart"), "❤\uFE0F");
    EXPECT_EQ(from_shortcode(":heart:"), "❤\uFE0F");
    EXPECT_EQ(from_shortcode("Heart"), std::nullopt);
    EXPECT_EQ(from_shortcode(" heart"), std::nullopt);
    EXPECT_EQ(from_shortcode("gb"), "🇬🇧");
}

TEST(SkinTones, VariantsOnlyForToneOneToFive) {
    EXPECT_EQ(with_skin_tone("👋", 0), std::nullopt);
    EXPECT_EQ(with_skin_tone("👋", 6), std::nullopt);
    EXPECT_EQ(with_skin_tone("👋", 3), "👋🏽");
    EXPECT_EQ(with_skin_tone("✋\uFE0F", 1), "✋🏻");
    for (std::uint8_t tone = 0; tone <= 6; ++tone) EXPECT_EQ(with_skin_tone("😀", tone), std::nullopt);
}

TEST(FromName, NamesAliasesShortcodesAndTones) {
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"thumbsup", "👍\uFE0F"},
        {"thumbsup_tone2", "👍🏼"},
        {"thumbsup_tone+2", "👍🏼"},
        {"thumbsup_tone0", std::nullopt},
        {"thumbsup_tone9", std::nullopt},
        {"thumbsup_tone", std::nullopt},
        {"grinning_tone2", "😀"},
        {"skin-tone-2", "🏻"},
        {"slight_smile", "🙂"},
        {"satisfied", "😆"},
        {"nonsense_tone2", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, emoji] : cases) EXPECT_EQ(from_name(name), emoji) << name;
}

TEST(SearchRank, NameThenAliasThenKeywordPrefixes) {
    const std::pair<std::string_view, std::optional<std::uint8_t>> cases[] = {
        {"grinning", 0},      {":grin", 1},       {"innin", 2},      {"grinning face", 3},
        {"happy tee", 4},     {"Happy", std::nullopt}, {"   ", 0},    {"::", 0},
        {"happy zebra", std::nullopt},
    };
    for (const auto& [query, rank] : cases) EXPECT_EQ(search_rank("😀", "grinning", query), rank) << query;
    EXPECT_EQ(search_rank("not an emoji", "x", "happy"), std::nullopt);
}

TEST(SplitText, NameWithToneSuffix) {
    EXPECT_EQ(frecency_name("👍"), "thumbsup");
    EXPECT_EQ(frecency_name("👍🏽"), "thumbsup_tone3");
    EXPECT_EQ(frecency_name("🙂"), "slight_smile");
    EXPECT_EQ(frecency_name("a"), std::nullopt);
}

}  // namespace
}  // namespace kestrava::emoji
