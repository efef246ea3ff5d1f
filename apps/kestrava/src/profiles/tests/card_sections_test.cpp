#include <gtest/gtest.h>

#include "profiles/card_sections.hpp"

namespace {

namespace profile = kestrava::ui::profile;
using discord::model::Activity;
using discord::model::ActivityType;

TEST(ProfileBadgeRow, WidthCountsSixBadgesTheProgramBadgeTheChipAndTheFrame) {
    const struct {
        const char* name;
        std::size_t badges;
        bool listed, bot;
        float width;
    } cases[] = {
        {"seven, not listed, a person", 7, false, false, 6 * 22 - 2 + 22 + 10},
        {"seven, listed", 7, true, false, 6 * 22 - 2 + 22 + 22 + 10},
        {"seven, a bot", 7, false, true, 6 * 22 - 2 + 22},
        {"six: no chip", 6, false, false, 6 * 22 - 2 + 10},
        {"nothing to show, a bot", 0, false, true, 0},
        {"only the program badge", 0, true, false, 20 + 10},
    };
    for (const auto& c : cases) EXPECT_EQ(profile::badge_row_width(c.badges, c.listed, c.bot), c.width) << c.name;
}

TEST(ProfileBadgeRow, ProfileBadgesComeBeforeServerBadges) {
    discord::model::UserProfile profile;
    profile.badges = {{.id = "a", .description = "", .icon = "1", .link = std::nullopt}};
    profile.guild_badges = {{.id = "g", .description = "", .icon = "2", .link = std::nullopt}};
    const auto badges = profile::profile_badges(&profile);
    ASSERT_EQ(badges.size(), 2u);
    EXPECT_EQ(badges[0].id, "a");
    EXPECT_EQ(badges[1].id, "g");
    EXPECT_TRUE(profile::profile_badges(nullptr).empty());
    EXPECT_TRUE(profile::badge_icon_url("abc").ends_with("/badge-icons/abc.png"));
}

TEST(ProfileMutuals, TextsAndFacesByCount) {
    EXPECT_EQ(profile::mutual_friends_text(0), "");
    EXPECT_EQ(profile::mutual_friends_text(1), "1 Mutual Friend");
    EXPECT_EQ(profile::mutual_friends_text(4), "4 Mutual Friends");
    EXPECT_EQ(profile::mutual_servers_text(1), "1 Mutual Server");
    EXPECT_EQ(profile::mutual_servers_text(2), "2 Mutual Servers");
    EXPECT_EQ(profile::faces_width(0), 0);
    EXPECT_EQ(profile::faces_width(2), 16 + 13 + 4);
    EXPECT_EQ(profile::faces_width(5), 16 + 13 + 13 + 4) << "three faces at most";
    discord::model::UserProfile profile;
    profile.mutual_friends.resize(2);
    profile.mutual_guilds.resize(3);
    EXPECT_EQ(profile::mutual_counts(profile), (std::pair<std::uint64_t, std::uint64_t>{2, 3}));
    profile.mutual_friends_count = 9;
    EXPECT_EQ(profile::mutual_counts(profile).first, 9u) << "the service's count wins over the list it cut";
}

Activity named(ActivityType type, const char* name) {
    Activity activity;
    activity.type = type;
    activity.name = name;
    return activity;
}

TEST(ProfileActivityCard, FormAndHeaderByWhatTheActivityCarries) {
    const Activity bare = named(ActivityType::playing, "Chess");
    EXPECT_EQ(profile::activity_form(bare), profile::ActivityForm::line);
    EXPECT_EQ(profile::activity_header(bare, profile::ActivityForm::line), "Playing Chess");
    Activity detailed = bare;
    detailed.details = "Move 12";
    EXPECT_EQ(profile::activity_form(detailed), profile::ActivityForm::card);
    EXPECT_EQ(profile::activity_header(detailed, profile::ActivityForm::card), "Playing") << "a game's card has no name";
    Activity started = bare;
    started.timestamps = discord::model::ActivityTimestamps{.start = 5, .end = std::nullopt};
    EXPECT_EQ(profile::activity_form(started), profile::ActivityForm::card);
    const struct {
        ActivityType type;
        const char* header;
    } headers[] = {{ActivityType::streaming, "Streaming Tube"},
                   {ActivityType::listening, "Listening to Tube"},
                   {ActivityType::watching, "Watching Tube"},
                   {ActivityType::competing, "Competing in Tube"},
                   {ActivityType::custom_status, "Playing Tube"}};
    for (const auto& h : headers)
        EXPECT_EQ(profile::activity_header(named(h.type, "Tube"), profile::ActivityForm::line), h.header);
}

TEST(ProfileActivityCard, SpotifyTitlesStatesAndProgress) {
    Activity song = named(ActivityType::listening, "Spotify");
    song.details = "Harbour Lights";
    song.party = discord::model::ActivityParty{.id = "spotify:1"};
    EXPECT_TRUE(profile::is_spotify(song));
    EXPECT_EQ(profile::activity_title(song), "Harbour Lights");
    EXPECT_EQ(profile::activity_title(named(ActivityType::playing, "Chess")), "Chess");
    EXPECT_EQ(profile::activity_state("Ana;Bo", true), "Ana,Bo");
    EXPECT_EQ(profile::activity_state("Ana;Bo", false), "Ana;Bo");
    Activity short_party = song;
    short_party.party->id = "spotify";
    EXPECT_FALSE(profile::is_spotify(short_party));

    song.timestamps = discord::model::ActivityTimestamps{.start = 1000, .end = 1000};
    EXPECT_FALSE(profile::progress_span(song)) << "start at the end gives no bar";
    song.timestamps->end = 181'000;
    const auto span = profile::progress_span(song);
    ASSERT_TRUE(span);
    EXPECT_EQ(profile::progress_elapsed(*span, 500), 0u);
    EXPECT_EQ(profile::progress_elapsed(*span, 999'999), 180'000u) << "past the end the bar stays full";
    EXPECT_EQ(profile::next_second_in(1000, 3250), 750u);
    EXPECT_EQ(profile::next_second_in(1000, 3000), 1000u);
}

// Over the corner picture its own text, where it has one; the large picture's elsewhere.
TEST(ProfileActivityCard, PictureTooltipTakesTheSmallTextOnlyOverTheSmallPicture) {
    const discord::model::ActivityAssets both{.large_image = "a", .large_text = "Map", .small_image = "b", .small_text = "Rank 3"};
    const discord::model::ActivityAssets small_silent{.large_image = "a", .large_text = "Map", .small_image = "b", .small_text = ""};
    const discord::model::ActivityAssets large_silent{.large_image = "a", .large_text = "", .small_image = "b", .small_text = "Rank 3"};
    const struct {
        const discord::model::ActivityAssets& assets;
        bool on_small;
        std::optional<std::string_view> shown;
    } cases[] = {
        {both, true, "Rank 3"},        {both, false, "Map"},
        {small_silent, true, "Map"},   {large_silent, false, std::nullopt},
        {large_silent, true, "Rank 3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(profile::picture_tooltip(c.assets, c.on_small), c.shown)
            << c.assets.large_text.value_or("-") << " / " << c.assets.small_text.value_or("-") << " on small " << c.on_small;
}

TEST(ProfileActivityCard, CustomStatusesAreLeftToTheBubble) {
    const Activity activities[] = {named(ActivityType::custom_status, "Custom Status"), named(ActivityType::playing, "Chess")};
    const auto shown = profile::card_activities(activities);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, "Chess");
}

TEST(ProfileGameCollection, FourTilesAtMostTheLastCoveredByTheRest) {
    const struct {
        std::size_t games, shown, more;
    } cases[] = {{0, 0, 0}, {3, 3, 0}, {4, 4, 0}, {5, 4, 1}, {9, 4, 5}};
    for (const auto& c : cases) {
        const auto tiles = profile::game_tiles(c.games);
        EXPECT_EQ(tiles.shown, c.shown) << c.games;
        EXPECT_EQ(tiles.more, c.more) << c.games;
    }
}

TEST(ProfileRoleChips, WidthAndFolding) {
    EXPECT_EQ(profile::role_chip_width(40, false, false, 300), 40 + 23 + 9);
    EXPECT_EQ(profile::role_chip_width(40, true, true, 300), 40 + 23 + 16 + 24);
    EXPECT_EQ(profile::role_chip_width(400, false, true, 268), 268) << "a long name is as wide as the row, no wider";
    EXPECT_EQ(profile::roles_shown(5, false), 3u);
    EXPECT_EQ(profile::roles_shown(5, true), 5u);
    EXPECT_EQ(profile::roles_shown(2, false), 2u);
}

// More ids than shown: the overflow tile first, then the shown ids backwards.
TEST(ProfileGames, IconStackPutsTheOverflowFirstAndTheShownIdsLastToFirst) {
    const struct {
        std::size_t ids, shown, hidden;
        std::vector<std::size_t> order;
    } cases[] = {
        {5, 3, 2, {2, 1, 0}},
        {2, 4, 0, {1, 0}},
        {4, 4, 0, {3, 2, 1, 0}},
        {0, 4, 0, {}},
    };
    for (const auto& c : cases) {
        const auto stack = profile::icon_stack(c.ids, c.shown);
        EXPECT_EQ(stack.hidden, c.hidden) << c.ids << " of " << c.shown;
        EXPECT_EQ(stack.order, c.order) << c.ids << " of " << c.shown;
    }
}

TEST(ProfileCardFacts, AccountDateAddAppLinkAndIconAddress) {
    // The service's documented example id: 2016-04-30 11:18:25.796 UTC.
    EXPECT_EQ(profile::account_created_ms(discord::model::Id(175928847299117063ull)), 1462015105796);
    EXPECT_EQ(profile::add_app_url(discord::model::Id(1004)), "https://discord.com/oauth2/authorize?client_id=1004");
    EXPECT_EQ(profile::app_icon_url(discord::model::Id(77), "abc"), "https://cdn.discordapp.com/app-icons/77/abc.png?size=64");
}

TEST(ProfileGames, TagKeysBecomeLabels) {
    const std::vector<std::string> keys{"open_world", "\xC3\x9F" "ause", "", "\xC3\xA9pique", "co_op"};
    EXPECT_EQ(profile::humanize_tags(keys),
              (std::vector<std::string>{"Open world", "SSause", "", "\xC3\x89pique", "Co op"}));
}

}  // namespace
