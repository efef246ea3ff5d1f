#pragma once
// Reading a text aloud with speech-dispatcher's "spd-say": the text is one
// argument after "--", so that nothing in it is read as an option. The rate
// is the preference's -6 (slowest) … 6 (fastest); 0 keeps the reader's own.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace kestrava::shell {

inline constexpr const char* kSpeechProgram = "spd-say";

// The command that reads `text` aloud.
std::vector<std::string> speech_command(std::string_view text, int rate = 0,
                                        const std::string& program = kSpeechProgram);

// Starts reading `text`; the error says why the program could not start.
std::expected<void, std::string> speak(std::string_view text, int rate = 0,
                                       const std::string& program = kSpeechProgram);

}  // namespace kestrava::shell
