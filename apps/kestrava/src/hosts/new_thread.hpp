#pragma once
// Starting a thread from the composer: its name, whether it may be private
// and the request that creates it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "discord/model/channel.hpp"

namespace kestrava::hosts {

inline constexpr std::size_t kThreadNameFallbackChars = 40;
inline constexpr std::size_t kMaxThreadNameChars = 100;

// The typed name trimmed; when blank, the first 40 characters of the trimmed
// first message; at most 100 characters.
std::string new_thread_name(std::string_view typed_name, std::string_view first_message);

// Private threads are offered in plain text channels: always outside servers,
// in a server when the user's permissions (when known) allow them.
bool private_thread_allowed(const discord::model::Channel* channel, std::optional<std::uint64_t> channel_permissions);

// The body of "POST /channels/{id}/threads".
boost::json::value new_thread_body(std::string name, bool is_private);

}  // namespace kestrava::hosts
