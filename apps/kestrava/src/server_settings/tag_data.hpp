#pragma once
// A server tag's data: which badges the server may use and which its badge
// packs still lock, the preset colour pairs and defaults, the body that saves
// a tag, and colours faded by an opacity.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "server_settings/draft.hpp"
#include "ui/colors.hpp"

namespace kestrava::server_settings {

inline constexpr std::uint8_t kDefaultBadge = 6;  // the leaf
inline constexpr std::uint32_t kDefaultPrimary = 0xFF1C90, kDefaultSecondary = 0xFF7FC0;

struct ColourPair {
    std::uint32_t primary, secondary;
};
inline constexpr std::array<ColourPair, 13> kTagColourPresets{{
    {0xFF1C90, 0xFF7FC0}, {0xFF8F1C, 0xFFAE77}, {0xEEBE1A, 0xFFFC7F}, {0x32A070, 0x57B59E}, {0x32839A, 0x71C2D9},
    {0x8A43FF, 0xBD95FF}, {0x9B3FE5, 0xCC8DFF}, {0x942E8F, 0xD46CB5}, {0xD14242, 0xFF8989}, {0x814300, 0xA88A6C},
    {0x717224, 0xC3C3C3}, {0x5D1D47, 0xC58FBB}, {0x222222, 0xCCCCCC},
}};

struct LockedBadge {
    std::uint8_t badge;
    std::string_view pack;  // English
};
struct TagBadgeSets {
    std::vector<std::uint8_t> unlocked;
    std::vector<LockedBadge> locked;
};
// The ten base badges, then each owned pack's five; the packs not owned locked.
TagBadgeSets badge_sets(const std::optional<std::vector<std::string>>& features);

// The colour as "#rrggbb" in lower case; `absent` when there is none.
boost::json::value colour_json(std::optional<std::uint32_t> colour, boost::json::value absent);
// PATCH /guilds/{id}/profile: "tag" (null when off), "badge" and the two colours.
boost::json::object profile_patch_body(const TagForm& tag);

// Every channel × factor (0 and below: transparent); unchanged from 0.999 up.
ui::Color32 scale_colour(ui::Color32 colour, float factor);

}  // namespace kestrava::server_settings
