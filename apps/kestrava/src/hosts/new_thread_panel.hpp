#pragma once
// The right-hand panel in which a new thread is written: its header with the
// close button, the name, the private switch where allowed and the first
// message, whose Enter creates the thread.

#include "hosts/new_thread.hpp"
#include "style/theme.hpp"
#include "ui/palette.hpp"

namespace kestrava::hosts {

struct NewThreadPanelInput {
    const style::Theme& theme;
    const ui::Palette& palette;
    bool private_allowed = false;
    bool creating = false;  // the thread is being created: Enter waits
};

struct NewThreadPanelOutcome {
    bool submit = false;
    bool close = false;  // the close button or Escape
};

// Free space left above the form so that it sits at the panel's bottom.
float new_thread_form_gap(float available_height, bool private_allowed);

// The panel's content in the current window, editing `state`.
NewThreadPanelOutcome new_thread_panel(NewThreadState& state, const NewThreadPanelInput& input);

}  // namespace kestrava::hosts
