#pragma once
// The Messaging Permissions page: the sensitive-content and spam filters, who
// may send direct messages and friend requests, and the blocked and ignored
// accounts (blocked ones with Unblock).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "discord/model/id.hpp"
#include "style/theme.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::settings {

class Host;

// Who may send friend requests, as the switches show it.
struct FriendSources {
    bool everyone = true;
    bool friends_of_friends = true;
    bool server_members = true;
    bool operator==(const FriendSources&) const = default;
};
// From "friend_source_flags": absent gives all on; an object its bools (the
// two mutual ones following "all" when missing); anything else all off.
FriendSources friend_sources(const std::optional<boost::json::value>& flags);
// The value written after the switches flipped this frame: {"all": true} when
// only Everyone was turned on, else the two mutual flags as shown.
boost::json::value friend_sources_value(const FriendSources& shown, bool mutual_flipped);

// One row of the blocked or ignored list.
struct AccountEntry {
    std::string primary;
    std::string secondary;
    discord::model::Id user;
    std::optional<std::string> avatar;
};
// Blocked (type 2) or ignored (not blocked) relationships, by primary name in lower case.
std::vector<AccountEntry> account_entries(const Store& store, bool blocked);

void messaging_page(Host& host, const style::Theme& theme);

}  // namespace kestrava::settings
