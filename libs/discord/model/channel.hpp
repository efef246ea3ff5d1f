#pragma once
// Channels, threads, forum tags and permission overwrites.

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "discord/model/box.hpp"
#include "discord/model/id.hpp"
#include "discord/model/kinds.hpp"
#include "discord/model/reading.hpp"
#include "discord/model/user.hpp"

namespace discord::model {

struct ThreadMetadata {
    bool archived = false;
    bool locked = false;
    std::optional<std::string> create_timestamp;

    DISCORD_MODEL_READERS(ThreadMetadata);
    DISCORD_MODEL_JSON_WRITER(ThreadMetadata);
    friend bool operator==(const ThreadMetadata&, const ThreadMetadata&) = default;
};

struct ForumTag {
    Id id;
    std::string name;
    bool moderated = false;  // null reads as false
    std::optional<Id> emoji_id;
    std::optional<std::string> emoji_name;

    DISCORD_MODEL_READERS(ForumTag);
    DISCORD_MODEL_JSON_WRITER(ForumTag);
    friend bool operator==(const ForumTag&, const ForumTag&) = default;
};

struct DefaultReaction {
    std::optional<Id> emoji_id;
    std::optional<std::string> emoji_name;

    DISCORD_MODEL_READERS(DefaultReaction);
    DISCORD_MODEL_JSON_WRITER(DefaultReaction);
    friend bool operator==(const DefaultReaction&, const DefaultReaction&) = default;
};

struct PermissionOverwrite {
    Id id;
    boost::json::value type;  // as sent: 1 or "member" mean a member overwrite
    std::string allow;        // decimal permission text
    std::string deny;

    // The permission bits of allow / deny; 0 for an empty or malformed text.
    std::uint64_t allow_bits() const;
    std::uint64_t deny_bits() const;

    DISCORD_MODEL_READERS(PermissionOverwrite);
    DISCORD_MODEL_JSON_WRITER(PermissionOverwrite);
    friend bool operator==(const PermissionOverwrite&, const PermissionOverwrite&) = default;
};

// The decimal permission text as a bit set; 0 when the text is malformed.
std::uint64_t permission_bits_of(std::string_view text);

struct Channel {
    Id id;
    ChannelType type = ChannelType::guild_text;
    std::optional<Id> guild_id;
    std::optional<std::string> name;
    std::optional<std::string> topic;
    std::optional<std::uint32_t> bitrate;
    std::uint32_t user_limit = 0;  // null reads as 0
    std::int32_t position = 0;
    std::optional<Id> parent_id;
    std::vector<User> recipients;
    std::optional<std::string> icon;
    std::vector<PermissionOverwrite> permission_overwrites;
    std::optional<Id> last_message_id;
    std::optional<std::uint32_t> message_count;
    bool nsfw = false;
    std::uint32_t rate_limit_per_user = 0;
    bool is_message_request = false;
    std::optional<std::string> is_message_request_timestamp;
    bool is_spam = false;
    std::uint32_t flags = 0;  // null reads as 0
    std::optional<Id> owner_id;
    std::optional<ThreadMetadata> thread_metadata;
    std::vector<Id> applied_tags;         // null reads as empty
    std::vector<ForumTag> available_tags;  // null reads as empty
    std::optional<std::uint8_t> default_sort_order;
    std::optional<DefaultReaction> default_reaction_emoji;
    std::optional<std::uint8_t> default_forum_layout;
    std::optional<std::string> default_tag_setting;
    std::optional<std::uint32_t> default_thread_rate_limit_per_user;
    std::optional<std::uint32_t> default_auto_archive_duration;

    DISCORD_MODEL_READERS(Channel);
    DISCORD_MODEL_JSON_WRITER(Channel);
    DISCORD_MODEL_BOXED_READERS(Channel);
    friend bool operator==(const Channel&, const Channel&) = default;
};

}  // namespace discord::model
