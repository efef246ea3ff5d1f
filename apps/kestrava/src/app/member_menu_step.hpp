#pragma once
// Opening the member menu and carrying out what is picked in it.

#include <imgui/imgui.h>

#include "discord/model/id.hpp"
#include "discord/model/user.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

// Opens the menu for `user` of `guild` at `at`, replacing an open one and
// closing the call's menu.
void open_member_menu(App& app, discord::model::Id guild, const discord::model::User& user, ImVec2 at);

}  // namespace kestrava::app
