#pragma once
// Process-wide logging by target: one spdlog logger per module path
// ("discord::http", "kestrava::store" …), all writing through one shared sink.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <spdlog/formatter.h>
#include <spdlog/logger.h>

namespace util::log {

using Level = spdlog::level::level_enum;

// Targets under which the output of third-party libraries is logged.
inline constexpr std::string_view kCurlTarget = "curl";
inline constexpr std::string_view kWebSocketTarget = "boost::beast";
inline constexpr std::string_view kTlsTarget = "openssl";
inline constexpr std::string_view kMessageBusTarget = "dbus";
inline constexpr std::string_view kKeyringTarget = "libsecret";
inline constexpr std::string_view kWindowTarget = "sdl";
inline constexpr std::string_view kOpenGlTarget = "gl";

// Parses "off", "error", "warn", "info", "debug", "trace" (any letter case).
std::optional<Level> parse_level(std::string_view text);

// A list of (target prefix, maximum level) directives plus a default level.
// A line is written when the longest matching prefix (or the default) allows it.
class Filter {
public:
    // Comma-separated items: "level" sets the default, "target=level" adds a
    // directive, a bare "target" allows everything under it. Items that do not
    // parse are ignored.
    static Filter parse(std::string_view text);

    void set_default(Level level) { default_level_ = level; }
    // Adds a directive, replacing one of the same target.
    void set(std::string_view target, Level level);
    Level level_for(std::string_view target) const;
    Level default_level() const { return default_level_; }

private:
    struct Directive {
        std::string target;
        Level level;
    };
    Level default_level_ = Level::info;
    std::vector<Directive> directives_;
};

// "[2026-01-02T03:04:05.678Z INFO  kestrava::app] message\n"; further lines of
// the message are indented by four spaces, the level optionally in colour.
class LineFormatter final : public spdlog::formatter {
public:
    explicit LineFormatter(bool colour = false) : colour_(colour) {}
    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override;
    std::unique_ptr<spdlog::formatter> clone() const override;

private:
    bool colour_;
};

struct Config {
    Filter filter;
    // Where lines go; standard error when empty.
    std::vector<spdlog::sink_ptr> sinks;
    bool colour = false;
};

// Replaces the filter and the sinks of every logger, present and future.
void configure(Config config);

// Caps every logger, present and future, at `level` on top of the filter: a
// target logs at the stricter of the two. Trace lifts the cap; it outlives configure.
void set_max_level(Level level);

// The logger of a target. Cheap after the first call per target; keep it in a
// function-local static where it is used often.
std::shared_ptr<spdlog::logger> logger(std::string_view target);

// Debug and trace lines, their level tested inline before the call: a line the
// filter drops then costs a load and a compare (spdlog's own call costs about
// ten times that).
template <class... Args>
void debug(spdlog::logger& to, spdlog::format_string_t<Args...> format, Args&&... args) {
    if (to.should_log(Level::debug)) to.log(Level::debug, format, std::forward<Args>(args)...);
}
template <class... Args>
void trace(spdlog::logger& to, spdlog::format_string_t<Args...> format, Args&&... args) {
    if (to.should_log(Level::trace)) to.log(Level::trace, format, std::forward<Args>(args)...);
}

}  // namespace util::log
