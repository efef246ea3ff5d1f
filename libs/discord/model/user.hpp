#pragma once
// A user of the service with its decorations: server tag, avatar decoration,
// nameplate and display-name style.

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "discord/model/box.hpp"
#include "discord/model/id.hpp"
#include "discord/model/reading.hpp"

namespace discord::model {

// The server tag a user displays.
struct PrimaryGuild {
    std::optional<Id> identity_guild_id;
    std::optional<bool> identity_enabled;  // only an explicit false hides the tag
    std::optional<std::string> tag;
    std::optional<std::string> badge;

    DISCORD_MODEL_READERS(PrimaryGuild);
    DISCORD_MODEL_JSON_WRITER(PrimaryGuild);
    DISCORD_MODEL_VALUE_WRITER(PrimaryGuild);
    friend bool operator==(const PrimaryGuild&, const PrimaryGuild&) = default;
};

struct AvatarDecoration {
    std::string asset;
    std::optional<Id> sku_id;

    DISCORD_MODEL_READERS(AvatarDecoration);
    DISCORD_MODEL_JSON_WRITER(AvatarDecoration);
    DISCORD_MODEL_VALUE_WRITER(AvatarDecoration);
    friend bool operator==(const AvatarDecoration&, const AvatarDecoration&) = default;
};

struct Nameplate {
    std::string asset;  // path under the CDN's collectibles folder
    std::optional<std::string> palette;
    std::optional<std::string> label;

    DISCORD_MODEL_READERS(Nameplate);
    DISCORD_MODEL_JSON_WRITER(Nameplate);
    DISCORD_MODEL_VALUE_WRITER(Nameplate);
    friend bool operator==(const Nameplate&, const Nameplate&) = default;
};

struct Collectibles {
    std::optional<Nameplate> nameplate;

    DISCORD_MODEL_READERS(Collectibles);
    DISCORD_MODEL_JSON_WRITER(Collectibles);
    DISCORD_MODEL_VALUE_WRITER(Collectibles);
    friend bool operator==(const Collectibles&, const Collectibles&) = default;
};

struct DisplayNameStyle {
    std::uint32_t font_id = 0;
    std::uint32_t effect_id = 0;
    std::vector<std::uint32_t> colors;

    DISCORD_MODEL_READERS(DisplayNameStyle);
    DISCORD_MODEL_JSON_WRITER(DisplayNameStyle);
    DISCORD_MODEL_VALUE_WRITER(DisplayNameStyle);
    friend bool operator==(const DisplayNameStyle&, const DisplayNameStyle&) = default;
};

struct User {
    Id id;
    std::string username;
    std::optional<std::string> global_name;
    std::optional<std::string> discriminator;
    std::optional<std::string> avatar;
    // The small fields side by side, without padding between them.
    bool bot = false;
    bool system = false;
    std::optional<std::uint8_t> premium_type;
    std::optional<std::uint32_t> accent_color;
    // The rarely present parts are held apart, which keeps a user small: an
    // account holds users by the ten thousand.
    Box<PrimaryGuild> primary_guild;
    Box<PrimaryGuild> clan;  // used only when primary_guild is none
    Box<AvatarDecoration> avatar_decoration_data;
    std::optional<std::string> banner;
    std::optional<std::string> bio;
    std::uint64_t public_flags = 0;
    Box<Collectibles> collectibles;
    Box<DisplayNameStyle> display_name_styles;

    // The avatar at `size`, or the default avatar when the user has none.
    std::string avatar_or_default(std::uint32_t size) const;
    std::optional<std::string> nameplate_url() const;
    // The nameplate palette's colour as 0xRRGGBB.
    std::optional<std::uint32_t> nameplate_color() const;
    // The tag to show beside the name, with its badge address when one can be built.
    std::optional<std::pair<std::string, std::optional<std::string>>> server_tag() const;
    std::optional<Id> server_tag_guild() const;

    DISCORD_MODEL_READERS(User);
    DISCORD_MODEL_JSON_WRITER(User);
    DISCORD_MODEL_VALUE_WRITER(User);
    friend bool operator==(const User&, const User&) = default;

private:
    const PrimaryGuild* shown_tag_record() const;
};

}  // namespace discord::model
