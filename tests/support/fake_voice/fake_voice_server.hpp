#pragma once
// A scripted voice server on 127.0.0.1: the signalling WebSocket (plain ws)
// and a UDP peer that answers IP discovery and relays RTP between the engines
// connected to it, re-sealing each packet with the receiver's key. It keeps
// the keys it hands out, so tests can open and forge packets. Video messages
// (op 12) and RTCP pass between the engines too.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

namespace test_support {

struct FakeVoiceOptions {
    // Hello and Ready on identify, the session description on select protocol,
    // Hello and Resumed on resume.
    bool auto_handshake = true;
    bool ack_heartbeats = true;
    bool answer_discovery = true;
    double heartbeat_interval = 41250;
    uint64_t dave_protocol_version = 0;
    // Tell each engine about the others (clients connect and speaking) once it selected its protocol.
    bool link_peers = true;
    // Tell the others (client disconnect, op 13) when a client's newest connection ends.
    bool announce_leaves = true;
    // The address Ready advertises (the UDP peer listens on 127.0.0.1 whatever it says).
    std::string advertised_ip = "127.0.0.1";
    // Signalling over wss, with a certificate for 127.0.0.1 from the server's own authority (root_pem()).
    bool tls = false;
    // A stream's server: the session description names the video codec.
    bool stream = false;
};

class FakeVoiceServer {
public:
    using Bound = std::chrono::milliseconds;
    explicit FakeVoiceServer(FakeVoiceOptions options = {});
    ~FakeVoiceServer();
    FakeVoiceServer(const FakeVoiceServer&) = delete;
    FakeVoiceServer& operator=(const FakeVoiceServer&) = delete;

    // "ws://127.0.0.1:<port>/" ("wss://" with tls); the server base that makes it self-hosted is http_base().
    std::string ws_url() const;
    // The certification authority of the wss certificate, as PEM; empty without tls.
    std::string root_pem() const;
    std::string http_base() const;
    uint16_t udp_port() const;

    // Connections in order of arrival (a resume is a new connection).
    bool wait_for_connections(size_t count, Bound bound = std::chrono::seconds(10)) const;
    // Binary frames appear as {"op": <first byte>, "binary": [every byte]}.
    std::vector<boost::json::value> received(size_t connection) const;
    // The first message with this op that arrived on the connection after `skip` earlier ones of that op.
    std::optional<boost::json::value> wait_for_op(size_t connection, uint64_t op, Bound bound = std::chrono::seconds(10),
                                                  size_t skip = 0) const;
    std::vector<std::string> request_headers(size_t connection) const;

    void send(size_t connection, const boost::json::value& message);
    void send_text(size_t connection, std::string text);
    void send_binary(size_t connection, std::string data);
    void close(size_t connection, uint16_t code);
    void drop(size_t connection);
    void set_ack_heartbeats(bool on);

    std::array<uint8_t, 32> secret_key(size_t connection) const;
    uint32_t ssrc(size_t connection) const;
    // Sends a raw datagram to the engine of the connection.
    void send_udp(size_t connection, std::vector<uint8_t> datagram);
    // Seals a plain RTCP packet with the connection's key and sends it to its engine.
    void send_rtcp(size_t connection, const std::vector<uint8_t>& packet);
    // Raw datagrams the engine of the connection sent, discovery and keepalives included.
    std::vector<std::vector<uint8_t>> udp_received(size_t connection) const;
    // The first datagram of the engine of the connection that `wanted` accepts, once it arrived within the bound.
    std::optional<std::vector<uint8_t>> wait_for_udp(size_t connection,
                                                     const std::function<bool(const std::vector<uint8_t>&)>& wanted,
                                                     Bound bound = std::chrono::seconds(10)) const;
    size_t relayed() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// RTCP a viewer sends about `media_ssrc`: a receiver estimate (REMB), a
// generic NACK of `first` and the 16 after it set in `following`, a
// receiver report with a loss fraction (of 256) and a picture-loss request.
std::vector<uint8_t> remb_packet(uint32_t sender_ssrc, uint32_t media_ssrc, uint32_t bits_per_second);
std::vector<uint8_t> nack_packet(uint32_t sender_ssrc, uint32_t media_ssrc, uint16_t first, uint16_t following = 0);
std::vector<uint8_t> loss_report(uint32_t sender_ssrc, uint32_t media_ssrc, uint8_t fraction_lost);
// A picture-loss indication (RFC 4585, 6.3.1): payload-specific feedback with
// format 1 and no feedback control information.
std::vector<uint8_t> pli_packet(uint32_t sender_ssrc, uint32_t media_ssrc);

}  // namespace test_support
