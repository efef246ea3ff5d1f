#pragma once
// Adding a server (joining through an invite or creating one) and creating
// an invite link for a channel.

#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>
#include <boost/json/fwd.hpp>

#include "i18n/i18n.hpp"
#include "backend/command.hpp"
#include "backend/task_frame.hpp"

namespace kestrava::backend {

inline constexpr std::string_view kInvalidInviteText = i18n::marked("The invite is invalid or has expired.");
inline constexpr std::string_view kNotServerInviteText = i18n::marked("That invite isn't to a server.");
inline constexpr std::string_view kNoInviteCodeText = i18n::marked("Discord didn't return an invite code");

// An id written as a JSON text of decimal digits (an optional leading '+')
// that fits 64 bits; numbers and other texts give none.
std::optional<Id> decimal_text_id(const boost::json::value* value);

// The "X-Context-Properties" value of a join: base64 of the compact JSON
// {"location":"Join Guild","location_channel_id",…,"location_channel_type",…,"location_guild_id"}.
std::string join_context(const boost::json::value& invite, Id guild_id);

// What of an add-server failure the dialog shows: after the first ": " of
// a "Discord returned …" text, else the whole text.
std::string shorten_failure(std::string_view text);

boost::asio::awaitable<void> add_server_task(TaskContext context, Command::AddServer command);
boost::asio::awaitable<void> create_invite_task(TaskContext context, Command::CreateInvite command);

}  // namespace kestrava::backend
