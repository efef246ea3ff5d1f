#pragma once
// The account panel at the bottom of the sidebar: the own nameplate behind
// the own avatar with its status dot, name and status line, and the mute,
// deafen and settings buttons, mute and deafen each with the arrow of its
// options menu. A click on the person toggles the account menu.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <imgui/imgui.h>

#include "style/theme.hpp"

namespace discord::model {
struct User;
}

namespace kestrava::account_menu {

struct PanelView {
    const style::Theme& theme;
    const discord::model::User* me = nullptr;  // for the nameplate; none before the service names the user
    std::string_view name;                    // empty before the service names the user
    std::optional<std::string> avatar_url;
    std::string_view status;                  // "online", "idle", "dnd", "invisible"
    std::optional<std::string> status_line;   // the custom status, or the connection while not connected
    bool muted = false;
    bool deafened = false;
    // Whether the game activity is shared, while the activity toggle's plugin
    // is on (none: no such button).
    std::optional<bool> sharing_activity;
};

struct PanelClicks {
    bool person = false;
    ImVec2 anchor{0, 0};  // the panel's top-left corner: the menu opens above it
    bool mute = false;
    bool deafen = false;
    bool settings = false;
    bool activity = false;  // the activity toggle
    // The arrows beside mute and deafen, with the rectangle of the one pressed
    // (min x, min y, max x, max y): the options menu opens above it.
    bool input_options = false;
    bool output_options = false;
    ImVec4 options_anchor{0, 0, 0, 0};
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

// The interface sound of a switch, numbered as the sound cues are.
enum class VoiceCue : std::uint8_t { mute = 0, unmute = 1, deafen = 2, undeafen = 3 };
// Mute: "undeafen" when it undeafened, else "mute" or "unmute"; deafen: "deafen" or "undeafen".
VoiceCue mute_toggle_cue(SelfVoice before);
VoiceCue deafen_toggle_cue(SelfVoice before);

}  // namespace kestrava::account_menu
