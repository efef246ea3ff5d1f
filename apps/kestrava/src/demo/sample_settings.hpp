#pragma once
// Small builders the whole demo shares: the demo account's settings, reaction
// objects and events, the clock, timestamp texts, and the parts the message
// builder puts into sample messages.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "discord/settings_proto/user_settings.hpp"

namespace kestrava::demo {

// The service's epoch in Unix milliseconds.
inline constexpr std::uint64_t SERVICE_EPOCH_MS = 1420070400000;

// The custom status of the demo account and of user 1001 (20 characters).
inline constexpr std::string_view CUSTOM_STATUS_TEXT = "pinching bugs daily!";
// The first line of the sample welcome message (row 12/0 of the history).
inline constexpr std::string_view WELCOME_PREFIX = "Welcome to **Kestrava**";
// The first 9 bytes of the party invitation (row 31/0 of the history): the
// sample music track's title in lower case.
inline constexpr std::string_view PARTY_PREFIX = "crab rave";

// Whole milliseconds since the Unix epoch on the wall clock; 0 before the epoch.
std::uint64_t now_ms();

// RFC 3339 in UTC with "+00:00", milliseconds only when not 0
// (1420070400000 gives "2015-01-01T00:00:00+00:00").
std::string format_timestamp(std::int64_t unix_ms);

// The snowflake id of Unix time `unix_ms` with `counter` in its low bits;
// a time before the service's epoch counts as the epoch.
std::uint64_t snowflake_at(std::uint64_t unix_ms, std::uint64_t counter = 0);

// The demo account's synced settings, sent once when the sample world starts.
discord::settings_proto::UserSettings my_activities();

// {"count", "me", "emoji": {"id": null, "name": emoji}}.
boost::json::object sample_reaction(std::string_view emoji, std::uint32_t count, bool me);
// The reactions a sample text always carries (by how it begins); often empty.
boost::json::array sample_reactions(std::string_view text);

// The name and data of a MESSAGE_REACTION_ADD or MESSAGE_REACTION_REMOVE dispatch.
std::pair<std::string, boost::json::object> reaction_event(std::string_view event_name, std::uint64_t channel_id,
                                                           std::uint64_t message_id, std::uint64_t user_id,
                                                           std::string_view emoji);

// The "member" of a message author in a sample server: {"roles": [...]}.
boost::json::object author_member(std::uint64_t author_id, std::uint64_t guild_id);

// The service's default avatar picture `n` as an image object, 256 × 256.
boost::json::object avatar_image(std::uint32_t n);

// `n` (0 to 99) as exactly two digits: "07", "10".
std::string two_digits(std::uint32_t n);

}  // namespace kestrava::demo
