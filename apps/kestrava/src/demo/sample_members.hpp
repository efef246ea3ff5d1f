#pragma once
// The member list of a sample server and the roles each sample person holds.

#include <cstdint>
#include <string_view>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

namespace kestrava::demo {

// The name of user 1002's code editor activity (18 characters).
inline constexpr std::string_view CODE_EDITOR_NAME = "Harbor Code Editor";

// The data of the GUILD_MEMBER_LIST_UPDATE dispatch for `guild_id`.
boost::json::object member_list(std::uint64_t guild_id);

// {"group": {"id": group_id, "count": 1}}.
boost::json::object member_list_group(std::string_view group_id);

// {"member": {user, roles, presence, premium_since}}.
boost::json::object member_list_entry(std::uint64_t guild_id, std::uint64_t user_id, std::string_view status,
                                      boost::json::value activities);

// The role ids (decimal texts) `user_id` holds in `guild_id`: one for users
// 1001 to 1004, none for anyone else.
boost::json::array member_roles(std::uint64_t user_id, std::uint64_t guild_id);

// The custom status activity of users 1000 and 1001.
boost::json::object custom_status_activity();
// The activities of user 1002: the code editor, then Spotify.
boost::json::array editor_and_music_activities();

}  // namespace kestrava::demo
