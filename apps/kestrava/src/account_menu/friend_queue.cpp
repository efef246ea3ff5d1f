/*
 * Lets the set's insert be both the duplicate check and the queueing, so a repeated user yields an
 * empty result.
 */
#include "account_menu/friend_queue.hpp"

namespace kestrava::account_menu {

QueuedChange queue_friend_change(FriendQueue& pending, discord::model::Id user, bool add, std::string_view location) {
    if (!pending.insert(user).second) return {};
    // The size already counts this user, so the notice comes at three pending, not at four.
    return {.command = backend::Command::FriendChange{.user_id = user, .location = std::string(location), .add = add},
            .notice = pending.size() == 3};
}

}  // namespace kestrava::account_menu
