#include "command_line.hpp"

#include <vector>

#include <gtest/gtest.h>

TEST(CommandLine, FlagsMatchExactlyInAnyPosition) {
    struct Case {
        std::vector<const char*> args;
        bool demo;
        bool logout_all;
    } cases[] = {
        {{"kestrava"}, false, false},
        {{"kestrava", "--demo"}, true, false},
        {{"--demo"}, true, false},  // the program path counts too
        {{"kestrava", "x", "--logout-all"}, false, true},
        {{"kestrava", "--demo", "--logout-all"}, true, true},
        {{"kestrava", "--DEMO", "--logout-all=1", "--demo2", "-demo"}, false, false},
    };
    for (const auto& c : cases) {
        const auto line = kestrava::parse_command_line(c.args);
        EXPECT_EQ(line.demo, c.demo);
        EXPECT_EQ(line.logout_all, c.logout_all);
    }
}
