#pragma once
// What the window shows while nobody is signed in, or while a further
// account is being added: a banner for a notice, the brand, the sign-in card,
// the other saved accounts and a tagline, in a centred column.

#include <optional>
#include <vector>

#include "login/accounts.hpp"
#include "login/login_state.hpp"
#include "login/palette.hpp"

struct ImVec2;

namespace kestrava::login {

inline constexpr const char* kAddingAccountBanner = "Entre para adicionar uma conta";

// Draws the screen over the rectangle [min, max] (points) and applies what
// the user did through `hooks`.
void screen(LoginState& state, const ShellHooks& hooks, const Palette& palette, ImVec2 min, ImVec2 max);

// The column's width for a panel `panel_width` wide.
float column_width(float panel_width);

// The saved accounts shown: all but the active one, in order.
std::vector<accounts::Account> other_accounts(const accounts::Saved& saved);

// The saved-accounts list; its choice in this frame.
struct AccountAction {
    enum class Kind { none, pick, remove } kind = Kind::none;
    accounts::Id id{};
};
AccountAction saved_accounts(const Palette& palette, const std::vector<accounts::Account>& list, bool busy);

// The account's round avatar, `size` points across around `centre`: its
// image at twice that size, the default one of its id without a hash.
void avatar(ImVec2 centre, float size, const accounts::Account& account);

}  // namespace kestrava::login
