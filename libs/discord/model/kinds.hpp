#pragma once
// The small enumerations of the model, with the predicates the client asks
// of them. Each keeps the service's number: a value we have no name for is
// held and written back as it came.

#include <cstdint>

namespace discord::model {

enum class ChannelType : std::uint8_t {
    guild_text = 0,
    dm = 1,
    guild_voice = 2,
    group_dm = 3,
    guild_category = 4,
    guild_announcement = 5,
    announcement_thread = 10,
    public_thread = 11,
    private_thread = 12,
    guild_stage_voice = 13,
    guild_directory = 14,
    guild_forum = 15,
    guild_media = 16,
    // Sent by the service without a public name: a thread kind, and a kind
    // listed in a guild's channel tree.
    unnamed_thread = 19,
    unnamed_listed = 21,
};

// Threads of every kind.
constexpr bool is_thread(ChannelType type) {
    switch (type) {
    case ChannelType::announcement_thread:
    case ChannelType::public_thread:
    case ChannelType::private_thread:
    case ChannelType::unnamed_thread: return true;
    default: return false;
    }
}

// Direct messages and group direct messages.
constexpr bool is_private(ChannelType type) { return type == ChannelType::dm || type == ChannelType::group_dm; }

// Voice and stage channels.
constexpr bool is_voice(ChannelType type) {
    return type == ChannelType::guild_voice || type == ChannelType::guild_stage_voice;
}

constexpr bool is_category(ChannelType type) { return type == ChannelType::guild_category; }

// Channels whose messages are read as text: text, announcements, private
// channels and threads. These are the ones with read state and unread marks.
constexpr bool is_text(ChannelType type) {
    return type == ChannelType::guild_text || type == ChannelType::guild_announcement || is_private(type) ||
           is_thread(type);
}

// Kinds a guild's channel tree lists.
constexpr bool is_listed_in_tree(ChannelType type) {
    switch (type) {
    case ChannelType::guild_text:
    case ChannelType::guild_voice:
    case ChannelType::guild_category:
    case ChannelType::guild_announcement:
    case ChannelType::guild_stage_voice:
    case ChannelType::guild_directory:
    case ChannelType::guild_forum:
    case ChannelType::guild_media:
    case ChannelType::unnamed_listed: return true;
    default: return false;
    }
}

enum class ActivityType : std::uint8_t {
    playing = 0,
    streaming = 1,
    listening = 2,
    watching = 3,
    custom_status = 4,
    competing = 5,
};

constexpr bool is_custom_status(ActivityType type) { return type == ActivityType::custom_status; }

enum class RelationshipType : std::uint8_t {
    none = 0,
    friend_ = 1,
    blocked = 2,
    incoming_request = 3,
    outgoing_request = 4,
    implicit = 5,
};

constexpr bool is_friend(RelationshipType type) { return type == RelationshipType::friend_; }
constexpr bool is_blocked(RelationshipType type) { return type == RelationshipType::blocked; }

// How a message refers to another.
enum class ReferenceType : std::uint8_t {
    reply = 0,
    forward = 1,
};

constexpr bool is_forward(ReferenceType type) { return type == ReferenceType::forward; }

}  // namespace discord::model
