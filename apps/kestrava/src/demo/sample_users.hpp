#pragma once
// The people of the sample world, as the user objects the service sends.

#include <cstdint>
#include <string_view>

#include <boost/json/object.hpp>

namespace kestrava::demo {

// The signed-in demo account and the other fixed sample ids.
inline constexpr std::uint64_t DEMO_ACCOUNT_ID = 1000;
inline constexpr std::uint64_t SAMPLE_BOT_ID = 1004;
inline constexpr std::uint64_t SYSTEM_ACCOUNT_ID = 1005;

// The server tags shown beside names; the server profile answers of servers
// 10 and 20 give the same texts.
inline constexpr std::string_view SAMPLE_SERVER_TAG = "CRAB";
inline constexpr std::string_view SECOND_SERVER_TAG = "SLV";

// The user object of `id`: users 1000 to 1005 are the sample people, any other
// id a fallback person with that id. Never fails; equal ids give equal objects.
boost::json::object user(std::uint64_t id);

}  // namespace kestrava::demo
