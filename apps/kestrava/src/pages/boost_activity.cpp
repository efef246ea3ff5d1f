#include "pages/boost_activity.hpp"

#include <algorithm>
#include <cctype>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "i18n/i18n.hpp"
#include "store/store.hpp"
#include "ui/json_get.hpp"

namespace kestrava::pages::boosts {

namespace {

using Millis = std::chrono::sys_time<std::chrono::milliseconds>;
constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::int64_t kSnowflakeEpochMs = 1'420'070'400'000;
// The calendar range the date texts cover (years 1 to 9999).
constexpr std::int64_t kFirstMs = -62'135'596'800'000, kLastMs = 253'402'300'799'999;

std::optional<std::uint64_t> snowflake_at(const boost::json::object& object, std::string_view key) {
    const auto* found = object.if_contains(key);
    return found ? ui::json::u64_of(*found) : std::nullopt;
}

std::optional<std::int64_t> ends_at(const boost::json::object& object) {
    const auto* found = object.if_contains("ends_at");
    const auto* text = found ? found->if_string() : nullptr;
    return text ? rfc3339_millis(*text) : std::nullopt;
}

std::optional<discord::model::User> user_value(const boost::json::object& element) {
    const auto* found = element.if_contains("user");
    if (!found) return std::nullopt;
    discord::model::ReadResult<discord::model::User> read = std::unexpected(discord::model::ReadError{});
    if (const auto* array = found->if_array()) read = discord::model::User::visit_value_array_ref(*array);
    else if (const auto* object = found->if_object()) read = discord::model::User::visit_value_object_ref(*object);
    if (!read || read->id.get() == 0) return std::nullopt;
    return std::move(*read);
}

discord::model::User booster(const boost::json::object& element, const Store& store, discord::model::Id id) {
    if (auto user = user_value(element)) return std::move(*user);
    if (const auto known = store.users.find(id); known != store.users.end()) return known->second;
    discord::model::User unknown;
    unknown.id = id;
    unknown.username = std::string(i18n::tr("Unknown User"));
    return unknown;
}

std::optional<ActivityEntry> read_entry(const boost::json::value& value, const Store& store,
                                        std::optional<discord::model::Id> me, std::int64_t now_ms, Activity& counts) {
    const auto* element = value.if_object();
    if (!element) return std::nullopt;
    auto user_id = snowflake_at(*element, "user_id");
    if (!user_id)
        if (const auto* user = element->if_contains("user"); user && user->is_object())
            user_id = snowflake_at(user->get_object(), "id");
    if (!user_id) return std::nullopt;
    const auto* ended_value = element->if_contains("ended");
    const bool ended = ended_value && ended_value->is_bool() && ended_value->get_bool();
    const auto end = ends_at(*element);
    const auto own_id = snowflake_at(*element, "id");
    const std::int64_t since = own_id ? snowflake_millis(*own_id) : 0;
    const discord::model::Id id{*user_id};
    if (!ended) {
        if (me && *me == id) counts.i_boost_here = true;
        if (!end) ++counts.lasting_boosts;
    }
    ActivityEntry entry{.user = booster(*element, store, id)};
    if (ended) {
        entry.kind = 2;
        entry.event_time = end.value_or(since);
    } else if (!end) {
        entry.event_time = since;
    } else if (*end <= now_ms) {
        entry.kind = 2;
        entry.event_time = *end;
    } else if (*end - now_ms > kExpiringWindowMs) {
        entry.event_time = since;
    } else {
        entry.kind = 1;
        entry.end_time = *end;
        entry.event_time = *end - kExpiringWindowMs;
    }
    return entry;
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::optional<std::chrono::seconds> local_wall(std::int64_t ms, const i18n::Clock& clock) {
    if (ms < kFirstMs || ms > kLastMs) return std::nullopt;
    const std::chrono::sys_seconds instant{std::chrono::seconds(floor_div(ms, 1000))};
    const auto moment = i18n::zoned_moment(clock, instant);
    const auto wall = (moment.instant + moment.offset).time_since_epoch();
    if (wall.count() * 1000 < kFirstMs || wall.count() * 1000 > kLastMs) return std::nullopt;
    return wall;
}

}  // namespace

std::optional<std::int64_t> rfc3339_millis(std::string_view text) {
    const auto seconds = i18n::parse_rfc3339(text);
    if (!seconds) return std::nullopt;
    std::int64_t ms = seconds->time_since_epoch().count() * 1000;
    if (text.size() > 20 && text[19] == '.') {
        std::int64_t fraction = 0;
        int digits = 0;
        for (std::size_t i = 20; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            if (digits < 3) fraction = fraction * 10 + (text[i] - '0');
            ++digits;
        }
        for (int d = digits; d < 3; ++d) fraction *= 10;
        ms += fraction;
    }
    return ms;
}

std::int64_t snowflake_millis(std::uint64_t id) { return static_cast<std::int64_t>(id >> 22) + kSnowflakeEpochMs; }

Activity build_activity(const boost::json::value& subscriptions, const Store& store,
                        std::optional<discord::model::Id> me, std::int64_t now_ms) {
    Activity activity;
    const auto* array = subscriptions.if_array();
    if (!array) return activity;
    activity.entries.reserve(array->size());
    for (const auto& element : *array)
        if (auto entry = read_entry(element, store, me, now_ms, activity)) activity.entries.push_back(std::move(*entry));
    auto& entries = activity.entries;
    const auto newer = [](const ActivityEntry& a, const ActivityEntry& b) { return a.event_time > b.event_time; };
    if (entries.size() <= 20) {
        for (std::size_t i = 1; i < entries.size(); ++i)
            for (std::size_t j = i; j > 0 && newer(entries[j], entries[j - 1]); --j) std::swap(entries[j], entries[j - 1]);
    } else {
        std::stable_sort(entries.begin(), entries.end(), newer);
    }
    return activity;
}

std::optional<std::string> usable_slot_id(Millis now, const boost::json::value& value) {
    const auto* slot = value.if_object();
    if (!slot) return std::nullopt;
    if (const auto* used = slot->if_contains("premium_guild_subscription"); used && !used->is_null()) return std::nullopt;
    if (const auto* cooldown = slot->if_contains("cooldown_ends_at"); cooldown && cooldown->is_string())
        if (const auto ends = rfc3339_millis(cooldown->get_string()); ends && *ends > now.time_since_epoch().count())
            return std::nullopt;
    const auto* id = slot->if_contains("id");
    if (!id || !id->is_string()) return std::nullopt;
    return std::string(id->get_string());
}

std::optional<std::string> next_free_slot(const boost::json::array& slots, std::size_t& cursor, Millis now) {
    while (cursor < slots.size())
        if (auto id = usable_slot_id(now, slots[cursor++])) return id;
    return std::nullopt;
}

std::vector<std::string> free_slot_ids(const boost::json::value& slots, Millis now) {
    std::vector<std::string> ids;
    const auto* array = slots.if_array();
    if (!array) return ids;
    std::size_t cursor = 0;
    while (auto id = next_free_slot(*array, cursor, now)) ids.push_back(std::move(*id));
    return ids;
}

std::optional<LocalDay> local_day_of(std::int64_t ms, const i18n::Clock& clock) {
    const auto wall = local_wall(ms, clock);
    if (!wall) return std::nullopt;
    return floor_div(wall->count(), kDayMs / 1000);
}

LocalDay local_today(const i18n::Clock& clock) {
    return local_day_of(clock.now.time_since_epoch().count() * 1000, clock).value_or(0);
}

std::string day_label(std::int64_t ms, LocalDay today, const i18n::Clock& clock) {
    const auto day = local_day_of(ms, clock);
    if (!day) return {};
    if (*day == today) return std::string(i18n::tr("Today"));
    if (*day == today - 1) return std::string(i18n::tr("Yesterday"));
    return i18n::format_wall_time("%d/%m/%Y", *local_wall(ms, clock));
}

std::string short_date(std::int64_t ms, const i18n::Clock& clock) {
    const auto wall = local_wall(ms, clock);
    return wall ? i18n::format_wall_time("%d/%m", *wall) : std::string();
}

std::string full_date_time(std::int64_t ms, const i18n::Clock& clock) {
    const auto wall = local_wall(ms, clock);
    if (!wall) return {};
    if (i18n::uses_24_hour()) return i18n::format_wall_time("%A, %-d %B %Y at %H:%M", *wall);
    std::string text = i18n::format_wall_time("%A, %-d %B %Y at %I:%M %p", *wall);
    // The half of the day in lower case ("pm").
    for (std::size_t i = text.size() >= 2 ? text.size() - 2 : 0; i < text.size(); ++i)
        text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    return text;
}

}  // namespace kestrava::pages::boosts
