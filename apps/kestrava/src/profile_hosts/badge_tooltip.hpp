#pragma once
// What a profile's badge row shows while the pointer rests on it: the
// tooltip of an earnable badge and of the program's own badge (a framed
// body hanging above the badge with an arrow pointing at it), the row of a
// profile badge, and the lists behind the "+N" marker.

#include <cstdint>
#include <span>
#include <string>

#include <imgui/imgui.h>

#include "discord/model/profile.hpp"
#include "profiles/earnable_badge.hpp"
#include "style/theme.hpp"
#include "ui/text.hpp"

namespace kestrava::profile_hosts {

inline constexpr float kBadgeTooltipWidth = 176.0f;

// Tooltips hanging 11 above the middle of the hovered rectangle's top edge.
void badge_tooltip(ImVec2 hovered_min, ImVec2 hovered_max, const style::Theme& theme, const EarnableBadge& badge);
// `since` in seconds since the epoch; the green line while `online_now`.
void product_badge_tooltip(ImVec2 hovered_min, ImVec2 hovered_max, const style::Theme& theme, std::int64_t since,
                           bool online_now);

// The tooltips' frames (12 and 16 inside, dialog fill, soft shadow) and body (176 wide).
void badge_tooltip_frame(const style::Theme& theme, const EarnableBadge& badge);
void product_badge_tooltip_frame(const style::Theme& theme, const EarnableBadge& badge, bool online_now);
void badge_tooltip_body(const style::Theme& theme, const EarnableBadge& badge);
// The text wrapped at 176 and centred, one `line_height` per line (at least one).
void tooltip_text_line(std::string text, const ui::FontId& font, style::Colour colour, float line_height);

// A hovered profile badge's tooltip content: its icon, title and description.
void profile_badge_hover(const discord::model::ProfileBadge& badge, const style::Theme& theme);
void profile_badge_hover_row(const discord::model::ProfileBadge& badge, const style::Theme& theme);

// The "+N" lists: one row per badge given (the caller passes those from the seventh on).
void earnable_overflow_list(std::span<const EarnableBadge> badges, const style::Theme& theme);
void legacy_overflow_list(std::span<const discord::model::ProfileBadge> badges, const style::Theme& theme);
// An earnable badge's row: its current icon in 20 × 20, 8 apart from its display name.
void badge_overflow_row(const EarnableBadge& badge, const style::Theme& theme);
// A profile badge's row: its icon in 18 × 18, then its description.
void legacy_badge_row(const discord::model::ProfileBadge& badge, const style::Theme& theme);

}  // namespace kestrava::profile_hosts
