#include "discord/model/channel.hpp"

#include "discord/model/detail/codecs.hpp"
#include "discord/model/enum_codecs.hpp"
#include "discord/model/detail/writers.hpp"

namespace discord::model::detail {

template <>
struct FieldTable<ThreadMetadata> {
    static constexpr auto fields = std::tuple{
        field<&ThreadMetadata::archived>("archived"),
        field<&ThreadMetadata::locked>("locked"),
        field<&ThreadMetadata::create_timestamp>("create_timestamp"),
    };
};

template <>
struct FieldTable<ForumTag> {
    static constexpr auto fields = std::tuple{
        field<&ForumTag::id>("id"),
        field<&ForumTag::name>("name"),
        field<&ForumTag::moderated, NullAsDefault>("moderated"),
        field<&ForumTag::emoji_id>("emoji_id"),
        field<&ForumTag::emoji_name>("emoji_name"),
    };
};

template <>
struct FieldTable<DefaultReaction> {
    static constexpr auto fields = std::tuple{
        field<&DefaultReaction::emoji_id>("emoji_id"),
        field<&DefaultReaction::emoji_name>("emoji_name"),
    };
};

template <>
struct FieldTable<PermissionOverwrite> {
    static constexpr auto fields = std::tuple{
        field<&PermissionOverwrite::id>("id"),
        field<&PermissionOverwrite::type>("type"),
        field<&PermissionOverwrite::allow>("allow"),
        field<&PermissionOverwrite::deny>("deny"),
    };
};

template <>
struct FieldTable<Channel> {
    static constexpr auto fields = std::tuple{
        field<&Channel::id>("id"),
        field<&Channel::type>("type"),
        field<&Channel::guild_id>("guild_id"),
        field<&Channel::name>("name"),
        field<&Channel::topic>("topic"),
        field<&Channel::bitrate>("bitrate"),
        field<&Channel::user_limit, NullAsDefault>("user_limit"),
        field<&Channel::position>("position"),
        field<&Channel::parent_id>("parent_id"),
        field<&Channel::recipients>("recipients"),
        field<&Channel::icon>("icon"),
        field<&Channel::permission_overwrites>("permission_overwrites"),
        field<&Channel::last_message_id>("last_message_id"),
        field<&Channel::message_count>("message_count"),
        field<&Channel::nsfw>("nsfw"),
        field<&Channel::rate_limit_per_user>("rate_limit_per_user"),
        field<&Channel::is_message_request>("is_message_request"),
        field<&Channel::is_message_request_timestamp>("is_message_request_timestamp"),
        field<&Channel::is_spam>("is_spam"),
        field<&Channel::flags, NullAsDefault>("flags"),
        field<&Channel::owner_id>("owner_id"),
        field<&Channel::thread_metadata>("thread_metadata"),
        field<&Channel::applied_tags, NullAsDefault>("applied_tags"),
        field<&Channel::available_tags, NullAsDefault>("available_tags"),
        field<&Channel::default_sort_order>("default_sort_order"),
        field<&Channel::default_reaction_emoji>("default_reaction_emoji"),
        field<&Channel::default_forum_layout>("default_forum_layout"),
        field<&Channel::default_tag_setting>("default_tag_setting"),
        field<&Channel::default_thread_rate_limit_per_user>("default_thread_rate_limit_per_user"),
        field<&Channel::default_auto_archive_duration>("default_auto_archive_duration"),
    };
};

}  // namespace discord::model::detail

DISCORD_MODEL_DEFINE_READERS(model, ThreadMetadata)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, ThreadMetadata)
DISCORD_MODEL_DEFINE_READERS(model, ForumTag)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, ForumTag)
DISCORD_MODEL_DEFINE_READERS(model, DefaultReaction)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, DefaultReaction)
DISCORD_MODEL_DEFINE_READERS(model, PermissionOverwrite)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, PermissionOverwrite)
DISCORD_MODEL_DEFINE_READERS(model, Channel)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, Channel)
DISCORD_MODEL_DEFINE_BOXED_READERS(model, Channel)

namespace discord::model {

std::uint64_t permission_bits_of(std::string_view text) {
    DecimalResult parsed = parse_decimal_u64(text);
    return parsed.status == DecimalParse::ok ? parsed.value : 0;
}

std::uint64_t PermissionOverwrite::allow_bits() const { return permission_bits_of(allow); }
std::uint64_t PermissionOverwrite::deny_bits() const { return permission_bits_of(deny); }

}  // namespace discord::model
