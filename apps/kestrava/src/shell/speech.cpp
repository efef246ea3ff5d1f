#include "shell/speech.hpp"

#include "shell/child_process.hpp"

namespace kestrava::shell {

std::vector<std::string> speech_command(std::string_view text, const std::string& program) {
    return {program, "--", std::string(text)};
}

std::expected<void, std::string> speak(std::string_view text, const std::string& program) {
    return start_detached(speech_command(text, program));
}

}  // namespace kestrava::shell
