#pragma once
// The row of call controls at the foot of a call view: the microphone, the
// camera, screen share and more options, leave or stop watching, an
// optional Invite, and Full Screen, Grid View and Stream Volume for what is
// focused.

#include <functional>
#include <optional>
#include <string_view>

#include "call/video_grid.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::call_ui {

// The mute button's tooltip and whether the microphone shows as off.
struct MicState {
    bool off = false;
    std::string_view tooltip{};
};
MicState mic_state(bool self_mute, bool self_deaf, bool server_muted);

// The camera and screen-share tooltips by the call's state.
std::string_view camera_tooltip(bool camera_on, bool camera_pending, bool ready);
std::string_view share_tooltip(bool streaming, bool ready);

// The Stream Volume slider's value (0..2) for a pointer at y on a track from top to bottom.
float volume_at(float y, float track_top, float track_bottom);

// Where the bar's centre block (microphone, media, leave) goes and what else
// fits beside it without overlapping: centred, shifted clear of the Invite
// button and the right-hand buttons (`right_width` from the bar's right
// end), then without Invite, then without the right-hand buttons, and last
// the block alone made smaller.
struct BarFit {
    float centre = 0;
    float scale = 1;
    bool invite = false;
    bool right_buttons = false;
};
BarFit fit_control_bar(Box bar, bool invite, float right_width);

void control_bar(call::Host& host, const style::Theme& theme, Box bar, bool offer_invite);

// The screen-share button's rectangle in a bar wide enough for all, and a hook that sees each bar drawn (tests).
Box share_button_box(Box bar);
void set_control_bar_hook(std::function<void(const Box&)> hook);

}  // namespace kestrava::call_ui
