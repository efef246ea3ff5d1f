#pragma once
// The Server Tag page's locked badges, under the ones the server may use:
// folded, a faint row of the first five with "Show all badges"; unfolded,
// every locked badge (a click goes to boosting), a box offering boosts and
// "Hide locked badges".

#include <span>

#include <imgui/imgui.h>

#include "server_settings/tag_data.hpp"
#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

// From `at`, whose y is the bottom of the server's own badges; nothing without
// locked badges. `enabled`: the tag is on (only then does anything react).
// Returns the bottom of what it drew.
float locked_badges(const PageView& view, std::span<const LockedBadge> locked, bool enabled, float opacity, ImVec2 at);

}  // namespace kestrava::server_settings
