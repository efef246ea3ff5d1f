#pragma once
// The Server Insights page: four counts of the server (members, online,
// boosts with the level, creation date) read from GET /guilds/{id}?with_counts=true
// on every visit, a note on the charts not shown here, and a button that
// opens the server on the service's web site.

#include <array>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

struct InsightTile {
    std::string_view label;  // English
    std::string value;
};
// The four tiles of the counts answer of the server `guild`.
std::array<InsightTile, 4> insights_tiles(const boost::json::value& counts, Id guild);
// The note under the tiles: the longer one for a partnered server.
std::string_view insights_note_text(const boost::json::value& counts);

// True on the first frame a page is drawn after frames it was not: `name`
// and the server make its mark in the GUI memory.
bool page_just_shown(std::string_view name, Id guild);

void insights_page(const PageView& view);

}  // namespace kestrava::server_settings
