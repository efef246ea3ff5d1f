#pragma once
// What the badge page's views show of one earnable badge, without drawing:
// its rarity and the pill's colours, the unlock date, the call to action
// and where it leads, the progress bar's fill, the tile's icon and "new"
// dot, the tile menu's rows; the unsaved-changes bar's place on the
// screen; the client's own badge's seniority.

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/dates.hpp"
#include "profiles/earnable_badge.hpp"

namespace kestrava::profiles {

// The pill's look: colours as premultiplied 0xRRGGBBAA.
struct RarityStyle {
    std::string_view label;  // a catalogue key
    std::uint32_t left_border, right_border, background, text;
};
RarityStyle rarity_style(unsigned rarity);
// The rarity shown: that of the current tier (owned) or the next (not owned),
// else the first tier, 0 read as 1; without tiers the badge's own.
unsigned shown_rarity(const EarnableBadge& badge);

// "%d/%m/%y" in the clock's zone; empty when the text is no RFC 3339 time.
std::string unlocked_date(std::string_view rfc3339, const i18n::Clock& clock = i18n::system_clock());
// The date text of the current tier's entry, else obtained_at; none when not owned.
std::optional<std::string> unlock_date_text(const EarnableBadge& badge);

// Where a badge's call to action (or the page's "go to where it is earned") leads.
enum class BadgeDestination : std::uint8_t { zovar, shop, quests, server_boost, careers };
struct CallToAction {
    std::string_view label;  // a catalogue key
    BadgeDestination destination;
};
std::optional<CallToAction> call_to_action(const EarnableBadge& badge);
// The destination by id alone (12 boosts, 14 quests, 16 shop, 22 careers, else Zovar).
BadgeDestination destination_of(std::uint32_t badge_id);
// The store page's tab of a destination (Zovar 0, Shop 1, Quests 2); none for the others.
std::optional<std::uint8_t> store_tab_of(BadgeDestination destination);
// The careers page on the service's web origin.
std::string careers_url();

// The part of the progress bar filled: (current − floor) / max(threshold − floor, 1) in 0..1.
float progress_fraction(const EarnableBadgeProgress& progress);

// A tile's icon: the current one when owned, else the next tier's (or the
// first tier's), else the badge's.
std::optional<std::string> tile_icon(const EarnableBadge& badge);
// The "new" dot: ids 18 to 21 not seen, on a tile that is not selected.
bool shows_new_dot(std::uint32_t badge_id, bool selected, const std::set<std::uint32_t>& seen);

// The tile menu's rows and whether each can be used.
struct TileMenuRows {
    bool move = true;  // "Move to Front" and "Move to Back"
    bool hide = true;  // "Hide Badge" or "Show Badge"
    std::string_view hide_reason;  // why hiding is off, a catalogue key; empty when it is on
};
TileMenuRows tile_menu_rows(std::uint32_t badge_id, bool hidden);

// The unsaved-changes bar: 54 high, the screen's width less 40 but at most
// 700, centred, its bottom 20 above the screen's.
struct BarRect {
    float x, y, width, height;
};
BarRect unsaved_bar_rect(float screen_width, float screen_height);

// The client's own badge: its seniority by the time the user has used it.
std::string_view seniority_label(std::int64_t since, std::int64_t now);

// The client's own badge as the badge tooltip shows it: id with all bits
// set, its artwork, "User since {date}" and one owned tier named by the
// seniority at the clock's now.
inline constexpr std::uint32_t kProductBadgeId = 0xFFFFFFFFu;
inline constexpr std::string_view kProductBadgeImage = "bytes://kestrava-badge.svg";
EarnableBadge product_badge(std::int64_t since, const i18n::Clock& clock = i18n::system_clock());

// A badge tooltip's heading: the badge's name as a muted line above the
// title when its current tier is named (not for Zovar, id 1), and the title
// in Zovar's black italic face or the bold one.
struct TooltipTitle {
    std::optional<std::string> badge_name;
    std::string title;
    bool black_italic = false;
};
TooltipTitle tooltip_title(const EarnableBadge& badge);

// The x of a tooltip arrow's tip: under the hovered badge's centre, but at
// least 14 inside the tooltip's edges.
float arrow_tip_x(float hovered_centre, float left, float right);

// The earnable badges a profile's row shows: the owned ones not hidden, in the list's order.
std::vector<EarnableBadge> shown_on_profile(std::span<const EarnableBadge> badges);

}  // namespace kestrava::profiles
