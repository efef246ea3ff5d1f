#pragma once
// An answer body as UTF-8 text, decoded by the charset its Content-Type names.

#include <optional>
#include <string>
#include <string_view>

#include "discord/http/transport.hpp"

namespace discord::http {

// The "charset" parameter of a Content-Type value (unquoted, as written); none
// when the value names none.
std::optional<std::string> content_type_charset(std::string_view content_type);

// `body` decoded from `charset` into UTF-8. No charset, UTF-8 itself and a
// charset the system does not know read the bytes as UTF-8. Bytes that are
// not valid in the charset become U+FFFD, one per byte.
std::string text_in_charset(std::string body, const std::optional<std::string>& charset);

// The whole body of an answer as text, by the charset of its Content-Type.
std::string answer_text(Incoming& answer);

}  // namespace discord::http
