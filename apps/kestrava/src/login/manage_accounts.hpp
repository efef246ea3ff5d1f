#pragma once
// The Manage Accounts dialog: the saved accounts with the active one marked,
// a menu per account with "Log out", and "Add an account"; drawn over a
// dimmed backdrop. It reports one choice per frame; the shell acts on it.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "login/accounts.hpp"
#include "login/login_state.hpp"
#include "login/palette.hpp"

struct ImVec2;

namespace kestrava::login {

inline constexpr std::size_t kMaxAccounts = 5;

struct ManageAccountsAction {
    enum class Kind { none, switch_to, open_menu, log_out, add_account, close } kind = Kind::none;
    accounts::Id id{};
    float anchor_x = 0, anchor_y = 0;  // open_menu: below the "more" button
};

// The dialog's state kept by its owner between frames.
struct ManageAccountsDialog {
    bool open = false;
    std::optional<accounts::Id> menu_for{};  // the account whose menu is open
    float menu_x = 0, menu_y = 0;
};

// A 28-point close button around `centre`; true when clicked.
bool close_button(std::string_view id, ImVec2 centre, const Palette& palette);

// The card of saved accounts, 432 wide from the cursor: no margin, radius 8,
// no border, the warm grey at alpha 31; one 64-point row per account, the one
// in use marked. Leaves the cursor below it.
void current_account_card(const Palette& palette, const std::vector<accounts::Account>& list,
                          std::optional<accounts::Id> active, std::optional<accounts::Id> menu_for,
                          ManageAccountsAction& action);

// The dialog's body at width 480: header, the card 24 points in on both sides, "Add an account".
void manage_body(const Palette& palette, const std::vector<accounts::Account>& list, std::optional<accounts::Id> active,
                 std::optional<accounts::Id> menu_for, ManageAccountsAction& action);

// What else happened in the dialog's frame besides its choice.
struct DialogInput {
    bool escape = false;                // Escape was pressed
    bool pressed_outside_menu = false;  // a press landed outside the open account menu
    bool backdrop = false;              // the dimmed backdrop was clicked
    std::optional<accounts::Id> current;  // the account in use; none: the saved active one
};

// Acts on one frame's choice: Escape closes an open account menu before the
// dialog; logging out the account in use ends the session, another account
// is ended at the service and its row goes while the dialog stays; a sixth
// account is refused through `refuse`.
void carry_out(ManageAccountsDialog& dialog, LoginState& state, const ShellHooks& hooks, const ManageAccountsAction& action,
               const DialogInput& input, const std::function<void(std::string)>& refuse);

// The rows shown and the account in use, when the caller knows better than
// the saved list (no account saved yet: the signed-in user alone).
struct ShownAccounts {
    const std::vector<accounts::Account>* list = nullptr;
    std::optional<accounts::Id> current;
};

// Draws the dialog while open and acts on its choice: switching, logging an
// account out, adding one (up to five), closing. The toast text for a sixth
// account is handed to `refuse`.
void manage_accounts(ManageAccountsDialog& dialog, LoginState& state, const ShellHooks& hooks, const Palette& palette,
                     const std::function<void(std::string)>& refuse, const ShownAccounts& shown = {});

}  // namespace kestrava::login
