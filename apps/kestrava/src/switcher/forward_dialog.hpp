#pragma once
// The forward and share dialog: its state while open, the window with the
// destinations and the optional message, and when it closes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "discord/model/id.hpp"
#include "discord/model/message.hpp"
#include "style/theme.hpp"
#include "switcher/candidates.hpp"
#include "ui/palette.hpp"

namespace kestrava::switcher {

struct ForwardState {
    std::optional<Id> selected;
    std::string query;
    std::string comment;
    std::optional<std::string> share_text;  // present: a profile is shared
    Id source_channel;
    Id source_message;
};

struct DialogReport {
    bool send = false;
    bool close = false;            // the dialog's own close control
    bool pressed_outside = false;  // a press outside the window
};

// Escape, the close control, or a press outside while the comment is empty.
bool forward_closes(const DialogReport& report, bool escape, std::string_view comment);

// One frame of the open dialog; edits land in `state`. `message` is the
// forwarded message when the store holds it, for its preview.
DialogReport run_forward_dialog(ForwardState& state, const std::vector<SwitcherEntry>& destinations,
                                const discord::model::Message* message, const style::Theme& theme,
                                const ui::Palette& palette);

}  // namespace kestrava::switcher
