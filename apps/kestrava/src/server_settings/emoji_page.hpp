#pragma once
// The Emoji page: the server's slots, the upload rules and button, and its
// custom emoji in a still and an animated list, renamed in place and deleted
// through a confirmation by those allowed to change them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

// Slots of each list (still and animated) by boost tier: 50, 100, 150, 250.
std::uint32_t emoji_slots(std::int64_t tier);
// The list's elements whose boolean "animated" is the wanted flag (absent: not animated), in order.
std::vector<const boost::json::value*> emojis_by_animation(const boost::json::array& list, bool animated);

inline constexpr std::uint64_t kPermCreateExpressions = 0x80000000000, kPermManageExpressions = 0x40000000;
// Manage Expressions changes every emoji; Create Expressions only one's own uploads.
bool may_change_expression(std::uint64_t permissions, std::optional<Id> me, std::optional<Id> uploader);

// The typed rename with every character other than ASCII letters, digits and "_" removed.
std::string emoji_rename_filtered(std::string_view typed);
// A rename is sent when 2..32 such characters differ from the current name.
bool emoji_rename_sendable(std::string_view typed, std::string_view current);

void emoji_page(const PageView& view);

}  // namespace kestrava::server_settings
