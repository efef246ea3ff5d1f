#pragma once
// The profile pop-out's card: banner, avatar, names, the private note, the
// More button and the message box (for others) or the custom status button
// (for oneself). It reports what was asked in the frame; the shell acts.

#include <optional>
#include <string>
#include <string_view>

#include <imgui/imgui.h>

#include "profile_hosts/state.hpp"
#include "style/theme.hpp"
#include "ui/palette.hpp"

namespace kestrava::profile_hosts {

struct PopoutInputs {
    const UserPopout& popout;
    const style::Theme& theme;
    const ui::Palette& palette;
    bool own = false;
    bool friend_of_mine = false;
    std::optional<std::string_view> note;           // the private note, once known
    std::optional<std::string_view> custom_status;  // the text under the names
};

struct PopoutOutcome {
    std::optional<ImVec2> open_menu;  // the More button's corner
    bool edit_custom_status = false;
    bool remove_friend = false;
    bool send = false;
    bool pressed_outside = false;  // a press outside the card this frame
};

PopoutOutcome run_popout(const PopoutInputs& in, std::string& text);

// Whether the pop-out closes: only with no menu or confirmation of its own
// open, on Escape or on a press outside from the second frame on.
bool popout_closes(bool may_close, bool escape, bool pressed_outside, std::uint64_t frame, std::uint64_t opened_frame);

}  // namespace kestrava::profile_hosts
