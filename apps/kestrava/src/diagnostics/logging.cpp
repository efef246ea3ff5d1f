/*
 * Turns two environment variables into the logger's filter and colour choice and installs them
 * with a TeeWriter as the only sink. The path of the log file is kept apart from the sink behind a
 * mutex, so that code on any thread can ask for it after the file itself has moved into the
 * writer. The start lines go through the installed logger, so install_logger has to run first for
 * them to reach the file.
 */
#include "diagnostics/logging.hpp"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

#include <unistd.h>

#include "diagnostics/tee_writer.hpp"
#include "util/utf8.hpp"

namespace kestrava::diagnostics {
namespace {

std::optional<std::string> environment(const char* name) {
    // A variable that is set but empty still gives a value, so program_filter then parses it and
    // does not use the built-in levels.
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

namespace {
std::mutex log_path_mutex;
std::optional<std::filesystem::path> log_path;
}  // namespace

std::optional<std::filesystem::path> current_log_path() {
    std::lock_guard lock(log_path_mutex);
    return log_path;
}

void install_logger(std::optional<LogFile> file) {
    {
        std::lock_guard lock(log_path_mutex);
        // The path is copied out here because the file is moved into the TeeWriter below.
        log_path = file ? std::optional(file->path()) : std::nullopt;
    }
    util::log::configure({
        .filter = program_filter(environment(kFilterVariable)),
        .sinks = {std::make_shared<TeeWriter>(std::move(file))},
        .colour = use_colour(environment(kStyleVariable)),
    });
}

std::string test_window_folder(const std::optional<std::filesystem::path>& data_dir) {
    if (!data_dir) return "no folder";
    // For "/srv/kestrava/" filename() is empty and parent_path() drops the slash, which leaves
    // "kestrava". The root directory is its own parent, so the loop also tests has_relative_path()
    // to end there.
    auto dir = *data_dir;
    while (dir.has_relative_path() && dir.filename().empty()) dir = dir.parent_path();  // trailing separators
    const auto name = dir.filename().string();
    if (name.empty() || name == "." || name == "..") return "no folder";
    return util::utf8_lossy(name, util::Utf8Replacement::per_byte);
}

void log_start_lines(bool test_instance, const std::optional<std::filesystem::path>& data_dir) {
    const auto logger = util::log::logger("kestrava::diagnostics");
    logger->info("Kestrava {} starting (pid {})", KESTRAVA_VERSION, ::getpid());
    if (test_instance)
        logger->info("test window: settings kept apart from the Kestrava in use, in {}", test_window_folder(data_dir));
}

}  // namespace kestrava::diagnostics
