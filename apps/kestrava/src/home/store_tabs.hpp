#pragma once
// The bodies of the store's Zovar and Shop tabs: the greeting, the account's
// plan card, the perk grid and the Orbs buttons; the shop's categories with
// their banners and product grids. They draw from the loaded data only and
// write at most one StoreAction.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "discord/model/commerce.hpp"
#include "discord/model/user.hpp"
#include "home/store_state.hpp"
#include "i18n/dates.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::home {

// "GOOD MORNING," from 05:00 to before 12:00 local time, "GOOD AFTERNOON," to
// before 18:00, else "GOOD EVENING,"; English keys.
std::string_view greeting_key(std::int64_t utc_seconds, std::int64_t utc_offset_seconds);

// Cards of at least `cell` − 16 points with 16 between them in `width`.
struct CardGrid {
    int columns = 1;
    float card_width = 0;
};
CardGrid card_grid(float width, float cell);

// The Zovar subscription the plan card shows: the first of type 1.
const discord::commerce::Subscription* zovar_subscription(const std::vector<discord::commerce::Subscription>& list);

struct ZovarPageInput {
    const style::Theme& theme;
    const discord::model::User& user;  // empty before the account is known
    const StoreLoad<std::vector<discord::commerce::Subscription>>& subscriptions;
    i18n::Clock clock;
};
void zovar_page(const ZovarPageInput& input, StoreAction& action);

struct ShopPageInput {
    const style::Theme& theme;
    const discord::commerce::Shop& shop;
    const discord::model::User& user;
    bool has_zovar = false;
};
void shop_page(const ShopPageInput& input, StoreAction& action);

}  // namespace kestrava::home
