#pragma once

#include <optional>
#include <string>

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

// Installs the process-wide logger from the environment, writing to standard error.
void install_logger();

}  // namespace kestrava::diagnostics
