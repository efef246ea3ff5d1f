#include "profiles/badge_facts.hpp"

#include <algorithm>
#include <chrono>

#include "discord/model/origins.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::profiles {

namespace {

const EarnableBadgeTier* tier_with_key(const EarnableBadge& badge, const std::optional<std::string>& key) {
    if (!key) return nullptr;
    const auto found = std::ranges::find(badge.tiers, *key, &EarnableBadgeTier::key);
    return found == badge.tiers.end() ? nullptr : &*found;
}

// The tier a badge is shown by: the current one when owned, else the next; else the first.
const EarnableBadgeTier* shown_tier(const EarnableBadge& badge) {
    if (const auto* named = tier_with_key(badge, badge.owned ? badge.current_tier : badge.next_tier)) return named;
    return badge.tiers.empty() ? nullptr : &badge.tiers.front();
}

}  // namespace

RarityStyle rarity_style(unsigned rarity) {
    if (rarity <= 1) return {i18n::marked("COMMON"), 0x81828AFF, 0x81828AFF, 0x2624223D, 0xC9CACEFF};
    if (rarity == 2) return {i18n::marked("RARE"), 0x5865F2FF, 0x2D35ADFF, 0x15183A3D, 0xA0A9FAFF};
    if (rarity <= 4) return {i18n::marked("EPIC"), 0xFF4CD2FF, 0xA056F2FF, 0x26153A3D, 0xCA9EF9FF};
    return {i18n::marked("MYTHIC"), 0xFFE047FF, 0xFE6E0DFF, 0x3D1A033D, 0xFE9242FF};
}

unsigned shown_rarity(const EarnableBadge& badge) {
    if (badge.tiers.empty()) return badge.rarity;
    const unsigned rarity = shown_tier(badge)->rarity;
    return rarity == 0 ? 1 : rarity;
}

std::string unlocked_date(std::string_view rfc3339, const i18n::Clock& clock) {
    const auto instant = i18n::parse_rfc3339(rfc3339);
    if (!instant) return {};
    return i18n::format_date_time(i18n::zoned_moment(clock, *instant), "%d/%m/%y");
}

std::optional<std::string> unlock_date_text(const EarnableBadge& badge) {
    if (!badge.owned) return std::nullopt;
    if (badge.current_tier) {
        const auto pair = std::ranges::find(badge.tier_obtained_at, *badge.current_tier,
                                            &std::pair<std::string, std::string>::first);
        if (pair != badge.tier_obtained_at.end()) return pair->second;
    }
    return badge.obtained_at;
}

std::optional<CallToAction> call_to_action(const EarnableBadge& badge) {
    switch (badge.badge_id) {
        case 1: return CallToAction{badge.owned ? i18n::marked("Zovar Home") : i18n::marked("Get Zovar"), BadgeDestination::zovar};
        case 12:
            return CallToAction{badge.owned ? i18n::marked("Manage Boosts") : i18n::marked("Boost a server"),
                                BadgeDestination::server_boost};
        case 14: return CallToAction{i18n::marked("Quests Home"), BadgeDestination::quests};
        case 16: return CallToAction{i18n::marked("Orbs Shop"), BadgeDestination::shop};
        case 17: return CallToAction{i18n::marked("Send Gift"), BadgeDestination::zovar};
        case 22: return CallToAction{i18n::marked("Work with Us"), BadgeDestination::careers};
        default: return std::nullopt;
    }
}

BadgeDestination destination_of(std::uint32_t badge_id) {
    switch (badge_id) {
        case 12: return BadgeDestination::server_boost;
        case 14: return BadgeDestination::quests;
        case 16: return BadgeDestination::shop;
        case 22: return BadgeDestination::careers;
        default: return BadgeDestination::zovar;
    }
}

std::optional<std::uint8_t> store_tab_of(BadgeDestination destination) {
    switch (destination) {
        case BadgeDestination::zovar: return 0;
        case BadgeDestination::shop: return 1;
        case BadgeDestination::quests: return 2;
        default: return std::nullopt;
    }
}

std::string careers_url() { return std::string(discord::model::origins::web) + "/careers"; }

float progress_fraction(const EarnableBadgeProgress& progress) {
    const double span = std::max(progress.threshold - progress.floor, 1.0);
    return static_cast<float>(std::clamp((progress.current - progress.floor) / span, 0.0, 1.0));
}

std::optional<std::string> tile_icon(const EarnableBadge& badge) {
    if (badge.owned) return badge.current_icon_url();
    const auto* tier = shown_tier(badge);
    return tier && tier->icon_url ? tier->icon_url : badge.icon_url;
}

bool shows_new_dot(std::uint32_t badge_id, bool selected, const std::set<std::uint32_t>& seen) {
    return !selected && badge_id >= 18 && badge_id <= 21 && !seen.contains(badge_id);
}

TileMenuRows tile_menu_rows(std::uint32_t badge_id, bool hidden) {
    if (badge_id == 22) return {false, false, i18n::marked("Badge is always visible and appears first")};
    if (badge_id == 1) return {!hidden, false, i18n::marked("Badge is always visible")};
    return {!hidden, true, {}};
}

BarRect unsaved_bar_rect(float screen_width, float screen_height) {
    const float width = std::min(screen_width - 40.0f, 700.0f);
    return {(screen_width - width) / 2.0f, screen_height - 20.0f - 54.0f, width, 54.0f};
}

std::string_view seniority_label(std::int64_t since, std::int64_t now) {
    if (since <= 1796169599) return i18n::marked("Pioneer");
    if (since <= 1796774399) return i18n::marked("True Supporter");
    if (since <= 1803945599) return i18n::marked("Early Adopter");
    const std::int64_t age = now > since ? now - since : 0;
    if (age > 31535999) return i18n::marked("Legend");
    if (age > 15724799) return i18n::marked("Veteran");
    if (age >= 2592000) return i18n::marked("Regular");
    return i18n::marked("Newcomer");
}

EarnableBadge product_badge(std::int64_t since, const i18n::Clock& clock) {
    const std::string_view label = seniority_label(since, clock.now.time_since_epoch().count());
    EarnableBadge badge;
    badge.badge_id = kProductBadgeId;
    badge.name = i18n::verbatim("Kestrava");
    badge.info_label = i18n::tr_args("User since {since}", {{"since", i18n::numeric_date(since, clock)}});
    badge.static_icon_url = std::string(kProductBadgeImage);
    badge.owned = true;
    badge.current_tier = std::string(label);
    EarnableBadgeTier tier;
    tier.key = std::string(label);
    tier.name = std::string(i18n::tr(label));
    tier.owned = true;
    badge.tiers.push_back(std::move(tier));
    return badge;
}

TooltipTitle tooltip_title(const EarnableBadge& badge) {
    TooltipTitle out;
    out.black_italic = badge.badge_id == 1;
    const auto* tier = tier_with_key(badge, badge.current_tier);
    if (tier && !tier->name.empty() && badge.badge_id != 1) {
        out.badge_name = badge.name;
        out.title = tier->name;
    } else {
        out.title = badge.display_name();
    }
    return out;
}

float arrow_tip_x(float hovered_centre, float left, float right) {
    return std::clamp(hovered_centre, left + 14.0f, std::max(left + 14.0f, right - 14.0f));
}

std::vector<EarnableBadge> shown_on_profile(std::span<const EarnableBadge> badges) {
    std::vector<EarnableBadge> shown;
    for (const auto& badge : badges)
        if (badge.owned && !badge.hidden) shown.push_back(badge);
    return shown;
}

}  // namespace kestrava::profiles
