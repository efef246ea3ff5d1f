// The toolbar's buttons by channel kind, the search hint cut to its box and
// the suggestion list's keys.

#include <gtest/gtest.h>

#include "pages/header_rules.hpp"

namespace {

using namespace kestrava::pages;
using B = ToolbarButton;

TEST(HeaderRules, ToolbarButtonsFromTheSearchBoxLeftwards) {
    const struct {
        const char* name;
        ToolbarInputs in;
        std::vector<B> buttons;
    } cases[] = {
        // Read from the left: threads, notifications, pins, member list, then the search box.
        {"text channel", {.channel_type = 0, .guild_channel = true, .screen_width = 1280},
         {B::member_list, B::pins, B::notifications, B::threads}},
        // Read from the left: call, video call, pins, add people, member list.
        {"group DM", {.channel_type = 3, .has_recipient = true, .screen_width = 1280},
         {B::group_member_list, B::add_people, B::pins, B::video_call, B::call}},
        {"DM", {.channel_type = 1, .has_recipient = true, .screen_width = 1280},
         {B::user_profile, B::add_people, B::pins, B::video_call, B::call}},
        {"DM with a bot", {.channel_type = 1, .has_recipient = true, .first_recipient_bot = true, .screen_width = 1280},
         {B::user_profile, B::pins, B::video_call, B::call}},
        {"DM with the system account",
         {.channel_type = 1, .has_recipient = true, .first_recipient_system = true, .screen_width = 1280},
         {B::user_profile, B::pins}},
        {"narrow DM", {.channel_type = 1, .has_recipient = true, .screen_width = 1131},
         {B::user_profile_unavailable, B::add_people, B::pins, B::video_call, B::call}},
        {"forum", {.channel_type = 15, .guild_channel = true}, {B::member_list, B::notifications}},
        {"thread", {.channel_type = 11, .guild_channel = true}, {B::member_list, B::pins, B::notifications}},
    };
    for (const auto& c : cases) EXPECT_EQ(toolbar_buttons(c.in), c.buttons) << c.name;
}

// The toolbar keeps 420 points; a DM's five buttons need 448, and the title
// never gets less than 120.
TEST(HeaderRules, TheTitleColumnLeavesTheToolbarTheRoomItsButtonsNeed) {
    EXPECT_EQ(title_column_width(1000, 4), 580);
    EXPECT_EQ(title_column_width(1000, 5), 552);
    EXPECT_EQ(title_column_width(500, 5), 120);
}

TEST(HeaderRules, SearchHintIsCutWithAnEllipsisButNeverBelowEightCharacters) {
    const auto fits_in = [](std::size_t bytes) {
        return [bytes](std::string_view text) { return text.size() <= bytes; };
    };
    EXPECT_EQ(fit_search_hint("Search Kestrava", fits_in(40)), "Search Kestrava");
    // The ellipsis is three bytes: 12 hold "Search Ke" with it.
    EXPECT_EQ(fit_search_hint("Search Kestrava Lounge", fits_in(12)), "Search Ke\u2026");
    // Nothing fits: the cut stops at 8 characters.
    EXPECT_EQ(fit_search_hint("Search Kestrava Lounge", fits_in(0)), "Search K\u2026");
    // A short hint that does not fit keeps every character and still ends in "…".
    EXPECT_EQ(fit_search_hint("Search a", fits_in(2)), "Search a\u2026");
    // Whole characters are dropped, never a part of one.
    EXPECT_EQ(fit_search_hint("Search \u00e9\u00e9\u00e9\u00e9", fits_in(13)), "Search \u00e9\u2026");
}

TEST(HeaderRules, SuggestionKeysMoveWrapAndAccept) {
    const struct {
        const char* name;
        std::optional<std::size_t> selected;
        SuggestionKeys keys;
        std::optional<std::size_t> now_selected, accepted;
    } cases[] = {
        {"Tab without a selection takes the first", std::nullopt, {.tab = true}, std::nullopt, 0},
        {"Tab takes the selection", 2, {.tab = true}, 2, 2},
        {"Down from the last wraps", 2, {.down = true}, 0, std::nullopt},
        {"Down without a selection", std::nullopt, {.down = true}, 0, std::nullopt},
        {"Up from the first wraps", 0, {.up = true}, 2, std::nullopt},
        {"Up without a selection", std::nullopt, {.up = true}, 2, std::nullopt},
        {"Enter accepts the selection", 1, {.enter = true}, 1, 1},
        {"Enter without a selection is the field's", std::nullopt, {.enter = true}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto result = suggestion_keys(c.selected, 3, c.keys);
        EXPECT_EQ(result.selected, c.now_selected) << c.name;
        EXPECT_EQ(result.accepted, c.accepted) << c.name;
    }
    EXPECT_FALSE(suggestion_keys(std::nullopt, 3, {.enter = true}).handled);
    EXPECT_FALSE(suggestion_keys(1, 0, {.tab = true}).accepted) << "an empty list accepts nothing";
}

}  // namespace
