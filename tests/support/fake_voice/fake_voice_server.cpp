/*
 * Runs a voice server inside the test process: WebSocket signalling and UDP media on loopback
 * ports, all served by coroutines on one io thread. Messages from a client are recorded and, when
 * the options say so, answered; identifying creates a Peer, and a discovery datagram then ties a
 * UDP address to it. Later datagrams are opened with the sender's key and sealed again for every
 * other peer with an address. Test threads read the recorded state under one mutex and wait on one
 * condition variable, while everything they send is posted to the io thread. With TLS on, a second
 * listener decrypts and pipes the bytes to the plain one.
 */
#include "support/fake_voice/fake_voice_server.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "util/json_text.hpp"
#include "voice/transport/encryption.hpp"
#include "voice/transport/udp.hpp"

namespace test_support {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace json = boost::json;
using asio::ip::tcp;
using asio::ip::udp;
using boost::system::error_code;

namespace {

// One client as the server knows it, kept apart from its connection so that a resumed session on a
// new connection finds the same key, SSRCs and UDP address.
struct Peer {
    uint64_t user = 0;
    std::string session_id;
    uint32_t ssrc = 0;
    std::array<uint8_t, 32> key{};
    std::unique_ptr<voice::crypto::Encryption> sealer;  // re-seals relayed packets for this peer
    // Empty until a discovery datagram names this peer's SSRC; until then its media is not
    // recognised and none is relayed to it.
    std::optional<udp::endpoint> endpoint;
    uint32_t video_ssrc = 0;
    uint32_t rtx_ssrc = 0;
    std::optional<json::value> video;  // the peer's newest video message, passed on to later peers
    // Set once the client has been answered with its key. Introductions, video messages and leave
    // notices go to selected peers only.
    bool selected = false;
    size_t connection = 0;  // the newest connection of this peer
    // Everything received from this peer, discovery included, exactly as it arrived and so still
    // sealed.
    std::vector<std::vector<uint8_t>> datagrams;
};

// A self-signed certificate for 127.0.0.1 that is its own authority: (certificate PEM, key PEM).
std::pair<std::string, std::string> loopback_certificate() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // Versions count from zero: 2 is X.509 version 3, which the extensions below require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Kestrava test CA"), -1, -1, 0);
    // Subject and issuer are equal, which together with CA:TRUE and keyCertSign below lets a
    // client use this one certificate as its trust root.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                              std::pair{NID_key_usage, "critical,keyCertSign,digitalSignature"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signing comes last because it covers the names, dates, key and extensions set above.
    X509_sign(cert, key, EVP_sha256());
    // The bytes belong to the BIO, so they are copied into a string before it is freed.
    auto pem = [](auto write) {
        BIO* bio = BIO_new(BIO_s_mem());
        write(bio);
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        std::string out(data, static_cast<size_t>(n));
        BIO_free(bio);
        return out;
    };
    std::string cert_pem = pem([&](BIO* bio) { PEM_write_bio_X509(bio, cert); });
    std::string key_pem = pem([&](BIO* bio) { PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr); });
    X509_free(cert);
    EVP_PKEY_free(key);
    return {cert_pem, key_pem};
}

// One step for write_loop(). `data` matters for text and binary only, `code` for close only.
struct Outgoing {
    enum class Kind { text, binary, close, drop } kind;
    std::string data;
    uint16_t code = 0;
};

// One accepted WebSocket. Entries stay in State::connections after the socket ends, so the index a
// test uses keeps naming the same connection.
struct Connection {
    explicit Connection(tcp::socket socket) : ws(std::move(socket)) {}
    websocket::stream<tcp::socket> ws;
    std::vector<json::value> received;
    std::vector<std::string> headers;
    // Touched on the io thread only, which is why it needs no lock; other threads go through
    // post_out().
    std::deque<Outgoing> outbox;
    // Used as a signal rather than a clock: cancelling it wakes write_loop().
    std::unique_ptr<asio::steady_timer> wake;
    // Null until the client identifies (op 0) or resumes a known session (op 7).
    std::shared_ptr<Peer> peer;
    bool open = true;
};

}  // namespace

