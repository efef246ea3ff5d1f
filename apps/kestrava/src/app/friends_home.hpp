#pragma once
// The direct-message home's friends screen in the main area: the tab bar, the
// blocked-accounts notice, the search field, the friends page and the Active
// Now column; the page's action is carried out after it has drawn. And a
// group conversation's member list in the right panel.

#include <optional>

#include "app/panel_slots.hpp"
#include "friends/friend_rows.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

void friends_home(App& app, const PanelFrame& frame);

// Plugs the group conversation's member list into the frame's right panel.
void plug_group_members(App& app);

// What a click on the screen asked for (see friends::FriendAction).
void apply_friend_action(App& app, const friends::FriendAction& action);

}  // namespace kestrava::app
