#include "connections/providers.hpp"

#include <array>
#include <charconv>
#include <chrono>
#include <optional>
#include <utility>

#include <boost/json/value.hpp>
#include <date/date.h>

#include "connections/provider_art.hpp"
#include "util/calendar_date.hpp"
#include "util/utf8.hpp"
#include "i18n/dates.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::connections {
namespace {

// Brand names, the same in every language.
constexpr std::pair<std::string_view, std::string_view> kProviderNames[] = {
    {"amazon-music", "Amazon Music"}, {"battlenet", "Battle.net"},    {"bluesky", "Bluesky"},
    {"bungie", "Bungie.net"},         {"crunchyroll", "Crunchyroll"}, {"ebay", "eBay"},
    {"epicgames", "Epic Games"},      {"facebook", "Facebook"},       {"github", "GitHub"},
    {"instagram", "Instagram"},       {"leagueoflegends", "League of Legends"},
    {"letterboxd", "Letterboxd"},     {"paypal", "PayPal"},           {"playstation", "PlayStation Network"},
    {"reddit", "Reddit"},             {"riotgames", "Riot Games"},    {"roblox", "Roblox"},
    {"spotify", "Spotify"},           {"steam", "Steam"},             {"tiktok", "TikTok"},
    {"twitch", "Twitch"},             {"twitter", "X"},               {"x", "X"},
    {"xbox", "Xbox"},                 {"youtube", "YouTube"},
};

// A metadata count and the catalogue key that shows it, its plural chosen by {n}.
struct CountKey {
    std::string_view field;
    const char* text;
};
constexpr CountKey kCountKeys[] = {
    {"game_count", i18n::marked("{n} Games")},
    {"item_count_dota2", i18n::marked("{n} Dota 2 Items")},
    {"item_count_tf2", i18n::marked("{n} TF2 Items")},
    {"statuses_count", i18n::marked("{n} Posts")},
    {"followers_count", i18n::marked("{n} Followers")},
    {"follower_count", i18n::marked("{n} Followers")},
    {"following_count", i18n::marked("{n} Following")},
    {"likes_count", i18n::marked("{n} Likes")},
    {"total_karma", i18n::marked("{n} Karma")},
    {"unique_positive_feedback_count", i18n::marked("{n} Positive Reviews")},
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
    const bool cut = text.size() > 10 && util::utf8_is_boundary(text, 10);
    return util::read_calendar_date(cut ? text.substr(0, 10) : text, '-');
}

}  // namespace

std::optional<PictureSource> provider_icon(std::string_view type) {
    for (const auto& glyph : art::GLYPHS)
        if (glyph.type == type)
            return PictureSource{"bytes://conn-" + std::string(type) + ".svg",
                                 ui::icons::tint_svg(type, glyph.svg, glyph.colour)};
    return std::nullopt;
}

std::optional<PictureSource> provider_logo(std::string_view type) {
    for (const auto& logo : art::LOGOS) {
        if (logo.type != type) continue;
        // The logos are static text; their bytes are made once per run.
        static const auto bytes = [] {
            std::array<ui::icons::SvgBytes, art::LOGOS.size()> made;
            for (std::size_t i = 0; i < made.size(); ++i)
                made[i] = std::make_shared<const std::vector<std::uint8_t>>(art::LOGOS[i].svg.begin(),
                                                                            art::LOGOS[i].svg.end());
            return made;
        }();
        return PictureSource{"bytes://conn-add-" + std::string(type) + ".svg",
                             bytes[static_cast<std::size_t>(&logo - art::LOGOS.data())]};
    }
    return std::nullopt;
}

std::string provider_name(std::string_view type) {
    // "Domain" is a word, not a brand: it reads in the interface language.
    if (type == "domain") return std::string(i18n::tr("Domain"));
    for (const auto& [key, name] : kProviderNames)
        if (key == type) return std::string(name);
    return std::string(type);
}

std::vector<std::string> detail_lines(const boost::json::value* metadata) {
    std::vector<std::string> lines;
    if (!metadata || !metadata->is_object()) return lines;
    const auto& object = metadata->get_object();
    if (const auto* created = object.if_contains("created_at"); created && created->is_string())
        if (const auto day = written_date(created->get_string()))
            lines.push_back(i18n::tr_args("Member since {date}", {{"date", i18n::format_day("%-d %b %Y", date::sys_days(*day))}}));
    std::string counts;
    for (const auto& key : kCountKeys) {
        const auto* value = object.if_contains(key.field);
        if (!value) continue;
        const auto n = count_of(*value);
        if (!n) continue;
        if (!counts.empty()) counts += "   ";
        counts += i18n::tr_count(key.text, "n", *n);
    }
    if (!counts.empty()) lines.push_back(std::move(counts));
    return lines;
}

}  // namespace kestrava::connections
