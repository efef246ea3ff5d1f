#pragma once
// The voice signalling vocabulary: the client's messages, the typed field
// readers of received payloads, and the endpoint validation.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "voice/transport/udp.hpp"

namespace voice::transport {

// The service's media domain; voice endpoints must be proper subdomains of it.
inline constexpr std::string_view kMediaDomain = "discord.media";
inline constexpr std::string_view kTransportMode = "aead_xchacha20_poly1305_rtpsize";

struct JoinIds {
    std::string_view session_id;
    std::string_view token;
    uint64_t user_id = 0;
    uint64_t server_id = 0;
};

boost::json::value identify(const JoinIds& join);
boost::json::value resume(const JoinIds& join, int64_t seq_ack);
boost::json::value heartbeat(uint64_t nonce, int64_t seq_ack);
boost::json::value speaking(uint8_t flags, uint32_t ssrc);
boost::json::value select_protocol(const boost::asio::ip::address& address, uint16_t port);
boost::json::value ready_for_transition(uint16_t transition_id);
boost::json::value invalid_commit_welcome(uint16_t transition_id);

std::expected<uint64_t, std::string_view> number(const boost::json::value& payload, std::string_view key);
std::expected<uint16_t, std::string_view> transition(const boost::json::value& payload);
std::expected<uint64_t, std::string_view> id(const boost::json::value& payload, std::string_view key);
// The value as an unsigned integer no larger than 4,294,967,295.
std::optional<uint32_t> as_u32(const boost::json::value& value);
// An unsigned 32-bit integer member, else 0.
uint32_t json_u32(const boost::json::value& object, std::string_view key);
bool offers_transport_mode(const boost::json::value& modes);

void set_custom_server(std::string_view base);
bool ours(std::string_view endpoint_url);
// A host name or address of this machine ("localhost", 127.0.0.0/8, ::1).
bool loopback_host(std::string_view host);
// The configured self-hosted server on this machine: the only one that may skip DAVE and advertise private addresses.
bool self_hosted_here(std::string_view endpoint_url);
// The websocket URL of a voice server update's endpoint, or the reason it is refused.
std::expected<std::string, std::string_view> endpoint(std::string_view text);

}  // namespace voice::transport
