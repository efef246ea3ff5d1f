#include "discord/model/message.hpp"

#include <charconv>

#include "discord/model/detail/codecs.hpp"
#include "discord/model/enum_codecs.hpp"
#include "discord/model/detail/writers.hpp"
#include "discord/model/origins.hpp"

namespace discord::model::detail {

template <>
struct FieldTable<MessageCall> {
    static constexpr auto fields = std::tuple{
        field<&MessageCall::participants>("participants"),
        field<&MessageCall::ended_timestamp>("ended_timestamp"),
    };
};

template <>
struct FieldTable<InteractionMetadata> {
    static constexpr auto fields = std::tuple{
        field<&InteractionMetadata::type>("type"),
        field<&InteractionMetadata::name>("name"),
        field<&InteractionMetadata::user>("user"),
    };
};

template <>
struct FieldTable<IncomingReference> {
    static constexpr auto fields = std::tuple{
        field<&IncomingReference::type>("type"),
        field<&IncomingReference::message_id>("message_id"),
        field<&IncomingReference::channel_id>("channel_id"),
        field<&IncomingReference::guild_id>("guild_id"),
    };
};

template <>
struct FieldTable<MessageSnapshot> {
    static constexpr auto fields = std::tuple{field<&MessageSnapshot::message>("message")};
};

template <>
struct FieldTable<PartialMember> {
    static constexpr auto fields = std::tuple{
        field<&PartialMember::nick>("nick"),
        field<&PartialMember::roles>("roles"),
        field<&PartialMember::display_name_styles>("display_name_styles"),
    };
};

// `pending` and `failed` are the client's own and stay out of the table, so
// the array form keeps its 29 elements.
template <>
struct FieldTable<Message> {
    static constexpr auto fields = std::tuple{
        field<&Message::id>("id"),
        field<&Message::channel_id>("channel_id"),
        field<&Message::guild_id>("guild_id"),
        field<&Message::author>("author"),
        field<&Message::member>("member"),
        field<&Message::content>("content"),
        field<&Message::call>("call"),
        field<&Message::timestamp>("timestamp"),
        field<&Message::edited_timestamp>("edited_timestamp"),
        field<&Message::attachments>("attachments"),
        field<&Message::embeds>("embeds"),
        field<&Message::mentions>("mentions"),
        field<&Message::mention_roles>("mention_roles"),
        field<&Message::mention_everyone>("mention_everyone"),
        field<&Message::referenced_message>("referenced_message"),
        field<&Message::type>("type"),
        field<&Message::nonce>("nonce"),
        field<&Message::sticker_items>("sticker_items"),
        field<&Message::reactions>("reactions"),
        field<&Message::pinned>("pinned"),
        field<&Message::message_reference>("message_reference"),
        field<&Message::message_snapshots>("message_snapshots"),
        field<&Message::components>("components"),
        field<&Message::application_id>("application_id"),
        field<&Message::webhook_id>("webhook_id"),
        field<&Message::flags>("flags"),
        field<&Message::interaction_metadata>("interaction_metadata"),
        field<&Message::poll>("poll"),
        field<&Message::thread>("thread"),
    };
};

}  // namespace discord::model::detail

DISCORD_MODEL_DEFINE_READERS(model, MessageCall)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, MessageCall)
DISCORD_MODEL_DEFINE_READERS(model, InteractionMetadata)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, InteractionMetadata)
DISCORD_MODEL_DEFINE_READERS(model, IncomingReference)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, IncomingReference)
DISCORD_MODEL_DEFINE_READERS(model, MessageSnapshot)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, MessageSnapshot)
DISCORD_MODEL_DEFINE_READERS(model, PartialMember)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, PartialMember)
DISCORD_MODEL_DEFINE_READERS(model, Message)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, Message)
DISCORD_MODEL_DEFINE_BOXED_READERS(model, Message)

namespace discord::model {
namespace {

// A list under `key` replaces `list` only when it reads whole.
template <class E>
void replace_list(const boost::json::object& update, std::string_view key, std::vector<E>& list) {
    const auto* value = update.if_contains(key);
    if (value == nullptr) return;
    if (auto read = detail::read_borrowed<std::vector<E>>(*value)) list = std::move(*read);
}

}  // namespace

void Message::serialize_json_list(std::span<const Message> messages, std::string& out) {
    out += '[';
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (i > 0) out += ',';
        messages[i].serialize_json(out);
    }
    out += ']';
}

std::string Message::link() const {
    std::string url(origins::web);
    url += "/channels/";
    url += guild_id ? guild_id->to_string() : "@me";
    url += "/" + channel_id.to_string() + "/" + id.to_string();
    return url;
}

std::optional<std::string> Message::nonce_string() const {
    if (!nonce) return std::nullopt;
    if (const auto* text = nonce->if_string()) return std::string(*text);
    if (const auto* u = nonce->if_uint64()) return std::to_string(*u);
    if (const auto* i = nonce->if_int64()) return std::to_string(*i);
    if (const auto* d = nonce->if_double()) {
        char buffer[64];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *d);
        return std::string(buffer, ec == std::errc{} ? end : buffer);
    }
    return std::nullopt;
}

void Message::apply_partial(const boost::json::value& update) {
    const auto* object = update.if_object();
    if (object == nullptr) return;
    if (const auto* value = object->if_contains("content"); value && value->is_string())
        content = std::string(value->get_string());
    if (const auto* value = object->if_contains("edited_timestamp")) {
        if (value->is_string()) edited_timestamp = std::string(value->get_string());
        else edited_timestamp.reset();
    }
    replace_list(*object, "attachments", attachments);
    replace_list(*object, "embeds", embeds);
    if (const auto* value = object->if_contains("pinned"); value && value->is_bool()) pinned = value->get_bool();
    replace_list(*object, "components", components);
    if (const auto* value = object->if_contains("flags")) {
        if (value->is_uint64()) flags = value->get_uint64();
        else if (value->is_int64() && value->get_int64() >= 0) flags = static_cast<std::uint64_t>(value->get_int64());
    }
    replace_list(*object, "mentions", mentions);
}

}  // namespace discord::model
