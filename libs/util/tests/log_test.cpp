#include "util/log.hpp"

#include <sstream>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

namespace {

using util::log::Filter;
using util::log::Level;

TEST(LogFilter, LongestMatchingPrefixWins) {
    const auto filter = Filter::parse("warn, kestrava=debug, kestrava::store=error, discord::http");
    struct Case {
        const char* target;
        Level expected;
    } cases[] = {
        {"kestrava", Level::debug},         {"kestrava::app", Level::debug},
        {"kestrava::store", Level::err},    {"kestrava::store::member", Level::err},
        {"discord::http", Level::trace},    {"discord::gateway", Level::warn},
        {"voice::screen", Level::warn},     {"", Level::warn},
    };
    for (const auto& c : cases) EXPECT_EQ(filter.level_for(c.target), c.expected) << c.target;
}

TEST(LogFilter, ParsingIgnoresItemsItCannotRead) {
    const auto filter = Filter::parse("kestrava=loud,=debug,,TRACE,discord = Info");
    EXPECT_EQ(filter.default_level(), Level::trace);
    EXPECT_EQ(filter.level_for("kestrava::app"), Level::trace);
    EXPECT_EQ(filter.level_for("discord::http"), Level::info);
    EXPECT_EQ(Filter::parse("").default_level(), Level::info);
    EXPECT_EQ(Filter::parse("off").level_for("kestrava"), Level::off);
}

TEST(LogFilter, SetReplacesDirectiveOfSameTarget) {
    auto filter = Filter::parse("curl=trace");
    filter.set("curl", Level::info);
    EXPECT_EQ(filter.level_for("curl"), Level::info);
}

std::string format(const spdlog::details::log_msg& msg, bool colour = false) {
    util::log::LineFormatter formatter(colour);
    spdlog::memory_buf_t out;
    formatter.format(msg, out);
    return {out.data(), out.size()};
}

spdlog::details::log_msg message(std::string_view target, Level level, std::string_view text) {
    spdlog::details::log_msg msg(spdlog::source_loc{}, target, level, text);
    msg.time = spdlog::log_clock::time_point(std::chrono::milliseconds(1767323045678));  // 2026-01-02T03:04:05.678Z
    return msg;
}

TEST(LogFormat, LineLayout) {
    EXPECT_EQ(format(message("kestrava::app", Level::info, "start")),
              "[2026-01-02T03:04:05.678Z INFO  kestrava::app] start\n");
    EXPECT_EQ(format(message("discord::http", Level::err, "a\nb")),
              "[2026-01-02T03:04:05.678Z ERROR discord::http] a\n    b\n");
    EXPECT_EQ(format(message("", Level::debug, "x")), "[2026-01-02T03:04:05.678Z DEBUG] x\n");
    EXPECT_EQ(format(message("t", Level::warn, "x"), true), "[2026-01-02T03:04:05.678Z \x1b[33mWARN \x1b[0m t] x\n");
}

TEST(LogConfigure, AppliesFilterToExistingAndNewLoggers) {
    std::ostringstream out;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    auto before = util::log::logger("test::before");
    util::log::configure({.filter = Filter::parse("warn,test::loud=debug"), .sinks = {sink}});
    auto loud = util::log::logger("test::loud");

    before->info("hidden");
    util::log::debug(*before, "hidden {}", "debug");
    util::log::trace(*loud, "hidden {}", "trace");
    before->warn("shown {}", 1);
    util::log::debug(*loud, "shown {}", 2);

    const auto text = out.str();
    EXPECT_EQ(text.find("hidden"), std::string::npos);
    EXPECT_NE(text.find("WARN  test::before] shown 1\n"), std::string::npos);
    EXPECT_NE(text.find("DEBUG test::loud] shown 2\n"), std::string::npos);
    util::log::configure({});
}

TEST(LogMaxLevel, CapsEveryLoggerOnTopOfTheFilter) {
    std::ostringstream out;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    auto chatty = util::log::logger("test::chatty");
    util::log::configure({.filter = Filter::parse("info,test::chatty=debug,test::later=debug"), .sinks = {sink}});
    auto plain = util::log::logger("test::plain");

    util::log::set_max_level(Level::info);
    auto later = util::log::logger("test::later");
    chatty->debug("capped 1");
    later->debug("capped 2");
    chatty->info("kept 1");

    util::log::set_max_level(Level::debug);
    chatty->debug("lifted 1");
    plain->debug("filtered 1");  // the cap never widens the filter

    util::log::set_max_level(Level::warn);
    util::log::configure({.filter = Filter::parse("trace"), .sinks = {sink}});
    plain->info("capped 3");  // the cap outlives a new filter

    util::log::set_max_level(Level::trace);
    plain->trace("lifted 2");

    const auto text = out.str();
    for (const char* hidden : {"capped 1", "capped 2", "capped 3", "filtered 1"})
        EXPECT_EQ(text.find(hidden), std::string::npos) << hidden;
    for (const char* shown : {"kept 1", "lifted 1", "lifted 2"}) EXPECT_NE(text.find(shown), std::string::npos) << shown;
    util::log::configure({});
}

}  // namespace
