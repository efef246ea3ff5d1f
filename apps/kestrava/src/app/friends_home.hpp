#pragma once
// The direct-message home's friends screen in the main area: the tab bar, the
// blocked-accounts notice, the search field, the friends page and the Active
// Now column; the page's action is carried out after it has drawn. And a
// group conversation's member list.

#include <optional>
#include <string>

#include "app/guild_pages.hpp"
#include "app/panel_slots.hpp"
#include "discord/model/channel.hpp"
#include "backend/event.hpp"
#include "friends/friend_rows.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

// The home view's page: a store page, the message requests page (the
// preview's conversation drawn through `chat`), or the Friends page.
void home_view(App& app, const PanelFrame& frame, const ChatHost& chat);
void friends_home(App& app, const PanelFrame& frame);
void message_requests_home(App& app, const PanelFrame& frame, const ChatHost& chat);

// The conversation the chat host shows: the request being previewed, else the current channel.
std::optional<discord::model::Id> shown_chat_channel(App& app);

// Answers a message request: a decline drops the conversation (back to the
// requests page when it was open), an accept opens it as a conversation.
void answer_message_request(App& app, discord::model::Id channel, bool accept);
// The service refused that answer: the request comes back as it was.
void restore_message_request(App& app, discord::model::Id channel);

// The service's answer to a friend request sent by user name.
void take_add_friend_result(App& app, const backend::Outcome<std::string>& result);

// The friend menu of the Friends page's list, after the page has drawn.
void friend_menu_step(App& app, const style::Theme& theme);

// The group conversation's member list in the current toolkit window; a row
// opens its member's pop-out, the invite button the add-people pop-up.
void group_member_list(App& app, const style::Theme& theme, const discord::model::Channel& channel);

// What a click on the screen asked for (see friends::FriendAction).
void apply_friend_action(App& app, const friends::FriendAction& action);

}  // namespace kestrava::app
