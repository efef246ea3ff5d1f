#pragma once
// Whether a message the store's rules let notify (`Store::should_notify`, the
// same rules the unread badges count by) is shown on the desktop now.

#include <optional>

#include "discord/model/message.hpp"
#include "store/store.hpp"

namespace kestrava::notifications {

// What the program and the window say beside the store.
struct Situation {
    bool enabled = true;             // "Enable Desktop Notifications"
    bool streamer_silenced = false;  // Streamer Mode with its "Disable notifications"
    bool window_focused = false;
    std::optional<discord::model::Id> shown_channel;  // the conversation the window shows
};

// False while the switch is off or Streamer Mode silences them, while my
// status is Do Not Disturb, for a blocked author, and for the conversation
// the focused window shows; true otherwise.
bool shown_on_desktop(const Store& store, const discord::model::Message& message, const Situation& situation);

}  // namespace kestrava::notifications
