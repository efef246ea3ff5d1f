#include "command_line.hpp"

namespace kestrava {

CommandLine parse_command_line(std::span<const char* const> arguments) {
    CommandLine line;
    for (const char* argument : arguments) {
        if (!argument) continue;
        const std::string_view text(argument);
        line.demo |= text == "--demo";
        line.logout_all |= text == "--logout-all";
    }
    return line;
}

}  // namespace kestrava
