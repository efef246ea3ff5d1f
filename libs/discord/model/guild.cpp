#include "discord/model/guild.hpp"

#include <boost/json/value.hpp>

#include "discord/model/detail/codecs.hpp"
#include "discord/model/enum_codecs.hpp"

namespace discord::model::detail {

template <>
struct FieldTable<Role> {
    static constexpr auto fields = std::tuple{
        field<&Role::id>("id"),
        field<&Role::name>("name"),
        field<&Role::color>("color"),
        field<&Role::position>("position"),
        field<&Role::permissions>("permissions"),
        field<&Role::icon>("icon"),
        field<&Role::unicode_emoji>("unicode_emoji"),
        field<&Role::hoist>("hoist"),
        field<&Role::managed>("managed"),
        field<&Role::mentionable>("mentionable"),
        field<&Role::tags, PremiumSubscriberTags>("tags"),
    };
};

template <>
struct FieldTable<GuildEmoji> {
    static constexpr auto fields = std::tuple{
        field<&GuildEmoji::id>("id"),
        field<&GuildEmoji::name>("name"),
        field<&GuildEmoji::animated>("animated"),
        field<&GuildEmoji::available>("available"),
        field<&GuildEmoji::managed>("managed"),
    };
};

template <>
struct FieldTable<Sticker> {
    static constexpr auto fields = std::tuple{
        field<&Sticker::id>("id"),
        field<&Sticker::name>("name"),
        field<&Sticker::description>("description"),
        field<&Sticker::tags>("tags"),
        field<&Sticker::format_type, NullAsDefault>("format_type"),
        field<&Sticker::available>("available"),
        field<&Sticker::guild_id>("guild_id"),
    };
};

template <>
struct FieldTable<GuildTag> {
    static constexpr auto fields = std::tuple{
        field<&GuildTag::tag>("tag"),
        field<&GuildTag::badge>("badge"),
    };
};

// `channel_ids` is the store's own and stays out of the table.
template <>
struct FieldTable<Guild> {
    static constexpr auto fields = std::tuple{
        field<&Guild::id>("id"),
        field<&Guild::name>("name"),
        field<&Guild::icon>("icon"),
        field<&Guild::owner_id>("owner_id"),
        field<&Guild::roles, ListOrJsonText>("roles"),
        field<&Guild::emojis, ListOrJsonText>("emojis"),
        field<&Guild::stickers, ListOrJsonText>("stickers"),
        field<&Guild::channels, ListOrJsonText>("channels"),
        field<&Guild::unavailable>("unavailable"),
        field<&Guild::banner>("banner"),
        field<&Guild::premium_tier>("premium_tier"),
        field<&Guild::premium_subscription_count>("premium_subscription_count"),
        field<&Guild::premium_progress_bar_enabled>("premium_progress_bar_enabled"),
        field<&Guild::features>("features"),
        field<&Guild::boost_features>("boost_features"),
        field<&Guild::profile>("profile"),
        field<&Guild::member_count>("member_count"),
    };
};

template <>
struct FieldTable<GuildTrait> {
    static constexpr auto fields = std::tuple{
        field<&GuildTrait::emoji_id>("emoji_id"),
        field<&GuildTrait::emoji_name>("emoji_name"),
        field<&GuildTrait::emoji_animated>("emoji_animated"),
        field<&GuildTrait::label>("label"),
    };
};

template <>
struct FieldTable<GuildProfile> {
    static constexpr auto fields = std::tuple{
        field<&GuildProfile::id>("id"),
        field<&GuildProfile::name>("name"),
        field<&GuildProfile::icon_hash>("icon_hash"),
        field<&GuildProfile::member_count>("member_count"),
        field<&GuildProfile::online_count>("online_count"),
        field<&GuildProfile::description>("description"),
        field<&GuildProfile::brand_color_primary>("brand_color_primary"),
        field<&GuildProfile::tag>("tag"),
        field<&GuildProfile::badge_hash>("badge_hash"),
        field<&GuildProfile::custom_banner_hash>("custom_banner_hash"),
        field<&GuildProfile::traits>("traits"),
    };
};

}  // namespace discord::model::detail

