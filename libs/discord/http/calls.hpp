#pragma once
// The small builders the request tasks share: search query strings, query
// percent-encoding, invite codes, the context and captcha headers; and what
// a message send needs of its outgoing message.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/object.hpp>

#include "discord/http/transport.hpp"
#include "discord/model/attachment.hpp"
#include "discord/model/id.hpp"
#include "discord/model/message_send.hpp"

namespace discord::http {

// What the interface hands back after the user solved a captcha.
using CaptchaSolution = model::CaptchaAnswer;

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

// Keeps ASCII letters, digits and "-._~"; every other byte becomes "%XX".
std::string percent_encode(std::string_view text);

// The invite code of a link or of a bare code; none when it is not one.
std::optional<std::string> invite_code(std::string_view text);

// ("X-Context-Properties", base64 of {"location": location}).
Header context_header(std::string_view location);

// The captcha answer's headers: key, then rqtoken and session id when present.
Headers captcha_headers(const std::optional<CaptchaSolution>& solution);

}  // namespace discord::http
