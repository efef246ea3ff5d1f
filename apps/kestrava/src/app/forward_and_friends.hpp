#pragma once
// Sending from the forward and share dialog, and friend-list changes from
// profiles, which go to the service one at a time.

#include "discord/model/user.hpp"
#include "switcher/forward.hpp"
#include "switcher/forward_dialog.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

// Sends what the dialog holds to its selected destination (nothing without
// one): the forward or the shared text, then the comment if `before_send`
// (the plugins' say; empty lets everything go) accepts it; then the toast.
void send_forward(App& app, const switcher::ForwardState& state, const switcher::BeforeSend& before_send);

// One friend-list change at a time per user; the third queued change tells
// the user why they take a while. `location` is where it was asked.
void queue_friend_change(App& app, discord::model::Id user, bool add, std::string_view location);
// A friend request from a profile goes out unless a change for the user is
// queued; a removal only opens its confirmation.
void send_friend_request(App& app, const discord::model::User& user, bool add);
// The confirmed removal, queued like a request; the confirmation closes.
void confirm_friend_removal(App& app);

}  // namespace kestrava::app
