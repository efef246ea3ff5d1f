/*
 * Turns a signed integer amount and a currency code into display text. format_money handles the
 * codes shown without decimals and the Orbs count, and passes the rest on to format_hundredths.
 */
#include "ui/money.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::ui::settings {

namespace {

// Changes ASCII letters only, whatever the locale; other bytes pass through.
std::string upper_code(std::string_view currency) {
    std::string code(currency);
    std::ranges::transform(code, code.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    return code;
}

}  // namespace

std::string format_money(std::int64_t amount, std::string_view currency) {
    const std::string code = upper_code(currency);
    static constexpr std::array<std::string_view, 5> kWhole{"JPY", "KRW", "VND", "CLP", "HUF"};
    // These amounts are printed undivided: 500 with "jpy" gives "500 JPY", not "5.00 JPY".
    if (std::ranges::find(kWhole, code) != kWhole.end()) return fmt::format("{} {}", amount, code);
    if (code == "DISCORD_ORB") {
        // A count of the shop's currency, worded by the language's plural rule.
        if (amount >= 0) return i18n::tr_count("{n} Orbs", "n", static_cast<std::uint64_t>(amount));
        // Cast to unsigned, -1 would become 18446744073709551615, so negative counts are filled in
        // signed, without the plural choice.
        return i18n::tr_args("{n} Orbs", {{"n", amount}});
    }
    return format_hundredths(amount, code);
}

std::string format_hundredths(std::int64_t amount, std::string_view currency) {
    const std::string code = upper_code(currency);
    // The sign in front of the whole value, so that -5 cents is not shown as 0.05.
    const std::uint64_t magnitude = amount < 0 ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
    // 1999 splits into 19 and 99; the zero padding turns 5 into "0.05".
    const std::string value = fmt::format("{}{}.{:02}", amount < 0 ? "-" : "", magnitude / 100, magnitude % 100);
    if (code == "USD") return "$" + value;
    if (code == "EUR") return "\u20AC" + value;
    if (code == "GBP") return "\u00A3" + value;
    return fmt::format("{} {}", value, code);
}

}  // namespace kestrava::ui::settings
