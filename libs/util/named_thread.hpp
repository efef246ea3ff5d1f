#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace util {

// Names the calling thread, for the system (truncated to 15 bytes) and for
// current_thread_name (whole).
void set_current_thread_name(std::string_view name);

// The name given with set_current_thread_name, if any.
std::optional<std::string> current_thread_name();

// True on the process's initial thread.
bool is_main_thread();

// Starts a thread that carries `name` from its first instruction.
std::expected<std::thread, std::error_code> start_named_thread(std::string name, std::function<void()> body);

}  // namespace util
