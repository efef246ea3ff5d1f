#pragma once
// An earnable profile badge as the badge request answers it: rarity, tiers,
// the owned flag and progress, read leniently from JSON.

#include <cstdint>
#include <optional>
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
};

// The earnable badges of a badge answer ({"badges": [...]}), skipping those that don't read.
std::vector<EarnableBadge> earnable_badges(const boost::json::value& answer);

}  // namespace kestrava
