#pragma once
// The message context menu in the frame: drawn while open, its chosen row
// carried out.

#include <optional>

#include "content/chat_action.hpp"
#include "discord/model/message.hpp"
#include "hosts/message_menu_view.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

// What the menu's values are for this message in the store as it is now.
hosts::MessageMenuValues message_menu_values_for(const App& app, const discord::model::Message& message);

// Reads the message's text aloud; a failure to start the speech command is a toast.
void speak(App& app, const discord::model::Message& message);

// Carries out a row chosen on `message`; `anchor` is where the menu stood.
void carry_out_message_menu(App& app, const discord::model::Message& message, const hosts::MessageMenuChoice& choice,
                            content::Point anchor, const std::optional<hosts::MenuTarget>& target);

}  // namespace kestrava::app
