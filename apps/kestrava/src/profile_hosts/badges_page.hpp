#pragma once
// The badges page's views: the browser (the own badges and those still to
// unlock, one in detail) and the customiser (the owned badges to reorder by
// dragging, hide and show, the tile menu, the unsaved-changes bar). They
// draw and report; the page's host applies the reports after the frame.

#include <cstdint>
#include <optional>
#include <set>
#include <span>

#include "profiles/badge_page.hpp"
#include "profiles/earnable_badge.hpp"
#include "style/theme.hpp"

namespace kestrava::profile_hosts {

struct BadgeBrowserInputs {
    const style::Theme& theme;
    std::optional<std::span<const EarnableBadge>> badges;  // none while the list is not answered
    std::optional<std::uint32_t> selected;
    const std::set<std::uint32_t>& seen;
    bool escape = false;
};
profiles::BrowseReport badge_browser(const BadgeBrowserInputs& in);

struct BadgeCustomiserInputs {
    const style::Theme& theme;
    std::span<const EarnableBadge> badges;
    const profiles::BadgesPageState& state;
    std::uint64_t pass = 0;  // the frame's number, for the menu's opening frames
    bool escape = false;
};
profiles::CustomiseReport badge_customiser(const BadgeCustomiserInputs& in);

}  // namespace kestrava::profile_hosts
