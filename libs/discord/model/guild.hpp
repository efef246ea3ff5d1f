#pragma once
// Servers (guilds) with their roles, emoji, stickers and tag; server profiles.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "discord/model/channel.hpp"
#include "discord/model/id.hpp"
#include "discord/model/reading.hpp"

namespace boost::json {
class value;
}

namespace discord::model {

struct Role {
    Id id;
    std::string name;
    std::uint32_t color = 0;  // 0xRRGGBB
    std::int32_t position = 0;
    std::string permissions;  // decimal permission text
    std::optional<std::string> icon;
    std::optional<std::string> unicode_emoji;
    bool hoist = false;
    bool managed = false;
    bool mentionable = false;
    // Present when tags were sent; true when they mark the boosters' role.
    std::optional<bool> tags;

    std::uint64_t permission_bits() const;

    // "tags" alone: none for null; else true exactly for an object holding
    // the key "premium_subscriber". From a value it never fails; from text
    // the text must hold one well-formed value.
    static std::optional<bool> tags_premium_subscriber_ref(const boost::json::value& tags);
    static ReadResult<std::optional<bool>> tags_premium_subscriber_json_str(std::string_view text);

    DISCORD_MODEL_READERS(Role);
    friend bool operator==(const Role&, const Role&) = default;
};

struct GuildEmoji {
    std::optional<Id> id;
    std::optional<std::string> name;
    bool animated = false;
    std::optional<bool> available;
    bool managed = false;

    DISCORD_MODEL_READERS(GuildEmoji);
    friend bool operator==(const GuildEmoji&, const GuildEmoji&) = default;
};

struct Sticker {
    Id id;
    std::string name;
    std::optional<std::string> description;
    std::string tags;
    std::uint8_t format_type = 0;  // null reads as 0
    std::optional<bool> available;
    std::optional<Id> guild_id;

    DISCORD_MODEL_READERS(Sticker);
    friend bool operator==(const Sticker&, const Sticker&) = default;
};

struct GuildTag {
    std::optional<std::string> tag;
    std::optional<std::string> badge;

    DISCORD_MODEL_READERS(GuildTag);
    friend bool operator==(const GuildTag&, const GuildTag&) = default;
};

struct Guild {
    Id id;
    std::string name;
    std::optional<std::string> icon;
    std::optional<Id> owner_id;
    std::vector<Role> roles;            // null, a list, or the list's JSON text
    std::vector<GuildEmoji> emojis;     // likewise
    std::vector<Sticker> stickers;      // likewise
    std::vector<Channel> channels;      // likewise
    bool unavailable = false;
    std::optional<std::string> banner;
    std::optional<std::uint8_t> premium_tier;
    std::optional<std::uint32_t> premium_subscription_count;
    std::optional<bool> premium_progress_bar_enabled;
    std::optional<std::vector<std::string>> features;
    std::optional<std::vector<std::string>> boost_features;
    std::optional<GuildTag> profile;
    std::optional<std::uint64_t> member_count;

    // Client-side: the ids of the guild's channels, filled by the store only.
    std::vector<Id> channel_ids;

    // Copies the extra keys of a guild object onto this guild; never fails.
    void apply_extras(const boost::json::value& object);

    DISCORD_MODEL_READERS(Guild);
    friend bool operator==(const Guild&, const Guild&) = default;
};

// A guild's "roles", "emojis", "stickers" or "channels" (T is Role,
// GuildEmoji, Sticker or Channel): null gives the empty list, an array is read
// as the list, a string's content as the list's JSON text (errors then carry
// their position inside that content); anything else fails with "a list, or
// its JSON text".
template <class T>
ReadResult<std::vector<T>> list_or_json_text(const boost::json::value& value);

struct GuildTrait {
    std::optional<Id> emoji_id;
    std::optional<std::string> emoji_name;
    bool emoji_animated = false;
    std::string label;

    DISCORD_MODEL_READERS(GuildTrait);
    friend bool operator==(const GuildTrait&, const GuildTrait&) = default;
};

struct GuildProfile {
    Id id;
    std::string name;
    std::optional<std::string> icon_hash;
    std::uint64_t member_count = 0;
    std::uint64_t online_count = 0;
    std::string description;
    std::optional<std::string> brand_color_primary;  // hex, optional "#"
    std::optional<std::string> tag;
    std::optional<std::string> badge_hash;
    std::optional<std::string> custom_banner_hash;
    std::vector<GuildTrait> traits;

    // The brand colour text as a number; none when absent or not hex digits.
    std::optional<std::uint32_t> brand_color() const;

    DISCORD_MODEL_READERS(GuildProfile);
    friend bool operator==(const GuildProfile&, const GuildProfile&) = default;
};

}  // namespace discord::model
