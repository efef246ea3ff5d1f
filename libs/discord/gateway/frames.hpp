#pragma once
// The gateway's wire format: received WebSocket messages to payload text
// (binary frames through the connection's zlib stream), the envelope of a
// received payload, and the payloads the client builds itself.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

#include "discord/gateway/inflater.hpp"
#include "util/json_document.hpp"

namespace discord::gateway {

struct SessionState;

enum class Opcode : std::uint64_t {
    dispatch = 0,
    heartbeat = 1,
    identify = 2,
    presence_update = 3,
    resume = 6,
    reconnect = 7,
    invalid_session = 9,
    hello = 10,
    heartbeat_ack = 11,
};

// Capability bits asking for the compact READY; nothing changes them.
inline constexpr std::uint64_t CAPABILITIES = 1767421;

inline constexpr std::string_view kUnknownReadyForm = "READY in an unknown form";

// One received payload. A large "d" is parsed into an arena of its own and is
// read-only (util/json_document.hpp).
struct Envelope {
    std::uint64_t op = 0;
    std::optional<std::uint64_t> s;
    std::optional<std::string> t;
    util::json::JsonDocument d;
};

// One received WebSocket message, borrowed.
struct Message {
    enum class Kind { text, binary, other };
    Kind kind = Kind::other;
    std::span<const unsigned char> bytes;
};

// The payload text of a message, nothing yet (a binary frame that does not end
// a flush, or a control frame), or an error text that ends the connection.
using MessageText = std::expected<std::optional<std::string>, std::string>;

// `buffer` holds binary bytes until a flush ends; it never grows past the
// inflater's cap. Without `check_utf8` inflated text is not checked to be
// UTF-8: read it with parse_inflated_payload.
MessageText message_text(Message message, Inflater& inflater, std::vector<unsigned char>& buffer,
                         bool check_utf8 = true);

// Reads one payload; the error is the reader's text (it only reaches the log).
std::expected<Envelope, std::string> parse_payload(std::string_view text);

// Inflate and parse as one: parse_payload for text message_text inflated
// without its UTF-8 check, which the parse makes of every string. Text that is
// not UTF-8 gives kCouldNotDecompress, the error the check gives (it ends the
// connection), whether it parses or not.
std::expected<Envelope, std::string> parse_inflated_payload(std::string_view text);

// READY's own parse entry: one arena for the whole, often many-megabyte, value.
std::expected<util::json::JsonDocument, std::string> parse_ready_data(std::string_view text);

// {"op": 2, "d": {...}}; with `compact` it asks for the compact READY.
boost::json::value identify(std::string_view token, const boost::json::value& presence, bool compact,
                            std::uint64_t capabilities);

// True for READY data in the compact form: "users" and "guilds" arrays and as
// many "merged_members" as guilds.
bool is_compact(const boost::json::value& data);

// Gives up on the compact READY for the rest of the login; returns
// kUnknownReadyForm, the text the connection ends with.
std::string classic_instead(SessionState& state);

}  // namespace discord::gateway
