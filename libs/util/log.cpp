#include "util/log.hpp"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <map>
#include <mutex>

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

namespace util::log {
namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool iequals(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view level_name(Level level) {
    switch (level) {
        case Level::trace: return "TRACE";
        case Level::debug: return "DEBUG";
        case Level::info: return "INFO ";
        case Level::warn: return "WARN ";
        case Level::err:
        case Level::critical: return "ERROR";
        default: return "OFF  ";
    }
}

std::string_view level_colour(Level level) {
    switch (level) {
        case Level::trace: return "\x1b[35m";
        case Level::debug: return "\x1b[34m";
        case Level::info: return "\x1b[32m";
        case Level::warn: return "\x1b[33m";
        default: return "\x1b[31m";
    }
}

void append(spdlog::memory_buf_t& dest, std::string_view text) { dest.append(text.data(), text.data() + text.size()); }

void append_timestamp(spdlog::memory_buf_t& dest, spdlog::log_clock::time_point time) {
    using namespace std::chrono;
    const auto secs = floor<seconds>(time);
    const auto millis = duration_cast<milliseconds>(time - secs).count();
    const std::time_t t = system_clock::to_time_t(secs);
    std::tm tm{};
    gmtime_r(&t, &tm);
    fmt::format_to(std::back_inserter(dest), "{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", tm.tm_year + 1900,
                   tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
}

struct Registry {
    std::mutex mutex;
    Filter filter = [] {
        Filter f;
        f.set_default(Level::info);
        return f;
    }();
    std::shared_ptr<spdlog::sinks::dist_sink_mt> sink = [] {
        auto dist = std::make_shared<spdlog::sinks::dist_sink_mt>();
        auto err = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        err->set_formatter(std::make_unique<LineFormatter>());
        dist->add_sink(err);
        return dist;
    }();
    Level max_level = Level::trace;
    std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;

    // The stricter of the filter's level and the cap; call with the mutex held.
    Level level_for(std::string_view target) const { return std::max(filter.level_for(target), max_level); }
    void apply_levels() {
        for (auto& [target, logger] : loggers) logger->set_level(level_for(target));
    }
};

Registry& registry() {
    static Registry* instance = new Registry;  // never destroyed: threads may log during exit
    return *instance;
}

}  // namespace

std::optional<Level> parse_level(std::string_view text) {
    text = trim(text);
    static constexpr std::pair<std::string_view, Level> names[] = {
        {"off", Level::off},   {"error", Level::err},   {"warn", Level::warn},
        {"info", Level::info}, {"debug", Level::debug}, {"trace", Level::trace},
    };
    for (const auto& [name, level] : names)
        if (iequals(text, name)) return level;
    return std::nullopt;
}

Filter Filter::parse(std::string_view text) {
    Filter filter;
    filter.set_default(Level::info);
    while (!text.empty()) {
        const auto comma = text.find(',');
        const auto item = trim(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (item.empty()) continue;
        const auto eq = item.find('=');
        if (eq == std::string_view::npos) {
            if (auto level = parse_level(item))
                filter.set_default(*level);
            else
                filter.set(item, Level::trace);
            continue;
        }
        const auto target = trim(item.substr(0, eq));
        if (auto level = parse_level(item.substr(eq + 1)); level && !target.empty()) filter.set(target, *level);
    }
    return filter;
}

void Filter::set(std::string_view target, Level level) {
    auto same = std::ranges::find_if(directives_, [&](const Directive& d) { return d.target == target; });
    if (same != directives_.end())
        same->level = level;
    else
        directives_.push_back({std::string(target), level});
}

Level Filter::level_for(std::string_view target) const {
    const Directive* best = nullptr;
    for (const auto& d : directives_)
        if (target.starts_with(d.target) && (!best || d.target.size() > best->target.size())) best = &d;
    return best ? best->level : default_level_;
}

void LineFormatter::format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) {
    append(dest, "[");
    append_timestamp(dest, msg.time);
    append(dest, " ");
    if (colour_) append(dest, level_colour(msg.level));
    append(dest, level_name(msg.level));
    if (colour_) append(dest, "\x1b[0m");
    const std::string_view target(msg.logger_name.data(), msg.logger_name.size());
    if (!target.empty()) {
        append(dest, " ");
        append(dest, target);
    }
    append(dest, "] ");
    std::string_view text(msg.payload.data(), msg.payload.size());
    for (auto nl = text.find('\n'); nl != std::string_view::npos; nl = text.find('\n')) {
        append(dest, text.substr(0, nl));
        append(dest, "\n    ");
        text.remove_prefix(nl + 1);
    }
    append(dest, text);
    append(dest, "\n");
}

std::unique_ptr<spdlog::formatter> LineFormatter::clone() const { return std::make_unique<LineFormatter>(colour_); }

void configure(Config config) {
    auto& reg = registry();
    if (config.sinks.empty()) config.sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
    for (auto& sink : config.sinks) sink->set_formatter(std::make_unique<LineFormatter>(config.colour));
    std::lock_guard lock(reg.mutex);
    reg.filter = std::move(config.filter);
    reg.sink->set_sinks(std::move(config.sinks));
    reg.apply_levels();
}

void set_max_level(Level level) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.max_level = level;
    reg.apply_levels();
}

std::shared_ptr<spdlog::logger> logger(std::string_view target) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    if (auto it = reg.loggers.find(target); it != reg.loggers.end()) return it->second;
    auto created = std::make_shared<spdlog::logger>(std::string(target), reg.sink);
    created->set_level(reg.level_for(target));
    created->flush_on(Level::err);
    reg.loggers.emplace(std::string(target), created);
    return created;
}

}  // namespace util::log
