#include "hosts/message_menu_rules.hpp"

namespace kestrava::hosts {
namespace {

using discord::model::Channel;
using discord::model::ChannelType;

constexpr std::uint64_t bit(unsigned n) { return std::uint64_t{1} << n; }
constexpr std::uint64_t kAddReactions = bit(6);
constexpr std::uint64_t kManageMessages = bit(13);
constexpr std::uint64_t kSendInThreads = bit(38);
constexpr std::uint64_t kPinMessages = bit(51);

bool holds(std::optional<std::uint64_t> permissions, std::uint64_t wanted) {
    return permissions && (*permissions & wanted) == wanted;
}

bool is_numbered_thread(ChannelType type) {
    return type == ChannelType::announcement_thread || type == ChannelType::public_thread ||
           type == ChannelType::private_thread;
}

}  // namespace

bool can_pin_messages(const Channel& channel, std::optional<std::uint64_t> permissions) {
    return !channel.guild_id || holds(permissions, kManageMessages) || holds(permissions, kPinMessages);
}

bool can_react(const Channel& channel, std::optional<std::uint64_t> permissions) {
    if (channel.type == ChannelType::unnamed_thread) return false;
    if (channel.guild_id) {
        // An archived thread takes reactions only while unlocked and from
        // those who may write in threads; a live one needs Add Reactions alone.
        if (is_numbered_thread(channel.type) && channel.thread_metadata && channel.thread_metadata->archived) {
            if (channel.thread_metadata->locked) return false;
            if (permissions && !holds(permissions, kSendInThreads)) return false;
        }
        return !permissions || holds(permissions, kAddReactions);
    }
    if (channel.type == ChannelType::dm && !channel.recipients.empty()) return !channel.recipients.front().system;
    return true;
}

MessageMenuValues message_menu_values(const discord::model::Message& message, const Channel& channel,
                                      const MessageMenuFacts& facts) {
    const bool in_server = channel.guild_id.has_value();
    return {
        .live = !facts.kept_deleted && !message.pending && !message.failed,
        .own = facts.own_user && *facts.own_user == message.author.id,
        .can_pin = can_pin_messages(channel, facts.channel_permissions),
        .can_react = can_react(channel, facts.channel_permissions),
        .can_manage = in_server && holds(facts.channel_permissions, kManageMessages),
    };
}

}  // namespace kestrava::hosts
