#pragma once
// The Rich Presence IPC protocol spoken with local programs: frames of
// (opcode, length, JSON), the handshake's READY, the three commands and the
// activity they report.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "backend/event_sink.hpp"

namespace kestrava::backend::rpc {

enum class Opcode : std::uint32_t { handshake = 0, frame = 1, close = 2, ping = 3, pong = 4 };

inline constexpr std::size_t kHeaderBytes = 8;
inline constexpr std::size_t kMaxPayload = 65536;

// The header's two little-endian words.
struct Header {
    std::uint32_t opcode = 0;
    std::uint32_t length = 0;
};
Header read_header(const unsigned char (&bytes)[kHeaderBytes]);

// One JSON value, or null for anything else (also an empty payload).
boost::json::value parse_payload(std::string_view text);

// Header and compact, key-sorted payload in one buffer.
std::string frame_bytes(Opcode opcode, const boost::json::value& payload);

// The activity type the service takes from a program: 0, 2, 3 and 5 for an
// integer 0..5 (1 and 4 become 0), 0 for anything else.
std::int64_t mapped_activity_type(const boost::json::value* type);

// The handshake's "client_id" when it is a non-empty run of ASCII digits.
std::optional<std::string> handshake_client_id(const boost::json::value& handshake);

// The READY dispatch carrying `user` (the record SetRpcUser replaced).
boost::json::object ready_payload(boost::json::value user);

// The CLOSE payload for an invalid client id.
boost::json::object invalid_client_payload();

// Performs one command and returns its reply; SET_ACTIVITY reports the
// program's activity through `sink` before the reply is written.
boost::json::object handle_command(std::string_view cmd, const boost::json::value& request, boost::json::value nonce,
                                   std::uint64_t connection, const std::string& client_id, const EventSink& sink);

}  // namespace kestrava::backend::rpc
