#pragma once
// The account panel at the bottom of the sidebar: the own avatar with its
// status dot, name and status line, and the mute, deafen and settings
// buttons. A click on the person toggles the account menu.

#include <optional>
#include <string>
#include <string_view>

#include <imgui/imgui.h>

#include "style/theme.hpp"

namespace kestrava::account_menu {

struct PanelView {
    const style::Theme& theme;
    std::string_view name;                    // empty before the service names the user
    std::optional<std::string> avatar_url;
    std::string_view status;                  // "online", "idle", "dnd", "invisible"
    std::optional<std::string> status_line;   // the custom status, or the connection while not connected
    bool muted = false;
    bool deafened = false;
};

struct PanelClicks {
    bool person = false;
    ImVec2 anchor{0, 0};  // the panel's top-left corner: the menu opens above it
    bool mute = false;
    bool deafen = false;
    bool settings = false;
};

// Draws the panel over `min`–`max` (screen points) in the current window.
PanelClicks account_panel(const PanelView& view, ImVec2 min, ImVec2 max);

struct SelfVoice {
    bool mute = false;
    bool deaf = false;
    bool operator==(const SelfVoice&) const = default;
};
// Unmuting while deafened also undeafens.
SelfVoice after_mute_toggle(SelfVoice voice);
SelfVoice after_deafen_toggle(SelfVoice voice);

}  // namespace kestrava::account_menu
