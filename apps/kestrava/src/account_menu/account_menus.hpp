#pragma once
// The account menus family: the own account's menu while it is open, the
// manage-accounts dialog and the custom status editor.

#include <optional>
#include <string>

#include "account_menu/host.hpp"
#include "login/manage_accounts.hpp"
#include "store/records.hpp"

namespace kestrava::account_menu {

struct AccountMenus {
    // The own account's menu while open (the account panel opens it).
    std::optional<MenuState> menu;
    // The manage-accounts dialog and its account menu.
    login::ManageAccountsDialog manage_accounts;
    // The custom status editor's text while it is open; none: closed.
    std::optional<std::string> status_editor;

    // Opens the editor with the current custom status's text.
    void begin_custom_status_edit(const std::optional<CustomStatus>& current) {
        status_editor = current ? current->text : std::string();
    }
};

}  // namespace kestrava::account_menu
