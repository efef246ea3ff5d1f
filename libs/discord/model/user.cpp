/*
 * Ties the user records to their JSON keys and works out the addresses, colour and tag shown for a
 * user. Each FieldTable pairs members with key names, and the macros below the tables define the
 * readers and both writers for each record. The User accessors are const and work from the stored
 * fields on every call. Two helpers, usable_nameplate and shown_tag_record, decide whether there
 * is anything to show, so paired accessors agree on when to return nothing.
 */
#include "discord/model/user.hpp"

#include <array>

#include "discord/model/detail/codecs.hpp"
#include "discord/model/enum_codecs.hpp"
#include "discord/model/detail/writers.hpp"
#include "discord/model/origins.hpp"

namespace discord::model::detail {

// Serves both primary_guild and clan, which share this record type.
template <>
struct FieldTable<PrimaryGuild> {
    static constexpr auto fields = std::tuple{
        field<&PrimaryGuild::identity_guild_id>("identity_guild_id"),
        field<&PrimaryGuild::identity_enabled>("identity_enabled"),
        field<&PrimaryGuild::tag>("tag"),
        field<&PrimaryGuild::badge>("badge"),
    };
};

template <>
struct FieldTable<AvatarDecoration> {
    // asset is a plain string, so a null for it is a read error, while sku_id is optional and may
    // be null.
    static constexpr auto fields = std::tuple{
        field<&AvatarDecoration::asset>("asset"),
        field<&AvatarDecoration::sku_id>("sku_id"),
    };
};

template <>
struct FieldTable<Nameplate> {
    static constexpr auto fields = std::tuple{
        field<&Nameplate::asset>("asset"),
        field<&Nameplate::palette>("palette"),
        field<&Nameplate::label>("label"),
    };
};

template <>
struct FieldTable<Collectibles> {
    static constexpr auto fields = std::tuple{field<&Collectibles::nameplate>("nameplate")};
};

template <>
struct FieldTable<DisplayNameStyle> {
    static constexpr auto fields = std::tuple{
        field<&DisplayNameStyle::font_id>("font_id"),
        field<&DisplayNameStyle::effect_id>("effect_id"),
        field<&DisplayNameStyle::colors>("colors"),
    };
};

template <>
struct FieldTable<User> {
    // The order here is the key order of the written cache text, and it differs from the struct,
    // which groups small fields to avoid padding. Rearranging the struct leaves the text alone;
    // rearranging this list changes it.
    static constexpr auto fields = std::tuple{
        field<&User::id>("id"),
        field<&User::username>("username"),
        field<&User::global_name>("global_name"),
        field<&User::discriminator>("discriminator"),
        field<&User::avatar>("avatar"),
        field<&User::bot>("bot"),
        field<&User::primary_guild>("primary_guild"),
        field<&User::clan>("clan"),
        field<&User::avatar_decoration_data>("avatar_decoration_data"),
        field<&User::premium_type>("premium_type"),
        field<&User::banner>("banner"),
        field<&User::accent_color>("accent_color"),
        field<&User::bio>("bio"),
        field<&User::system>("system"),
        field<&User::public_flags>("public_flags"),
        field<&User::collectibles>("collectibles"),
        field<&User::display_name_styles>("display_name_styles"),
    };
};

}  // namespace discord::model::detail

// These must stay below the tables, because a template specialisation has to be declared before
// the first use that would instantiate it. Each record needs the three lines that match the three
// declarations in its struct.
DISCORD_MODEL_DEFINE_READERS(model, PrimaryGuild)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, PrimaryGuild)
DISCORD_MODEL_DEFINE_VALUE_WRITER(model, PrimaryGuild)
DISCORD_MODEL_DEFINE_READERS(model, AvatarDecoration)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, AvatarDecoration)
DISCORD_MODEL_DEFINE_VALUE_WRITER(model, AvatarDecoration)
DISCORD_MODEL_DEFINE_READERS(model, Nameplate)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, Nameplate)
DISCORD_MODEL_DEFINE_VALUE_WRITER(model, Nameplate)
DISCORD_MODEL_DEFINE_READERS(model, Collectibles)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, Collectibles)
DISCORD_MODEL_DEFINE_VALUE_WRITER(model, Collectibles)
DISCORD_MODEL_DEFINE_READERS(model, DisplayNameStyle)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, DisplayNameStyle)
DISCORD_MODEL_DEFINE_VALUE_WRITER(model, DisplayNameStyle)
DISCORD_MODEL_DEFINE_READERS(model, User)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, User)
DISCORD_MODEL_DEFINE_VALUE_WRITER(model, User)

