// The server shop without a window: the listings read from the service's
// answer in its shapes, the prices and the grid's columns.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "pages/shop_listings.hpp"

namespace kestrava::pages {
namespace {

namespace json = boost::json;

// Keeps the names in the order they were read, so a test sees which listings survive and where
// they stand. The text must be valid JSON, since json::parse throws otherwise.
std::vector<std::string> shop_names(std::string_view answer) {
    std::vector<std::string> out;
    for (const auto& listing : GuildShopListing::list_from_result(json::parse(answer))) out.push_back(listing.name);
    return out;
}

TEST(ShopListings, AnswerShapesAndUnpublishedListings) {
    using V = std::vector<std::string>;
    EXPECT_EQ(shop_names(R"([{"name": "a"}, {"name": "b"}])"), (V{"a", "b"}));
    EXPECT_EQ(shop_names(R"({"listings": [{"name": "l"}], "products": [{"name": "p"}]})"), (V{"l"}));
    // A listings value that is no array does not end the search: 3 is passed over and products is
    // read.
    EXPECT_EQ(shop_names(R"({"listings": 3, "products": [{"name": "p"}]})"), (V{"p"}));
    EXPECT_EQ(shop_names(R"({"other": []})"), V{});
    EXPECT_EQ(shop_names(R"("text")"), V{});
    // The boolean false hides a listing, the string "false" does not. The bare 7 is no object, yet
    // it still yields an entry with the default name.
    EXPECT_EQ(shop_names(R"([{"name": "hidden", "published": false}, {"name": "shown", "published": "false"},
                       {"name": "also", "published": true}, 7])"),
              (V{"shown", "also", "Product"}));
}

TEST(ShopListings, PricesAndKinds) {
    struct Case {
        const char* listing;
        std::optional<std::string> price;
        bool role;
    };
    // Amounts are in hundredths, so 1999 gives $19.99, and a missing currency reads as dollars.
    // price_tier goes before the amount but keeps the price's currency: 500 with EUR gives €5.00,
    // not €0.09. A role id needs digits after an optional plus, so "+5" counts while "+" and "12a"
    // do not.
    const Case cases[] = {
        {R"({"price": {"amount": 1999, "currency": "usd"}})", "$19.99", false},
        {R"({"price": {"amount": 5}})", "$0.05", false},
        {R"({"price": {"amount": 1250, "currency": "cad"}})", "12.50 CAD", false},
        {R"({"price_tier": 500, "price": {"amount": 9, "currency": "EUR"}})", "\u20AC5.00", false},
        {R"({"price_tier": 7})", "$0.07", false},
        {R"({"price_tier": -3})", std::nullopt, false},
        {R"({"price": {"amount": 100, "currency": "gbp"}})", "\u00A31.00", false},
        {R"({"role_id": "123"})", std::nullopt, true},
        {R"({"role_id": 123})", std::nullopt, true},
        {R"({"role_id": "+5"})", std::nullopt, true},
        {R"({"role_id": "12a"})", std::nullopt, false},
        {R"({"role_id": "+"})", std::nullopt, false},
        {R"({"role_id": ""})", std::nullopt, false},
        {R"({"role_id": -1})", std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto listing = GuildShopListing::from_json(json::parse(c.listing));
        EXPECT_EQ(listing.price_text, c.price) << c.listing;
        EXPECT_EQ(listing.grants_role, c.role) << c.listing;
        EXPECT_EQ(listing.name, "Product");
    }
}

TEST(ShopGrid, ColumnsByWidth) {
    struct Case {
        float width;
        std::size_t columns;
        float card;
    };
    // Cards stand 14 apart: at 534 two of them get (534 - 14) / 2 = 260, and at 920 three share
    // what two gaps leave.
    const Case cases[] = {{259, 1, 259}, {534, 2, 260}, {920, 3, (920 - 28) / 3.0f}};
    for (const auto& c : cases) {
        const auto grid = shop_grid(c.width);
        EXPECT_EQ(grid.columns, c.columns) << c.width;
        EXPECT_FLOAT_EQ(grid.card_width, c.card) << c.width;
    }
    EXPECT_EQ(shop_idea_grid(639).columns, 1u);
    EXPECT_EQ(shop_idea_grid(640).columns, 2u);
}

// The answer is read once while it stays the stored one.
TEST(ShopListings, CacheReadsAnAnswerOnce) {
    ShopListingsCache cache;
    const auto first = json::parse(R"([{"name": "a"}])");
    const auto second = json::parse(R"([{"name": "b"}, {"name": "c"}])");
    EXPECT_EQ(cache.listings({1, 10}, first).size(), 1u);
    // Passing the second answer under the first stamp shows that it is not looked at: a fresh read
    // would give 2.
    EXPECT_EQ(cache.listings({1, 10}, second).size(), 1u) << "same stamp: the listings already read";
    EXPECT_EQ(cache.listings({1, 11}, second).size(), 2u);
    // Just the first number of the stamp changes here, and that alone forces a read.
    EXPECT_EQ(cache.listings({2, 11}, first).size(), 1u) << "another server";
}

}  // namespace
}  // namespace kestrava::pages
