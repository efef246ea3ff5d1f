#pragma once
// "Recent activity": one card per entry of the user's content inventory
// (a track listened to, a game played) with its age and marks.

#include <optional>
#include <span>
#include <string>

#include "profiles/recent_entries.hpp"
#include "style/theme.hpp"

namespace kestrava::profile_hosts {

// Draws the heading and the cards at the cursor; a clicked link, if any.
std::optional<std::string> recent_activity(std::span<const ui::profile::RecentEntry> entries, const style::Theme& theme,
                                           float width);

}  // namespace kestrava::profile_hosts
