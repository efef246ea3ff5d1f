#include "voice/transport/udp.hpp"

#include <algorithm>
#include <cstring>

#include <boost/asio/error.hpp>

namespace voice::transport {

std::array<uint8_t, kDiscoveryBytes> discovery_request(uint32_t ssrc) {
    std::array<uint8_t, kDiscoveryBytes> out{};
    out[1] = 1;
    out[3] = 70;
    out[4] = static_cast<uint8_t>(ssrc >> 24);
    out[5] = static_cast<uint8_t>(ssrc >> 16);
    out[6] = static_cast<uint8_t>(ssrc >> 8);
    out[7] = static_cast<uint8_t>(ssrc);
    return out;
}

std::array<uint8_t, kDiscoveryBytes> discovery_reply(uint32_t ssrc, std::string_view address, uint16_t port) {
    auto out = discovery_request(ssrc);
    out[1] = 2;
    std::copy_n(address.begin(), std::min<size_t>(address.size(), 63), out.begin() + 8);
    out[72] = static_cast<uint8_t>(port >> 8);
    out[73] = static_cast<uint8_t>(port);
    return out;
}

std::expected<SocketAddress, std::string_view> discovery(std::span<const uint8_t> d, uint32_t ssrc) {
    const auto request = discovery_request(ssrc);
    if (d.size() != kDiscoveryBytes || d[0] != 0 || d[1] != 2 || d[2] != 0 || d[3] != 0x46 ||
        !std::equal(d.begin() + 4, d.begin() + 8, request.begin() + 4))
        return std::unexpected("Invalid voice UDP discovery reply");
    const auto field = d.subspan(8, 64);
    const auto zero = std::ranges::find(field, uint8_t{0});
    if (zero == field.end()) return std::unexpected("Invalid voice discovery address");
    const std::string text(field.begin(), zero);
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(text, ec);
    // A zone index ("fe80::1%eth0") names an interface of the server's host, not an address of ours.
    if (text.empty() || ec || text.find('%') != std::string::npos)
        return std::unexpected("Invalid voice discovery address");
    const uint16_t port = static_cast<uint16_t>(d[72] << 8 | d[73]);
    if (port == 0) return std::unexpected("Invalid voice discovery port");
    return SocketAddress{address, port};
}

std::array<uint8_t, 8> keepalive(uint32_t& counter) {
    ++counter;
    return {0x13, 0x37, 0xCA, 0xFE, static_cast<uint8_t>(counter), static_cast<uint8_t>(counter >> 8),
            static_cast<uint8_t>(counter >> 16), static_cast<uint8_t>(counter >> 24)};
}

namespace {

bool in_v4(uint32_t value, uint32_t network, int prefix) {
    const uint32_t mask = prefix == 0 ? 0 : ~uint32_t{0} << (32 - prefix);
    return (value & mask) == network;
}

bool public_v4(uint32_t v) {
    struct Range {
        uint32_t network;
        int prefix;
    };
    static constexpr Range refused[] = {
        {0x00000000, 8},  {0x0A000000, 8},  {0x64400000, 10}, {0x7F000000, 8},  {0xA9FE0000, 16}, {0xAC100000, 12},
        {0xC0000200, 24}, {0xC0A80000, 16}, {0xC6336400, 24}, {0xCB007100, 24}, {0xE0000000, 4},  {0xF0000000, 4},
    };
    return std::ranges::none_of(refused, [v](const Range& r) { return in_v4(v, r.network, r.prefix); });
}

bool public_v6(const boost::asio::ip::address_v6& address) {
    const auto b = address.to_bytes();
    if (address.is_unspecified() || address.is_loopback() || address.is_v4_mapped()) return false;
    if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return false;  // fe80::/10
    if ((b[0] & 0xFE) == 0xFC) return false;                   // fc00::/7
    if (b[0] == 0xFF) return false;                            // ff00::/8
    if (b[0] == 0x20 && b[1] == 0x01 && b[2] == 0x0D && b[3] == 0xB8) return false;
    return true;
}

}  // namespace

bool public_ip(const boost::asio::ip::address& address) {
    if (address.is_v4()) return public_v4(address.to_v4().to_uint());
    return public_v6(address.to_v6());
}

std::optional<std::string_view> UdpFailures::record(bool sent, Clock::time_point now, std::string_view message) {
    if (sent) {
        failing_since_.reset();
        return std::nullopt;
    }
    if (!failing_since_) failing_since_ = now;
    if (std::chrono::duration_cast<std::chrono::seconds>(now - *failing_since_).count() >= 10) return message;
    return std::nullopt;
}

bool receive_error_ends(const boost::system::error_code& error) {
    namespace errors = boost::asio::error;
    return error && error != errors::connection_refused && error != errors::connection_reset &&
           error != errors::interrupted && error != errors::would_block;
}

}  // namespace voice::transport
