/*
 * Checks the argument list built for spd-say and what starting a program reports, on success and
 * on failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/child_process.hpp"
#include "shell/speech.hpp"

namespace kestrava::shell {
namespace {

TEST(Speech, TheTextIsOneArgumentAfterTheEndOfOptions) {
    // Text that looks like options or shell syntax stays one plain argument.
    for (const std::string text : {"hello there", "--help", "-r 100 ; rm -rf ~", "$(reboot) `id` | cat", ""})
        EXPECT_EQ(speech_command(text), (std::vector<std::string>{"spd-say", "--", text})) << text;
}

TEST(Speech, TheRateGoesToTheReaderOnItsScaleAndNormalLeavesItsOwn) {
    // Rates from -6 to 6 map to -100 to 100, so 3 gives 50, and 40 is held at 100. Rate 0 adds no
    // -r at all.
    const std::vector<std::pair<int, std::vector<std::string>>> cases{
        {0, {"spd-say", "--", "hi"}},
        {-6, {"spd-say", "-r", "-100", "--", "hi"}},
        {-3, {"spd-say", "-r", "-50", "--", "hi"}},
        {3, {"spd-say", "-r", "50", "--", "hi"}},
        {6, {"spd-say", "-r", "100", "--", "hi"}},
        {40, {"spd-say", "-r", "100", "--", "hi"}},
    };
    for (const auto& [rate, command] : cases) EXPECT_EQ(speech_command("hi", rate), command) << rate;
}

TEST(Speech, AProgramThatCannotStartIsAnError) {
    const auto missing = speak("hello", 0, "kestrava-no-such-speech-program");
    ASSERT_FALSE(missing);
    EXPECT_FALSE(missing.error().empty());
    EXPECT_TRUE(start_detached({"true"})) << "a program on the PATH starts";
    // An empty command names no program to start, so it is reported as a failure.
    EXPECT_FALSE(start_detached({}));
}

}  // namespace
}  // namespace kestrava::shell
