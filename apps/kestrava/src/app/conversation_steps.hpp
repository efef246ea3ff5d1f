#pragma once
// The conversation dialogs' requests and answers, apart from their drawing.

#include <optional>

#include "discord/model/id.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

// Sends the friend nickname dialog's text (trimmed, or null when blank);
// nothing while a save is out.
void save_friend_nickname(App& app);
// A saved nickname closes the dialog and shows in the store; a refusal
// keeps the dialog and shows a toast.
void take_friend_nickname_answer(App& app);

// The group dialog in add mode for a conversation, or to start a new group.
void open_group_invite(App& app, std::optional<discord::model::Id> conversation);
// The confirmation before leaving a group; nothing for another kind of channel.
void open_leave_group(App& app, discord::model::Id channel);

}  // namespace kestrava::app