DISCORD_MODEL_DEFINE_READERS(model, Role)
DISCORD_MODEL_DEFINE_READERS(model, GuildEmoji)
DISCORD_MODEL_DEFINE_READERS(model, Sticker)
DISCORD_MODEL_DEFINE_READERS(model, GuildTag)
DISCORD_MODEL_DEFINE_READERS(model, Guild)
DISCORD_MODEL_DEFINE_READERS(model, GuildTrait)
DISCORD_MODEL_DEFINE_READERS(model, GuildProfile)

namespace discord::model {

template <class T>
ReadResult<std::vector<T>> list_or_json_text(const boost::json::value& value) {
    return detail::read_borrowed_by<detail::ListOrJsonText, std::vector<T>>(value);
}

template ReadResult<std::vector<Role>> list_or_json_text<Role>(const boost::json::value&);
template ReadResult<std::vector<GuildEmoji>> list_or_json_text<GuildEmoji>(const boost::json::value&);
template ReadResult<std::vector<Sticker>> list_or_json_text<Sticker>(const boost::json::value&);
template ReadResult<std::vector<Channel>> list_or_json_text<Channel>(const boost::json::value&);

std::optional<bool> Role::tags_premium_subscriber_ref(const boost::json::value& tags) {
    // Every JSON value is well-formed, so this rule cannot fail on one.
    auto read = detail::read_borrowed_by<detail::PremiumSubscriberTags, std::optional<bool>>(tags);
    return read ? *read : std::nullopt;
}

ReadResult<std::optional<bool>> Role::tags_premium_subscriber_json_str(std::string_view text) {
    return detail::read_text_by<detail::PremiumSubscriberTags, std::optional<bool>>(text);
}

namespace {

// The string elements of an array; other elements are skipped.
std::vector<std::string> strings_of(const boost::json::array& array) {
    std::vector<std::string> out;
    for (const auto& element : array) {
        if (const auto* text = element.if_string()) out.emplace_back(*text);
    }
    return out;
}

}  // namespace

std::uint64_t Role::permission_bits() const { return permission_bits_of(permissions); }

void Guild::apply_extras(const boost::json::value& value) {
    const auto* object = value.if_object();
    if (object == nullptr || object->empty()) return;
    if (const auto* banner_value = object->if_contains("banner")) {
        if (const auto* text = banner_value->if_string()) banner = std::string(*text);
        else banner.reset();
    }
    if (const auto* tier = object->if_contains("premium_tier")) {
        if (tier->is_uint64()) premium_tier = static_cast<std::uint8_t>(tier->get_uint64());
        else if (tier->is_int64() && tier->get_int64() >= 0) premium_tier = static_cast<std::uint8_t>(tier->get_int64());
    }
    if (const auto* count = object->if_contains("premium_subscription_count")) {
        if (count->is_uint64()) premium_subscription_count = static_cast<std::uint32_t>(count->get_uint64());
        else if (count->is_int64() && count->get_int64() >= 0)
            premium_subscription_count = static_cast<std::uint32_t>(count->get_int64());
    }
    if (const auto* enabled = object->if_contains("premium_progress_bar_enabled"); enabled && enabled->is_bool())
        premium_progress_bar_enabled = enabled->get_bool();
    if (const auto* list = object->if_contains("features"); list && list->is_array())
        features = strings_of(list->get_array());
    if (const auto* premium = object->if_contains("premium_features"); premium && premium->is_object()) {
        if (const auto* list = premium->get_object().if_contains("features"); list && list->is_array())
            boost_features = strings_of(list->get_array());
    }
    if (const auto* tag = object->if_contains("profile")) {
        // Null, another kind and a failed read all clear it; the error is dropped.
        profile.reset();
        if (tag->is_object() || tag->is_array()) {
            if (auto read = GuildTag::deserialize_value_ref(*tag)) profile = std::move(*read);
        }
    }
}

std::optional<std::uint32_t> GuildProfile::brand_color() const {
    if (!brand_color_primary) return std::nullopt;
    std::string_view text = *brand_color_primary;
    while (text.starts_with('#')) text.remove_prefix(1);
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        int digit = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFF) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace discord::model
