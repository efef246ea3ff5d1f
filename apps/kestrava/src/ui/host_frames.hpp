#pragma once
// The frames of the shell's pop-up and overlay hosts in one place: each
// host's panel look (fill, outline, corner, shadow) and the inner margin its
// content keeps, and the darkness of the backdrops some of them lay down.

#include <imgui/imgui.h>

#include "ui/modal.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::ui {

struct HostFrame {
    PanelLook look;
    ImVec2 padding{0, 0};  // left and right, top and bottom
    float row_spacing = 0;  // between a menu's rows
};

// Context menus of channels, direct messages and servers; every menu level
// without a frame of its own.
HostFrame channel_menu_frame(const style::Theme& theme);
// A message's context menu.
HostFrame message_menu_frame(const style::Theme& theme);
// The Active Threads pop-up of the channel header.
HostFrame threads_popup_frame(const style::Theme& theme);
// The composer's "+" menu and its schedule submenu.
HostFrame compose_tools_menu_frame(const style::Theme& theme);
// The quest video window (over its backdrop).
HostFrame quest_video_frame(const style::Theme& theme);
// The custom status dialog.
HostFrame custom_status_frame(const style::Theme& theme);
// A user's profile pop-out: the body paints its own background; the host
// adds only the soft shadow below it.
HostFrame profile_popout_frame(const style::Theme& theme);
// The menu of a saved account in the accounts dialog.
HostFrame account_menu_frame(ImU32 fill, ImU32 border);
// The expression picker (GIFs, stickers, emoji) of the composer.
PanelLook expression_picker_look(const style::Theme& theme);
// The emoji picker pop-up (reactions and the composer) in the picker's
// colours; the sticker pop-out wears the same.
PanelLook emoji_picker_look(ImU32 fill, ImU32 border);
// The emoji pop-up of reactions and of dialogs: the same frame on the theme's secondary background.
PanelLook emoji_popup_look(const style::Theme& theme);

inline constexpr unsigned char kQuestVideoBackdropAlpha = 200;
inline constexpr unsigned char kReactionsBackdropAlpha = 178;

}  // namespace kestrava::ui
