#pragma once
// Friend-list changes go to the service one at a time: a user already queued
// is not queued again, and the third change in the queue tells the user why
// they take a while.

#include <optional>
#include <string_view>
#include <unordered_set>

#include "backend/command.hpp"
#include "discord/model/id.hpp"

namespace kestrava::account_menu {

using FriendQueue = std::unordered_set<discord::model::Id>;

struct QueuedChange {
    std::optional<backend::Command::FriendChange> command;  // none: already queued
    bool notice = false;  // show "Sending friend requests one at a time, …"
};

// Queues a friend request (`add`) or a confirmed removal for `user`, with the
// context of where it was asked ("User Profile", "Friends").
QueuedChange queue_friend_change(FriendQueue& pending, discord::model::Id user, bool add,
                                 std::string_view location = "User Profile");

}  // namespace kestrava::account_menu
