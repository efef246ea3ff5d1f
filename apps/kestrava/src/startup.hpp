#pragma once
// The program's start-up, from the process start to the window loop, and the
// last log line when the loop returns.

#include <expected>
#include <functional>
#include <span>
#include <string>

#include "started_program.hpp"

namespace kestrava {

// The steps the caller supplies: the allocator's options (only the program
// itself links the allocator) and the window step, which starts the backend,
// sends the saved login, runs the window loop and returns when the window
// closed, or with the error that ended the loop.
struct StartupSteps {
    std::function<void()> set_allocator_options;
    std::function<std::expected<void, std::string>(const StartedProgram&)> run_window;
};

// Runs the program and returns its exit status.
int run_program(std::span<const char* const> arguments, const StartupSteps& steps);

}  // namespace kestrava
