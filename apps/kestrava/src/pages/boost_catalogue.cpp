/*
 * Builds Perk records from the service's listings or from a built-in table, and puts them in
 * display order. parse_catalogue passes each listing through read_perk, sorts what it could read
 * and splits it into levels and perks; it yields nothing when no listing reads, while
 * default_catalogue makes the fixed set. arrange_catalogue then turns a list of perks into rows,
 * using the pack helpers to fold the badge packs into one. The functions share no mutable state
 * and hand back their own copies, so results do not depend on the JSON or span they came from.
 */
#include "pages/boost_catalogue.hpp"

#include <algorithm>
#include <array>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "discord/model/origins.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::pages::boosts {

namespace {

// A missing key and a value of another type both give null, so callers need only one test. The
// pointer points into `parent` and is good only while that object lives unchanged.
const boost::json::object* object_at(const boost::json::object& parent, std::string_view key) {
    const auto* found = parent.if_contains(key);
    return found ? found->if_object() : nullptr;
}

const boost::json::string* string_at(const boost::json::object& parent, std::string_view key) {
    const auto* found = parent.if_contains(key);
    return found ? found->if_string() : nullptr;
}

std::string text_or_empty(const boost::json::object& parent, std::string_view key) {
    const auto* text = string_at(parent, key);
    return text ? std::string(*text) : std::string();
}

// A JSON integer that fits 64 unsigned bits, cut to its low 32; 0 otherwise.
std::uint32_t boost_price(const boost::json::object& metadata) {
    const auto* price = metadata.if_contains("boost_price");
    if (!price) return 0;
    // Boost.JSON parses a number as int64 when it fits and as uint64 only above that range, so
    // both kinds are tried. 4294967298 is cut to 2; a negative number, a fraction or a text gives
    // 0.
    if (const auto* u = price->if_uint64()) return static_cast<std::uint32_t>(*u);
    if (const auto* i = price->if_int64(); i && *i >= 0) return static_cast<std::uint32_t>(*i);
    return 0;
}

std::optional<std::size_t> pack_position(std::string_view sku_id) {
    // Each id in kBadgePacks has 19 characters, so other lengths are turned away before the
    // comparison. A pack id of another length would never match until this number is changed too.
    if (sku_id.size() != 19) return std::nullopt;
    for (std::size_t i = 0; i < std::size(sku::kBadgePacks); ++i)
        if (sku_id == sku::kBadgePacks[i]) return i;
    return std::nullopt;
}

std::string cdn_asset(std::string_view name) {
    return std::string(discord::model::origins::cdn) + "/assets/content/" + std::string(name);
}

Perk make_perk(std::string_view sku_id, bool is_level, std::string_view title, std::string_view description,
               std::uint32_t cost, std::optional<std::string_view> requires_sku, std::optional<std::string> image) {
    return Perk{.sku_id = std::string(sku_id),
                .title = std::string(title),
                .description = std::string(description),
                .requires_sku = requires_sku ? std::optional<std::string>(*requires_sku) : std::nullopt,
                .image_url = std::move(image),
                .cost = cost,
                .is_level = is_level};
}

template <class Less>
void stable_sort_small(std::vector<Perk>& perks, Less less) {
    // Both branches are stable: the insertion sort swaps only when the later perk is strictly
    // less, so equal perks keep their order. `less` must therefore return false for equal
    // elements.
    if (perks.size() <= 20) {
        for (std::size_t i = 1; i < perks.size(); ++i)
            for (std::size_t j = i; j > 0 && less(perks[j], perks[j - 1]); --j) std::swap(perks[j], perks[j - 1]);
        return;
    }
    std::stable_sort(perks.begin(), perks.end(), less);
}

}  // namespace

