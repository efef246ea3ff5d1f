#include "discord/model/message_send.hpp"

namespace discord::model {

// Every insertion below is in ascending key order: the objects keep the order
// their keys were added in.

boost::json::object OutgoingReference::serialize_value() const {
    boost::json::object object;
    object.emplace("channel_id", channel_id.to_string());
    if (guild_id) object.emplace("guild_id", guild_id->to_string());
    object.emplace("message_id", message_id.to_string());
    if (type != ReferenceType::reply) object.emplace("type", static_cast<std::uint8_t>(type));
    return object;
}

AllowedMentions AllowedMentions::without_reply_ping() { return {{"users", "roles", "everyone"}, false}; }

boost::json::object AllowedMentions::serialize_value() const {
    boost::json::array kinds;
    for (const auto& kind : parse) kinds.emplace_back(kind);
    boost::json::object object;
    object.emplace("parse", std::move(kinds));
    object.emplace("replied_user", replied_user);
    return object;
}

boost::json::object MessageSend::serialize_value() const {
    boost::json::object body;
    if (allowed_mentions) body.emplace("allowed_mentions", allowed_mentions->serialize_value());
    body.emplace("content", content);
    if (flags != 0) body.emplace("flags", flags);
    if (message_reference) body.emplace("message_reference", message_reference->serialize_value());
    body.emplace("nonce", nonce);
    body.emplace("tts", tts);
    return body;
}

boost::json::object MessageSend::with_attachments(boost::json::object body, boost::json::array attachments) {
    constexpr std::string_view key = "attachments";
    boost::json::object out;
    out.reserve(body.size() + 1);
    bool placed = false;
    for (auto& member : body) {
        if (member.key() == key) continue;
        if (!placed && member.key() > key) {
            out.emplace(key, std::move(attachments));
            placed = true;
        }
        out.emplace(member.key(), std::move(member.value()));
    }
    if (!placed) out.emplace(key, std::move(attachments));
    return out;
}

}  // namespace discord::model
