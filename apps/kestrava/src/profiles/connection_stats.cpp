#include "profiles/connection_stats.hpp"

#include <algorithm>
#include <chrono>
#include <limits>
#include <sstream>

#include <date/date.h>
#include <fmt/format.h>
#include <boost/json/value.hpp>

#include "connections/providers.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "i18n/digit_groups.hpp"

namespace kestrava::ui::profile {

namespace {

const boost::json::value* entry(const boost::json::value* metadata, std::string_view key) {
    if (!metadata || !metadata->is_object()) return nullptr;
    return metadata->as_object().if_contains(key);
}

std::int64_t text_number(std::string_view text) {
    if (text.empty() || text == "+" || text == "-") return -1;
    const bool negative = text.front() == '-';
    if (text.front() == '+' || negative) text.remove_prefix(1);
    std::int64_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        if (n > (std::numeric_limits<std::int64_t>::max() - (c - '0')) / 10) return -1;
        n = n * 10 + (c - '0');
    }
    return negative ? -n : n;
}

// A badge's flag: the text "1" exactly.
bool flag(const boost::json::value* metadata, std::string_view key) {
    const auto* value = entry(metadata, key);
    return value && value->is_string() && value->as_string() == "1";
}

// A counted text: its plural form by n, n shown as count_text shows it.
std::string counted(std::string_view key, std::int64_t n) {
    if (n < 1'000'000) return i18n::tr_count(key, "n", static_cast<std::uint64_t>(n));
    // "1.2M" is no whole count: the language's form for other numbers.
    return i18n::tr_args(key, {{"n", count_text(n)}});
}

void push_count(std::vector<ConnectionStat>& stats, std::int64_t n, std::string_view key) {
    if (n < 0) return;
    stats.emplace_back(CountStat{counted(key, n)});
}

}  // namespace

std::int64_t metadata_number(const boost::json::value* metadata, std::string_view key) {
    const auto* value = entry(metadata, key);
    if (!value) return -1;
    if (value->is_int64()) return value->as_int64();
    if (value->is_uint64()) {
        const auto n = value->as_uint64();
        return n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ? -1 : static_cast<std::int64_t>(n);
    }
    if (value->is_string()) return text_number(value->as_string());
    return -1;
}

std::string count_text(std::int64_t n) {
    if (n >= 1'000'000) return fmt::format("{:.1f}M", static_cast<double>(n) / 1'000'000.0);
    return i18n::digit_groups(static_cast<std::uint64_t>(std::max<std::int64_t>(n, 0)));
}

std::vector<ConnectionStat> connection_stats(std::string_view type, const boost::json::value* metadata) {
    std::vector<ConnectionStat> stats;
    if (!metadata) return stats;
    const auto number = [&](std::string_view key) { return metadata_number(metadata, key); };
    if (type == "ebay") {
        if (const auto n = number("positive_feedback_percentage"); n > 0)
            stats.emplace_back(CountStat{count_text(n) + "% " + std::string(i18n::tr("Positive Ratings"))});
        if (flag(metadata, "top_rated_seller")) stats.emplace_back(BadgeStat{i18n::marked("Top Rated Seller"), false});
    } else if (type == "steam") {
        push_count(stats, number("game_count"), i18n::marked("{n} Games"));
        for (const auto& [key, icon] : {std::pair{"item_count_dota2", "dota2"}, std::pair{"item_count_tf2", "tf2"}})
            if (const auto n = number(key); n >= 0)
                stats.emplace_back(IconCountStat{icon, i18n::sentence_pieces(i18n::marked("{n} items"), {{"n", count_text(n), true}})});
    } else if (type == "reddit") {
        push_count(stats, number("total_karma"), i18n::marked("{n} Karma"));
        if (flag(metadata, "gold")) stats.emplace_back(BadgeStat{i18n::marked("Gold"), false});
        if (flag(metadata, "mod")) stats.emplace_back(BadgeStat{i18n::marked("Mod"), false});
    } else if (type == "paypal") {
        if (flag(metadata, "verified")) stats.emplace_back(BadgeStat{i18n::marked("Verified Bank Account"), true});
    } else if (type == "tiktok") {
        push_count(stats, number("follower_count"), i18n::marked("{n} Followers"));
        push_count(stats, number("following_count"), i18n::marked("{n} Following"));
        push_count(stats, number("likes_count"), i18n::marked("{n} Likes"));
        if (flag(metadata, "verified")) stats.emplace_back(BadgeStat{i18n::marked("Verified"), false});
    } else if (type == "bluesky" || type == "twitter" || type == "mastodon") {
        push_count(stats, number("statuses_count"), i18n::marked("{n} Posts"));
        push_count(stats, number("followers_count"), i18n::marked("{n} Followers"));
    } else if (type == "letterboxd") {
        push_count(stats, number("watches"), i18n::marked("{n} Films Watched"));
        push_count(stats, number("films_in_diary_this_year"), i18n::marked("{n} Films Logged This Year"));
    }
    return stats;
}

std::optional<std::int64_t> connection_created_ms(const boost::json::value* metadata) {
    const auto* value = entry(metadata, "created_at");
    if (!value || !value->is_string()) return std::nullopt;
    const std::string_view text = value->as_string();
    std::optional<std::chrono::sys_seconds> at = i18n::parse_rfc3339(text);
    if (!at) {
        // Without an offset: the first 19 characters, read as UTC.
        std::istringstream in{std::string(text.substr(0, 19))};
        date::sys_seconds read;
        in >> date::parse("%Y-%m-%dT%H:%M:%S", read);
        if (in.fail()) return std::nullopt;
        at = read;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at->time_since_epoch()).count();
    return ms < 0 ? 0 : ms;
}

}  // namespace kestrava::ui::profile