std::optional<Perk> read_perk(const boost::json::value& value) {
    const auto* listing = value.if_object();
    if (!listing) return std::nullopt;
    // Two objects bear the name powerup_metadata: the listing's own gives the category, the one
    // inside "sku" gives the price. A listing without either is refused, while a missing title,
    // description or price only leaves that field empty or 0.
    const auto* metadata = object_at(*listing, "powerup_metadata");
    const auto* category = metadata ? string_at(*metadata, "category_type") : nullptr;
    if (!category) return std::nullopt;
    const auto* sku_object = object_at(*listing, "sku");
    const auto* sku_metadata = sku_object ? object_at(*sku_object, "powerup_metadata") : nullptr;
    if (!sku_metadata) return std::nullopt;
    bool is_level = false;
    if (*category == "level") is_level = true;
    else if (*category != "perk") return std::nullopt;
    const auto* id = string_at(*sku_object, "id");
    if (!id) return std::nullopt;
    const auto* picture = string_at(*metadata, "static_image_url");
    // The SKU's picture is used only when the listing has no text under that key. A listing
    // picture that is not https does not fall back; it leaves image_url empty.
    if (!picture) picture = string_at(*sku_metadata, "static_image_url");
    Perk perk{.sku_id = std::string(*id),
              .title = text_or_empty(*listing, "summary"),
              .description = text_or_empty(*listing, "description"),
              .cost = boost_price(*sku_metadata),
              .is_level = is_level};
    if (const auto* needs = string_at(*sku_object, "dependent_sku_id")) perk.requires_sku = std::string(*needs);
    if (picture && picture->size() > 7 && std::string_view(*picture).starts_with("https://"))
        perk.image_url = std::string(*picture);
    return perk;
}

std::vector<Perk> collect_listings(const boost::json::array& listings) {
    std::vector<Perk> perks;
    perks.reserve(listings.size());
    for (const auto& listing : listings)
        if (auto perk = read_perk(listing)) perks.push_back(std::move(*perk));
    return perks;
}

std::optional<BoostCatalogue> parse_catalogue(const boost::json::value& listings) {
    const auto* array = listings.if_array();
    if (!array) return std::nullopt;
    std::vector<Perk> perks = collect_listings(*array);
    // Sorting before the split puts both lists in order at once. The comparison is by bytes, which
    // matches numeric order for ids of equal length: the level ids ending in 621, 622 and 623 come
    // out as Level 1, 2 and 3.
    stable_sort_small(perks, [](const Perk& a, const Perk& b) { return a.sku_id < b.sku_id; });
    BoostCatalogue catalogue;
    for (auto& perk : perks) (perk.is_level ? catalogue.levels : catalogue.perks).push_back(std::move(perk));
    // One filled list is enough, so a catalogue may have perks but no levels, or the reverse.
    if (catalogue.levels.empty() && catalogue.perks.empty()) return std::nullopt;
    return catalogue;
}

BoostCatalogue default_catalogue() {
    BoostCatalogue c;
    // Titles and descriptions are stored as untranslated keys and looked up when drawn, so they
    // follow the language in use. Each level requires the one before it, and each pack requires
    // the Server Tag.
    c.levels = {make_perk(sku::kLevel1, true, i18n::marked("Level 1"), "", 2, std::nullopt, std::nullopt),
                make_perk(sku::kLevel2, true, i18n::marked("Level 2"), "", 5, sku::kLevel1, std::nullopt),
                make_perk(sku::kLevel3, true, i18n::marked("Level 3"), "", 7, sku::kLevel2, std::nullopt)};
    c.perks = {
        make_perk(sku::kServerTag, false, i18n::marked("Server Tag"), i18n::marked("Let your members represent your server everywhere on Discord."),
                  3, std::nullopt, cdn_asset("478ce7fb9a64e4d6c4792c82d93f724c2aa0444ac2dfc3e2dfdf43dd11a39c79.png")),
        make_perk(sku::kRoleStyles, false, i18n::marked("Enhanced Role Styles"),
                  i18n::marked("Make certain roles stand out with animated, vibrant gradients."), 3, std::nullopt,
                  cdn_asset("93c84331a5f11ba05946bce6fb4f85594d98cb52c8452e9b6869291da41cf62c.png")),
        make_perk(sku::kPetsPack, false, i18n::marked("Pets Badge Pack"), "", 3, sku::kServerTag, std::nullopt),
        make_perk(sku::kFlexPack, false, i18n::marked("Flex Badge Pack"), "", 5, sku::kServerTag, std::nullopt),
        make_perk(sku::kPlantPack, false, i18n::marked("Plant Badge Pack"), "", 3, sku::kServerTag, std::nullopt),
        make_perk(sku::kCrawliesPack, false, i18n::marked("Creepy Crawlies Badge Pack"), "", 2, sku::kServerTag, std::nullopt),
    };
    return c;
}

