/*
 * Builds the reader's argument list and starts it detached, without a wait for the speech to end.
 */
#include "shell/speech.hpp"

#include <algorithm>

#include "shell/child_process.hpp"

namespace kestrava::shell {

std::vector<std::string> speech_command(std::string_view text, int rate, const std::string& program) {
    std::vector<std::string> command{program};
    // spd-say's rate runs from -100 to 100.
    if (rate != 0) command.insert(command.end(), {"-r", std::to_string(std::clamp(rate, -6, 6) * 100 / 6)});
    command.insert(command.end(), {"--", std::string(text)});
    return command;
}

std::expected<void, std::string> speak(std::string_view text, int rate, const std::string& program) {
    return start_detached(speech_command(text, rate, program));
}

}  // namespace kestrava::shell
