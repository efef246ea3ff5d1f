#pragma once
// The confirmation before a friend is removed.

#include "profile_hosts/state.hpp"
#include "style/theme.hpp"

namespace kestrava::profile_hosts {

struct ConfirmReport {
    bool confirm = false;
    bool close = false;  // Escape, the backdrop or Cancel
};

// Whether Escape was pressed this frame; the press is taken, so that no
// pop-up drawn later in the frame closes on it too.
bool take_escape_press();

// "Remove '{name}'" in the modal frame, kept above everything drawn after it.
ConfirmReport run_remove_friend(const FriendRemoval& removal, const style::Theme& theme, bool escape);

}  // namespace kestrava::profile_hosts
