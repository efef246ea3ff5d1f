#pragma once
// Pictures of the demo world's earnable badges, built into the program so
// that its offline sample account shows them.

#include <string>
#include <string_view>

namespace kestrava::profiles {

// The address the demo's badge list gives a sample badge's icon ("staff",
// "zovar", "quester", "early-tester", "bug-hunter", "booster", "orbs", "night-owl").
std::string sample_badge_icon(std::string_view name);
// The SVG document behind such an address; empty for any other address.
std::string_view sample_badge_svg(std::string_view uri);

}  // namespace kestrava::profiles
