#pragma once
// The UDP media path's datagram formats (IP discovery, keepalive), the public
// address test, the receive errors that end a session and the send-failure
// clock.

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <boost/asio/ip/address.hpp>
#include <boost/system/error_code.hpp>

namespace voice::transport {

inline constexpr size_t kDiscoveryBytes = 74;

struct SocketAddress {
    boost::asio::ip::address address;
    uint16_t port = 0;
};

std::array<uint8_t, kDiscoveryBytes> discovery_request(uint32_t ssrc);
// The reply a server sends for `address` (tests and the fake server build it).
std::array<uint8_t, kDiscoveryBytes> discovery_reply(uint32_t ssrc, std::string_view address, uint16_t port);
std::expected<SocketAddress, std::string_view> discovery(std::span<const uint8_t> datagram, uint32_t ssrc);

// Increments `counter` (wrapping) and gives the 8-byte keepalive carrying it.
std::array<uint8_t, 8> keepalive(uint32_t& counter);

bool public_ip(const boost::asio::ip::address& address);

// A receive error that ends the session: every one but a refused or reset
// connection (an ICMP answer to an earlier send), an interrupted call and a
// socket with nothing to read yet.
bool receive_error_ends(const boost::system::error_code& error);

// Rides out a failing network: a run of failed sends ends the call once it has
// lasted 10 whole seconds; any success clears it.
class UdpFailures {
public:
    using Clock = std::chrono::steady_clock;
    // The message when this outcome ends the call.
    std::optional<std::string_view> record(bool sent, Clock::time_point now, std::string_view message);

private:
    std::optional<Clock::time_point> failing_since_;
};

}  // namespace voice::transport
