/*
 * Both functions fall back instead of failing: an unusable answer gives no balance, and an empty
 * account list gives the signed-in user when known.
 */
#include "account_menu/menu_data.hpp"

#include <boost/json/value.hpp>

namespace kestrava::account_menu {

std::optional<std::uint64_t> orbs_balance(const boost::json::value* answer) {
    if (answer == nullptr || !answer->is_object()) return std::nullopt;
    const auto* balance = answer->as_object().if_contains("balance");
    if (balance == nullptr) return std::nullopt;
    if (balance->is_uint64()) return balance->as_uint64();
    // Boost.JSON parses a number such as 250 as int64 and uses uint64 only beyond that range, so
    // ordinary balances pass here; -1 and 2.5 give none.
    if (balance->is_int64() && balance->as_int64() >= 0) return static_cast<std::uint64_t>(balance->as_int64());
    return std::nullopt;
}

std::vector<accounts::Account> menu_accounts(const std::vector<accounts::Account>& saved,
                                             const std::optional<discord::model::User>& me) {
    if (!saved.empty() || !me) return saved;
    return {accounts::Account{.id = me->id, .username = me->username, .global_name = me->global_name, .avatar = me->avatar}};
}


}  // namespace kestrava::account_menu
