#pragma once
// The store's share of the shell's dispatch handling: one gateway dispatch,
// applied to the store by its event name. What the interface does beyond the
// store (sounds, notifications, leaving a view) it decides from the outcome.

#include <functional>
#include <optional>
#include <string_view>

#include "discord/model/message.hpp"
#include "store/store.hpp"

namespace boost::json {
class value;
}

namespace kestrava::store {

// What the interface needs to know after a dispatch was applied.
struct DispatchOutcome {
    // The name was one the store handles (its data may still have changed nothing).
    bool known = false;

    // MESSAGE_CREATE whose data read as a message.
    struct CreatedMessage {
        Id channel_id;
        Id message_id;
        bool mentions_me = false;
        // Raise a notification: the rules say so and the message is not ephemeral.
        bool notify = false;
        bool stored = false;  // it went into a loaded message list
        // The message as it arrived, kept when it notifies (for the notification's text).
        std::optional<discord::model::Message> notified;
    };
    std::optional<CreatedMessage> created;

    // GUILD_DELETE that removed the guild (not merely made it unavailable).
    std::optional<Id> deleted_guild;
    // CHANNEL_DELETE or THREAD_DELETE.
    std::optional<Id> deleted_channel;
};

// Runs on MESSAGE_CREATE after the message is read and before the rules are
// asked (the plugins' message-create hook); may be empty.
using MessageCreateHook = std::function<void(discord::model::Message&)>;

// Applies one dispatch's data to `store`. A name it does not know changes
// nothing; data of the wrong shape changes only what the appliers allow.
DispatchOutcome apply_dispatch(Store& store, std::string_view event_name, const boost::json::value& data,
                               const MessageCreateHook& on_message_create = {});

// Message flag: only the sender sees it.
inline constexpr std::uint64_t ephemeral_message_flag = 1u << 6;

}  // namespace kestrava::store
