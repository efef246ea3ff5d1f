#pragma once
// The one builder of demo messages: a JSON object in the shape of the
// service's message payload. A content that begins with a marker such as
// "[[video]]", "[[embed:rich]]" or "[[sticker:ID:FORMAT:NAME]]" becomes a
// sample message with embeds, attachments, stickers, buttons, a thread or a
// forwarded copy.

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

#include "demo/sample_settings.hpp"

namespace kestrava::demo {

// Never fails; a malformed marker is plain text.
boost::json::object message(std::uint64_t id, std::uint64_t channel_id, std::uint64_t author_id,
                            std::string_view content);

// The "guild_id" written for a channel: "10", "20", or null.
boost::json::value guild_id_value(std::uint64_t channel_id);

// The creation time of a snowflake id, in milliseconds since the Unix epoch.
constexpr std::uint64_t id_time_ms(std::uint64_t id) { return (id >> 22) + SERVICE_EPOCH_MS; }

}  // namespace kestrava::demo
