#include "diagnostics/logging.hpp"

#include <cstdlib>

#include <unistd.h>

namespace kestrava::diagnostics {
namespace {

std::optional<std::string> environment(const char* name) {
    if (const char* value = std::getenv(name)) return std::string(value);
    return std::nullopt;
}

}  // namespace

util::log::Filter program_filter(const std::optional<std::string>& filter_variable) {
    using util::log::Level;
    util::log::Filter filter;
    if (filter_variable) {
        filter = util::log::Filter::parse(*filter_variable);
    } else {
        filter.set_default(Level::info);
        for (auto own : {"kestrava", "discord", "voice", "solvane"}) filter.set(own, Level::debug);
        filter.set(util::log::kWindowTarget, Level::warn);
        filter.set(util::log::kOpenGlTarget, Level::warn);
    }
    // Chatty plumbing stays quiet whatever the variable asks for.
    for (auto network : {util::log::kCurlTarget, util::log::kWebSocketTarget, util::log::kTlsTarget})
        filter.set(network, Level::info);
    for (auto bus : {util::log::kMessageBusTarget, util::log::kKeyringTarget}) filter.set(bus, Level::warn);
    return filter;
}

bool use_colour(const std::optional<std::string>& style_variable) {
    if (style_variable == "always") return true;
    if (style_variable == "never") return false;
    return ::isatty(STDERR_FILENO) == 1;
}

void install_logger() {
    util::log::configure({
        .filter = program_filter(environment(kFilterVariable)),
        .sinks = {},
        .colour = use_colour(environment(kStyleVariable)),
    });
}

}  // namespace kestrava::diagnostics
