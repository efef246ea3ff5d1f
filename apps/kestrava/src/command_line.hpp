#pragma once

#include <span>
#include <string_view>

namespace kestrava {

struct CommandLine {
    bool demo = false;
    bool logout_all = false;
};

// The two flags, each matched exactly against every argument (the program
// path included) in any position; everything else is ignored.
CommandLine parse_command_line(std::span<const char* const> arguments);

}  // namespace kestrava
