#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "diagnostics/log_file.hpp"
#include "util/log.hpp"

namespace kestrava::diagnostics {

// Environment variables that override the filter and the colour style.
inline constexpr const char* kFilterVariable = "SPDLOG_LEVEL";
inline constexpr const char* kStyleVariable = "SPDLOG_STYLE";

// The filter the program runs with: the filter variable's directives when it
// is set, else info with debug for our own modules and warn for the graphics
// libraries; then the fixed caps of network, TLS and message-bus libraries.
util::log::Filter program_filter(const std::optional<std::string>& filter_variable);

// Colour of the level names: "always", "never", else when standard error is a terminal.
bool use_colour(const std::optional<std::string>& style_variable);

// Installs the process-wide logger from the environment, writing every line
// to standard error and to `file` when there is one.
void install_logger(std::optional<LogFile> file = std::nullopt);
// The log file the installed logger writes; none without one.
std::optional<std::filesystem::path> current_log_path();

// The folder a test instance names in its test-window line: the data
// directory's last component, or "no folder".
std::string test_window_folder(const std::optional<std::filesystem::path>& data_dir);

// The first lines of a run: the start line and, for a test instance, the
// test-window line.
void log_start_lines(bool test_instance, const std::optional<std::filesystem::path>& data_dir);

}  // namespace kestrava::diagnostics