namespace discord::model {
namespace {

struct PaletteColor {
    std::string_view name;
    std::uint32_t color;
};

// The array size must equal the number of rows. A larger size would add entries with an empty name
// and colour 0, and an empty palette string would then match as black.
constexpr std::array<PaletteColor, 12> nameplate_palette{{
    {"sky", 0x0080B7},     {"teal", 0x086460},    {"berry", 0x893A99},  {"lemon", 0xF6CD12},
    {"white", 0xFFFFFF},   {"black", 0x000000},   {"forest", 0x2D5401}, {"violet", 0x730BC8},
    {"cobalt", 0x0131C2},  {"clover", 0x047B20},  {"crimson", 0x900007}, {"bubble_gum", 0xDC3E97},
}};

// The returned pointer refers into user, so it is valid only while that user and its collectibles
// stay unchanged. An empty asset counts as no nameplate, which withholds the colour as well as the
// address.
const Nameplate* usable_nameplate(const User& user) {
    if (!user.collectibles || !user.collectibles->nameplate) return nullptr;
    const Nameplate& nameplate = *user.collectibles->nameplate;
    return nameplate.asset.empty() ? nullptr : &nameplate;
}

}  // namespace

std::string User::avatar_or_default(std::uint32_t size) const {
    std::string url(origins::cdn);
    // Tests presence only, so an empty avatar string still takes this branch.
    if (avatar) {
        url += "/avatars/" + id.to_string() + "/" + *avatar + ".png?size=" + std::to_string(size);
        return url;
    }
    // Drops the low 22 bits of the id and picks one of 0 to 5: an id of 9 << 22 gives 9 % 6 = 3.
    std::uint64_t index = (id.value >> 22) % 6;
    if (discriminator && !discriminator->empty()) {
        DecimalResult parsed = parse_decimal_u64(*discriminator);
        // Zero, in any spelling such as 0000, means no discriminator, and text that fails to parse
        // leaves the id's choice in place. Otherwise the result is 0 to 4: 0007 gives 7 % 5 = 2.
        if (parsed.status == DecimalParse::ok && parsed.value != 0) index = parsed.value % 5;
    }
    url += "/embed/avatars/" + std::to_string(index) + ".png";
    return url;
}

std::optional<std::string> User::nameplate_url() const {
    const Nameplate* nameplate = usable_nameplate(*this);
    if (nameplate == nullptr) return std::nullopt;
    std::string url(origins::cdn);
    url += "/assets/collectibles/" + nameplate->asset;
    // back() needs a non-empty string, which usable_nameplate has ensured. Both a/b and a/b/ lead
    // to a/b/static.png.
    if (nameplate->asset.back() != '/') url += '/';
    url += "static.png";
    return url;
}

std::optional<std::uint32_t> User::nameplate_color() const {
    const Nameplate* nameplate = usable_nameplate(*this);
    if (nameplate == nullptr || !nameplate->palette) return std::nullopt;
    for (const auto& entry : nameplate_palette) {
        // The comparison is exact, so an unknown or differently capitalised name runs off the end
        // and gives no colour.
        if (entry.name == *nameplate->palette) return entry.color;
    }
    return std::nullopt;
}

// primary_guild when present (even when it leads to no tag), else clan; only
// when it shows a tag.
const PrimaryGuild* User::shown_tag_record() const {
    const PrimaryGuild* record = primary_guild ? &*primary_guild : clan ? &*clan : nullptr;
    // Comparing the optional with false is deliberate: an absent value is not equal to false, so
    // the tag stays visible. Negating the optional would test for absence instead and hide such
    // tags.
    if (record == nullptr || record->identity_enabled == false) return nullptr;
    if (!record->tag || record->tag->empty()) return nullptr;
    return record;
}

std::optional<std::pair<std::string, std::optional<std::string>>> User::server_tag() const {
    const PrimaryGuild* record = shown_tag_record();
    if (record == nullptr) return std::nullopt;
    std::optional<std::string> badge_url;
    // A missing guild id or badge drops only the address; the tag is still returned.
    if (record->identity_guild_id && record->badge) {
        badge_url = std::string(origins::cdn) + "/guild-tag-badges/" + record->identity_guild_id->to_string() + "/" +
                    *record->badge + ".png?size=32";
    }
    // shown_tag_record returns a record only when its tag is present and non-empty, so the
    // dereference needs no check here.
    return std::pair{*record->tag, std::move(badge_url)};
}

std::optional<Id> User::server_tag_guild() const {
    const PrimaryGuild* record = shown_tag_record();
    if (record == nullptr) return std::nullopt;
    // This can be empty even when a tag is shown, so an empty result does not mean that there is
    // no tag.
    return record->identity_guild_id;
}

}  // namespace discord::model
