#pragma once
// The perks a server's Boosts pay for: the record read from the service's
// published listings of its Boost application, the built-in catalogue used
// when they are missing, the SKU ids the client knows and the display order
// of the perks and badge packs.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/json/fwd.hpp>

namespace kestrava::pages::boosts {

// The service's Boost application, whose published SKUs are the perks.
inline constexpr std::string_view kBoostApplicationId = "1340102344645283891";

namespace sku {
inline constexpr std::string_view kLevel1 = "1341586379779604621";
inline constexpr std::string_view kLevel2 = "1341586379779604622";
inline constexpr std::string_view kLevel3 = "1341586379779604623";
inline constexpr std::string_view kServerTag = "1351706802684952639";
inline constexpr std::string_view kRoleStyles = "1354906318279807056";
inline constexpr std::string_view kPetsPack = "1395150519886024775";
inline constexpr std::string_view kFlexPack = "1395150923734581339";
inline constexpr std::string_view kPlantPack = "1466209416922667288";
inline constexpr std::string_view kCrawliesPack = "1466209416931055898";
inline constexpr std::string_view kCustomInvite = "1387197800336330924";
inline constexpr std::string_view kShownFirst = "1493634428604252161";
inline constexpr std::string_view kNotConfigurable = "1479204648718958665";
// The badge packs in pack order.
inline constexpr std::string_view kBadgePacks[] = {kCrawliesPack, kPetsPack, kPlantPack, kFlexPack};
}  // namespace sku

// One catalogue entry. The listings name its fields summary (title),
// dependent_sku_id (requires), static_image_url (image_url) and boost_price
// (cost).
struct Perk {
    std::string sku_id{};
    std::string title{};
    std::string description{};
    std::optional<std::string> requires_sku{};  // must be unlocked first
    std::optional<std::string> image_url{};     // an absolute "https://" address
    std::uint32_t cost = 0;                     // Boosts it uses
    bool is_level = false;

    friend bool operator==(const Perk&, const Perk&) = default;
};

// The badge packs shown as one row, in pack order.
struct BadgePacks {
    std::vector<Perk> packs{};
    friend bool operator==(const BadgePacks&, const BadgePacks&) = default;
};
using CatalogueRow = std::variant<Perk, BadgePacks>;

struct BoostCatalogue {
    std::vector<Perk> levels{};
    std::vector<Perk> perks{};
};

// One listing: its category must be "perk" or "level", its "sku" an object
// with an object "powerup_metadata" and a text "id".
std::optional<Perk> read_perk(const boost::json::value& listing);
// Every element read with read_perk; the ones that read nothing are skipped.
std::vector<Perk> collect_listings(const boost::json::array& listings);
// An array of listings sorted by SKU bytes and split into levels and perks;
// none when it is not an array or nothing reads.
std::optional<BoostCatalogue> parse_catalogue(const boost::json::value& listings);
BoostCatalogue default_catalogue();

bool is_badge_pack(std::string_view sku_id);
bool is_level_sku(std::string_view sku_id);
// Level 1..3 as 0..2; none for other SKUs.
std::optional<std::size_t> level_index(std::string_view sku_id);
// Pack order: a SKU that is no pack comes before every pack.
bool pack_before(std::string_view a, std::string_view b);
inline bool badge_pack_before(std::string_view a, std::string_view b) { return pack_before(a, b); }
// The next badge pack at or after `cursor` (which moves past it); none at the end.
std::optional<Perk> next_badge_pack(std::span<const Perk> perks, std::size_t& cursor);
std::vector<Perk> collect_packs(std::span<const Perk> perks);
void sort_packs(std::vector<Perk>& packs);
std::vector<Perk> clone_perks(std::span<const Perk> perks);
// The perks in rows: the packs in one row after the Server Tag, the
// first-shown perk in front.
std::vector<CatalogueRow> arrange_catalogue(std::span<const Perk> perks);

// "{cost} Boost(s)", or "{cost}+ Boost(s)" with the plus flag.
std::string cost_text(std::uint32_t cost, bool plus = false);

}  // namespace kestrava::pages::boosts
