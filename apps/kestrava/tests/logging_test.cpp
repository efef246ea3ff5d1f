#include "diagnostics/logging.hpp"

#include <gtest/gtest.h>

namespace {

using kestrava::diagnostics::program_filter;
using util::log::Level;

TEST(ProgramFilter, DefaultsGiveOurModulesDebug) {
    const auto filter = program_filter(std::nullopt);
    EXPECT_EQ(filter.level_for("kestrava::app"), Level::debug);
    EXPECT_EQ(filter.level_for("discord::http"), Level::debug);
    EXPECT_EQ(filter.level_for("voice::screen"), Level::debug);
    EXPECT_EQ(filter.level_for("solvane"), Level::debug);
    EXPECT_EQ(filter.level_for("somelib"), Level::info);
    EXPECT_EQ(filter.level_for(util::log::kOpenGlTarget), Level::warn);
    EXPECT_EQ(filter.level_for(util::log::kKeyringTarget), Level::warn);
}

TEST(ProgramFilter, VariableReplacesDefaultsButNotTheFixedCaps) {
    const auto quiet = program_filter("warn");
    EXPECT_EQ(quiet.level_for("kestrava::app"), Level::warn);
    EXPECT_EQ(quiet.level_for(util::log::kCurlTarget), Level::info);

    const auto loud = program_filter("trace");
    EXPECT_EQ(loud.level_for("kestrava::app"), Level::trace);
    EXPECT_EQ(loud.level_for(util::log::kCurlTarget), Level::info);
    EXPECT_EQ(loud.level_for(util::log::kTlsTarget), Level::info);
    EXPECT_EQ(loud.level_for(util::log::kMessageBusTarget), Level::warn);
}

TEST(LogStyle, ExplicitStyles) {
    EXPECT_TRUE(kestrava::diagnostics::use_colour("always"));
    EXPECT_FALSE(kestrava::diagnostics::use_colour("never"));
}

}  // namespace
