#include "account_menu/friend_queue.hpp"

namespace kestrava::account_menu {

QueuedChange queue_friend_removal(FriendQueue& pending, discord::model::Id user) {
    if (!pending.insert(user).second) return {};
    return {.command = backend::Command::FriendChange{.user_id = user, .location = "User Profile", .add = false},
            .notice = pending.size() == 3};
}

}  // namespace kestrava::account_menu
