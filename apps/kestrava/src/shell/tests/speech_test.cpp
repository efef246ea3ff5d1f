#include <gtest/gtest.h>

#include <string>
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

TEST(Speech, AProgramThatCannotStartIsAnError) {
    const auto missing = speak("hello", "kestrava-no-such-speech-program");
    ASSERT_FALSE(missing);
    EXPECT_FALSE(missing.error().empty());
    EXPECT_TRUE(start_detached({"true"})) << "a program on the PATH starts";
    EXPECT_FALSE(start_detached({}));
}

}  // namespace
}  // namespace kestrava::shell
