#pragma once
// The open channel's chat view in the main area: its history asked for when
// first shown, what the user did carried out after the view has drawn.

#include "app/app.hpp"

namespace kestrava::app {

// Plugs the chat view into the layout's main area.
void plug_chat_panel(App& app);

// Asks for the channel's newest page unless it is loaded, loading or failed.
void ensure_history(App& app, Id channel_id);

}  // namespace kestrava::app
