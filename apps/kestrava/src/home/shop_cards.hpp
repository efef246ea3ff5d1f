#pragma once
// The cards of the store's Zovar and Shop pages: a collectible's product card,
// the Zovar plan card, the button to the web shop, and the words they show
// (plan names, product types, prices, the plan's dates). Cards never act: a
// click hands back the address to open.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "discord/model/commerce.hpp"
#include "i18n/dates.hpp"
#include "ui/colors.hpp"

namespace discord::model {
struct User;
}
namespace kestrava::style {
struct Theme;
}

namespace kestrava::home {

// The name of a billing plan by its id in decimal; "Subscription" for any other.
std::string_view subscription_plan_name(std::string_view plan_id);
// The Zovar card's plan name: one of the six Zovar plans by the first item, else "Zovar".
std::string_view zovar_plan_name(const discord::commerce::Subscription& subscription);

// The English key of a product (or item) type: "Avatar Decoration" … "Bundle", else "Collectible".
std::string_view product_type_key(std::uint32_t type);

// What the card's price line reads, amounts already displayed.
struct PriceLine {
    std::string main;                   // bold: the Zovar amount when it applies, else the regular one
    std::optional<std::string> struck;  // the regular amount struck through, beside the Zovar one
    std::optional<std::string> zovar;   // "{price} with Zovar" beside the regular amount
};
// None when tier "0" has no amount; of each tier the first amount counts.
std::optional<PriceLine> price_line(const discord::commerce::ShopProduct& product, bool has_zovar);

// The picture the card previews: the first item with one on the service's media hosts.
struct ProductPreview {
    std::uint8_t item_type = 0;
    std::string url;
};
std::optional<ProductPreview> product_preview(const discord::commerce::ShopProduct& product);

// The Zovar card's lines for a subscription, dates in the clock's zone.
struct PlanLines {
    std::string_view plan;
    std::string end;                  // "Renews on {date}", "Ends on {date}" or "Active", translated
    std::optional<std::string> since; // "Subscriber since {date}", translated
};
PlanLines plan_lines(const discord::commerce::Subscription& subscription, const i18n::Clock& clock);

// The collectible's card, width × (width + 92); the shop address of the product when clicked.
std::optional<std::string> product_card(const style::Theme& theme, const discord::commerce::ShopProduct& product,
                                        const discord::model::User& viewer, bool has_zovar, float width);
// The Zovar card, width × 120; the subscriptions settings (or the Zovar page
// without a subscription) when its button is clicked.
std::optional<std::string> zovar_card(const discord::commerce::Subscription* subscription, float width,
                                      const i18n::Clock& clock);
// "Browse the whole Shop on discord.com"; a click puts the web shop into `pending_link`.
void browse_shop_button(ui::Color32 label, std::optional<std::string>& pending_link);

}  // namespace kestrava::home
