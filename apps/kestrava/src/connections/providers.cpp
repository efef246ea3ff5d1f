#include "connections/providers.hpp"

#include <array>
#include <charconv>
#include <chrono>
#include <optional>
#include <sstream>
#include <utility>

#include <boost/json/value.hpp>
#include <date/date.h>

namespace kestrava::connections {
namespace {

constexpr std::pair<std::string_view, std::string_view> kProviderNames[] = {
    {"amazon-music", "Amazon Music"}, {"battlenet", "Battle.net"},    {"bluesky", "Bluesky"},
    {"bungie", "Bungie.net"},         {"crunchyroll", "Crunchyroll"}, {"domain", "Domain"},
    {"ebay", "eBay"},                 {"epicgames", "Epic Games"},    {"facebook", "Facebook"},
    {"github", "GitHub"},             {"instagram", "Instagram"},     {"leagueoflegends", "League of Legends"},
    {"letterboxd", "Letterboxd"},     {"paypal", "PayPal"},           {"playstation", "PlayStation Network"},
    {"reddit", "Reddit"},             {"riotgames", "Riot Games"},    {"roblox", "Roblox"},
    {"spotify", "Spotify"},           {"steam", "Steam"},             {"tiktok", "TikTok"},
    {"twitch", "Twitch"},             {"twitter", "X"},               {"x", "X"},
    {"xbox", "Xbox"},                 {"youtube", "YouTube"},
};

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct CountKey {
    std::string_view key, one, many;
};
constexpr CountKey kCountKeys[] = {
    {"game_count", "Game", "Games"},
    {"item_count_dota2", "Dota 2 Item", "Dota 2 Items"},
    {"item_count_tf2", "TF2 Item", "TF2 Items"},
    {"statuses_count", "Post", "Posts"},
    {"followers_count", "Follower", "Followers"},
    {"follower_count", "Follower", "Followers"},
    {"following_count", "Following", "Following"},
    {"likes_count", "Like", "Likes"},
    {"total_karma", "Karma", "Karma"},
    {"unique_positive_feedback_count", "Positive Review", "Positive Reviews"},
};

std::optional<std::uint64_t> count_of(const boost::json::value& value) {
    if (value.is_uint64()) return value.get_uint64();
    if (value.is_int64()) return value.get_int64() >= 0 ? std::optional<std::uint64_t>(value.get_int64()) : std::nullopt;
    if (!value.is_string()) return std::nullopt;
    std::string_view text = value.get_string();
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

// The calendar date as written at the start of an RFC 3339 timestamp, or of a
// plain "%Y-%m-%d" date.
std::optional<date::year_month_day> written_date(std::string_view text) {
    // The first ten bytes, unless byte ten lies inside a character.
    const bool cut = text.size() > 10 && (static_cast<unsigned char>(text[10]) & 0xC0) != 0x80;
    const std::string_view head = cut ? text.substr(0, 10) : text;
    std::istringstream in{std::string(head)};
    date::year_month_day day{};
    in >> date::parse("%Y-%m-%d", day);
    if (in.fail() || !day.ok() || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
    return day;
}

}  // namespace

std::string provider_name(std::string_view type) {
    for (const auto& [key, name] : kProviderNames)
        if (key == type) return std::string(name);
    return std::string(type);
}

std::string grouped_thousands(std::uint64_t n) {
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

std::vector<std::string> detail_lines(const boost::json::value* metadata) {
    std::vector<std::string> lines;
    if (!metadata || !metadata->is_object()) return lines;
    const auto& object = metadata->get_object();
    if (const auto* created = object.if_contains("created_at"); created && created->is_string())
        if (const auto day = written_date(created->get_string()))
            lines.push_back("Member since " + std::to_string(unsigned(day->day())) + " " +
                            std::string(kMonths[unsigned(day->month()) - 1]) + " " + std::to_string(int(day->year())));
    std::string counts;
    for (const auto& key : kCountKeys) {
        const auto* value = object.if_contains(key.key);
        if (!value) continue;
        const auto n = count_of(*value);
        if (!n) continue;
        if (!counts.empty()) counts += "   ";
        counts += grouped_thousands(*n) + " " + std::string(*n == 1 ? key.one : key.many);
    }
    if (!counts.empty()) lines.push_back(std::move(counts));
    return lines;
}

}  // namespace kestrava::connections
