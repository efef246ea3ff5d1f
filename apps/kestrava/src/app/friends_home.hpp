#pragma once
// The direct-message home's friends screen in the main area: the tab bar, the
// blocked-accounts notice, the search field, the friends page and the Active
// Now column; the page's action is carried out after it has drawn. And a
// group conversation's member list.

#include <optional>

#include "app/panel_slots.hpp"
#include "discord/model/channel.hpp"
#include "friends/friend_rows.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

void friends_home(App& app, const PanelFrame& frame);

// The group conversation's member list in the current toolkit window; a row
// opens its member's pop-out, the invite button the add-people pop-up.
void group_member_list(App& app, const style::Theme& theme, const discord::model::Channel& channel);

// What a click on the screen asked for (see friends::FriendAction).
void apply_friend_action(App& app, const friends::FriendAction& action);

}  // namespace kestrava::app
