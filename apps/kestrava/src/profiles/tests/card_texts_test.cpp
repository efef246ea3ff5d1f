#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string_view>
#include <string>

#include "i18n/i18n.hpp"
#include "profiles/card_texts.hpp"
#include "support/zone_env.hpp"

namespace {

namespace profile = kestrava::ui::profile;

// Time zones with POSIX rules, which need no zone files.
using ZoneFixture = test_support::ZoneEnv;

TEST(ProfileDateText, LocaleChoosesTheFormAndSeptemberIsSeptOnlyInBritain) {
    const ZoneFixture utc("UTC0");
    constexpr std::int64_t kSept15 = 1'694'736'000'000;  // 2023-09-15 00:00 UTC
    EXPECT_EQ(profile::date_text(kSept15, "en-GB"), "15 Sept 2023");
    EXPECT_EQ(profile::date_text(kSept15, "en-US"), "Sep 15, 2023");
    EXPECT_EQ(profile::date_text(kSept15, std::nullopt), "Sep 15, 2023");
    EXPECT_EQ(profile::date_text(1'700'000'000'000, "en-GB"), "14 Nov 2023");
    EXPECT_EQ(profile::date_text(-1, std::nullopt), "Dec 31, 1969") << "a millisecond before rounds down";
}

// A translated window writes the date in its language's words and order,
// whatever the account's locale; only an English one follows the locale.
TEST(ProfileDateText, ATranslatedWindowWritesItsOwnDate) {
    const ZoneFixture utc("UTC0");
    struct English {
        ~English() { kestrava::i18n::set_language("en-US"); }
    } back_to_english;
    constexpr std::int64_t kFirstDay = 1'420'070'400'000;  // 2015-01-01 00:00 UTC, the first snowflake's day
    const struct {
        std::string_view language;
        std::optional<std::string_view> locale;
        std::string_view shown;
    } cases[] = {
        {"ja", std::nullopt, "2015年1月1日"},
        {"ja", "en-GB", "2015年1月1日"},
        {"ru", "en-US", "1 янв. 2015\u202Fг."},  // ICU keeps the year and its letter together
        {"pt-BR", std::nullopt, "1 de jan de 2015"},
        {"en-GB", "en-GB", "1 Jan 2015"},
        {"en-US", std::nullopt, "Jan 1, 2015"},
    };
    for (const auto& c : cases) {
        kestrava::i18n::set_language(c.language);
        EXPECT_EQ(profile::date_text(kFirstDay, c.locale), c.shown) << c.language;
    }
}

TEST(ProfileDateText, TheEpochIsTheFirstEastOfUtcAndTheThirtyFirstWest) {
    {
        const ZoneFixture east("JST-9");
        EXPECT_EQ(profile::date_text(0, std::nullopt), "Jan 1, 1970");
    }
    {
        const ZoneFixture utc("UTC0");
        EXPECT_EQ(profile::date_text(0, std::nullopt), "Jan 1, 1970");
    }
    {
        const ZoneFixture west("EST5");
        EXPECT_EQ(profile::date_text(0, std::nullopt), "Dec 31, 1969");
    }
}

TEST(ProfileDateText, OutOfTheCalendarGivesNothing) {
    const ZoneFixture utc("UTC0");
    EXPECT_EQ(profile::date_text(std::numeric_limits<std::int64_t>::max(), std::nullopt), "");
    EXPECT_EQ(profile::date_text(std::numeric_limits<std::int64_t>::min(), "en-GB"), "");
}

TEST(ProfileTierName, MonthsNameTheTier) {
    const struct {
        const char* id;
        std::optional<std::string_view> name;
    } cases[] = {
        {"premium", "Zovar"},
        {"premium_tenure_1_month", "Zovar Bronze"},
        {"premium_tenure_3_month", "Zovar Silver"},
        {"premium_tenure_24_month", "Zovar Diamond"},
        {"premium_tenure_72_month", "Zovar Opal"},
        {"premium_tenure_1000_month", "Zovar Opal"},
        {"premium_tenure_+12_month", "Zovar Platinum"},
        {"premium_tenure_12", "Zovar Platinum"},
        {"premium_tenure_-1_month", std::nullopt},
        {"premium_tenure__month", std::nullopt},
        {"premium_tenure_+_month", std::nullopt},
        {"premium_tenure_4294967296_month", std::nullopt},
        {"premium_guild", std::nullopt},
        {"staff", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(profile::zovar_tier_name(c.id), c.name) << c.id;
}

TEST(ProfileActivityTimes, ClockAndForTexts) {
    EXPECT_EQ(profile::clock_text(187'000), "03:07");
    EXPECT_EQ(profile::clock_text(3'599'000), "59:59");
    EXPECT_EQ(profile::clock_text(3'600'000), "1:00:00");
    EXPECT_EQ(profile::clock_text(3'729'000), "1:02:09");
    EXPECT_EQ(profile::activity_for_text(30'000), "for 1m");
    EXPECT_EQ(profile::activity_for_text(125 * 60'000), "for 2h 5m");
}

TEST(ProfileEffectLayer, TheWidthIsRoundedUpToSixtyFourAndCapped) {
    namespace effect = kestrava::ui::profile_effect;
    EXPECT_EQ(effect::layer_uri("https://x/a.png", 10), "https://x/a.png#@effect=64");
    EXPECT_EQ(effect::layer_uri("https://x/a.png", 64), "https://x/a.png#@effect=64");
    EXPECT_EQ(effect::layer_uri("https://x/a.png", 65), "https://x/a.png#@effect=128");
    EXPECT_EQ(effect::layer_uri("https://x/a.png", 700), "https://x/a.png#@effect=640");
}

}  // namespace
