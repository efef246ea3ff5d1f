// The settings rows' rules that need no frame: the percent slider's detent,
// the level meter's bars and the shared texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "i18n/language_codes.hpp"
#include "ui/settings_rows.hpp"

namespace kestrava::ui::settings {
namespace {

TEST(SettingsRows, DimmedRowsHalveEveryByteRoundingUp) {
    // Each byte becomes the integer part of v × 0.5 + 0.5: 255 gives 128, while 0 stays 0. Alpha
    // is halved too, so the row also turns more transparent.
    const Color32 c = dimmed_row_colour({255, 0, 1, 255});
    EXPECT_EQ(c.r, 128);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 1) << "the integer part of 0.5 + 0.5";
    EXPECT_EQ(c.a, 128);
}

TEST(SettingsRows, AButtonRowKeepsAtLeast120ForItsText) {
    // The text gets the row less the button and 16 more: 600 - 100 - 16 = 484. At 200 that would
    // leave 84, so the minimum of 120 applies.
    EXPECT_FLOAT_EQ(button_row_text_width(600, 100), 484);
    EXPECT_FLOAT_EQ(button_row_text_width(236, 100), 120) << "button + 136";
    EXPECT_FLOAT_EQ(button_row_text_width(200, 100), 120) << "narrower still";
}

TEST(SettingsRows, AChoicePastTheOptionsShowsNothing) {
    const std::vector<std::string> choices{"Small", "Large"};
    EXPECT_EQ(choice_label(choices, 1), "Large");
    // Index 2 is one past the end of two options; an empty list behaves the same for index 0.
    EXPECT_EQ(choice_label(choices, 2), "");
    EXPECT_EQ(choice_label({}, 0), "");
}

TEST(SettingsRows, TheLanguageListHoldsTheCatalogueLanguagesInItsOwnOrder) {
    const auto languages = account_languages();
    // Stops the test on a wrong size, since the entries are read by fixed index below.
    ASSERT_EQ(languages.size(), 32u);
    EXPECT_EQ(languages.front().code, "id");
    EXPECT_EQ(languages[3].code, "en-GB");
    EXPECT_EQ(languages[4].code, "en-US");
    EXPECT_EQ(languages.back().code, "ko");
    for (const auto code : i18n::kLanguageCodes)
        EXPECT_EQ(std::ranges::count(languages, code, &AccountLanguage::code), 1) << code;
    // The marks run parallel to account_languages(), so index 4 is the same language in both.
    const auto marked = marked_languages("en-US");
    EXPECT_TRUE(marked[4]) << "en-US";
    EXPECT_FALSE(marked[3]) << "en-GB";
    EXPECT_EQ(std::ranges::count(marked, true), 1);
    EXPECT_EQ(std::ranges::count(marked_languages("en"), true), 0) << "codes compare whole";
    EXPECT_EQ(language_name("pt-BR"), "Português do Brasil");
    // An unknown code comes back as its own name, so a label is never blank here.
    EXPECT_EQ(language_name("en"), "en") << "codes compare whole";
}

TEST(SettingsRows, PercentSliderSnapsToOneHundredNearIt) {
    struct Case {
        float fraction, maximum, value;
    };
    // Within 0.025 × max of 100 the value is exactly 100; elsewhere whole numbers.
    const Case cases[] = {{0.5f, 200, 100},    {0.49f, 200, 100}, {0.476f, 200, 100}, {0.47f, 200, 94},
                          {0.53f, 200, 106},   {0.3333f, 300, 100}, {0.31f, 300, 100}, {0.3f, 300, 90},
                          {-1.0f, 200, 0},     {2.0f, 200, 200},  {0.1234f, 100, 12}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(percent_slider_target(c.fraction, c.maximum), c.value) << c.fraction << " of " << c.maximum;
}

TEST(SettingsRows, LevelMeterLightsByLevelAndThreshold) {
    const auto count = [](const std::vector<MeterBar>& bars, MeterBar kind) {
        return std::ranges::count(bars, kind);
    };
    // The three levels fit a scale from -70 dB, nothing lit, to -10 dB, everything lit. The
    // threshold of -40 is its middle, hence 25 of the 50 bars below it.
    const auto silent = level_meter_bars(-70, -40, 300);
    ASSERT_EQ(silent.size(), 50u) << "floor((300 + 3) / 6) bars";
    EXPECT_EQ(count(silent, MeterBar::unlit), 50);
    const auto loud = level_meter_bars(-10, -40, 300);
    EXPECT_EQ(count(loud, MeterBar::unlit), 0) << "every bar lit at -10 dB";
    EXPECT_EQ(count(level_meter_bars(0, -40, 300), MeterBar::unlit), 0) << "louder still lights every bar";
    // Bars under the threshold show the darker green: half of them at -40 dB.
    EXPECT_EQ(count(loud, MeterBar::below_threshold), 25);
    // The formula alone would give floor(3 / 6) = 0 bars here.
    EXPECT_EQ(level_meter_bars(-10, -40, 0).size(), 1u) << "at least one bar";
}

TEST(SettingsRows, MfaCodesLoseSpacesAndHyphensOnlyForCodeMethods) {
    struct Case {
        std::string_view method, code, sent;
    };
    // Cleaning also removes tabs and no-break spaces. A password may contain spaces and hyphens as
    // real characters, so it must pass through unchanged, outer spaces included.
    const Case cases[] = {{"totp", "123 456", "123456"},
                          {"totp", " 12\t34\u00A056 ", "123456"},
                          {"backup", "abcd-efgh", "abcdefgh"},
                          {"sms", "123 456", "123 456"},
                          {"password", " my pass-word ", " my pass-word "}};
    for (const auto& c : cases) EXPECT_EQ(clean_mfa_code(c.method, c.code), c.sent) << c.method << " " << c.code;
}

TEST(SettingsRows, ScopeTextsAndTheFallback) {
    EXPECT_EQ(oauth_scope_text("email"), "Access your email address");
    EXPECT_EQ(oauth_scope_text("applications.commands.permissions.update"), "Manage access to its commands in a server");
    // An unlisted scope is still shown to the user, by its raw identifier.
    EXPECT_EQ(oauth_scope_text("webhook.incoming"), "Scope: webhook.incoming");
}

TEST(SettingsRows, SliderStopsTakeTheNearestOne) {
    struct Case {
        float fraction;
        std::size_t stops, index;
    };
    // Five stops sit at quarters; two stops share one step, as do fewer.
    const Case cases[] = {{0.0f, 5, 0}, {0.12f, 5, 0}, {0.13f, 5, 1}, {0.6f, 5, 2}, {0.9f, 5, 4},  {-3.0f, 5, 0},
                          {4.0f, 5, 4}, {0.49f, 2, 0}, {0.51f, 2, 1}, {1.0f, 1, 0},  {0.7f, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(slider_stop_at(c.fraction, c.stops), c.index) << c.fraction << " of " << c.stops << " stops";
}

TEST(SettingsRows, LongDatesInTheLocalZone) {
    // A default clock stands for UTC here: 23:30 at two hours behind becomes 01:30 on the next
    // day, 5 March. Text that is not a timestamp gives an empty string instead of an error.
    const i18n::Clock utc{};
    EXPECT_EQ(format_date("2026-03-05T10:00:00+00:00", utc), "5 March 2026") << "no leading zero, full month";
    EXPECT_EQ(format_date("2026-03-04T23:30:00-02:00", utc), "5 March 2026") << "converted to the local zone";
    EXPECT_EQ(format_date("2026-12-31T23:59:59.999Z", utc), "31 December 2026");
    EXPECT_EQ(format_date("5 March 2026", utc), "");
    EXPECT_EQ(format_date("", utc), "");
}

TEST(SettingsRows, SectionPositionsGrowWithTheLargestFloatInGaps) {
    SectionTracking tracking;
    // Recording section 2 first forces the list to grow past two unrecorded entries; recording 0
    // afterwards fills its place and leaves the rest alone. Section 1 keeps the largest float,
    // which no real position reaches.
    record_section(tracking, 2, 300);
    record_section(tracking, 0, 100);
    ASSERT_EQ(tracking.positions.size(), 3u);
    EXPECT_EQ(tracking.positions[0], 100);
    EXPECT_EQ(tracking.positions[1], std::numeric_limits<float>::max());
    EXPECT_EQ(tracking.positions[2], 300);
}

}  // namespace
}  // namespace kestrava::ui::settings
