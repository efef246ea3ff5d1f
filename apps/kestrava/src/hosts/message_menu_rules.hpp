#pragma once
// What the user may do on a right-clicked message, worked out from the
// message, its channel and the user's channel permissions.

#include <cstdint>
#include <optional>

#include "discord/model/channel.hpp"
#include "discord/model/message.hpp"

namespace kestrava::hosts {

struct MessageMenuValues {
    bool live = false;
    bool own = false;
    bool can_pin = false;
    bool can_react = false;
    bool can_manage = false;
    bool operator==(const MessageMenuValues&) const = default;
};

struct MessageMenuFacts {
    std::optional<discord::model::Id> own_user;
    // The user's permissions in the channel, when the store can work them out
    // (membership known and the channel's overwrites readable).
    std::optional<std::uint64_t> channel_permissions;
    // Removed by the service but kept on screen by a plugin.
    bool kept_deleted = false;
};

// Whether the user may pin and unpin in the channel: always outside servers,
// in a server with Manage Messages or Pin Messages.
bool can_pin_messages(const discord::model::Channel& channel, std::optional<std::uint64_t> channel_permissions);

// Whether the user may add reactions in the channel.
bool can_react(const discord::model::Channel& channel, std::optional<std::uint64_t> channel_permissions);

MessageMenuValues message_menu_values(const discord::model::Message& message, const discord::model::Channel& channel,
                                      const MessageMenuFacts& facts);

}  // namespace kestrava::hosts
