#pragma once
// The rules of the server's privacy and security dialogs: which account
// settings lists hold the server, the flipped list, the pause states read from
// the server's incident data, the save body, and the raid reasons chosen.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "discord/model/id.hpp"

namespace kestrava::nav {

using discord::model::Id;

// The account settings lists of server ids the privacy switches stand for,
// in the dialog's order: direct messages, message requests, activity sharing,
// activity joining.
inline constexpr std::array<std::string_view, 4> kPrivacyLists{
    "restricted_guilds", "message_request_restricted_guild_ids", "activity_restricted_guild_ids",
    "activity_joining_restricted_guild_ids"};

// True when the settings' list under `key` holds the server (as a number, or
// as decimal digits with an optional "+").
bool guild_listed(const boost::json::value& settings, std::string_view key, Id guild);
// The list under `key` with the server taken out when it was listed, else added.
boost::json::array flipped_list(const boost::json::value& settings, std::string_view key, Id guild);

// A pause switch: 0 off, 1 on, 2 not yet known.
inline constexpr std::uint8_t kPauseUnknown = 2;
inline constexpr std::array<std::uint32_t, 6> kPauseHours{1, 2, 4, 6, 12, 24};
// "1 hour" or "{h} hours".
std::string pause_hours_text(std::uint32_t hours);

struct PauseStates {
    bool invites = false;
    bool dms = false;
};
// From the server's record: a pause runs while its end lies after `now`;
// invites also when the server's features disable them.
PauseStates pause_states(const boost::json::value& guild_record, bool invites_disabled_feature,
                         std::chrono::system_clock::time_point now);
// The body of the incident actions: the end of each pause switched on, `hours`
// from now; nulls lift the pauses. The service's route takes these two fields only.
boost::json::object incident_actions_body(std::uint8_t invites, std::uint8_t dms, std::uint32_t hours,
                                          std::chrono::system_clock::time_point now);

// The raid behaviours a report can name, in the dialog's order.
inline constexpr std::array<std::string_view, 5> kRaidReasons{"MESSAGE_SPAM", "DM_SPAM", "MENTION_SPAM",
                                                              "SUSPICIOUS_USERS", "SETTINGS_SPAM"};
// Takes the reason out when chosen (every occurrence), else appends it.
void toggle_reason(std::vector<std::string>& chosen, std::string_view key);

}  // namespace kestrava::nav
