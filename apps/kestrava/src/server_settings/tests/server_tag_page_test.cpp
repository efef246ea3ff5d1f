// The Server Tag page's choices: the text column, the private-profile
// notice, the switch and the previewed tag.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "i18n/i18n.hpp"
#include "server_settings/server_tag_page.hpp"
#include "server_settings/tag_links.hpp"

namespace {

namespace ss = kestrava::server_settings;

// The column grows more slowly than the page: from 500 to 600 it gains 72, and from 600 to 1000
// only 80 more.
TEST(ServerTagPage, TheTextColumnFollowsThePage) {
    EXPECT_EQ(ss::tag_text_column(500), 200);
    EXPECT_EQ(ss::tag_text_column(600), 272);
    EXPECT_EQ(ss::tag_text_column(1000), 352);
}

// Only the numbers 1 and 3 count as public. Another number, a missing field, the text "1" or an
// answer that isn't an object all count as not public, and none of them may throw.
TEST(ServerTagPage, WhichProfilesArePublic) {
    struct Case {
        std::string_view answer;
        bool shown_public;
    };
    const Case cases[] = {{R"({"visibility":1})", true}, {R"({"visibility":3})", true}, {R"({"visibility":2})", false},
                          {R"({})", false}, {R"({"visibility":"1"})", false}, {R"([1])", false}};
    for (const auto& c : cases) {
        const ss::Answer answer = boost::json::parse(c.answer);
        EXPECT_EQ(ss::tag_profile_public(&answer), c.shown_public) << c.answer;
    }
    // Counts as public so that the private-profile notice doesn't show before the answer is known.
    EXPECT_TRUE(ss::tag_profile_public(nullptr)) << "no answer yet";
}

// Follows one tag through on, off and on again. Switching on fills in a badge only if none is
// held; switching off empties the text but leaves the badge.
TEST(ServerTagPage, TheSwitchAndThePreview) {
    ss::TagForm tag;
    ss::toggle_tag(tag);
    EXPECT_TRUE(tag.enabled);
    EXPECT_EQ(tag.badge, 6) << "on without a badge: the leaf";
    // The text is still empty, so the preview shows a sample word instead.
    EXPECT_EQ(ss::previewed_tag(tag), "WUMP");
    tag.tag = "crab";
    tag.badge = 12;
    EXPECT_EQ(ss::previewed_tag(tag), "crab");
    ss::toggle_tag(tag);
    EXPECT_FALSE(tag.enabled);
    EXPECT_TRUE(tag.tag.empty()) << "off empties the tag";
    ss::toggle_tag(tag);
    EXPECT_EQ(tag.badge, 12) << "the badge held stays";
}

}  // namespace

#include "server_settings/tag_colour_popup.hpp"
#include "server_settings/tag_data.hpp"

namespace {

// The arguments are the pointer's x, the bar's left edge and its width. 250 on a bar from 100 to
// 250 would be hue 1.0, which is the same red as 0, so it stops at 0.999. 40 lies left of the bar
// and gives 0.
TEST(TagColours, HsvAndTheHueBar) {
    EXPECT_FLOAT_EQ(ss::hue_at(250, 100, 150), 0.999f) << "the right end is not red again";
    EXPECT_FLOAT_EQ(ss::hue_at(40, 100, 150), 0.0f);
    EXPECT_EQ(ss::hsv_to_rgb({0, 1, 1}), (ss::Rgb{255, 0, 0}));
    EXPECT_EQ(ss::hsv_to_rgb({1.0f / 3, 1, 1}), (ss::Rgb{0, 255, 0}));
    // Going to HSV and back passes through floats, so each channel may be off by one.
    for (const ss::Rgb colour : {ss::Rgb{0xFF, 0x1C, 0x90}, ss::Rgb{0x32, 0xA0, 0x70}, ss::Rgb{0x12, 0x34, 0x56}}) {
        ss::Hsv hsv;
        ss::sync_hsv(hsv, colour);
        const auto back = ss::hsv_to_rgb(hsv);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[c], colour[c], 1) << int(colour[0]);
    }
    ss::Hsv hsv{0.6f, 0.5f, 0.5f};
    // Black has no hue of its own. Taking 0 instead would make the hue marker jump to red whenever
    // the colour is dragged to black.
    ss::sync_hsv(hsv, {0, 0, 0});
    EXPECT_FLOAT_EQ(hsv.h, 0.6f) << "black keeps the hue";
    EXPECT_FLOAT_EQ(hsv.v, 0.0f);
    // Values outside 0 to 1 are held to the ends of the byte range, not wrapped around.
    EXPECT_EQ(ss::linear_to_srgb(2.0f), 255);
    EXPECT_EQ(ss::linear_to_srgb(-1.0f), 0);
}

