#pragma once
// Broken preconditions of the text stack's callers stop the program with a message.

#include <string_view>

namespace ondrel::text {

[[noreturn]] void fatal(std::string_view message);

}  // namespace ondrel::text
