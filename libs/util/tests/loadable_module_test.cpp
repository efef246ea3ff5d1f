#include "util/loadable_module.hpp"

#include <sstream>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include "util/log.hpp"

namespace {

struct AbsentModuleApi {
    std::uint32_t version = 1;
};

constinit const util::loadable_module::Seam<AbsentModuleApi> absent_module_seam{
    .file_name = "kestrava-absent-test.so", .entry_name = "kestrava_absent_test_api", .version = 1,
    .what = "test module", .build_path = "/nonexistent/kestrava-absent-test.so", .log_target = "test::seam",
    .what_fails = "the test feature"};

TEST(LoadableModuleSeam, AMissingModuleGivesOneResultAndLogsItOnce) {
    const auto paths = absent_module_seam.paths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_TRUE(paths[0].is_absolute());
    EXPECT_EQ(paths[0].filename(), "kestrava-absent-test.so");
    EXPECT_EQ(paths[1], "/nonexistent/kestrava-absent-test.so");
    const std::string error = "the test module kestrava-absent-test.so is missing (looked for " + paths[0].string() +
                              ", /nonexistent/kestrava-absent-test.so)";

    std::ostringstream out;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    util::log::configure({.filter = util::log::Filter::parse("info"), .sinks = {sink}});
    const auto& first = absent_module_seam.module();
    const auto& second = absent_module_seam.module();
    util::log::configure({});

    EXPECT_EQ(&first, &second);
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error(), error);
    const std::string text = out.str();
    EXPECT_NE(text.find("test::seam] the test feature: " + error + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("the test feature", text.find("the test feature") + 1), std::string::npos) << text;
}

}  // namespace
