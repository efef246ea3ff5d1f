#pragma once
// The way to the system browser: "xdg-open" started directly with the link as
// its one argument, never through a shell.

#include <string>

namespace kestrava::shell {

inline constexpr const char* kBrowserOpener = "xdg-open";

// Starts `program` (looked up in PATH) with the web address `url` as its only
// argument; the child is reaped on a thread of its own. False, with a warning
// logged, for anything but a web address or when the program cannot start.
bool open_in_browser(const std::string& url, const std::string& program = kBrowserOpener);

}  // namespace kestrava::shell
