#pragma once
// What the account menu shows besides its rows' texts: the Orbs balance read
// from its stored answer, the accounts the Switch Accounts submenu lists,
// and the number texts.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/fwd.hpp>

#include "discord/model/user.hpp"
#include "login/accounts.hpp"

namespace kestrava::account_menu {

// The balance of an "orbs-balance" answer: its "balance" when that is a
// whole non-negative number; none otherwise.
std::optional<std::uint64_t> orbs_balance(const boost::json::value* answer);

// The saved accounts, or the signed-in user alone when none is saved.
std::vector<accounts::Account> menu_accounts(const std::vector<accounts::Account>& saved,
                                             const std::optional<discord::model::User>& me);


}  // namespace kestrava::account_menu
