// What a person is doing: distinct activities, their text and glyph, the
// custom status, an activity's subtitle and the avatar address.
#include <gtest/gtest.h>

#include "ui/animation_switches.hpp"
#include "ui/image_url.hpp"
#include "ui/presence_line.hpp"

namespace kestrava::ui {
namespace {

using discord::model::Activity;
using discord::model::ActivityEmoji;
using discord::model::ActivityType;
using discord::model::Id;

// Leaving out `app` leaves application_id unset, which the tests rely on: matching by name and by
// id are separate cases.
Activity game(std::string name, std::optional<std::uint64_t> app = std::nullopt,
              ActivityType type = ActivityType::playing) {
    Activity activity;
    activity.type = type;
    activity.name = std::move(name);
    if (app) activity.application_id = Id(*app);
    return activity;
}

// A custom status is an ordinary activity of its own type; its text travels in `state`, and the
// name given here is not what the line shows.
Activity custom(std::optional<std::string> state, std::optional<ActivityEmoji> emoji = std::nullopt) {
    Activity activity = game("Custom Status", std::nullopt, ActivityType::custom_status);
    activity.state = std::move(state);
    activity.emoji = std::move(emoji);
    return activity;
}

// `more` counts the distinct activities after the one shown, so duplicates and skipped types add
// nothing to it.
TEST(PresenceLine, DistinctActivitiesByApplicationIdOrName) {
    struct Case {
        const char* what;
        std::vector<Activity> activities;
        std::string text;
        std::size_t more;
    };
    // In the empty-name case the second entry repeats id 7, and id 8 is new. The last has neither
    // id nor name and still counts, since two empty names do not match each other: 2 more.
    const Case cases[] = {
        {"same application id, other name", {game("Chess", 7), game("Chess (mobile)", 7)}, "Chess", 0},
        {"equal names without ids", {game("Chess"), game("Chess")}, "Chess", 0},
        {"different names without ids", {game("Chess"), game("Go")}, "Chess", 1},
        {"an id on one side only, other name", {game("Chess", 7), game("Go")}, "Chess", 1},
        {"an empty name counts only by its id", {game("Chess", 7), game("", 7), game("", 8), game("")}, "Chess", 2},
        {"custom status and type 6 are skipped",
         {custom("hi"), game("Odd", std::nullopt, static_cast<ActivityType>(6)), game("Go")}, "Go", 0},
    };
    for (const auto& c : cases) {
        const auto line = presence_line(c.activities);
        ASSERT_TRUE(line) << c.what;
        EXPECT_EQ(line->activity_text, c.text) << c.what;
        EXPECT_EQ(line->more, c.more) << c.what;
    }
}

TEST(PresenceLine, TextAndGlyphFollowTheFirstActivity) {
    // An artist list has its semicolons turned into commas for the exact name "Spotify"; the
    // lower-case copy, with the same state, shows its name instead.
    Activity spotify = game("Spotify", std::nullopt, ActivityType::listening);
    spotify.state = "A; B; C";
    Activity lower = spotify;
    lower.name = "spotify";
    Activity stream = game("Twitch", std::nullopt, ActivityType::streaming);
    stream.details = "Speedrun";
    // This one has an application id and still gets the glyph of a game without one, so the flag
    // decides. "Conjuring" shows the other half: the same name changes glyph once it has an id.
    Activity embedded = game("Chess", 3);
    embedded.flags = 256;
    struct Case {
        Activity activity;
        std::string text;
        std::string icon;
    };
    const Case cases[] = {
        {spotify, "A, B, C", "\U000F1025"},
        {lower, "spotify", "\U000F1025"},
        {stream, "Speedrun", "\U000F1026"},
        {embedded, "Chess", "\U000F1027"},
        {game("Conjuring"), "Conjuring", "\U000F1027"},
        {game("Conjuring", 5), "Conjuring", "\U000F1021"},
        {game("Film", std::nullopt, ActivityType::watching), "Film", "\U000F1026"},
        {game("Cup", std::nullopt, ActivityType::competing), "Cup", "\U000F1021"},
        {game("Other", std::nullopt, static_cast<ActivityType>(7)), "Other", ""},
    };
    // A list of one makes the line depend on this activity alone. The activity of type 7 still
    // yields a line, with its name and an empty glyph.
    for (const auto& c : cases) {
        const std::vector one{c.activity};
        const auto line = presence_line(one);
        ASSERT_TRUE(line) << c.text;
        EXPECT_EQ(line->activity_text, c.text);
        EXPECT_EQ(line->icon, c.icon) << c.text;
    }
}

TEST(PresenceLine, CustomStatus) {
    // An emoji without text is enough for a line: the text is empty rather than absent, while
    // activity_text is unset because no other activity exists.
    const std::vector emoji_only{custom(std::nullopt, ActivityEmoji{.name = "🙂", .id = std::nullopt})};
    const auto line = presence_line(emoji_only);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->custom_text, "");
    EXPECT_TRUE(line->emoji_image);
    EXPECT_FALSE(line->activity_text);

