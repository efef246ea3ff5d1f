#pragma once
// A user's full profile as the service answers it.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "discord/model/connected_account.hpp"
#include "discord/model/id.hpp"
#include "discord/model/reading.hpp"
#include "discord/model/user.hpp"

namespace discord::model {

struct ProfileEffectRef {
    Id id;
    std::optional<Id> sku_id;

    DISCORD_MODEL_READERS(ProfileEffectRef);
    friend bool operator==(const ProfileEffectRef&, const ProfileEffectRef&) = default;
};

struct ProfileMeta {
    std::optional<std::string> bio;
    std::optional<std::string> pronouns;
    std::optional<std::string> banner;  // "a_…" names an animated banner
    std::optional<std::uint32_t> accent_color;
    std::optional<std::vector<std::uint32_t>> theme_colors;
    std::optional<ProfileEffectRef> profile_effect;

    DISCORD_MODEL_READERS(ProfileMeta);
    friend bool operator==(const ProfileMeta&, const ProfileMeta&) = default;
};

struct ProfileMember {
    std::optional<std::string> nick;
    std::vector<Id> roles;
    std::optional<std::string> joined_at;
    std::optional<DisplayNameStyle> display_name_styles;

    DISCORD_MODEL_READERS(ProfileMember);
    friend bool operator==(const ProfileMember&, const ProfileMember&) = default;
};

struct MutualGuild {
    Id id;
    std::optional<std::string> nick;

    DISCORD_MODEL_READERS(MutualGuild);
    friend bool operator==(const MutualGuild&, const MutualGuild&) = default;
};

struct ProfileBadge {
    std::string id;
    std::string description;
    std::string icon;  // loaded from the CDN's "/badge-icons/<icon>.png"
    std::optional<std::string> link;

    DISCORD_MODEL_READERS(ProfileBadge);
    friend bool operator==(const ProfileBadge&, const ProfileBadge&) = default;
};

struct ProfileGame {
    Id game_id;  // 0 stands for no game
    std::optional<std::string> comment;
    std::vector<std::string> tags;

    DISCORD_MODEL_READERS(ProfileGame);
    friend bool operator==(const ProfileGame&, const ProfileGame&) = default;
};

struct ProfileWidgetData {
    std::string type;
    std::vector<ProfileGame> games;

    DISCORD_MODEL_READERS(ProfileWidgetData);
    friend bool operator==(const ProfileWidgetData&, const ProfileWidgetData&) = default;
};

struct ProfileWidget {
    ProfileWidgetData data;

    DISCORD_MODEL_READERS(ProfileWidget);
    friend bool operator==(const ProfileWidget&, const ProfileWidget&) = default;
};

struct UserProfile {
    User user;
    std::optional<ProfileMeta> user_profile;
    std::optional<ProfileMeta> guild_member_profile;
    std::optional<ProfileMember> guild_member;
    std::vector<ProfileBadge> badges;
    std::vector<ProfileBadge> guild_badges;
    std::optional<std::string> premium_since;
    std::vector<MutualGuild> mutual_guilds;
    std::vector<User> mutual_friends;
    std::optional<std::uint32_t> mutual_friends_count;
    std::vector<ConnectedAccount> connected_accounts;
    std::vector<ProfileWidget> widgets;

    std::optional<std::string> banner_url() const;
    // The two colours tinting the profile (the first twice when only one).
    std::optional<std::pair<std::uint32_t, std::uint32_t>> theme_colors() const;
    // Nonzero game ids of the game widgets, favourites first, each once.
    std::vector<Id> game_ids() const;

    DISCORD_MODEL_READERS(UserProfile);
    friend bool operator==(const UserProfile&, const UserProfile&) = default;
};

}  // namespace discord::model
