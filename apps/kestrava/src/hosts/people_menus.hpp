#pragma once
// The rows of the menus of a call participant and of a voice channel's
// notifications (with the mute-duration sub-list), as data first and then
// drawn; the stream menu's rows are the device menus'.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/call_interface.hpp"

namespace kestrava::hosts {

struct MenuRowPass;

struct MenuRow {
    enum class Widget : std::uint8_t { item, toggle, radio, slider, submenu, separator };
    Widget widget = Widget::separator;
    std::string_view label{};  // a catalogue key
    std::optional<std::string_view> icon{};
    bool on = false;  // a toggle's state, a radio's selection
    bool danger = false;
    std::optional<VoiceMenuAction> action{};  // none: the row adds nothing when clicked
    std::string slider_id{};
    float value = 0, max = 0;        // a slider's
    std::uint8_t list = 0;           // the sub-list a submenu row opens
    std::string_view value_text{};   // a submenu row's value line (a key)
};

// Profile, Mention, then the own Deafen or another's Message, stream,
// volumes and local mute, the moderation the permissions allow and Copy User ID.
std::vector<MenuRow> participant_rows(const VoiceMenuView& view);
// Mute or unmute, then the four notification levels.
std::vector<MenuRow> channel_notification_rows(const VoiceMenuView& view);
// The six mute durations of the channel (900 s to 24 h, and no end).
std::vector<MenuRow> mute_duration_rows(std::uint64_t channel);

void draw_rows(MenuRowPass& pass, const std::vector<MenuRow>& rows);
// The width the widest of `rows` needs to show its texts whole.
float rows_width(const std::vector<MenuRow>& rows);

// The participant and notification menus' body, plugged in as the call
// interface's voice menu.
VoiceMenuBody people_menu_body(const VoiceMenuView& view);
// The width that menu's rows need to show their texts whole, in the
// interface language (0 for a menu it does not draw).
float people_menu_width(const VoiceMenuView& view);

}  // namespace kestrava::hosts
