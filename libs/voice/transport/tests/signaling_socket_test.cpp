#include "voice/transport/signaling_socket.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/json.hpp>

#include "support/fake_voice/fake_voice_server.hpp"
#include "voice/transport/user_agent.hpp"

namespace {

using namespace voice::transport;
using namespace std::chrono_literals;
namespace asio = boost::asio;

// Runs one coroutine to its end on a fresh runtime.
template <class T>
T run(asio::awaitable<T> body) {
    asio::io_context io;
    auto future = asio::co_spawn(io, std::move(body), asio::use_future);
    io.run();
    return future.get();
}

TEST(SignalingSocket, SendsUserAgentThenOriginAndBoundsMessages) {
    USER_AGENT.set("Mozilla/5.0 (X11; Linux x86_64) Test");
    test_support::FakeVoiceOptions quiet;
    quiet.auto_handshake = false;
    test_support::FakeVoiceServer server(quiet);
    auto tls = tls_connector();
    ASSERT_TRUE(tls);
    const std::string url = server.ws_url() + "?v=8";
    run([&]() -> asio::awaitable<void> {
        auto connected = co_await connect_signaling(url, *tls);
        EXPECT_TRUE(connected);
        if (!connected) co_return;
        auto& socket = **connected;
        EXPECT_TRUE(server.wait_for_connections(1));
        const auto headers = server.request_headers(0);
        auto position = [&](std::string_view prefix) {
            return std::ranges::find_if(headers, [&](const std::string& h) { return h.starts_with(prefix); }) - headers.begin();
        };
        EXPECT_LT(position("user-agent: Mozilla/5.0 (X11; Linux x86_64) Test"), position("origin: https://discord.com"));
        EXPECT_LT(position("origin: https://discord.com"), static_cast<ptrdiff_t>(headers.size()));

        const boost::json::value beat = boost::json::parse(R"({"op":3,"d":{"t":1}})");
        auto sent = co_await send_json(socket, beat);
        EXPECT_TRUE(sent);
        auto echoed = server.wait_for_op(0, 3);
        EXPECT_TRUE(echoed);
        // The largest frame that fits the 131,072 bytes of queued output: 14 bytes of header and mask.
        const std::string largest(131'058, 'a');
        EXPECT_TRUE(co_await socket.send(largest, false));
        const std::string one_more(131'059, 'a');
        auto too_large = co_await socket.send(one_more, false);
        EXPECT_EQ(too_large.error(), "Voice signaling disconnected");

        server.send_text(0, std::string(65536, 'a'));
        auto fits = co_await socket.receive();
        EXPECT_EQ(fits.kind, Incoming::Kind::text);
        EXPECT_EQ(fits.data.size(), 65536u);
        server.send_text(0, std::string(65537, 'a'));
        auto over = co_await socket.receive();
        EXPECT_EQ(over.kind, Incoming::Kind::error);
        auto after = co_await socket.receive();
        EXPECT_EQ(after.kind, Incoming::Kind::end);
        const std::string_view one_byte = "x";
        auto refused = co_await socket.send(one_byte, false);
        EXPECT_EQ(refused.error(), "Voice signaling disconnected");
    }());
}

asio::awaitable<void> expect_close_code(test_support::FakeVoiceServer& server, uint16_t code) {
    std::string url = server.ws_url();
    auto connected = co_await connect_signaling(std::move(url), nullptr);
    EXPECT_TRUE(connected);
    if (!connected) co_return;
    EXPECT_TRUE(server.wait_for_connections(1));
    server.close(0, code);
    auto closed = co_await (*connected)->receive();
    EXPECT_EQ(closed.kind, Incoming::Kind::close);
    EXPECT_EQ(closed.close_code, code);
}

TEST(SignalingSocket, CloseCodesArriveWithTheClose) {
    test_support::FakeVoiceOptions quiet;
    quiet.auto_handshake = false;
    test_support::FakeVoiceServer server(quiet);
    run(expect_close_code(server, 4014));
}

TEST(ConnectWithRetry, WaitsHalfTwoAndFiveSecondsThenGivesTheLastKindOfFailure) {
    auto tls = tls_connector();
    ASSERT_TRUE(tls);
    std::vector<std::chrono::milliseconds> waited;
    RetryPolicy policy;
    policy.wait = [&](std::chrono::milliseconds d) -> asio::awaitable<void> {
        waited.push_back(d);
        co_return;
    };
    // Nothing listens on port 1: every attempt fails at once.
    auto refused = run(connect_with_retry("ws://127.0.0.1:1/?v=8", *tls, policy, "failed", "timed out"));
    EXPECT_EQ(refused.error(), "failed");
    EXPECT_EQ(waited, (std::vector<std::chrono::milliseconds>{500ms, 2000ms, 5000ms}));

    // A listener that never completes the upgrade: each attempt runs out of time.
    asio::io_context io;
    asio::ip::tcp::acceptor silent(io, {asio::ip::make_address("127.0.0.1"), 0});
    policy.attempt_deadline = 50ms;
    const std::string url = "ws://127.0.0.1:" + std::to_string(silent.local_endpoint().port()) + "/?v=8";
    auto timed_out = run(connect_with_retry(url, *tls, policy, "failed", "timed out"));
    EXPECT_EQ(timed_out.error(), "timed out");

    // Other schemes fail before any connection.
    auto other = run(connect_with_retry("http://127.0.0.1:1/", *tls, policy, "failed", "timed out"));
    EXPECT_EQ(other.error(), "failed");
}

}  // namespace
