/*
 * Checks name ranking for searches and the building of a settings patch for collapsed categories.
 * The ranks run from 0 for a match at the beginning, through 1 for text found further in, to 2 for
 * letters that merely appear in order; an empty optional means no match. The patch function writes
 * into an object the caller owns, so the tests also look at what was there before.
 */
#include <gtest/gtest.h>

#include "picker/name_match.hpp"

namespace kestrava::ui::expression {
namespace {

TEST(NameMatch, RanksBeginningsBeforeContainmentAndFuzzyOrder) {
    const std::string_view names[] = {"Zoë Smith", "zed"};
    EXPECT_EQ(match_names_rank("zoë", names), 0);
    EXPECT_EQ(match_names_rank("smi", names), 1);
    EXPECT_EQ(match_names_rank("qq", names), std::nullopt);
    // An empty query matches at rank 0 as long as there is a name to match; with no names at all
    // there is no rank.
    EXPECT_EQ(match_names_rank("", names), 0);
    EXPECT_EQ(match_names_rank("", std::span<const std::string_view>{}), std::nullopt);

    const std::optional<std::string> channel = "General-Chat";
    EXPECT_EQ(fuzzy_name_match("gnr", channel), 2);  // first, third and fifth letters
    EXPECT_EQ(fuzzy_name_match("ral", channel), 1);
    EXPECT_EQ(fuzzy_name_match("gen", channel), 0);
    EXPECT_EQ(fuzzy_name_match("xyz", channel), std::nullopt);
    EXPECT_EQ(fuzzy_name_match("", std::nullopt), std::nullopt);
}

TEST(CollapsedCategoryPatch, OneServerMemberForBothChangesAndUnknownCategoriesLeftOut) {
    boost::json::object patch;
    // Category 3 stands in both lists and has no server, so just 1 and 2 reach server 10.
    collapsed_category_patch(patch, {1, 3}, {2, 3}, {{1, 10}, {2, 10}});
    EXPECT_EQ(patch, (boost::json::object{{"10", {{"channel_overrides", {{"1", {{"collapsed", true}}},
                                                                          {"2", {{"collapsed", false}}}}}}}}));
    boost::json::object unchanged{{"x", 1}};
    // Category 4 is in both lists, so nothing changed although its server is known; 5 did change
    // but has no server to be filed under.
    collapsed_category_patch(unchanged, {4}, {4}, {{4, 10}});
    collapsed_category_patch(unchanged, {5}, {}, {});
    EXPECT_EQ(unchanged, (boost::json::object{{"x", 1}}));

    // A category already in the patch (muted in the same flush) keeps its other settings.
    boost::json::object muted{{"10", {{"muted", false}, {"channel_overrides", {{"1", {{"muted", true}}}}}}}};
    collapsed_category_patch(muted, {1}, {}, {{1, 10}});
    EXPECT_EQ(muted, (boost::json::object{{"10", {{"muted", false},
                                                  {"channel_overrides", {{"1", {{"muted", true}, {"collapsed", true}}}}}}}}));
}

}  // namespace
}  // namespace kestrava::ui::expression