    // A custom status with neither text nor emoji gives no line at all, just like an empty list.
    const std::vector nothing{custom(std::nullopt)};
    EXPECT_FALSE(presence_line(nothing));
    EXPECT_FALSE(presence_line({}));

    // Trimming covers the no-break space and the newline as well as plain spaces. The custom
    // status and the first real activity fill separate fields, so both appear together.
    const std::vector trimmed{custom("\u00a0 away \n", ActivityEmoji{.name = std::nullopt, .id = Id(9), .animated = false}), game("Go")};
    const auto both = presence_line(trimmed);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->custom_text, "away");
    EXPECT_EQ(both->emoji_image, emoji_url(9, false, 32));
    EXPECT_EQ(both->activity_text, "Go");
}

TEST(ActivitySubtitle, StateThenDetailsThenName) {
    Activity a = game("Spotify", std::nullopt, ActivityType::listening);
    EXPECT_EQ(activity_subtitle(a), "Spotify");
    // Each step adds a field of higher priority to the same activity, so the order of these
    // assignments matters: name, then details, then state.
    a.details = "Song; Two";
    EXPECT_EQ(activity_subtitle(a), "Song, Two");
    a.state = "";
    EXPECT_EQ(activity_subtitle(a), "");  // present, even when empty
    // Under another name the semicolon stays as it is; the comma form belongs to "Spotify".
    Activity b = game("Music", std::nullopt, ActivityType::listening);
    b.state = "X; Y";
    EXPECT_EQ(activity_subtitle(b), "X; Y");
}

// The animation switch and the frame source are set through free functions, not held by the
// fixture. The source set here hands the address back unchanged, so a test can read which address
// was asked for; TearDown removes it.
class AvatarUri : public ::testing::Test {
protected:
    void SetUp() override {
        animation::set_animate_now(true);
        animation::set_frame_source([](std::string_view url, bool) { return std::string(url); });
    }
    void TearDown() override { animation::set_frame_source(nullptr); }
};

TEST_F(AvatarUri, AnimatedOnlyForAnAnimatedHashWhenWanted) {
    discord::model::User user;
    user.id = Id(42);
    const std::string cdn = cdn_prefix();
    struct Case {
        std::optional<std::string> hash;
        bool animate;
        std::string expected;
    };
    // An animated hash starts with "a_": the bare prefix already counts, while "a" is too short
    // and stays a still picture. Without the wish to animate, even "a_ff" is requested as png.
    const Case cases[] = {
        {"a_", true, cdn + "avatars/42/a_.gif?size=64"},
        {"a", true, cdn + "avatars/42/a.png?size=64"},
        {"a_ff", false, cdn + "avatars/42/a_ff.png?size=64"},
        {"bb", true, cdn + "avatars/42/bb.png?size=64"},
    };
    for (const auto& c : cases) {
        user.avatar = c.hash;
        EXPECT_EQ(user_avatar_uri(user, 64, c.animate), c.expected) << *c.hash;
    }
    // Without a hash the result is the user's default picture, even when animation is wanted.
    user.avatar.reset();
    EXPECT_EQ(user_avatar_uri(user, 64, true), user.avatar_or_default(64));
}

// The address a viewer or a copied link takes: the moving picture itself, not a frame of it.
TEST_F(AvatarUri, AnAnimatedAddressIsTheGifItselfWhetherOrNotAvatarsMove) {
    // Replaces the fixture's source with one that answers "frame" to everything, so a result
    // reveals whether it went through the source.
    animation::set_frame_source([](std::string_view, bool) { return std::string("frame"); });
    discord::model::User user;
    user.id = Id(42);
    user.avatar = "a_ff";
    EXPECT_EQ(animated_avatar_address(user, 1024), cdn_prefix() + "avatars/42/a_ff.gif?size=1024");
    EXPECT_EQ(user_avatar_uri(user, 240, true), "frame") << "shown moving through a frame";
    // A still hash has no moving picture to point at, so the address falls back to the ordinary
    // one at the same size.
    user.avatar = "a";
    EXPECT_EQ(animated_avatar_address(user, 1024), user.avatar_or_default(1024));
}

}  // namespace
}  // namespace kestrava::ui
