#pragma once
// Amounts of money as the Billing page shows them.

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrava::ui::settings {

// An amount in minor units of `currency` (any letter case): "$19.99",
// "€0.05", "£1.00", "500 JPY" for currencies without a minor unit, "12 Orbs",
// or the value and the code ("19.99 CAD").
std::string format_money(std::int64_t amount, std::string_view currency);
// The amount in hundredths with two decimals in every currency: "$19.99",
// "\u20AC5.00", "\u00A31.00", or the value and the code upper-cased ("12.50 CAD").
std::string format_hundredths(std::int64_t amount, std::string_view currency);

}  // namespace kestrava::ui::settings
