#pragma once
// The Billing section's pages, read-only: the transaction history, the
// subscriptions and the gift inventory (checking and redeeming gift codes).
// The list they share comes from a keyed GET with its loading and error rows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

#include "discord/model/id.hpp"
#include "style/theme.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::settings {

class Host;

// The elements of the array stored under `key`, asked for once: none while
// loading or failed (a spinner or the error with "Try again" drawn); empty in
// demo mode or for an answer that is not an array.
std::optional<std::vector<boost::json::value>> keyed_list(Host& host, const style::Theme& theme, std::string_view key,
                                                          std::string_view path);

enum class StatusTone : std::uint8_t { none, muted, amber, danger, green };
struct StatusWord {
    std::string_view word;  // empty: no word
    StatusTone tone = StatusTone::none;
    bool operator==(const StatusWord&) const = default;
};
// A payment's status as its row shows it.
StatusWord payment_status(const boost::json::value& payment);
// A subscription's status as its card shows it.
StatusWord subscription_status(const boost::json::value& subscription);
// One text per item: the plan's name, "{n} × {name}" for two or more.
std::vector<std::string> subscription_items(const boost::json::value& subscription);
// The card's title: the items joined with " + ", "Subscription" without any.
std::string subscription_title(const boost::json::value& subscription);

// The code a typed or pasted text checks: trimmed, trailing "/" dropped, the
// part after the last "/"; none when empty.
std::optional<std::string> gift_code_from_text(std::string_view text);
// A code made of ASCII letters, digits and "-" only.
bool gift_code_valid(std::string_view code);
struct GiftCard {
    std::string name;
    bool used_up = false;
    bool expired = false;
    std::optional<std::string> sender;
    std::string code;
};
// What the card of a checked code shows, at `now` (seconds since the epoch, UTC).
GiftCard gift_card(const boost::json::value& answer, std::int64_t now);

// The server a boost slot supports: its subscription's "guild_id" as decimal
// digits (one leading "+" allowed) or a non-negative whole number; none for an unused slot.
std::optional<discord::model::Id> boost_slot_guild(const boost::json::value& slot);
struct BoostSlotCard {
    std::string title;
    std::string status;
};
// A slot's card at `now` (seconds since the epoch, UTC), guild names from the store.
BoostSlotCard boost_slot_card(const boost::json::value& slot, const Store& store, std::int64_t now);

void billing_page(Host& host, const style::Theme& theme);
void boosts_page(Host& host, const style::Theme& theme);
void subscriptions_page(Host& host, const style::Theme& theme);
void gift_inventory_page(Host& host, const style::Theme& theme);

}  // namespace kestrava::settings
