#pragma once
// The Friends page's menu for one person (profile, message, friend
// nickname, copy id, remove) and, in its place, the removal confirmation.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "home/home_state.hpp"

namespace kestrava {
struct Store;
}
namespace kestrava::style {
struct Theme;
}

namespace kestrava::home {

enum class FriendMenuItem : std::uint8_t {
    profile = 0,
    message = 1,
    remove = 2,          // the menu's row: asks for confirmation
    confirm_remove = 3,  // the confirmation's button
    cancel = 4,
    copy_id = 5,
    nickname = 6,
};

struct FriendMenuRow {
    std::string_view label;  // an English key
    std::string_view glyph;
    FriendMenuItem item;
    bool danger = false;
};

// The menu's rows for the user; the nickname row only for a friend.
std::vector<FriendMenuRow> friend_menu_rows(const Store& store, discord::model::Id user);

// A click outside closes the menu only after the pass that opened it and the next.
bool outside_click_closes(int pass, int opened_pass);

struct FriendMenuReport {
    std::optional<FriendMenuItem> chosen;
    bool clicked_outside = false;
};

// Draws the menu (or the confirmation naming `name`) at its anchor.
FriendMenuReport friend_menu_popup(const FriendMenu& menu, const Store& store, const style::Theme& theme,
                                   const std::string& name);

}  // namespace kestrava::home
