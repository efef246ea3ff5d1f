#pragma once
// The open channel's chat view in the main area: its history asked for when
// first shown, what the user did carried out after the view has drawn, and
// jumps to a message that may lie in older pages.

#include "app/app.hpp"
#include "chat/body_context.hpp"

namespace kestrava::app {

// Plugs the chat view into the layout's main area.
void plug_chat_panel(App& app);

// What message bodies read of the application beside the store (players,
// keyed answers, the account's display settings).
chat::BodyServices body_services(App& app);

// Asks for the channel's newest page unless it is loaded, loading or failed;
// a list never filled shows the messages cached on disk meanwhile.
void ensure_history(App& app, Id channel_id);
// After a page of the channel was applied: its messages go to the disk cache.
void save_cached_messages(App& app, Id channel_id);

// Asks for the next older page unless one is loading or none is left.
void load_older_messages(App& app, Id channel_id);

// Opens the channel with its server and brings the message into view, now or
// once the channel's history has arrived.
void go_to_channel(App& app, Id channel_id, Id message_id, int attempt = 0);
// Brings a message of the open channel into view, paging back up to nine
// pages for it; a message that cannot be found shows an error toast.
void jump_to_message(App& app, Id channel_id, Id message_id, int attempt = 0);

// A jump that waited for the channel's history tries again once a page of it
// has landed (when the history event is applied, and each chat frame).
void retry_pending_jump(App& app);

}  // namespace kestrava::app
