#pragma once
// The Activity Privacy page: what activity the account shares, where, and
// who may join the user's game.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "style/theme.hpp"

namespace kestrava::settings {

class Host;

// Where activity is shared when joining a server (1 all, 2 servers of 200
// members or fewer, 3 none): the current setting when set and not 0, else
// the older setting plus one, else 2.
std::uint64_t activity_sharing_choice(std::optional<std::uint64_t> current, std::optional<std::uint64_t> legacy);

// The names of the programs reporting Rich Presence (by application id), in
// key order, each looked up once from the service; one not answered yet is
// left out, one the service has no name for is "Unknown app".
std::vector<std::string> program_names(Host& host, const std::map<std::string, boost::json::value>& activities);

void activity_privacy_page(Host& host, const style::Theme& theme);

}  // namespace kestrava::settings
