/*
 * Sorts badges into usable and locked ones from the server's feature list, turns a tag form into
 * the JSON that saves it, and fades colours. The functions keep no state and depend only on their
 * arguments and the constant tables here.
 */
#include "server_settings/tag_data.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "i18n/i18n.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

namespace {

struct BadgePack {
    std::string_view feature;
    std::uint8_t first;  // its five badges run from here
    std::string_view name;  // English
};
// The ranges must not overlap: 21 to 25, 26 to 30, 31 to 35 and 36 to 40.
constexpr BadgePack kBadgePacks[] = {
    {"GUILD_TAGS_BADGE_PACK_PETS", 21, i18n::marked("Pet Badge Pack")},
    {"GUILD_TAGS_BADGE_PACK_FLEX", 26, i18n::marked("Flex Badge Pack")},
    {"GUILD_TAGS_BADGE_PACK_PLANT", 31, i18n::marked("Plant Badge Pack")},
    {"GUILD_TAGS_BADGE_PACK_CREEPY_CRAWLIES", 36, i18n::marked("Creepy Crawlies Badge Pack")},
};
// The order here is the order of the unlocked list.
constexpr std::uint8_t kBaseBadges[] = {6, 0, 7, 8, 1, 2, 4, 5, 9, 3};

}  // namespace

TagBadgeSets badge_sets(const std::optional<std::vector<std::string>>& features) {
    TagBadgeSets sets{.unlocked = {std::begin(kBaseBadges), std::end(kBaseBadges)}, .locked = {}};
    for (const auto& pack : kBadgePacks) {
        // With no feature list no pack counts as owned, so all twenty pack badges are locked.
        const bool owned = features && std::ranges::find(*features, pack.feature) != features->end();
        for (std::uint8_t badge = pack.first; badge < pack.first + 5; ++badge) {
            if (owned) sets.unlocked.push_back(badge);
            else sets.locked.push_back({badge, pack.name});
        }
    }
    return sets;
}

json::value colour_json(std::optional<std::uint32_t> colour, json::value absent) {
    if (!colour) return absent;
    char text[16];
    // Padded to six digits: 0x1A becomes "#00001a".
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(*colour));
    return json::value(text);
}

// Unset fields are sent as null rather than left out. A tag that is off still sends its badge and
// colours.
json::object profile_patch_body(const TagForm& tag) {
    return {{"tag", tag.enabled ? json::value(tag.tag) : json::value(nullptr)},
            {"badge", tag.badge ? json::value(*tag.badge) : json::value(nullptr)},
            {"badge_color_primary", colour_json(tag.badge_color_primary, nullptr)},
            {"badge_color_secondary", colour_json(tag.badge_color_secondary, nullptr)}};
}

ui::Color32 scale_colour(ui::Color32 colour, float factor) {
    if (factor >= 0.999f) return colour;
    const float f = std::max(factor, 0.0f);
    const auto scaled = [f](std::uint8_t channel) {
        // Rounds to the nearest: 255 at factor 0.5 is 127.5 + 0.5 = 128. Alpha is scaled along
        // with the colour channels.
        return static_cast<std::uint8_t>(std::clamp(static_cast<float>(channel) * f + 0.5f, 0.0f, 255.0f));
    };
    return {scaled(colour.r), scaled(colour.g), scaled(colour.b), scaled(colour.a)};
}

}  // namespace kestrava::server_settings