// Shared by the server object, its thread and the tasks posted to it. The coroutines run on the
// single io thread; test threads only read recorded state under `mutex` or post work.
struct FakeVoiceServer::State : std::enable_shared_from_this<State> {
    FakeVoiceOptions options;
    // Declared before the acceptors and sockets built on it, so it is destroyed after them.
    asio::io_context io;
    tcp::acceptor acceptor{io};
    udp::socket udp_socket{io};
    std::thread thread;
    // Guards the connection and peer lists, received messages, peers' datagrams and the relay
    // count. It is not recursive: connection() and the public getters take it themselves and must
    // not be called with it held.
    mutable std::mutex mutex;
    // Notified after a new connection, a received message or a recorded datagram, the events tests
    // wait for.
    mutable std::condition_variable changed;
    std::vector<std::shared_ptr<Connection>> connections;
    std::vector<std::shared_ptr<Peer>> peers;
    size_t relayed = 0;
    std::mt19937 random{std::random_device{}()};
    // wss: TLS is ended here and the bytes piped to the plain listener.
    std::unique_ptr<asio::ssl::context> tls;
    // Opened only when options.tls is set; ws_url() then names its port instead of the plain one.
    tcp::acceptor tls_acceptor{io};
    std::string root_pem;

    asio::awaitable<void> tls_accept_loop() {
        for (;;) {
            error_code ec;
            tcp::socket socket = co_await tls_acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
            if (ec) co_return;
            asio::co_spawn(io, tls_bridge(std::move(socket)), asio::detached);
        }
    }

    // Copies one direction until a read or write fails. The socket to the plain listener is closed
    // at that point: if the client's side ended, this aborts the read pending in the opposite
    // pipe; if the plain side ended, the opposite pipe fails on its next write.
    template <class From, class To>
    static asio::awaitable<void> pipe(std::shared_ptr<From> from, std::shared_ptr<To> to,
                                      std::shared_ptr<tcp::socket> inner) {
        std::array<char, 16384> buffer;
        for (;;) {
            error_code ec;
            const size_t n = co_await from->async_read_some(asio::buffer(buffer), asio::redirect_error(asio::use_awaitable, ec));
            if (!ec) co_await asio::async_write(*to, asio::buffer(buffer.data(), n), asio::redirect_error(asio::use_awaitable, ec));
            if (ec) {
                inner->close(ec);
                co_return;
            }
        }
    }

