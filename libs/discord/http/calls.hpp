#pragma once
// The small builders the request tasks share: search query strings, query
// percent-encoding, invite codes, the context and captcha headers; and what
// a message send needs of its outgoing message.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/object.hpp>

#include "discord/http/transport.hpp"
#include "discord/model/attachment.hpp"
#include "discord/model/id.hpp"

namespace discord::http {

// What the interface hands back after the user solved a captcha.
struct CaptchaSolution {
    std::string key;
    std::optional<std::string> rqtoken;
    std::optional<std::string> session_id;
};

// The filters of a message search, in the order the query string uses them.
struct SearchQuery {
    std::string content;
    std::vector<model::Id> author_ids;
    std::vector<model::Id> mentions;
    std::vector<std::string> has;
    std::vector<model::Id> channel_ids;
    std::optional<model::Id> max_id;
    std::optional<model::Id> min_id;
    std::optional<bool> pinned;
    std::vector<std::string> author_types;

    // "content=…&author_id=…&…&sort_by=timestamp&sort_order=desc&offset=0"
    std::string to_query_string() const;
};

// An outgoing message as send_message needs it: where it goes, its files and
// captcha answer, and the writer of its JSON body (content, nonce, flags …).
struct OutgoingMessage {
    model::Id channel_id;
    std::vector<model::Upload> files;
    std::optional<CaptchaSolution> captcha;
    std::function<std::expected<boost::json::object, std::string>()> serialize_value;
};

// Keeps ASCII letters, digits and "-._~"; every other byte becomes "%XX".
std::string percent_encode(std::string_view text);

// The invite code of a link or of a bare code; none when it is not one.
std::optional<std::string> invite_code(std::string_view text);

// ("X-Context-Properties", base64 of {"location": location}).
Header context_header(std::string_view location);

// The captcha answer's headers: key, then rqtoken and session id when present.
Headers captcha_headers(const std::optional<CaptchaSolution>& solution);

}  // namespace discord::http
