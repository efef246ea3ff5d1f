#include "discord/http/ratelimit.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>
#include <optional>
#include <unordered_map>

#include <fmt/format.h>

#include "util/log.hpp"

namespace discord::ratelimit {
namespace {

constexpr double kMaxWaitSeconds = 60.0;
constexpr size_t kPruneAbove = 255;

spdlog::logger& ratelimit_log() {
    static auto logger = util::log::logger("discord::ratelimit");
    return *logger;
}

struct Global {
    std::mutex mutex;
    std::optional<Instant> until;
};

struct Routes {
    std::mutex mutex;
    std::unordered_map<std::string, Route> table;
};

struct History {
    History() {
        Instant now = http::clock()->now();
        short_bucket = {3.0, 3.0, 0.5, now};
        long_bucket = {30.0, 30.0, 0.1, now};
    }
    std::mutex mutex;
    Bucket short_bucket{};
    Bucket long_bucket{};
};

Global& global_block() {
    static Global instance;
    return instance;
}

Routes& routes() {
    static Routes instance;
    return instance;
}

History& history() {
    static History instance;
    return instance;
}

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A header read whole as a decimal number: visible ASCII and tab only, no trimming.
std::optional<double> number_header(const http::Headers& headers, std::string_view name) {
    auto value = http::find_header(headers, name);
    if (!value || value->empty()) return std::nullopt;
    for (char c : *value) {
        if (c != '\t' && (c < 0x20 || c > 0x7E)) return std::nullopt;
    }
    double number = 0;
    auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), number);
    if (error != std::errc() || end != value->data() + value->size()) return std::nullopt;
    return number;
}

Duration clamped_seconds(double seconds) { return http::seconds(std::clamp(seconds, 0.0, kMaxWaitSeconds)); }

double in_seconds(Duration duration) { return std::chrono::duration<double>(duration).count(); }

}  // namespace

std::string route_key(std::string_view method, std::string_view path) {
    path = path.substr(0, path.find('?'));
    std::string key(method);
    bool id_kept = false;
    std::string_view previous;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (segment.empty()) continue;
        key += '/';
        if (all_digits(segment)) {
            if (!id_kept && (previous == "guilds" || previous == "channels" || previous == "webhooks")) {
                key += segment;
                id_kept = true;
            } else {
                key += ":id";
            }
        } else {
            key += segment;
        }
        previous = segment;
    }
    return key;
}

Duration reserve(const std::string& key, Instant now) {
    {
        auto& global = global_block();
        std::lock_guard lock(global.mutex);
        if (global.until && *global.until > now) return *global.until - now;
    }
    auto& state = routes();
    std::lock_guard lock(state.mutex);
    auto found = state.table.find(key);
    if (found == state.table.end()) return Duration::zero();
    Route& route = found->second;
    if (now < route.until) {
        if (route.remaining > 0) {
            --route.remaining;
            return Duration::zero();
        }
        return route.until - now;
    }
    state.table.erase(found);
    return Duration::zero();
}

boost::asio::awaitable<void> wait(std::string key) {
    auto clock = http::clock();
    for (;;) {
        Duration delay = reserve(key, clock->now());
        if (delay <= Duration::zero()) co_return;
        ratelimit_log().info("rate limit: holding {} for {:.1f}s", key, in_seconds(delay));
        co_await clock->sleep(std::min(delay, http::seconds(kMaxWaitSeconds)));
    }
}

void update(const std::string& key, const http::Headers& headers) {
    auto remaining = number_header(headers, "x-ratelimit-remaining");
    auto reset_after = number_header(headers, "x-ratelimit-reset-after");
    if (!remaining || !reset_after || !std::isfinite(*remaining) || !std::isfinite(*reset_after)) return;
    Instant now = http::clock()->now();
    Route route{.until = now + clamped_seconds(*reset_after),
                .remaining = static_cast<uint32_t>(std::clamp(*remaining, 0.0, 4294967295.0))};
    auto& state = routes();
    std::lock_guard lock(state.mutex);
    if (state.table.size() > kPruneAbove) {
        Instant pruned_at = http::clock()->now();
        std::erase_if(state.table, [&](const auto& entry) { return entry.second.until <= pruned_at; });
    }
    state.table.insert_or_assign(key, route);
}

void limited(const std::string& key, bool global, double seconds) {
    if (!std::isfinite(seconds)) seconds = kMaxWaitSeconds;
    Instant end = http::clock()->now() + clamped_seconds(seconds) + http::seconds(0.05);
    if (global) {
        auto& block = global_block();
        std::lock_guard lock(block.mutex);
        if (!block.until || *block.until < end) block.until = end;
    }
    auto& state = routes();
    std::lock_guard lock(state.mutex);
    state.table.insert_or_assign(key, Route{.until = end, .remaining = 0});
}

namespace {

// Takes a token from both history buckets; how long to wait before the page.
Duration take_history_token(Instant now) {
    Duration delay = Duration::zero();
    auto& state = history();
    std::lock_guard lock(state.mutex);
    for (Bucket* bucket : {&state.short_bucket, &state.long_bucket}) {
        double elapsed = bucket->last < now ? in_seconds(now - bucket->last) : 0.0;
        double filled = bucket->tokens + elapsed * bucket->rate;
        bucket->tokens = (std::isnan(bucket->capacity) ? filled : std::min(filled, bucket->capacity)) - 1.0;
        bucket->last = now;
        if (bucket->tokens < 0) delay = std::max(delay, http::seconds(-bucket->tokens / bucket->rate));
    }
    return delay;
}

}  // namespace

boost::asio::awaitable<Duration> pace_history() {
    auto clock = http::clock();
    const Duration delay = take_history_token(clock->now());
    if (delay > Duration::zero()) {
        ratelimit_log().info("history: next older page in {:.1f}s", in_seconds(delay));
        co_await clock->sleep(delay);
    }
    co_return delay;
}

}  // namespace discord::ratelimit
