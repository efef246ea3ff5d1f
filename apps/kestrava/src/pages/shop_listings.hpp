#pragma once
// A server shop's published products as the page shows them, read from the
// service's answer, and the page's grid of product cards.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/json/value.hpp>

namespace kestrava::pages {

struct GuildShopListing {
    std::string name{};
    std::string description{};
    std::optional<std::string> price_text{};
    bool grants_role = false;  // false: a download

    // A bare array of listings, or an object's "listings" or "products";
    // listings whose "published" is false are left out.
    static std::vector<GuildShopListing> list_from_result(const boost::json::value& answer);
    static GuildShopListing from_json(const boost::json::value& element);
};

// An amount in hundredths: "$19.99", "€5.00", "£0.05", "12.50 CAD".
std::string format_listing_price(std::uint64_t amount, std::string_view currency);

// The grid for a content width: its columns and card width.
struct ShopGrid {
    std::size_t columns = 1;
    float card_width = 0;
};
ShopGrid shop_grid(float width);
// The set-up section's two idea cards: side by side from 640 wide.
ShopGrid shop_idea_grid(float width);

// The listings of one stored answer, read once: the answer is the same while
// its server and the count of the stored answers' changes stay the same.
class ShopListingsCache {
public:
    using Stamp = std::pair<std::uint64_t, std::uint64_t>;  // (server, changes)
    const std::vector<GuildShopListing>& listings(Stamp stamp, const boost::json::value& answer);

private:
    std::optional<Stamp> stamp_;
    std::vector<GuildShopListing> listings_;
};

}  // namespace kestrava::pages
