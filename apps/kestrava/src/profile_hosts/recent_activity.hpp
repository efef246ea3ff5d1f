#pragma once
// "Recent activity": one card per entry of the user's content inventory
// (a track listened to, a game played) with its age and marks.

#include <optional>
#include <span>
#include <string>

#include "profiles/recent_entries.hpp"
#include "style/theme.hpp"

namespace kestrava::profile_hosts {

// A track card's "More" button asked for the "Play on Spotify" menu at a point.
struct TrackMenuAsk {
    std::string link;
    float x = 0, y = 0;
};

struct RecentActivityReport {
    std::optional<std::string> open_link;  // a clicked link
    std::optional<TrackMenuAsk> track_menu;
};

// Draws the heading and the cards at the cursor. `menu_link` is the track
// link whose menu is open: its card's "More" button stays lit.
RecentActivityReport recent_activity(std::span<const ui::profile::RecentEntry> entries, const style::Theme& theme,
                                     float width, const std::optional<std::string>& menu_link = std::nullopt);

}  // namespace kestrava::profile_hosts
