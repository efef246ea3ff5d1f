// The store's Zovar and Shop pages over fixture records: plan names, product
// types and prices, the plan card's lines, which picture a card previews, the
// greeting by the local hour and the card grids.
#include <gtest/gtest.h>

#include "home/shop_cards.hpp"
#include "home/store_tabs.hpp"
#include "i18n/dates.hpp"

namespace kestrava::home {
namespace {

using discord::commerce::Money;
using discord::commerce::ShopItem;
using discord::commerce::ShopPrice;
using discord::commerce::ShopProduct;
using discord::commerce::Subscription;

TEST(ShopCards, PlanNamesByExactId) {
    const std::pair<const char*, const char*> cases[] = {
        {"511651880837840896", "Zovar Monthly"},       {"1024422698568122368", "Zovar Basic Yearly"},
        {"590665538238152709", "Server Boost Yearly"}, {"51165188083784089", "Subscription"},
        {"511651880837840897", "Subscription"},        {"", "Subscription"},
    };
    for (const auto& [id, name] : cases) EXPECT_EQ(subscription_plan_name(id), name) << id;
    Subscription boost;
    boost.items.push_back({discord::model::Id(590665532894740483ULL), 1});
    EXPECT_EQ(zovar_plan_name(boost), "Zovar") << "the card names only Zovar plans";
    EXPECT_EQ(zovar_plan_name(Subscription{}), "Zovar");
    boost.items.front().plan_id = discord::model::Id(511651876987469824ULL);
    EXPECT_EQ(zovar_plan_name(boost), "Zovar Classic Yearly");
}

TEST(ShopCards, ProductTypes) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "Avatar Decoration"}, {1, "Profile Effect"}, {2, "Nameplate"}, {3, "Profile Frame"},
        {7, "Collectible"},       {1000, "Bundle"},      {4, "Collectible"},
    };
    for (const auto& [type, key] : cases) EXPECT_EQ(product_type_key(type), key) << type;
}

ShopProduct priced(std::optional<std::uint64_t> regular, std::optional<std::uint64_t> zovar) {
    ShopProduct product;
    const auto tier = [&](const char* name, std::uint64_t cents) {
        ShopPrice price;
        price.country_prices.prices.push_back(Money{cents, "usd", 2});
        price.country_prices.prices.push_back(Money{1, "usd", 2});
        product.prices.emplace(name, price);
    };
    if (regular) tier("0", *regular);
    if (zovar) tier("4", *zovar);
    return product;
}

TEST(ShopCards, PriceLines) {
    struct Case {
        std::optional<std::uint64_t> regular, zovar;
        bool has_zovar;
        std::optional<std::string> main, struck, note;
    };
    const Case cases[] = {
        {499, 399, true, "$3.99", "$4.99", std::nullopt},
        {499, std::nullopt, true, "$4.99", std::nullopt, std::nullopt},
        {499, 399, false, "$4.99", std::nullopt, "$3.99 with Zovar"},
        {std::nullopt, 399, false, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto line = price_line(priced(c.regular, c.zovar), c.has_zovar);
        ASSERT_EQ(line.has_value(), c.main.has_value());
        if (!line) continue;
        EXPECT_EQ(line->main, c.main);
        EXPECT_EQ(line->struck, c.struck);
        EXPECT_EQ(line->zovar, c.note);
    }
}

TEST(ShopCards, ThePreviewIsTheFirstItemWithAServicePicture) {
    ShopProduct bundle;
    bundle.type = 1000;
    ShopItem decoration, effect, nameplate;
    effect.type = 1;
    effect.thumbnailPreviewSrc = "https://tracker.example/pixel.png";
    nameplate.type = 2;
    nameplate.asset = "nameplates/koi";
    bundle.items = {decoration, effect};  // the decoration has no asset
    EXPECT_FALSE(product_preview(bundle)) << "no picture of ours: the glyph";
    bundle.items.push_back(nameplate);
    const auto preview = product_preview(bundle);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->item_type, 2);
    EXPECT_EQ(preview->url, "https://cdn.discordapp.com/assets/collectibles/nameplates/koi/static.png");
}

TEST(ShopCards, PlanLinesReadTheEndAndTheStartInTheLocalZone) {
    const i18n::Clock utc{};
    struct Case {
        std::uint8_t status;
        std::optional<std::string> end, canceled, created;
        std::string line;
        std::optional<std::string> since;
    };
    const Case cases[] = {
        {1, "2026-03-05T10:00:00+00:00", std::nullopt, "2024-11-20T10:00:00Z", "Renews on 5 March 2026",
         "Subscriber since November 2024"},
        {3, "2026-03-05T23:30:00-02:00", std::nullopt, std::nullopt, "Ends on 6 March 2026", std::nullopt},
        {1, std::nullopt, "2026-01-01T00:00:00Z", "not a date", "Active", std::nullopt},
        {1, "2026-13-40", std::nullopt, std::nullopt, "Active", std::nullopt},
    };
    for (const auto& c : cases) {
        Subscription s;
        s.status = c.status;
        s.current_period_end = c.end;
        s.canceled_at = c.canceled;
        s.created_at = c.created;
        const auto lines = plan_lines(s, utc);
        EXPECT_EQ(lines.end, c.line);
        EXPECT_EQ(lines.since, c.since);
    }
}

TEST(StoreTabs, GreetingByTheLocalTime) {
    const std::int64_t day = 20'000 * 86'400LL;
    struct Case {
        std::int64_t utc, offset;
        const char* greeting;
    };
    const Case cases[] = {
        {day + 4 * 3600 + 59 * 60 + 59, 0, "GOOD EVENING,"}, {day + 5 * 3600, 0, "GOOD MORNING,"},
        {day + 11 * 3600 + 59 * 60 + 59, 0, "GOOD MORNING,"}, {day + 12 * 3600, 0, "GOOD AFTERNOON,"},
        {day + 18 * 3600, 0, "GOOD EVENING,"},
        {day + 3600, -3 * 3600, "GOOD EVENING,"},  // 22:00 the day before
        {day + 3600, 5 * 3600, "GOOD MORNING,"},  // 06:00
    };
    for (const auto& c : cases) EXPECT_EQ(greeting_key(c.utc, c.offset), c.greeting) << c.utc % 86'400 << " " << c.offset;
}

TEST(StoreTabs, CardGrids) {
    struct Case {
        float width, cell;
        int columns;
        float card;
    };
    const Case cases[] = {{760, 256, 3, 242}, {900, 216, 4, 213}, {239, 256, 1, 239}, {100, 216, 1, 100}};
    for (const auto& c : cases) {
        const auto grid = card_grid(c.width, c.cell);
        EXPECT_EQ(grid.columns, c.columns) << c.width;
        EXPECT_EQ(grid.card_width, c.card) << c.width;
    }
}

TEST(StoreTabs, ThePlanCardShowsTheFirstZovarSubscription) {
    std::vector<Subscription> list(3);
    list[0].type = 2;
    EXPECT_EQ(zovar_subscription({list[0]}), nullptr);
    EXPECT_EQ(zovar_subscription({}), nullptr);
    list[1].type = 1;
    list[2].type = 1;
    EXPECT_EQ(zovar_subscription(list), &list[1]);
}

}  // namespace
}  // namespace kestrava::home
