#pragma once
// What the friends screen keeps between frames: the chosen tab, the search
// text and the stranger's request waiting for the user's confirmation; and
// the settings window's Connections section with its dialogs.

#include <optional>
#include <string>

#include "connections/section_state.hpp"
#include "discord/model/id.hpp"
#include "friends/friend_rows.hpp"

namespace kestrava::friends {

struct FriendsState {
    FriendsTab tab = kOnlineTab;
    std::string search;
    bool focus_search = false;  // the search field takes the keyboard when next drawn
    FriendListCache rows;
    // Read from the data directory's marker file on the first frame.
    std::optional<bool> blocked_notice;
    // The service asked to confirm accepting this user's request.
    std::optional<discord::model::Id> stranger_accept;
    connections::ConnectionsState connections;
};

}  // namespace kestrava::friends
