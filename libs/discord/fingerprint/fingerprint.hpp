#pragma once
// How the program presents itself to the service: the web client in Safari on
// macOS. Fixed identity values plus three process-wide cells (build number,
// time zone, languages) that other parts of the program fill in.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/json/object.hpp>

#include "discord/model/origins.hpp"

namespace discord::fingerprint {

inline constexpr std::string_view kOsName = "Mac OS X";
inline constexpr std::string_view kOsVersion = "10.15.7";
inline constexpr std::string_view kPlatformToken = "Macintosh; Intel Mac OS X 10_15_7";
inline constexpr std::string_view kBrowserName = "Safari";
inline constexpr std::string_view kBrowserVersion = "18.5";
inline constexpr std::string_view kReleaseChannel = "stable";
inline constexpr uint64_t kLowestBuildNumber = 688682;
// The highest build number a "client-build.json" may name.
inline constexpr uint64_t kHighestBuildNumber = 1688681;
// The service's web origin ("origin" and "referer" headers); it does not follow the server base.
inline constexpr std::string_view kWebOrigin = model::origins::web;

// Written by the backend's start-up; 0 until then (sent as kLowestBuildNumber).
inline std::atomic<uint64_t> client_build_number{0};

// The build number sent: the cell's, raised to kLowestBuildNumber.
uint64_t effective_build_number();

// The build a "client-build.json" text names: the integer member "build" of
// its object, when it lies in kLowestBuildNumber..kHighestBuildNumber; none
// for anything else (not JSON, not an object, no such member, a string, a
// negative number, a fraction, a value out of the range).
std::optional<uint64_t> build_number_from_file(std::string_view text);

std::string browser_user_agent();

// The client properties, members in ascending key order when written.
boost::json::object properties();

// Base64 of the compact JSON text of properties(): the "x-super-properties" value.
std::string super_properties();

// The extra headers of the gateway's WebSocket upgrade, in their fixed order.
std::vector<std::pair<std::string_view, std::string>> websocket_headers();

// True when stored; a zone that is not 1 to 64 bytes of [A-Za-z0-9+-/_] is refused.
bool set_timezone(std::string_view zone);
std::optional<std::string> timezone();

// True when stored; see the rules in the source. The list is kept as given.
bool set_languages(const std::vector<std::string>& languages);
// The stored list, or "en-US", "en" when none was stored. Never empty.
std::vector<std::string> languages();
std::string system_locale();
// One of the service's supported locale codes.
std::string_view discord_locale();
std::string accept_language();

}  // namespace discord::fingerprint
