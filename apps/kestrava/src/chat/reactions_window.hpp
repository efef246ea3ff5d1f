#pragma once
// The reactions window: every reaction of one message on the left, the users
// who reacted with the selected one on the right. Clicking a user closes it
// and opens that user's profile.

#include <imgui/imgui.h>

#include "chat/body_context.hpp"

namespace kestrava::chat {

// Draws the window while `state.reactions_window` is set; closes it when its
// message or the message's last reaction has gone.
void reactions_window(content::MessageActions& state, const BodyContext& body, ImVec2 screen);

}  // namespace kestrava::chat
