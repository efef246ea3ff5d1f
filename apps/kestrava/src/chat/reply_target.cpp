/*
 * Makes a ReplyTarget from a loaded message and later writes it into a send. The target holds ids
 * and a name, not the message, so ownership is looked up in the store again each time.
 */
#include "chat/reply_target.hpp"

#include "chat/message_names.hpp"

namespace kestrava::chat {

using discord::model::Id;

std::optional<ReplyTarget> reply_target(const Store& store, Id channel_id, Id message_id) {
    const auto* message = store.message(channel_id, message_id);
    if (!message) return std::nullopt;
    // While `me` is unknown the message counts as someone else's, and the ping starts on.
    const bool own = store.me && store.me->id == message->author.id;
    return ReplyTarget{author_name(store, *message), channel_id, message_id, !own};
}

bool replies_to_self(const Store& store, const ReplyTarget& target) {
    const auto* message = store.message(target.channel_id, target.message_id);
    return message && store.me && store.me->id == message->author.id;
}

void attach_reply(discord::model::MessageSend& send, const ReplyTarget& target, const Store& store) {
    if (target.channel_id != send.channel_id) return;
    discord::model::OutgoingReference reference;
    reference.message_id = target.message_id;
    reference.channel_id = target.channel_id;
    // For an unknown channel the reference goes out without a guild id.
    if (const auto channel = store.channels.find(target.channel_id); channel != store.channels.end())
        reference.guild_id = channel->second.guild_id;
    send.message_reference = reference;
    if (!target.mention) send.allowed_mentions = discord::model::AllowedMentions::without_reply_ping();
}

}  // namespace kestrava::chat
