#pragma once

#include <string>

namespace kestrava::diagnostics {

// Logs a crash of any thread (an exception that escapes it, or a fatal signal)
// at error level as "PANIC on thread '<name>': <description>" followed by a
// backtrace, then hands over to the handler that was installed before.
void install_panic_hook();

// The thread name the hook reports: the given name, else "main" on the main
// thread, else "unnamed".
std::string panicking_thread_name();

}  // namespace kestrava::diagnostics
