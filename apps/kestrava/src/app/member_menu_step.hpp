#pragma once
// The member menu and the moderation it leads to: opening the menu, carrying
// out what is picked in it, the moderation dialogs, and the requests they
// start (keyed "mod:{n}") with what their answers change and say.

#include <imgui/imgui.h>

#include "discord/model/id.hpp"
#include "discord/model/user.hpp"
#include "member_menu/moderation.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

// Opens the menu for `user` of `guild` at `at`, replacing an open one and
// closing the call's menu; a member not looked up yet is, for a moderator.
void open_member_menu(App& app, discord::model::Id guild, const discord::model::User& user, ImVec2 at);

// The Prune Members dialog of the server, counting its 7-day estimate.
void open_prune_dialog(App& app, discord::model::Id guild);

// Starts one moderation request under the next "mod:{n}" key; a non-blank
// reason goes in the audit log.
void run_moderation(App& app, member_menu::ModRequest request);

// Applies a member object from the service: the store's member and the
// member's timeout end.
void apply_moderated_member(App& app, discord::model::Id guild, const boost::json::value& member);

}  // namespace kestrava::app
