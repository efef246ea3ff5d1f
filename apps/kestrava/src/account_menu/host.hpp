#pragma once
// The account menu's host: its state while open, the menu and its Switch
// Accounts submenu placed above the account panel, and the one choice of a
// frame for the shell to carry out.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "account_menu/rows.hpp"
#include "discord/model/user.hpp"
#include "login/accounts.hpp"
#include "style/theme.hpp"

namespace kestrava::account_menu {

struct MenuState {
    ImVec2 anchor{0, 0};           // the menu opens upwards from 8 points above it
    std::uint64_t opened_frame = 0;
    MenuFlags flags;
};

struct Choice {
    enum class Kind {
        none,
        close,
        edit_profile,
        badges,
        copy_user_id,
        switch_to,
        manage_accounts,
        set_status,
        edit_custom_status,  // the menu stays open
        store_page,          // the Orbs pop-up's Quests (2) or Shop (1)
    } kind = Kind::none;
    accounts::Id id{};
    std::string status;  // for set_status
    std::uint8_t store_tab = 0;  // for store_page
};

// The frame's choice: a row's request first, then Escape, then a press
// outside the menu and its submenu (not in the frames right after opening).
Choice choose(const MenuFlags& flags, const SwitchOutcome& switched, bool escape, bool pressed_outside,
              std::uint64_t frames_since_open);

struct MenuInputs {
    const style::Theme& theme;
    std::string_view status;
    bool has_badges = false;
    std::optional<std::uint64_t> orbs;
    bool orbs_loading = false;  // the balance is asked for and not answered yet
    const std::vector<accounts::Account>& accounts;
    std::optional<accounts::Id> active;
    std::uint64_t frame = 0;
    // The own profile card drawn above the rows, 300 points wide; none: the rows alone.
    std::function<void()> card;
};

// Draws the open menu and returns its choice.
Choice run_account_menu(MenuState& state, const MenuInputs& in);

}  // namespace kestrava::account_menu
