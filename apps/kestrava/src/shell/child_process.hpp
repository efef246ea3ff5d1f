#pragma once
// Other programs the window starts and does not wait for: the browser opener
// and the speech command. Each is started directly with its argument list,
// never through a shell.

#include <expected>
#include <string>
#include <vector>

namespace kestrava::shell {

// Starts argv[0] (looked up in PATH) with the other entries as its
// arguments; the child is reaped on a thread of its own. The error is the
// system's reason when the program cannot start.
std::expected<void, std::string> start_detached(const std::vector<std::string>& argv);

}  // namespace kestrava::shell
