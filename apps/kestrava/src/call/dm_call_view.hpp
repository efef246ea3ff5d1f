#pragma once
// A call in a private conversation: the strip above the conversation with
// its people, status line and buttons (or its video grid), and the
// incoming-call window that shows wherever the user is.

#include <cstddef>
#include <optional>
#include <string>

#include <imgui/imgui.h>

#include "call/call_tiles.hpp"
#include "call/video_grid.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::call_ui {

// The avatar row of the strip (x0, y0)–(x1, y1) for n people.
struct AvatarRow {
    float size = 0, gap = 0, left = 0, top = 0;
};
AvatarRow avatar_row(Box strip, std::size_t people);

// The status line under the avatars; empty for none.
struct StatusInputs {
    bool in_call = false;
    bool connected = false;
    bool others_rung = false;      // someone besides the own user is being rung
    bool others_joined = false;    // someone besides the own user is in the call
    bool own_rung = false;
    std::optional<long long> seconds_connected{};  // since the first connection
};
std::string dm_status(const StatusInputs& in);

// The strip's bottom buttons outside the call: Decline beside Join while the
// own user is rung and has not declined, else Join alone, centred.
struct JoinButtons {
    Box join{};
    std::optional<Box> decline{};
};
JoinButtons join_buttons(Box strip, bool offer_decline);

void dm_call_view(call::Host& host, const style::Theme& theme, Box strip, Id channel);

// The incoming-call window's content, 232 × 286 from `at`.
struct IncomingChoice {
    bool decline = false;
    bool join = false;
};
IncomingChoice incoming_call_popup(ImVec2 at, const std::optional<discord::model::User>& caller, const std::string& title,
                                   ui::Color32 text_muted, ui::Color32 header_primary, bool& redraw);

// The caller and title of a ringing channel the window shows.
struct IncomingCall {
    Id channel{};
    std::optional<discord::model::User> caller{};
    std::string title{};
};
// The call to show, none while nothing rings or the conversation itself is in view.
std::optional<IncomingCall> incoming_call(call::Host& host);
// Joins a private call from the strip or the window, the view following the call.
void join_from_prompt(call::Host& host, Id channel);

// The incoming-call window as a step of the frame.
void incoming_call_step(call::Host& host, const style::Theme& theme);

}  // namespace kestrava::call_ui
