#pragma once
// Starting the program again: the running executable with the given
// arguments, as a process of its own (the caller then closes its window).

#include <expected>
#include <string>
#include <vector>

namespace kestrava::shell {

// `arguments` as the program got them, its name first. The new process
// outlives this one; it is not waited for.
std::expected<void, std::string> start_program_again(const std::vector<std::string>& arguments);

}  // namespace kestrava::shell
