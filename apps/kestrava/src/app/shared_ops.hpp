#pragma once
// Small operations the shell calls from several places: message nonces, a
// few JSON and text helpers, and lookups over the client state used where
// gateway events are applied.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/fwd.hpp>

#include "discord/model/id.hpp"

namespace discord::model {
struct User;
}

namespace kestrava {
struct Store;
}

namespace kestrava::app {

// Milliseconds of the service's epoch (2015-01-01) on the Unix clock.
inline constexpr std::uint64_t kServiceEpochMs = 1'420'070'400'000;

// A nonce in the service's id form: milliseconds since its epoch (0 before
// it) shifted left by 22, with the low 12 bits of `counter` below.
std::string nonce_text(std::chrono::system_clock::time_point now, std::uint64_t counter);
// The same with the process-wide counter (atomic: nonces made on several
// threads in one millisecond differ while fewer than 4096 are made).
std::string new_nonce(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Milliseconds since the service's epoch, 0 before it.
std::uint64_t service_epoch_ms(std::chrono::system_clock::time_point now);

std::string trimmed_text(std::string_view text);

// A message's author with the name a list shows for it.
struct AuthorNameEntry {
    discord::model::Id channel_id;
    discord::model::Id message_id;
    std::string name;
    std::string text;
    bool operator==(const AuthorNameEntry&) const = default;
};

// The name is the user's nickname the store holds for the server (or the
// conversation); else, from the message's own record, the member nickname,
// the global name (each when not empty), else the user name.
AuthorNameEntry author_name_entry(const Store& store, discord::model::Id channel, discord::model::Id message,
                                  std::optional<discord::model::Id> guild, const discord::model::User& user,
                                  const std::optional<std::string>& member_nick, std::string text);

// Whether the user has a voice state in my call's channel; false outside a call.
bool user_in_my_voice_channel(const Store& store, std::optional<discord::model::Id> my_call,
                              discord::model::Id user);

// Whether the channel's occupant list holds the user; false outside a call,
// with `listed` off, or while no channel has occupants.
bool user_listed_for_channel(const Store& store, std::optional<discord::model::Id> my_call,
                             discord::model::Id channel, bool listed, discord::model::Id user);

// The image of my custom status's emoji: a server emoji's address at size 48
// (animated when a known server has it animated), else the Unicode emoji's
// image code; none without a custom status or an emoji.
std::optional<std::string> custom_status_emoji_image(const Store& store);

}  // namespace kestrava::app

namespace kestrava::ui {
// Whether the "us:connections" answer lists a Spotify connection ("type" exactly "spotify").
bool has_spotify_connection(const boost::json::value& connections);
}  // namespace kestrava::ui

namespace kestrava::ui::profile {
// The quoted header naming the verb ("Replied", "Reacted") and the user,
// then the quoted status when there is one; each line ends in a line feed.
std::string reply_text(std::string_view verb, std::string_view name, std::string_view status);
}  // namespace kestrava::ui::profile

namespace kestrava::ui::json {
// A copy of the first object whose "id" is a JSON string equal to `id`
// (numeric ids never match).
std::optional<boost::json::value> find_by_id_text(const boost::json::value& list, std::string_view id);
}  // namespace kestrava::ui::json
