#pragma once
// Conversation tools: pinning a conversation, a friend's nickname and the
// answers of people added to a group.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <boost/json/value.hpp>

namespace kestrava::hosts {

inline constexpr std::uint64_t kPinnedConversationFlag = 0x800;

// Flips a conversation's pin: its override flags keep their other bits, the
// pinned set follows; returns the settings patch to send.
boost::json::value toggle_conversation_pin(std::unordered_map<std::uint64_t, std::uint64_t>& flags,
                                           std::set<std::uint64_t>& pinned, std::uint64_t channel);

// {"nickname": the trimmed text}, or {"nickname": null} when it is blank.
boost::json::value nickname_body(std::string_view text);

// Reads the answers of pending group adds (a "group-dm-add:{id}" key each),
// dropping each answered id; the failures of one frame make one toast text.
using TakeAnswer = std::function<std::optional<std::expected<boost::json::value, std::string>>(const std::string& key)>;
std::optional<std::string> take_group_add_answers(std::vector<std::uint64_t>& pending, const TakeAnswer& take);

// Seats left for people to add: a group holds 10 including the user.
std::size_t free_group_seats(std::optional<std::size_t> target_recipients, std::size_t selected);

}  // namespace kestrava::hosts
