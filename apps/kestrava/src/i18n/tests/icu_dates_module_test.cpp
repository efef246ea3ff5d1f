// The dates module: loaded from this build by an absolute path, it writes a
// time's fields and the weekdays as a language does; a missing file is a clear error.
#include "i18n/icu_dates_module.hpp"

#include <gtest/gtest.h>

#include "support/mapped_files.hpp"

namespace kestrava::i18n {
namespace {

// Read while the process starts, before any test could load the module.
const bool icu_i18n_mapped_at_start = test_support::maps_file("libicui18n");

TEST(IcuDatesModule, IcuI18nIsMappedOnlyOnceADateNeedsIt) {
    EXPECT_FALSE(icu_i18n_mapped_at_start);
    const auto paths = icu_dates_module::seam.paths();
    ASSERT_GE(paths.size(), 2u);
    for (const auto& path : paths) {
        EXPECT_TRUE(path.is_absolute()) << path;
        EXPECT_EQ(path.filename(), icu_dates_module::kFileName);
    }
    const auto& api = icu_dates_module::seam.module();
    ASSERT_TRUE(api) << api.error();
    EXPECT_TRUE(test_support::maps_file(icu_dates_module::kFileName));
    EXPECT_TRUE(test_support::maps_file("libicui18n"));

    constexpr std::int64_t kDecember30th2026At1507 = 1798643220;
    std::string out = "untouched";
    ASSERT_TRUE((*api)->format("MMMMdy", kDecember30th2026At1507, "de", out));
    EXPECT_EQ(out, "30. Dezember 2026");
    ASSERT_TRUE((*api)->format("HHmm", kDecember30th2026At1507, "fr", out));
    EXPECT_EQ(out, "15:07");

    const auto german = (*api)->weekday_short_names("de");
    EXPECT_EQ(german.front(), "Mo.");
    EXPECT_EQ(german.back(), "So.");
    // A tag ICU cannot read falls back to its root locale's names, never nothing.
    for (const auto& name : (*api)->weekday_short_names("not a tag")) EXPECT_FALSE(name.empty());
}

TEST(IcuDatesModule, AMissingModuleIsAClearError) {
    const auto missing = icu_dates_module::seam.load({"relative/kestrava-dates.so", "/nonexistent/kestrava-dates.so"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "the dates module kestrava-dates.so is missing (looked for /nonexistent/kestrava-dates.so)");
}

}  // namespace
}  // namespace kestrava::i18n
