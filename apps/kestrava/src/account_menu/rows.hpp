#pragma once
// The account menu's rows and the Switch Accounts submenu. The owner keeps
// the flags while the menu is open; at most one submenu is open at a time.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui/imgui.h>

#include "login/accounts.hpp"
#include "style/theme.hpp"
#include "ui/colors.hpp"
#include "ui/response.hpp"

namespace kestrava::account_menu {

struct MenuFlags {
    bool edit_profile = false;
    bool status_open = false;
    bool switch_open = false;
    bool orbs_open = false;
    std::optional<ImVec2> submenu_anchor;  // top-right corner of the row that opened the submenu
    bool badges = false;
    bool copy_user_id = false;
    bool edit_custom_status = false;
    std::optional<std::string> chosen_status;  // picked in the status submenu

    void close_submenus() { status_open = switch_open = orbs_open = false; }
};

struct RowLook {
    std::optional<std::string_view> icon;    // one glyph of the icon font
    std::optional<std::string_view> status;  // a presence dot instead of the icon
    std::string label;                       // as shown (translated)
    bool submenu = false;
    ui::Color32 colour;
};

struct UpperInputs {
    std::string_view status;  // the user's status ("invisible" shows the offline dot)
    bool has_badges = false;
    std::optional<std::uint64_t> orbs;
    bool orbs_loading = false;
    ui::Color32 separator;
    ui::Color32 text;
};

ui::Response row(const RowLook& look);
void separator(ui::Color32 colour);
void upper_rows(const UpperInputs& in, MenuFlags& flags);
void lower_rows(ui::Color32 separator_colour, ui::Color32 text, MenuFlags& flags);

struct SwitchOutcome {
    enum class Kind { none, switch_to, manage } kind = Kind::none;
    accounts::Id id{};
};

// The four statuses `width` wide, the current one checked (Invisible shows
// the offline dot); returns the one clicked, also the current one.
std::optional<std::string> status_submenu(const style::Theme& theme, std::string_view current, float width = 202.0f);
// The status list's width: `least`, or wider where a label with its check
// mark or an explanation needs more in the current language.
float status_submenu_width(float least);

SwitchOutcome switch_submenu(const style::Theme& theme, const std::vector<accounts::Account>& list,
                             std::optional<accounts::Id> active);

// The Orbs pop-up: the balance in large figures over the Quests and Shop
// buttons; the store page a button chose (2 Quests, 1 Shop).
std::optional<std::uint8_t> orbs_popup(const style::Theme& theme, std::uint64_t balance);

}  // namespace kestrava::account_menu
