#pragma once
// The desktop notifications' share of the frame: a notifying message handed
// to them, and the conversation a click on one asked for opened.

#include "store/dispatch.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

// After a dispatch: a created message the store's rules let notify is shown
// when the preferences and the window (`window_focused`, the place shown) let it.
void notify_created_message(App& app, const store::DispatchOutcome& outcome, bool window_focused);

// The shell action "open the pending notification target" (after the window
// was shown): the target is taken; a channel the store knows opens at the
// message, the settings window closed; anything else is ignored.
void open_notification_target(App& app);

}  // namespace kestrava::app
