/*
 * Turns the service's JSON answer into the listings the shop page draws, and works out how many
 * cards fit in a row. Reading is lenient: a missing field gets a default or stays empty, and the
 * listing is kept. ShopListingsCache sits in front of the reader, so a page drawn many times a
 * second parses an answer once per stamp.
 */
#include "pages/shop_listings.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "discord/model/id.hpp"
#include "i18n/i18n.hpp"
#include "store/json_read.hpp"
#include "ui/money.hpp"

namespace kestrava::pages {

namespace {

namespace json = boost::json;
using store::as_count;
using store::as_text;
using store::member;

constexpr float kShopCardGap = 14;

// A string must parse as an id and a number must read as a count; anything else makes the product
// a download.
bool shop_reads_as_role(const json::value* role) {
    if (!role) return false;
    if (role->is_string()) return store::id_from_text(role->get_string()).has_value();
    return as_count(role).has_value();
}

// The gaps between the columns come off first: 920 in three columns gives (920 - 28) / 3, about
// 297.
ShopGrid shop_grid_of(float width, std::size_t columns) {
    columns = std::max<std::size_t>(columns, 1);
    return {columns, (width - kShopCardGap * static_cast<float>(columns - 1)) / static_cast<float>(columns)};
}

}  // namespace

std::vector<GuildShopListing> GuildShopListing::list_from_result(const json::value& answer) {
    const json::array* list = answer.if_array();
    if (!list) {
        list = store::as_array(member(&answer, "listings"));
        if (!list) list = store::as_array(member(&answer, "products"));
    }
    std::vector<GuildShopListing> listings;
    if (!list) return listings;
    for (const auto& element : *list)
        if (!store::is_false(member(&element, "published"))) listings.push_back(from_json(element));
    return listings;
}

GuildShopListing GuildShopListing::from_json(const json::value& element) {
    GuildShopListing listing;
    const json::value* price = member(&element, "price");
    // "price_tier" wins over the amount inside "price"; with neither, price_text stays empty and
    // the card shows no price.
    std::optional<std::uint64_t> amount = as_count(member(&element, "price_tier"));
    if (!amount && price && price->is_object()) amount = as_count(member(price, "amount"));
    const auto name = as_text(member(&element, "name"));
    listing.name = name ? std::string(*name) : std::string(i18n::tr("Product"));
    if (const auto description = as_text(member(&element, "description"))) listing.description = std::string(*description);
    if (amount) {
        const auto currency = as_text(member(price, "currency"));
        listing.price_text = format_listing_price(*amount, currency ? *currency : "usd");
    }
    listing.grants_role = shop_reads_as_role(member(&element, "role_id"));
    return listing;
}

std::string format_listing_price(std::uint64_t amount, std::string_view currency) {
    // Amounts past what a signed count holds are shown at its largest.
    const auto most = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return ui::settings::format_hundredths(static_cast<std::int64_t>(std::min(amount, most)), currency);
}

ShopGrid shop_grid(float width) {
    // A card needs 260 and its gap 14. The last card has no gap, hence the one added: 920 gives
    // 934 / 274, so 3 columns.
    return shop_grid_of(width, static_cast<std::size_t>(std::max(1.0f, std::floor((width + kShopCardGap) / 274))));
}

ShopGrid shop_idea_grid(float width) { return shop_grid_of(width, width >= 640 ? 2 : 1); }

// The returned reference is to the cache's own list, which a call with another stamp replaces.
const std::vector<GuildShopListing>& ShopListingsCache::listings(Stamp stamp, const json::value& answer) {
    if (stamp_ != stamp) {
        listings_ = GuildShopListing::list_from_result(answer);
        stamp_ = stamp;
    }
    return listings_;
}

}  // namespace kestrava::pages
