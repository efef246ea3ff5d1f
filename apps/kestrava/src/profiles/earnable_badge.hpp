#pragma once
// An earnable profile badge as the badge request answers it: rarity, tiers,
// the owned flag and progress, read leniently from JSON.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <boost/json/fwd.hpp>

namespace kestrava {

struct EarnableBadgeTier {
    std::string key, name, milestone_text;
    std::optional<std::string> icon_url;
    bool owned = false;
    std::uint8_t rarity = 0;
    bool operator==(const EarnableBadgeTier&) const = default;
};

struct EarnableBadgeProgress {
    double current = 0.0, floor = 0.0, threshold = 1.0;
    std::string progress_text;
    bool operator==(const EarnableBadgeProgress&) const = default;
};

struct EarnableBadge {
    std::uint32_t badge_id = 0;
    std::string name, description, info_label;
    std::uint8_t rarity = 0;
    std::optional<std::string> icon_url, static_icon_url, animated_icon_url;
    bool is_earnable = false, owned = false, hidden = false;
    std::optional<std::string> current_tier, next_tier;
    std::vector<std::pair<std::string, std::string>> tier_obtained_at;  // by key, ascending
    std::optional<std::string> obtained_at;
    std::vector<EarnableBadgeTier> tiers;
    std::optional<EarnableBadgeProgress> progress;
    bool operator==(const EarnableBadge&) const = default;

    // None unless the value is an object with a non-negative integer "badge_id".
    static std::optional<EarnableBadge> from_value(const boost::json::value& value);
    static std::vector<EarnableBadgeTier> tiers_from_value(const boost::json::value& tiers);

    // The badge's name, with the current tier's name when it has one.
    std::string display_name() const;
    // The current tier's icon, else the badge's.
    std::optional<std::string> current_icon_url() const;
    // The large picture: the animated icon's frame to paint now (while
    // pictures may move and the player has it), else the still icon, else
    // the current icon.
    std::optional<std::string> hero_image_url() const;
};

// The earnable badges of a badge answer ({"badges": [...]}), skipping those that don't read.
std::vector<EarnableBadge> earnable_badges(const boost::json::value& answer);

namespace ui::profile {

// Asks the image loader for the icons of the first `limit` badges at
// `width` × `height` and tells whether none of them is still loading (a
// failed one counts as settled; a badge without an icon is skipped).
bool badge_icons_ready(std::span<const EarnableBadge> badges, std::size_t limit, float width, float height);

}  // namespace ui::profile

}  // namespace kestrava
