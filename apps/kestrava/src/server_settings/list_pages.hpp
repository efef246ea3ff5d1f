#pragma once
// The pages that list what the service keeps for a server or channel and
// change it at once: the invite links.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

// One invite of a GET /guilds/{id}/invites or /channels/{id}/invites answer, as its row shows it.
struct InviteRow {
    std::string code;     // empty when the answer gives none
    std::string inviter;  // the inviter's name; empty when the answer names none
    std::optional<std::string> avatar;  // the inviter's avatar address (the default one without their own)
    std::string channel;  // the channel's name; empty when the answer names none
    std::string uses;     // "3", or "3/10" with a use limit
    std::string expires;  // the time left, as invite_expiry_text writes it
};
// None for an answer that is not an object.
std::optional<InviteRow> invite_row(const boost::json::value& invite, std::chrono::sys_seconds now);

// The time left until "expires_at": "01:30:00" within a day, "2:00:00:05" from
// one on, "00:00:00" once passed, "\u221E" without an end, "\u2014" for an unreadable one.
std::string invite_expiry_text(const boost::json::value* expires_at, std::chrono::sys_seconds now);

// Whether a revoke of the invite `code` waits for its answer.
bool revoke_in_flight(const Draft& draft, std::string_view code);

// The invites under `key` with a revoke button each; `show_channel` adds each
// invite's channel under its inviter's name.
void invites_page(const PageView& view, std::string_view key, std::string_view path, bool show_channel);


}  // namespace kestrava::server_settings
