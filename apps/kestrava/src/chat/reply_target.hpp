#pragma once
// The message the next message answers (at most one for the application):
// who is answered, whether they are pinged, and what it adds to the send.

#include <optional>
#include <string>

#include "discord/model/message_send.hpp"
#include "store/store.hpp"

namespace kestrava::chat {

struct ReplyTarget {
    std::string author_name;
    discord::model::Id channel_id;
    discord::model::Id message_id;
    bool mention = true;  // ping the answered author
};

// A reply to a loaded message: the author's name as shown, and no ping for
// one's own message. None when the store does not hold the message.
std::optional<ReplyTarget> reply_target(const Store& store, discord::model::Id channel_id,
                                        discord::model::Id message_id);

// Whether the answered message is the user's own (then no ping can be chosen).
bool replies_to_self(const Store& store, const ReplyTarget& target);

// Adds the reference to the answered message when it is in the send's
// channel; without the ping the service is told not to notify its author.
void attach_reply(discord::model::MessageSend& send, const ReplyTarget& target, const Store& store);

}  // namespace kestrava::chat