bool is_badge_pack(std::string_view sku_id) { return pack_position(sku_id).has_value(); }

std::optional<std::size_t> level_index(std::string_view sku_id) {
    if (sku_id == sku::kLevel1) return 0;
    if (sku_id == sku::kLevel2) return 1;
    if (sku_id == sku::kLevel3) return 2;
    return std::nullopt;
}

bool is_level_sku(std::string_view sku_id) { return level_index(sku_id).has_value(); }

bool pack_before(std::string_view a, std::string_view b) {
    // A strict order for sorting: nothing comes before a `b` that is no pack, so two such SKUs
    // count as equal. Among packs the index decides, for example kCrawliesPack (0) before
    // kPetsPack (1).
    const auto ka = pack_position(a), kb = pack_position(b);
    if (!kb) return false;
    return !ka || *ka < *kb;
}

std::optional<Perk> next_badge_pack(std::span<const Perk> perks, std::size_t& cursor) {
    while (cursor < perks.size()) {
        // The cursor moves on before the test, so the next call starts after the pack returned
        // here and does not find it again.
        const Perk& perk = perks[cursor++];
        if (is_badge_pack(perk.sku_id)) return perk;
    }
    return std::nullopt;
}

std::vector<Perk> collect_packs(std::span<const Perk> perks) {
    std::vector<Perk> packs;
    std::size_t cursor = 0;
    while (auto pack = next_badge_pack(perks, cursor)) packs.push_back(std::move(*pack));
    return packs;
}

void sort_packs(std::vector<Perk>& packs) {
    stable_sort_small(packs, [](const Perk& a, const Perk& b) { return pack_before(a.sku_id, b.sku_id); });
}

std::vector<Perk> clone_perks(std::span<const Perk> perks) { return {perks.begin(), perks.end()}; }

std::vector<CatalogueRow> arrange_catalogue(std::span<const Perk> perks) {
    // The packs are gathered and sorted before the walk, because the first pack met places the row
    // that holds them all. Server Tag, Pets, Role Styles, Flex becomes Server Tag, the row of Pets
    // and Flex, then Role Styles.
    std::vector<Perk> packs = collect_packs(perks);
    sort_packs(packs);
    std::vector<CatalogueRow> rows;
    bool packs_placed = false;
    for (const Perk& perk : perks) {
        if (!is_badge_pack(perk.sku_id)) {
            rows.emplace_back(perk);
        } else if (!packs_placed) {
            rows.emplace_back(BadgePacks{packs});
            packs_placed = true;
        }
    }
    const auto is_sku = [](std::string_view id) {
        return [id](const CatalogueRow& row) {
            const auto* perk = std::get_if<Perk>(&row);
            return perk && perk->sku_id == id;
        };
    };
    // Rotating just this one row to the front moves the rows before it down by one and keeps their
    // order.
    if (const auto first = std::ranges::find_if(rows, is_sku(sku::kShownFirst)); first != rows.end() && first != rows.begin())
        std::rotate(rows.begin(), first, first + 1);
    const auto tag = std::ranges::find_if(rows, is_sku(sku::kServerTag));
    const auto group = std::ranges::find_if(rows, [](const CatalogueRow& row) { return std::holds_alternative<BadgePacks>(row); });
    if (tag != rows.end() && group != rows.end()) {
        // The row is moved out before it is erased, and the Server Tag is then searched for again
        // because erasing invalidates iterators from that place on. Rows A, packs, tag become A,
        // tag, packs. Without a Server Tag the packs stay where the first one stood.
        CatalogueRow taken = std::move(*group);
        rows.erase(group);
        const auto at = std::ranges::find_if(rows, is_sku(sku::kServerTag));
        rows.insert(at + 1, std::move(taken));
    }
    return rows;
}

std::string cost_text(std::uint32_t cost, bool plus) {
    return i18n::tr_count(plus ? i18n::marked("{n}+ Boosts") : i18n::marked("{n} Boosts"), "n", cost);
}

}  // namespace kestrava::pages::boosts