    // Ends TLS here and connects to this server's own plain listener, so serve() handles wss
    // clients exactly like ws ones.
    asio::awaitable<void> tls_bridge(tcp::socket socket) {
        auto outer = std::make_shared<asio::ssl::stream<tcp::socket>>(std::move(socket), *tls);
        error_code ec;
        co_await outer->async_handshake(asio::ssl::stream_base::server, asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return;
        auto inner = std::make_shared<tcp::socket>(io);
        co_await inner->async_connect(acceptor.local_endpoint(), asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return;
        // One direction gets its own coroutine and the other runs in this one. Both hold shared
        // pointers, so the streams live until the later of the two has finished.
        asio::co_spawn(io, pipe(outer, inner, inner), asio::detached);
        co_await pipe(inner, outer, inner);
    }

    // Must run on the io thread. If write_loop() is waiting, the cancel wakes it; if it is in the
    // middle of a write, the cancel does nothing and the loop finds the new entry when it checks
    // the outbox again.
    void queue(const std::shared_ptr<Connection>& connection, Outgoing out) {
        connection->outbox.push_back(std::move(out));
        connection->wake->cancel();
    }
    // Sorted keys make the text the same for equal messages.
    void queue_json(const std::shared_ptr<Connection>& connection, const json::value& message) {
        queue(connection, {Outgoing::Kind::text, util::json::to_text(message, {.sort_keys = true})});
    }

    asio::awaitable<void> accept_loop() {
        for (;;) {
            error_code ec;
            tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
            if (ec) co_return;
            asio::co_spawn(io, serve(std::move(socket)), asio::detached);
        }
    }

    // Handles one client from the HTTP upgrade to its end. The order matters: `wake` exists before
    // the connection is published, since queue() uses it, and the headers are filled in before a
    // test can see the entry.
    asio::awaitable<void> serve(tcp::socket socket) {
        auto connection = std::make_shared<Connection>(std::move(socket));
        connection->wake = std::make_unique<asio::steady_timer>(io);
        error_code ec;
        beast::flat_buffer buffer;
        beast::http::request<beast::http::string_body> request;
        // The upgrade request is read by hand instead of by the WebSocket stream, so that its
        // headers can be kept for request_headers().
        co_await beast::http::async_read(connection->ws.next_layer(), buffer, request,
                                         asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return;
        for (const auto& field : request) connection->headers.push_back(std::string(field.name_string()) + ": " + std::string(field.value()));
        co_await connection->ws.async_accept(request, asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return;
        // Caps a message at 1 MiB (1048576 bytes); a larger one fails the read and ends the
        // connection.
        connection->ws.read_message_max(1 << 20);
        {
            // Added only after the upgrade succeeded, so indexes follow the order of completed
            // handshakes and failed attempts take none.
            std::lock_guard lock(mutex);
            connections.push_back(connection);
        }
        changed.notify_all();
        asio::co_spawn(io, write_loop(connection), asio::detached);
        for (;;) {
            beast::flat_buffer message;
            co_await connection->ws.async_read(message, asio::redirect_error(asio::use_awaitable, ec));
            if (ec) break;
            // Binary frames are recorded but not answered; replying to them is left to the test.
            if (!connection->ws.got_text()) {
                record_binary(*connection, beast::buffers_to_string(message.data()));
                continue;
            }
            json::value value = json::parse(beast::buffers_to_string(message.data()), ec);
            // Text that is not JSON is skipped, neither recorded nor a reason to disconnect.
            if (ec) continue;
            {
                std::lock_guard lock(mutex);
                // Recorded whether or not it will be answered, so tests that turn auto_handshake
                // off can still wait for it and reply themselves.
                connection->received.push_back(value);
            }
            changed.notify_all();
            if (options.auto_handshake) answer(connection, value);
        }
        // `open` has to be cleared before the cancel, because write_loop() checks it as soon as it
        // wakes and would otherwise go back to waiting.
        connection->open = false;
        connection->wake->cancel();
        announce_leave(connection);
    }

    // The connection's only writer. Taking entries one at a time keeps frames in queue order and
    // never has two writes under way, which a WebSocket stream does not allow.
    asio::awaitable<void> write_loop(std::shared_ptr<Connection> connection) {
        while (connection->open) {
            if (connection->outbox.empty()) {
                error_code ignored;
                // The hour is only an upper bound; if it passes, the loop checks again and waits
                // anew. Nothing can be queued between the empty check and the wait, as both run on
                // the io thread without a suspension.
                connection->wake->expires_after(std::chrono::hours(1));
                co_await connection->wake->async_wait(asio::redirect_error(asio::use_awaitable, ignored));
                continue;
            }
            // Moved into the coroutine's frame, where the bytes stay put until the write
            // completes.
            Outgoing out = std::move(connection->outbox.front());
            connection->outbox.pop_front();
            error_code ec;
            switch (out.kind) {
                case Outgoing::Kind::text:
                case Outgoing::Kind::binary:
                    connection->ws.text(out.kind == Outgoing::Kind::text);
                    co_await connection->ws.async_write(asio::buffer(out.data), asio::redirect_error(asio::use_awaitable, ec));
                    break;
                case Outgoing::Kind::close:
                    // Performs the closing handshake with the given code. The read in serve() then
                    // fails, which clears `open` and ends this loop.
                    co_await connection->ws.async_close(websocket::close_reason(out.code),
                                                        asio::redirect_error(asio::use_awaitable, ec));
                    break;
                case Outgoing::Kind::drop:
                    // Closes the TCP socket with no close frame, so the client sees the connection
                    // break off instead of a close code.
                    connection->ws.next_layer().close(ec);
                    co_return;
            }
        }
    }

    // A binary frame from the engine (a DAVE message: opcode, payload) is kept as {"op", "binary": [bytes]}.
    void record_binary(Connection& connection, const std::string& data) {
        // An empty frame has no opcode to file it under.
        if (data.empty()) return;
        json::array bytes;
        // The cast keeps bytes from 0x80 up positive where char is signed.
        for (char c : data) bytes.push_back(static_cast<uint8_t>(c));
        {
            std::lock_guard lock(mutex);
            // The opcode is repeated as "op" so that wait_for_op() finds binary and text messages
            // alike: bytes 26, 1 are kept as {"op": 26, "binary": [26, 1]}.
            connection.received.push_back(json::object{{"op", static_cast<uint8_t>(data[0])}, {"binary", std::move(bytes)}});
        }
        changed.notify_all();
    }

    json::value hello() const { return json::object{{"op", 8}, {"d", {{"heartbeat_interval", options.heartbeat_interval}}}}; }

    // Plays the server's part of the handshake, one case per opcode; others are ignored. The mutex
    // is held throughout, which works because queue_json() and introduce() do not take it.
    void answer(const std::shared_ptr<Connection>& connection, const json::value& message) {
        const auto& object = message.as_object();
        const uint64_t op = object.at("op").to_number<uint64_t>();
        const json::value d = object.contains("d") ? object.at("d") : json::value();
        std::lock_guard lock(mutex);
        switch (op) {
            case 0: {
                auto peer = std::make_shared<Peer>();
                peer->user = std::stoull(std::string(d.at("user_id").as_string()));
                peer->session_id = std::string(d.at("session_id").as_string());
                // Peers are never removed, so the numbers do not repeat: the first client gets
                // 1000 with video 2000 and rtx 3000, the second 1001, 2001 and 3001.
                peer->ssrc = static_cast<uint32_t>(1000 + peers.size());
                peer->video_ssrc = peer->ssrc + 1000;
                peer->rtx_ssrc = peer->ssrc + 2000;
                // Each peer has its own random key, so a datagram sealed for one cannot be opened
                // by another.
                for (auto& byte : peer->key) byte = static_cast<uint8_t>(random());
                peer->sealer = std::make_unique<voice::crypto::Encryption>(peer->key);
                peer->connection = connections.size() - 1;
                // Looks up this connection's own index, since another client may have connected
                // before this one identified.
                for (size_t i = 0; i < connections.size(); ++i)
                    if (connections[i] == connection) peer->connection = i;
                connection->peer = peer;
                peers.push_back(peer);
                queue_json(connection, hello());
                // Tells the client its SSRCs and where to send discovery. The port is the real UDP
                // port, while the address comes from the options and may differ from the one
                // bound.
                queue_json(connection, json::object{{"op", 2},
                                                    {"d",
                                                     {{"ssrc", peer->ssrc},
                                                      {"ip", options.advertised_ip},
                                                      {"port", udp_socket.local_endpoint().port()},
                                                      {"streams", json::array{json::object{{"type", "video"},
                                                                                           {"rid", "100"},
                                                                                           {"quality", 100},
                                                                                           {"active", false},
                                                                                           {"ssrc", peer->video_ssrc},
                                                                                           {"rtx_ssrc", peer->rtx_ssrc}}}},
                                                      {"modes", json::array{"aead_aes256_gcm_rtpsize",
                                                                            "aead_xchacha20_poly1305_rtpsize"}}}}});
                break;
            }
            // Hands out the peer's key. The mode in the reply is fixed, whatever the client asked
            // for.
            case 1: {
                auto peer = connection->peer;
                // A client that has not identified has no key to be given.
                if (!peer) break;
                json::array key;
                for (uint8_t byte : peer->key) key.push_back(byte);
                json::object description{{"mode", "aead_xchacha20_poly1305_rtpsize"},
                                         {"secret_key", key},
                                         {"dave_protocol_version", options.dave_protocol_version}};
                if (options.stream) description["video_codec"] = "H264";
                queue_json(connection, json::object{{"op", 4}, {"d", std::move(description)}});
                peer->selected = true;
                // Linking comes after the description is queued, so a client has its key before it
                // hears of others. It works both ways: when B selects after A, B is told of A and
                // A is told of B.
                if (options.link_peers)
                    for (const auto& other : peers)
                        if (other != peer && other->selected) {
                            introduce(connection, *other);
                            introduce(connections[other->connection], *peer);
                        }
                break;
            }
            case 12: {
                auto peer = connection->peer;
                if (!peer || !d.is_object()) break;
                // The message is passed on with the sender's user id added, so receivers know
                // whose video it is. The stored copy reaches peers that select later through
                // introduce().
                json::object video = d.as_object();
                video["user_id"] = std::to_string(peer->user);
                peer->video = json::object{{"op", 12}, {"d", std::move(video)}};
                for (const auto& other : peers)
                    if (other != peer && other->selected) queue_json(connections[other->connection], *peer->video);
                break;
            }
            case 3:
                // Echoes the client's `t`. With acknowledgements off nothing is sent, which lets a
                // test see how a client treats a silent server.
                if (options.ack_heartbeats) queue_json(connection, json::object{{"op", 6}, {"d", {{"t", d.at("t")}}}});
                break;
            // Rebinds the known peer to this connection, so its key, SSRCs and UDP address carry
            // over. Moving peer->connection also keeps the old connection's end from being
            // announced as a leave.
            case 7: {
                const std::string session(d.at("session_id").as_string());
                for (const auto& peer : peers)
                    if (peer->session_id == session) {
                        connection->peer = peer;
                        for (size_t i = 0; i < connections.size(); ++i)
                            if (connections[i] == connection) peer->connection = i;
                    }
                queue_json(connection, hello());
                queue_json(connection, json::object{{"op", 9}, {"d", nullptr}});
                break;
            }
            default: break;
        }
    }

    // Tells one client about a peer: that the user is present, which SSRC it speaks with, then its
    // latest video message if there is one. The caller holds the mutex.
    void introduce(const std::shared_ptr<Connection>& to, const Peer& peer) {
        const std::string user = std::to_string(peer.user);
        queue_json(to, json::object{{"op", 11}, {"d", {{"user_ids", json::array{user}}}}});
        queue_json(to, json::object{{"op", 5}, {"d", {{"user_id", user}, {"ssrc", peer.ssrc}, {"speaking", 1}}}});
        if (peer.video) queue_json(to, *peer.video);
    }

    // A client's newest connection ended: the others hear that it left.
    void announce_leave(const std::shared_ptr<Connection>& connection) {
        std::lock_guard lock(mutex);
        auto peer = connection->peer;
        // Only the newest connection counts. If connection 1 resumed the session of connection 0,
        // peer->connection is 1 and the end of connection 0 stays silent; if connection 0 ends
        // before the resume, the leave is announced.
        if (!peer || !options.announce_leaves || connections[peer->connection] != connection) return;
        const json::value left = json::object{{"op", 13}, {"d", {{"user_id", std::to_string(peer->user)}}}};
        for (const auto& other : peers)
            if (other != peer && other->selected && connections[other->connection]->open)
                queue_json(connections[other->connection], left);
    }

    asio::awaitable<void> udp_loop() {
        std::vector<uint8_t> buffer(8192);
        for (;;) {
            udp::endpoint from;
            error_code ec;
            const size_t n = co_await udp_socket.async_receive_from(asio::buffer(buffer), from,
                                                                    asio::redirect_error(asio::use_awaitable, ec));
            // Only a cancelled receive ends the loop. Other errors are passed over, so that one
            // bad receive does not stop media for every client.
            if (ec == asio::error::operation_aborted) co_return;
            if (ec) continue;
            on_datagram(std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(n)), from);
        }
    }

    // Takes either a discovery request, which ties the source address to a peer, or sealed media,
    // which is relayed to the others. The mutex is held throughout, sends included.
    void on_datagram(std::vector<uint8_t> datagram, const udp::endpoint& from) {
        std::unique_lock lock(mutex);
        if (datagram.size() == voice::transport::kDiscoveryBytes && datagram[1] == 1) {
            // The SSRC is big-endian in bytes 4 to 7: 0, 0, 3, 232 gives 3 * 256 + 232 = 1000, the
            // first peer.
            const uint32_t ssrc = static_cast<uint32_t>(datagram[4]) << 24 | static_cast<uint32_t>(datagram[5]) << 16 |
                                  static_cast<uint32_t>(datagram[6]) << 8 | datagram[7];
            for (auto& peer : peers)
                if (peer->ssrc == ssrc) {
                    // A later discovery overwrites the address, so a client that opens a new
                    // socket is followed there.
                    peer->endpoint = from;
                    peer->datagrams.push_back(datagram);
                }
            // The reply reports the address and port the request came from. With answers turned
            // off, the address is still recorded above.
            if (options.answer_discovery) {
                const auto reply = voice::transport::discovery_reply(ssrc, from.address().to_string(), from.port());
                error_code ignored;
                udp_socket.send_to(asio::buffer(reply), from, 0, ignored);
            }
            changed.notify_all();
            return;
        }
        // Media is attributed by source address alone, so datagrams from an address that has not
        // done discovery are dropped without being recorded.
        std::shared_ptr<Peer> sender;
        for (auto& peer : peers)
            if (peer->endpoint == from) sender = peer;
        if (!sender) return;
        // Recorded before opening, so tests also see datagrams that fail to decrypt.
        sender->datagrams.push_back(datagram);
        changed.notify_all();
        const voice::crypto::Encryption opener(sender->key);
        // RTP and RTCP share the socket, and a second byte of 192 to 223 marks RTCP: 206 is taken
        // as RTCP, while RTP payload type 120 with the marker bit gives 248 and goes on below.
        if (datagram.size() >= 8 && datagram[1] >= 192 && datagram[1] <= 223) {
            relay_rtcp(opener, datagram, sender);
            return;
        }
        auto opened = opener.open(datagram);
        if (!opened) return;
        // Builds a fresh 12-byte RTP header: 0x80 is version 2 with no padding, extension or
        // contributing sources, and the marker is the top bit of the second byte (type 120 with
        // marker is 0xF8). The sender's SSRC is kept, so receivers can match it to the op 5 they
        // were sent.
        const std::array<uint8_t, 12> header{0x80, static_cast<uint8_t>(opened->payload_type | (opened->marker ? 0x80 : 0)),
                                             static_cast<uint8_t>(opened->sequence >> 8), static_cast<uint8_t>(opened->sequence),
                                             static_cast<uint8_t>(opened->timestamp >> 24), static_cast<uint8_t>(opened->timestamp >> 16),
                                             static_cast<uint8_t>(opened->timestamp >> 8), static_cast<uint8_t>(opened->timestamp),
                                             static_cast<uint8_t>(opened->ssrc >> 24), static_cast<uint8_t>(opened->ssrc >> 16),
                                             static_cast<uint8_t>(opened->ssrc >> 8), static_cast<uint8_t>(opened->ssrc)};
        for (auto& peer : peers) {
            if (peer == sender || !peer->endpoint) continue;
            // Sealed anew for each receiver, because every peer has a different key.
            auto sealed = peer->sealer->seal(header, opened->payload);
            if (!sealed) continue;
            error_code ignored;
            udp_socket.send_to(asio::buffer(*sealed), *peer->endpoint, 0, ignored);
            // Counts copies sent, not packets received: one packet passed to two peers adds 2.
            ++relayed;
        }
    }

    // Forwards an RTCP compound to every other peer with an address, not just the one whose media
    // it concerns. The caller holds the mutex.
    void relay_rtcp(const voice::crypto::Encryption& opener, const std::vector<uint8_t>& datagram,
                    const std::shared_ptr<Peer>& sender) {
        auto compound = opener.open_rtcp(datagram);
        if (!compound) return;
        const std::span<const uint8_t> plain(*compound);
        for (auto& peer : peers) {
            if (peer == sender || !peer->endpoint) continue;
            // The first 8 bytes, the RTCP header and sender SSRC, are given to seal() as the
            // header and the rest as the payload.
            auto sealed = peer->sealer->seal(plain.first(8), plain.subspan(8));
            if (!sealed) continue;
            error_code ignored;
            udp_socket.send_to(asio::buffer(*sealed), *peer->endpoint, 0, ignored);
            ++relayed;
        }
    }

    // Returns null for an index nobody has connected under yet. Takes the mutex itself.
    std::shared_ptr<Connection> connection(size_t index) const {
        std::lock_guard lock(mutex);
        return index < connections.size() ? connections[index] : nullptr;
    }

    // Lets any thread send. The index is resolved right away, so output for a client that has not
    // connected yet is dropped; wait_for_connections() first. Posted tasks run in order, so one
    // thread's sends keep their sequence.
    void post_out(size_t index, Outgoing out) {
        auto c = connection(index);
        if (!c) return;
        // The captured shared pointers keep the state and the connection alive until the task
        // runs.
        asio::post(io, [self = shared_from_this(), c, out = std::move(out)]() mutable { self->queue(c, std::move(out)); });
    }
};

// Binds every socket and spawns the loops before the thread starts, so the ports can be read as
// soon as this returns, run() has work from the outset and the setup needs no lock.
FakeVoiceServer::FakeVoiceServer(FakeVoiceOptions options) : state_(std::make_shared<State>()) {
    state_->options = std::move(options);
    tcp::endpoint local(asio::ip::make_address("127.0.0.1"), 0);
    state_->acceptor.open(local.protocol());
    state_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    state_->acceptor.bind(local);
    state_->acceptor.listen();
    state_->udp_socket.open(udp::v4());
    state_->udp_socket.bind(udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    asio::co_spawn(state_->io, state_->accept_loop(), asio::detached);
    asio::co_spawn(state_->io, state_->udp_loop(), asio::detached);
    if (state_->options.tls) {
        auto [cert_pem, key_pem] = loopback_certificate();
        state_->root_pem = cert_pem;
        state_->tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        state_->tls->use_certificate_chain(asio::buffer(cert_pem));
        state_->tls->use_private_key(asio::buffer(key_pem), asio::ssl::context::pem);
        state_->tls_acceptor.open(local.protocol());
        // `local` still holds port 0, so the system gives the TLS listener a port of its own.
        state_->tls_acceptor.bind(local);
        state_->tls_acceptor.listen();
        asio::co_spawn(state_->io, state_->tls_accept_loop(), asio::detached);
    }
    state_->thread = std::thread([state = state_] { state->io.run(); });
}

// Stopping makes run() return even with coroutines still waiting, and the join then ensures
// nothing runs on the state afterwards.
FakeVoiceServer::~FakeVoiceServer() {
    state_->io.stop();
    state_->thread.join();
}

std::string FakeVoiceServer::ws_url() const {
    if (state_->tls) return "wss://127.0.0.1:" + std::to_string(state_->tls_acceptor.local_endpoint().port()) + "/";
    return "ws://127.0.0.1:" + std::to_string(state_->acceptor.local_endpoint().port()) + "/";
}

// Empty unless TLS is on; otherwise the served certificate itself, which is its own root.
std::string FakeVoiceServer::root_pem() const { return state_->root_pem; }

// Names the plain listener even when TLS is on.
std::string FakeVoiceServer::http_base() const {
    return "http://127.0.0.1:" + std::to_string(state_->acceptor.local_endpoint().port());
}

uint16_t FakeVoiceServer::udp_port() const { return state_->udp_socket.local_endpoint().port(); }

// True as soon as `count` clients have completed the upgrade, at once if they already have; false
// when `bound` runs out. Ended connections still count.
bool FakeVoiceServer::wait_for_connections(size_t count, Bound bound) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, bound, [&] { return state_->connections.size() >= count; });
}

// Returns a copy, since the io thread may append at any moment; empty for an unknown index.
std::vector<json::value> FakeVoiceServer::received(size_t index) const {
    std::lock_guard lock(state_->mutex);
    if (index >= state_->connections.size()) return {};
    return state_->connections[index]->received;
}

// Waits for the message with this opcode that follows `skip` earlier ones, and returns nothing on
// timeout. The index may name a client that connects during the wait.
std::optional<json::value> FakeVoiceServer::wait_for_op(size_t index, uint64_t op, Bound bound, size_t skip) const {
    std::unique_lock lock(state_->mutex);
    std::optional<json::value> found;
    state_->changed.wait_for(lock, bound, [&] {
        if (index >= state_->connections.size()) return false;
        size_t seen = 0;
        for (const auto& message : state_->connections[index]->received) {
            const auto* o = message.if_object();
            const auto* value = o ? o->if_contains("op") : nullptr;
            // `seen` advances only on a matching opcode, because && stops before it otherwise.
            // With ops 3, 26, 3, 26 received, op 26 and skip 1, the first match compares 0 with 1
            // and the second 1 with 1, so the fourth message is returned.
            if (value && value->is_number() && value->to_number<uint64_t>() == op && seen++ == skip) {
                found = message;
                return true;
            }
        }
        return false;
    });
    return found;
}

std::vector<std::string> FakeVoiceServer::request_headers(size_t index) const {
    std::lock_guard lock(state_->mutex);
    if (index >= state_->connections.size()) return {};
    return state_->connections[index]->headers;
}

void FakeVoiceServer::send(size_t index, const json::value& message) {
    state_->post_out(index, {Outgoing::Kind::text, util::json::to_text(message, {.sort_keys = true})});
}

// Sends the text as it stands, so it need not be valid JSON.
void FakeVoiceServer::send_text(size_t index, std::string text) {
    state_->post_out(index, {Outgoing::Kind::text, std::move(text)});
}

void FakeVoiceServer::send_binary(size_t index, std::string data) {
    state_->post_out(index, {Outgoing::Kind::binary, std::move(data)});
}

void FakeVoiceServer::close(size_t index, uint16_t code) { state_->post_out(index, {Outgoing::Kind::close, {}, code}); }

void FakeVoiceServer::drop(size_t index) { state_->post_out(index, {Outgoing::Kind::drop, {}, 0}); }

void FakeVoiceServer::set_ack_heartbeats(bool on) {
    // Changed on the io thread, where answer() reads it, so the two never overlap.
    asio::post(state_->io, [state = state_, on] { state->options.ack_heartbeats = on; });
}

std::array<uint8_t, 32> FakeVoiceServer::secret_key(size_t index) const {
    // connection() locks and unlocks the mutex, so it has to be called before the lock below; the
    // other way round would deadlock.
    auto c = state_->connection(index);
    std::lock_guard lock(state_->mutex);
    // All zeros while the client has not identified.
    return c && c->peer ? c->peer->key : std::array<uint8_t, 32>{};
}

uint32_t FakeVoiceServer::ssrc(size_t index) const {
    auto c = state_->connection(index);
    std::lock_guard lock(state_->mutex);
    return c && c->peer ? c->peer->ssrc : 0;
}

// Sends the bytes unsealed, just as given. The address is checked on the io thread, which is the
// one that sets it; without a completed discovery the datagram is dropped.
void FakeVoiceServer::send_udp(size_t index, std::vector<uint8_t> datagram) {
    auto c = state_->connection(index);
    asio::post(state_->io, [state = state_, c, datagram = std::move(datagram)] {
        if (!c || !c->peer || !c->peer->endpoint) return;
        error_code ignored;
        state->udp_socket.send_to(asio::buffer(datagram), *c->peer->endpoint, 0, ignored);
    });
}

// Seals a plain RTCP packet with the client's own key and sends it. The first 8 bytes serve as the
// header, so shorter packets are ignored.
void FakeVoiceServer::send_rtcp(size_t index, const std::vector<uint8_t>& packet) {
    if (packet.size() < 8) return;
    voice::crypto::Encryption sealer(secret_key(index));
    auto sealed = sealer.seal(std::span(packet).first(8), std::span(packet).subspan(8));
    if (sealed) send_udp(index, std::move(*sealed));
}

namespace {

// Appends in network byte order: 1000 becomes 0, 0, 3, 232.
void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

std::vector<uint8_t> remb_packet(uint32_t sender_ssrc, uint32_t media_ssrc, uint32_t bits_per_second) {
    uint8_t exponent = 0;
    uint32_t mantissa = bits_per_second;
    // The bitrate is sent as an 18-bit mantissa and an exponent, and bits shifted out are lost.
    // For 1000000, two halvings give 250000, below 262144, with exponent 2; the three bytes are
    // then 2 << 2 | 3 = 11, 208 and 144.
    while (mantissa >= (1u << 18)) {
        mantissa >>= 1;
        ++exponent;
    }
    // 0x8F is version 2 with format 15, and the length 5 counts the 32-bit words after the first,
    // 24 bytes in all. It has to change if fields are added.
    std::vector<uint8_t> out{0x8F, 206, 0, 5};
    put32(out, sender_ssrc);
    // REMB leaves the usual media SSRC at zero and lists the streams it applies to at the end; the
    // 1 after the name is their number.
    put32(out, 0);
    out.insert(out.end(), {'R', 'E', 'M', 'B', 1, static_cast<uint8_t>(exponent << 2 | mantissa >> 16),
                           static_cast<uint8_t>(mantissa >> 8), static_cast<uint8_t>(mantissa)});
    put32(out, media_ssrc);
    return out;
}

// Asks for lost packets: `first` is a sequence number and `following` a bit mask of the 16 after
// it. With first 100 and following 5, bits 0 and 2 are set, so 100, 101 and 103 are requested.
std::vector<uint8_t> nack_packet(uint32_t sender_ssrc, uint32_t media_ssrc, uint16_t first, uint16_t following) {
    std::vector<uint8_t> out{0x81, 205, 0, 3};
    put32(out, sender_ssrc);
    put32(out, media_ssrc);
    put32(out, uint32_t(first) << 16 | following);
    return out;
}

// A receiver report with a single block. The loss is in 256ths, so 64 means 25 percent. The
// padding brings the packet to 32 bytes, matching a length of 7 words after the first.
std::vector<uint8_t> loss_report(uint32_t sender_ssrc, uint32_t media_ssrc, uint8_t fraction_lost) {
    std::vector<uint8_t> out{0x81, 201, 0, 7};
    put32(out, sender_ssrc);
    put32(out, media_ssrc);
    out.push_back(fraction_lost);
    out.resize(out.size() + 19, 0);  // cumulative loss, highest sequence, jitter, LSR, DLSR
    return out;
}

// Requests a new picture; the two SSRCs are the whole content, so the packet is 12 bytes.
std::vector<uint8_t> pli_packet(uint32_t sender_ssrc, uint32_t media_ssrc) {
    std::vector<uint8_t> out{0x81, 206, 0, 2};  // V=2, FMT=1; PT=206 (PSFB); length 2 words after the first
    put32(out, sender_ssrc);
    put32(out, media_ssrc);
    return out;
}

// Gives a copy of what this client's peer sent, still sealed and with discovery requests included;
// a resumed session's earlier datagrams are there too.
std::vector<std::vector<uint8_t>> FakeVoiceServer::udp_received(size_t index) const {
    auto c = state_->connection(index);
    std::lock_guard lock(state_->mutex);
    return c && c->peer ? c->peer->datagrams : std::vector<std::vector<uint8_t>>{};
}

// Returns the first recorded datagram that `wanted` accepts, possibly one that came before the
// call, or nothing on timeout. `wanted` runs with the mutex held and may see the same datagram
// again on every wake, so it must not call this server's locking methods or count its calls.
std::optional<std::vector<uint8_t>> FakeVoiceServer::wait_for_udp(
    size_t index, const std::function<bool(const std::vector<uint8_t>&)>& wanted, Bound bound) const {
    std::unique_lock lock(state_->mutex);
    std::optional<std::vector<uint8_t>> found;
    state_->changed.wait_for(lock, bound, [&] {
        if (index >= state_->connections.size() || !state_->connections[index]->peer) return false;
        for (const auto& datagram : state_->connections[index]->peer->datagrams)
            if (wanted(datagram)) {
                found = datagram;
                return true;
            }
        return false;
    });
    return found;
}

size_t FakeVoiceServer::relayed() const {
    std::lock_guard lock(state_->mutex);
    return state_->relayed;
}

}  // namespace test_support
