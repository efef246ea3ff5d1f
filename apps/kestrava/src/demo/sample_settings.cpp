/*
 * Supplies the demo's shared helpers: the clock, timestamp and snowflake arithmetic, the account's
 * synced settings, and small JSON parts for messages and reactions. Time enters through now_ms as
 * Unix milliseconds; snowflake_at turns such a value into an id and format_timestamp into text.
 * Reaction events and author members look up servers and roles in the READY and member list code,
 * which in turn calls back here for ids and the custom status text. Nothing is kept between calls.
 */
#include "demo/sample_settings.hpp"

#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include <boost/json/value.hpp>

#include "demo/sample_members.hpp"
#include "demo/sample_ready.hpp"
#include "discord/model/origins.hpp"
#include "util/wall_clock.hpp"

namespace kestrava::demo {
namespace {

namespace settings = discord::settings_proto;

constexpr std::string_view CRAB = "\U0001F980";
constexpr std::string_view THUMBS_UP = "\U0001F44D";
constexpr std::string_view FIRE = "\U0001F525";
constexpr std::string_view PARTY = "\U0001F389";
constexpr std::string_view MARKDOWN_PREFIX = "Markdown works";
constexpr std::string_view FOLDER_NAME = "Tide Pools";
constexpr std::uint32_t FOLDER_COLOR = 0xE8590C;

// The favourites category of its own, holding "themes".
constexpr std::uint64_t FAVORITES_CATEGORY_ID = 900;

// Entries refer to sample channels by id: conversation 32, general (12) under a nickname, and
// themes (23), whose parent is the category entry 900 listed before it. Positions run 0 to 3
// through the whole list, the category and its child included.
std::vector<settings::Favorite> sample_favorites() {
    return {
        {.channel_id = 32, .nickname = {}, .is_category = false, .position = 0, .parent_id = {}},
        {.channel_id = 12,
         .nickname = "\U0001F4AC\u30FBtalking",
         .is_category = false,
         .position = 1,
         .parent_id = {}},
        {.channel_id = FAVORITES_CATEGORY_ID,
         .nickname = "Channels",
         .is_category = true,
         .position = 2,
         .parent_id = {}},
        {.channel_id = 23, .nickname = {}, .is_category = false, .position = 3, .parent_id = FAVORITES_CATEGORY_ID},
    };
}

// The proleptic Gregorian date of `days` since 1970-01-01, when std::chrono can hold it.
std::optional<std::chrono::year_month_day> date_of(std::int64_t days) {
    using namespace std::chrono;
    // The bounds are compared as 64-bit day counts before the conversion, since a year outside
    // std::chrono's range would not give a usable date. Below, std::chrono::days is spelled in
    // full because the parameter hides the type's name.
    const auto first = sys_days{year::min() / January / 1}.time_since_epoch().count();
    const auto last = sys_days{year::max() / December / 31}.time_since_epoch().count();
    if (days < first || days > last) return std::nullopt;
    return year_month_day{sys_days{std::chrono::days{days}}};
}

// Floor division and its non-negative remainder.
std::pair<std::int64_t, std::int64_t> split(std::int64_t value, std::int64_t unit) {
    // C++ division rounds toward zero, so times before 1970 need the correction: -1 by 1000 gives
    // 0 rest -1, which becomes -1 rest 999. `unit` must be positive.
    std::int64_t quotient = value / unit;
    std::int64_t rest = value % unit;
    if (rest < 0) {
        rest += unit;
        --quotient;
    }
    return {quotient, rest};
}

}  // namespace

std::uint64_t now_ms() {
    return util::wall_clock::now_unix_ms();
}

std::string format_timestamp(std::int64_t unix_ms) {
    // 1420070400123 splits into 1420070400 seconds and 123 ms, then into day 16436 and second 0,
    // giving "2015-01-01T00:00:00.123+00:00".
    auto [seconds, millis] = split(unix_ms, 1000);
    auto [days, second_of_day] = split(seconds, 86'400);
    auto date = date_of(days);
    // A day no date can hold falls back to the Unix epoch. The time of day is cleared too, so the
    // text is exactly "1970-01-01T00:00:00+00:00" and not a mix of both times.
    if (!date) {
        date = date_of(0);
        second_of_day = 0;
        millis = 0;
    }
    // The longest text, a negative five-digit year with milliseconds, takes 25 characters, so
    // neither snprintf is cut short and `length` is the number of characters really written.
    char text[48];
    int length = std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date->year()),
                               static_cast<unsigned>(date->month()), static_cast<unsigned>(date->day()),
                               static_cast<int>(second_of_day / 3600), static_cast<int>(second_of_day / 60 % 60),
                               static_cast<int>(second_of_day % 60));
    if (millis != 0) length += std::snprintf(text + length, sizeof text - length, ".%03d", static_cast<int>(millis));
    return std::string(text, static_cast<std::size_t>(length)) + "+00:00";
}

