/*
 * Works on raw settings and server JSON without keeping any state between calls. The list
 * functions look up a server id in an account settings array, and the pause functions read end
 * times from a server's record or write them into a request body. JSON of the wrong shape counts
 * as an absent list or pause, so callers need not check it first. The caller passes in the current
 * time, which keeps the results repeatable.
 */
#include "nav/privacy_security.hpp"

#include <algorithm>

#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "nav/events.hpp"
#include "nav/mutes.hpp"

namespace kestrava::nav {

namespace {

bool names_guild(const boost::json::value& element, Id guild) { return snowflake_of(element) == guild.get(); }

const boost::json::array* list_of(const boost::json::value& settings, std::string_view key) {
    const auto* object = settings.if_object();
    const auto* list = object ? object->if_contains(key) : nullptr;
    return list ? list->if_array() : nullptr;
}

// A missing key, a value that is not a string or a text that does not parse all mean no pause. The
// comparison is strict, so a pause ending exactly at `now` is already over.
bool paused_until_later(const boost::json::object* incidents, std::string_view key,
                        std::chrono::system_clock::time_point now) {
    const auto* until = incidents ? incidents->if_contains(key) : nullptr;
    const auto* text = until ? until->if_string() : nullptr;
    const auto end = text ? parse_utc_text(*text) : std::nullopt;
    return end && *end > now;
}

}  // namespace

bool guild_listed(const boost::json::value& settings, std::string_view key, Id guild) {
    const auto* list = list_of(settings, key);
    return list && std::ranges::any_of(*list, [&](const boost::json::value& element) { return names_guild(element, guild); });
}

boost::json::array flipped_list(const boost::json::value& settings, std::string_view key, Id guild) {
    const auto* list = list_of(settings, key);
    boost::json::array flipped = list ? *list : boost::json::array{};
    // The size before the erase tells the two cases apart: if nothing was removed, the server was
    // not listed and is appended. Duplicates go together, so flipping 5 in ["5","7","5"] gives
    // ["7"], and flipping 9 appends "9".
    const auto before = flipped.size();
    flipped.erase(std::remove_if(flipped.begin(), flipped.end(),
                                 [&](const boost::json::value& element) { return names_guild(element, guild); }),
                  flipped.end());
    if (flipped.size() == before) flipped.emplace_back(guild.to_string());
    return flipped;
}

std::string pause_hours_text(std::uint32_t hours) {
    return i18n::tr_count("{n} hours", "n", hours);
}

PauseStates pause_states(const boost::json::value& guild_record, bool invites_disabled_feature,
                         std::chrono::system_clock::time_point now) {
    const auto* record = guild_record.if_object();
    const auto* data = record ? record->if_contains("incidents_data") : nullptr;
    const auto* incidents = data ? data->if_object() : nullptr;
    return {.invites = invites_disabled_feature || paused_until_later(incidents, "invites_disabled_until", now),
            .dms = paused_until_later(incidents, "dms_disabled_until", now)};
}

boost::json::object incident_actions_body(std::uint8_t invites, std::uint8_t dms, std::uint32_t hours,
                                          std::chrono::system_clock::time_point now) {
    // Both pauses share this one end, so switching both on for 2 hours at 10:00 ends both at
    // 12:00. Both keys are written even when null.
    const boost::json::value end(utc_text(now + std::chrono::hours(hours)));
    return {{"invites_disabled_until", invites == 1 ? end : nullptr}, {"dms_disabled_until", dms == 1 ? end : nullptr}};
}

void toggle_reason(std::vector<std::string>& chosen, std::string_view key) {
    if (std::erase(chosen, key) == 0) chosen.emplace_back(key);
}

}  // namespace kestrava::nav
