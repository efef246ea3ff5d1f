#pragma once
// The page of a voice or stage channel: its header with the call state and
// the invite and chat buttons, the lobby before joining, the call's area once
// joined, and the room the side chat takes. Clicks are returned.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <imgui/imgui.h>

#include "layout/frame_geometry.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::pages {

struct VoiceOccupant {
    std::optional<std::string> avatar{};
    std::string name{};  // "?" for someone the store does not know
};

struct VoiceViewInputs {
    const style::Theme& theme;
    std::string channel_name{};
    std::uint64_t permissions = 0;  // the server's base permissions; 0 without a server
    bool in_this_call = false;
    std::optional<std::int64_t> call_seconds{};  // since the first connection
    std::string call_state_word{};  // the voice engine's last state word; empty after joining
    bool page_stream = false;        // a watched stream of this channel takes the header's middle
    std::optional<std::string> other_call_channel{};  // the name of the channel of a call elsewhere
    bool chat_open = false;
    std::vector<VoiceOccupant> occupants{};
};

struct VoiceViewOutputs {
    bool join = false;
    bool toggle_chat = false;
    bool invite = false;
    // The header's span between the channel's name and its buttons.
    float name_right = 0;
    float buttons_edge = 0;
    // Where the call's tiles and its control bar go while in the call.
    std::optional<layout::Rect> tiles{};
    std::optional<layout::Rect> control_bar{};
    // The side chat's column, while it is open.
    std::optional<layout::Rect> chat{};
};

// Draws into `page` (the main area's rectangle) on the current window.
void voice_channel_view(const VoiceViewInputs& in, layout::Rect page, VoiceViewOutputs& out);

// The side chat's header row: the chat glyph, the title cut to one line and
// the close button; true when the button was clicked.
bool voice_chat_header(const style::Theme& theme, std::string_view title);
bool close_chat_button(const style::Theme& theme);

// One header button, its right edge at `edge` (moved 40 to the left); true when clicked.
bool call_header_button(float& edge, float centre_y, const style::Theme& theme, const char* id, const char* glyph,
                        bool selected, std::string_view tooltip);

}  // namespace kestrava::pages