std::uint64_t snowflake_at(std::uint64_t unix_ms, std::uint64_t counter) {
    // The time fills the bits from 22 up, and the counter is added unmasked, so it must stay below
    // 4194304 or it would change the time. One millisecond after the epoch with counter 5 gives
    // 4194309.
    const std::uint64_t since_epoch = unix_ms > SERVICE_EPOCH_MS ? unix_ms - SERVICE_EPOCH_MS : 0;
    return counter + (since_epoch << 22);
}

settings::UserSettings my_activities() {
    const settings::Folder folder{
        .id = 1, .guild_ids = {SAMPLE_SERVER_ID, SECOND_SERVER_ID}, .name = std::string(FOLDER_NAME),
        .color = FOLDER_COLOR};
    // Text and emoji match custom_status_activity(), so the synced settings and the presence show
    // the same status; the empty expiry leaves it without an end.
    settings::CustomStatus status{.text = std::string(CUSTOM_STATUS_TEXT), .emoji_id = {},
                                  .emoji_name = std::string(CRAB), .expires_at_ms = {}, .details = {}};
    auto result = settings::UserSettings::from_folders({folder}, "online", std::move(status));
    result.favorites = sample_favorites();
    return result;
}

boost::json::object sample_reaction(std::string_view emoji, std::uint32_t count, bool me) {
    return boost::json::object{
        {"count", count},
        {"me", me},
        {"emoji", boost::json::object{{"id", nullptr}, {"name", emoji}}},
    };
}

boost::json::array sample_reactions(std::string_view text) {
    // The first matching prefix wins, and matching is case-sensitive. Only the thumbs-up is marked
    // as the demo account's own; its count of 2 includes that reaction.
    if (text.starts_with(WELCOME_PREFIX))
        return boost::json::array{sample_reaction(CRAB, 5, false), sample_reaction(THUMBS_UP, 2, true)};
    if (text.starts_with(MARKDOWN_PREFIX)) return boost::json::array{sample_reaction(FIRE, 3, false)};
    if (text.starts_with(PARTY_PREFIX))
        return boost::json::array{sample_reaction(CRAB, 2, false), sample_reaction(PARTY, 1, false)};
    return {};
}

std::pair<std::string, boost::json::object> reaction_event(std::string_view event_name, std::uint64_t channel_id,
                                                           std::uint64_t message_id, std::uint64_t user_id,
                                                           std::string_view emoji) {
    // Conversations belong to no server, so channel 31 yields a null guild_id, while channel 12
    // yields "10".
    const auto guild_id = guild_of_channel(channel_id);
    boost::json::object data{
        {"user_id", std::to_string(user_id)},
        {"channel_id", std::to_string(channel_id)},
        {"message_id", std::to_string(message_id)},
        {"guild_id", guild_id ? boost::json::value(std::to_string(*guild_id)) : boost::json::value(nullptr)},
        {"emoji", boost::json::object{{"id", nullptr}, {"name", emoji}}},
    };
    return {std::string(event_name), std::move(data)};
}

boost::json::object author_member(std::uint64_t author_id, std::uint64_t guild_id) {
    return boost::json::object{{"roles", member_roles(author_id, guild_id)}};
}

boost::json::object avatar_image(std::uint32_t n) {
    std::string url(discord::model::origins::cdn);
    url += "/embed/avatars/" + std::to_string(n) + ".png";
    return boost::json::object{{"url", url}, {"proxy_url", url}, {"width", 256u}, {"height", 256u}};
}

// Pads but never cuts: 7 gives "07", 10 stays "10", and 100 would come out with three digits.
std::string two_digits(std::uint32_t n) {
    std::string text(n < 10 ? 1 : 0, '0');
    text += std::to_string(n);
    return text;
}

}  // namespace kestrava::demo
