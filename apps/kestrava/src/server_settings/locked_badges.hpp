#pragma once
// The Server Tag page's locked badges, under the ones the server may use:
// folded, a faint row of the first five with "Show all badges"; unfolded,
// every locked badge (a click goes to boosting), a box offering boosts and
// "Hide locked badges".

#include <span>

#include "server_settings/tag_data.hpp"
#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

// Nothing without locked badges; `enabled`: the tag is on (only then does anything react).
void locked_badges(const PageView& view, std::span<const LockedBadge> locked, bool enabled, float opacity);

}  // namespace kestrava::server_settings
