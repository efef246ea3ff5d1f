#pragma once
// The fake service's gateway: WebSocket upgrades on the HTTP server's port
// ("ws://127.0.0.1:<port>/gateway", the address the default server base
// gives), speaking JSON payloads with zlib-stream compression. Tests script
// each connection from their own thread; every call that waits has a bound.
//
//   test_support::FakeGateway gateway;
//   auto connection = gateway.next_connection();
//   connection->send_hello(50);
//   auto identify = connection->receive();           // {"op": 2, …}
//   connection->send_dispatch("READY", ready, 1);
//   connection->close(4004);

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

#include "support/fake_service/http_server.hpp"

namespace test_support {

using namespace std::chrono_literals;

// How the client ended its side, as the fake saw it.
struct GatewayClientClose {
    bool close_frame = false;  // false: the TCP connection just went
    std::uint16_t code = 0;    // 0 when the close frame carried none
};

class GatewayConnection {
public:
    struct Shared;
    explicit GatewayConnection(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    // The upgrade request: target (path and query) and headers.
    std::string target() const;
    std::optional<std::string> header(std::string_view name) const;

    // Server to client. Each call queues one step; steps go out in order.
    // Payloads go compressed through this connection's zlib stream as one
    // binary frame, or over `frames` binary frames.
    void send(const boost::json::value& payload, std::size_t frames = 1);
    void send_hello(std::uint64_t heartbeat_interval_ms);
    void send_dispatch(std::string_view name, const boost::json::value& data, std::uint64_t seq);
    void send_op(std::uint64_t op, const boost::json::value& d = nullptr);
    void send_compressed(std::string text);             // any bytes through the zlib stream
    void send_text(std::string text);                    // a text frame, uncompressed
    void send_binary(std::vector<unsigned char> bytes);  // a raw binary frame
    void close(std::uint16_t code, std::string reason = {});
    void close_without_code();
    void drop();  // the TCP connection closed, no close frame

    // Op 1 from the client is answered with op 11 unless turned off.
    void set_ack_heartbeats(bool ack);
    std::size_t heartbeats_received() const;
    // Waits until `count` heartbeats have arrived; false when `bound` passed first.
    bool wait_heartbeats(std::size_t count, std::chrono::milliseconds bound = 5s) const;

    // Client to server: the next payload other than a heartbeat; none when
    // `bound` passed or the connection ended first.
    std::optional<boost::json::value> receive(std::chrono::milliseconds bound = 5s);
    // The number of user ids in each Request Guild Members (op 8) received so far, taken or not.
    std::vector<std::size_t> member_request_sizes() const;
    // Payloads other than heartbeats received so far and not yet taken.
    std::vector<boost::json::value> received() const;
    // Waits for the client's side to end; none when `bound` passed first.
    std::optional<GatewayClientClose> wait_closed(std::chrono::milliseconds bound = 5s) const;

private:
    void queue(struct GatewayStep step);
    std::shared_ptr<Shared> shared_;
};

class FakeGateway {
public:
    // With an HTTP server of its own.
    FakeGateway();
    // On `http`'s port, beside its routes; `http` must outlive this object.
    explicit FakeGateway(HttpServer& http);
    ~FakeGateway();
    FakeGateway(const FakeGateway&) = delete;
    FakeGateway& operator=(const FakeGateway&) = delete;

    HttpServer& http() { return *http_; }
    // "http://127.0.0.1:<port>": the server base that leads here.
    std::string base_url() const;
    // "ws://127.0.0.1:<port>/gateway".
    std::string url() const;

    // The next connection opened by a client, in order of arrival; null when
    // none arrives within `bound`.
    std::shared_ptr<GatewayConnection> next_connection(std::chrono::milliseconds bound = 5s);
    std::size_t connection_count() const;

    struct Shared;

private:
    void attach();
    std::unique_ptr<HttpServer> own_http_;
    HttpServer* http_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace test_support
