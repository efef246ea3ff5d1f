#pragma once
// The request record of a message being sent, and the JSON body it becomes.
// Body objects are built with their keys in ascending byte order, which is
// the order they go out in.

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "discord/model/attachment.hpp"
#include "discord/model/id.hpp"
#include "discord/model/kinds.hpp"

namespace discord::model {

// The message a sent message refers to (the one a reply answers).
struct OutgoingReference {
    ReferenceType type = ReferenceType::reply;
    Id message_id;
    Id channel_id;
    std::optional<Id> guild_id;  // none in direct messages

    // "type" only when not 0, "guild_id" only when present.
    boost::json::object serialize_value() const;
    friend bool operator==(const OutgoingReference&, const OutgoingReference&) = default;
};

// Which mentions the service may resolve.
struct AllowedMentions {
    std::vector<std::string> parse;
    bool replied_user = false;

    // Everything resolves except a ping of the replied message's author.
    static AllowedMentions without_reply_ping();

    boost::json::object serialize_value() const;
    friend bool operator==(const AllowedMentions&, const AllowedMentions&) = default;
};

// The answer to a captcha the service asked for; sent as request headers.
struct CaptchaAnswer {
    std::string key;
    std::optional<std::string> rqtoken;
    std::optional<std::string> session_id;
};

struct MessageSend {
    // The body's fields.
    std::string content;
    std::string nonce;
    bool tts = false;
    std::uint64_t flags = 0;
    std::optional<OutgoingReference> message_reference;
    std::optional<AllowedMentions> allowed_mentions;

    // Not in the body: the channel goes into the path, the files are uploaded
    // first, the captcha answer becomes headers.
    Id channel_id;
    std::vector<Upload> uploads;
    std::optional<CaptchaAnswer> captcha;

    // "content", "nonce" and "tts" always; "flags" only when not 0;
    // "message_reference" and "allowed_mentions" only when present.
    boost::json::object serialize_value() const;

    // The body with "attachments" (one object per uploaded file) at its place
    // in key order.
    static boost::json::object with_attachments(boost::json::object body, boost::json::array attachments);
};

}  // namespace discord::model