// The flag says whether the badge uses two colours. With it set, both halves must match a preset;
// a different secondary leaves no preset chosen.
TEST(TagColours, ACustomPairEqualToAPresetSelectsIt) {
    ss::TagForm tag;
    tag.badge_color_primary = 0x32A070;
    tag.badge_color_secondary = 0x57B59E;
    EXPECT_EQ(ss::chosen_preset(tag, true), 3u);
    tag.badge_color_secondary = 0x000001;
    EXPECT_FALSE(ss::chosen_preset(tag, true));
    EXPECT_EQ(ss::chosen_preset(tag, false), 3u) << "a one-colour badge looks at the primary alone";
}

}  // namespace

namespace {

// Which colour tile the tag's colours select: a preset only for its exact
// pair, the reset tile for none, the custom tile for anything else.
TEST(ServerTagPage, TheColourTileTheColoursSelect) {
    // A single colour counts as custom even when it is half of a preset, because the other half is
    // missing. Fields left out of an expected tile are false.
    struct Case {
        std::optional<std::uint32_t> primary, secondary;
        ss::ColourTile tile;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, {.preset = std::nullopt, .reset = true}},
        {0xFF1C90, 0xFF7FC0, {.preset = 0}},
        {0x222222, 0xCCCCCC, {.preset = 12}},
        {0xFF1C90, std::nullopt, {.preset = std::nullopt, .custom = true}},
        {std::nullopt, 0xFF7FC0, {.preset = std::nullopt, .custom = true}},
        {0xFF1C90, 0xCCCCCC, {.preset = std::nullopt, .custom = true}},  // two presets' halves
    };
    for (const auto& c : cases) {
        ss::TagForm tag;
        tag.badge_color_primary = c.primary;
        tag.badge_color_secondary = c.secondary;
        EXPECT_EQ(ss::chosen_colour_tile(tag), c.tile) << c.primary.value_or(0) << " " << c.secondary.value_or(0);
    }
}

// The introduction's links sit where each language's sentence puts them,
// written as their own translations; a translation without a link has none.
TEST(ServerTagPage, SentenceLinksFollowTheLanguage) {
    // Sets the language back when the test ends, also when an ASSERT leaves early. The language is
    // global, so later tests would otherwise run in Japanese.
    struct English {
        ~English() { kestrava::i18n::set_language("en-US"); }
    } back_to_english;
    const kestrava::ui::Color32 plain = kestrava::ui::Color32::white(), link = kestrava::ui::Color32::from_rgb(0, 0, 255);
    // Each placeholder with the English text of its link. The position in this list is also the
    // index into link_sections.
    const std::pair<std::string_view, std::string_view> links[] = {{"profile", "Server Profile"}, {"apply", "apply to join"}};
    constexpr std::string_view kIntroduction =
        "Create a tag that your server members can display next to their name! Anyone outside your server can view your "
        "{profile} through the Server Tag and, if applications are enabled, they can {apply}.";
    const auto english = ss::linked_sentence(kIntroduction, links, plain, link);
    // Text, link, text, link and the closing full stop make five pieces. The sizes are asserted
    // because the lines below index into them.
    ASSERT_EQ(english.texts.size(), 5u);
    // Each entry gives the piece its link became, so the first link is piece 1 and the second is
    // piece 3.
    EXPECT_EQ(english.link_sections[0], 1u);
    EXPECT_EQ(english.link_sections[1], 3u);
    EXPECT_EQ(english.texts[1], "Server Profile");
    EXPECT_EQ(english.texts[4], ".");
    EXPECT_TRUE(english.sections[3].colour == link && english.sections[2].colour == plain);

    kestrava::i18n::set_language("ja");
    const auto japanese = ss::linked_sentence(kIntroduction, links, plain, link);
    ASSERT_EQ(japanese.texts.size(), 5u);
    EXPECT_EQ(japanese.texts[1], "サーバープロフィール");
    EXPECT_EQ(japanese.texts[3], "参加を申請できます");
    EXPECT_EQ(japanese.texts[4], "。") << "the sentence's own full stop, no \".\" after it";

    // Neither known placeholder occurs, so both links have no piece. The unknown one still gets a
    // piece of its own between the words around it.
    const auto missing = ss::linked_sentence("A sentence without its {other} link.", links, plain, link);
    EXPECT_FALSE(missing.link_sections[0] || missing.link_sections[1]);
    EXPECT_EQ(missing.texts[1], "{other}") << "an unknown placeholder stays as written";
}

}  // namespace
