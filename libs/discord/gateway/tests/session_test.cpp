#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "discord/fingerprint/fingerprint.hpp"
#include "discord/gateway/frames.hpp"
#include "log_capture.hpp"
#include "session_harness.hpp"
#include "support/fake_service/gateway_server.hpp"

namespace {

using namespace gateway_test;
using test_support::FakeGateway;
using test_support::GatewayConnection;

const boost::json::value kReady = boost::json::parse(
    R"({"v":9,"session_id":"s1","resume_gateway_url":"wss://gateway-us-east1-b.discord.gg","users":[],"guilds":[]})");

// The same without a resume address, so that the next connection comes back here.
const boost::json::value kReadyHere = boost::json::parse(R"({"v":9,"session_id":"s1","users":[],"guilds":[]})");

std::uint64_t op_of(const std::optional<boost::json::value>& payload) {
    return payload ? payload->at("op").to_number<std::uint64_t>() : 999;
}

// Connects `run` through the fake, answers Hello and returns the connection
// with the client's IDENTIFY or RESUME in `first`.
std::shared_ptr<GatewayConnection> greet(FakeGateway& gateway, std::optional<boost::json::value>& first,
                                         std::uint64_t heartbeat_ms = 60000) {
    auto connection = gateway.next_connection();
    if (!connection) return nullptr;
    connection->send_hello(heartbeat_ms);
    first = connection->receive();
    return connection;
}

TEST(Session, SilenceEndsWithNoHello) {
    FakeGateway gateway;
    gw::SessionState state("tok");
    auto options = fast_options();
    options.hello_timeout = 100ms;
    SessionRun run(gw::session_address(state, gateway.url()), state, options);
    auto connection = gateway.next_connection();
    ASSERT_TRUE(connection);
    connection->send_op(11);  // not Hello: skipped, the wait starts again
    EXPECT_EQ(describe(run.wait()), "reconnect: no hello from gateway");
}

TEST(Session, IdentifiesWithWaitingCommandsAndClientIdentity) {
    FakeGateway gateway;
    gw::SessionState state("tok", {{"status", "dnd"}});
    SessionRun run(gw::session_address(state, gateway.url()), state);
    auto connection = gateway.next_connection();
    ASSERT_TRUE(connection);
    run.commands().push({gw::Command::Presence{{{"status", "idle"}}}});
    run.commands().push({gw::Command::Send{{{"op", 14}, {"d", 1}}}});
    connection->send_hello(60000);

    auto identify = connection->receive();
    ASSERT_EQ(op_of(identify), 2u);
    const auto& d = identify->at("d");
    EXPECT_EQ(d.at("token"), "tok");
    EXPECT_EQ(d.at("presence"), boost::json::parse(R"({"status":"idle"})"));
    EXPECT_EQ(d.at("capabilities"), gw::CAPABILITIES);
    EXPECT_EQ(d.at("properties"), boost::json::value(discord::fingerprint::properties()));
    EXPECT_EQ(connection->target(), "/gateway/?encoding=json&v=9&compress=zlib-stream");
    EXPECT_EQ(connection->header("user-agent"), discord::fingerprint::browser_user_agent());
    EXPECT_EQ(connection->header("origin"), "https://discord.com");

    run.commands().push({gw::Command::Stop{}});
    EXPECT_EQ(describe(run.wait()), "stopped");
    ASSERT_EQ(state.backlog.size(), 1u) << "a payload sent before READY waits in the backlog";
    auto close = connection->wait_closed();
    ASSERT_TRUE(close);
    EXPECT_TRUE(close->close_frame);
}

TEST(Session, ReadyDeliversTokenConnectedThenBacklogThenDispatch) {
    FakeGateway gateway;
    gw::SessionState state("old-token");
    state.backoff_secs = 8;
    for (int i = 0; i < 65; ++i) state.queue({{"op", 14}, {"d", i}});

    std::vector<std::size_t> history_at_event;
    SessionRun run(gw::session_address(state, gateway.url()), state, fast_options(),
                   [&](const gw::SessionEvent&, const gw::SessionState& s) {
                       history_at_event.push_back(s.sent_history.size());
                   });
    std::optional<boost::json::value> identify;
    auto connection = greet(gateway, identify);
    ASSERT_EQ(op_of(identify), 2u);
    EXPECT_EQ(identify->at("d").at("token"), "old-token");

    auto ready = kReady;
    ready.as_object()["auth_token"] = "new-token";
    connection->send({{"op", 0}, {"t", "READY"}, {"s", 1}, {"d", ready}}, 3);
    for (int i = 1; i <= 64; ++i) {
        auto payload = connection->receive();
        ASSERT_TRUE(payload) << i;
        EXPECT_EQ(payload->at("d"), i);
    }
    connection->send({{"op", 0}, {"s", 2}, {"d", {{"x", 1}}}});  // no "t"
    connection->send_op(1);                                      // asks for a heartbeat now
    ASSERT_TRUE(connection->wait_heartbeats(1));
    run.commands().push({gw::Command::Presence{{{"status", "idle"}}}});
    run.commands().push({gw::Command::Send{{{"op", 14}, {"d", "after"}}}});
    EXPECT_EQ(op_of(connection->receive()), 3u);
    EXPECT_EQ(connection->receive()->at("d"), "after");
    run.commands().push({gw::Command::Stop{}});
    ASSERT_EQ(describe(run.wait()), "stopped");

    const auto events = run.take_events();
    ASSERT_EQ(events.size(), 4u);
    ASSERT_TRUE(std::holds_alternative<gw::SessionEvent::TokenReplaced>(events[0].value));
    EXPECT_EQ(std::get<gw::SessionEvent::TokenReplaced>(events[0].value).token, "new-token");
    EXPECT_TRUE(std::holds_alternative<gw::SessionEvent::Connected>(events[1].value));
    const auto& dispatch = std::get<gw::SessionEvent::Dispatch>(events[2].value);
    EXPECT_EQ(dispatch.name, "READY");
    EXPECT_EQ(dispatch.data.copy(), kReady) << "READY without its auth_token";
    EXPECT_EQ(std::get<gw::SessionEvent::Dispatch>(events[3].value).name, "");
    EXPECT_EQ(history_at_event[1], 0u) << "nothing of the backlog before Connected";
    EXPECT_EQ(history_at_event[2], gw::kSentHistoryLength) << "all of it before the READY dispatch";

    EXPECT_EQ(state.login_token, "new-token");
    EXPECT_EQ(state.session_id, "s1");
    EXPECT_EQ(state.seq, 2u);
    EXPECT_EQ(state.resume_gateway_url, "wss://gateway-us-east1-b.discord.gg");
    EXPECT_EQ(state.backoff_secs, 1u);
    EXPECT_EQ(gw::session_address(state, gateway.url()),
              "wss://gateway-us-east1-b.discord.gg/?encoding=json&v=9&compress=zlib-stream");
}

TEST(Session, MissedAcknowledgementEndsTheSession) {
    FakeGateway gateway;
    gw::SessionState state("tok");
    SessionRun run(gw::session_address(state, gateway.url()), state);
    auto connection = gateway.next_connection();
    ASSERT_TRUE(connection);
    connection->set_ack_heartbeats(false);
    connection->send_hello(20);
    EXPECT_EQ(describe(run.wait()), "reconnect: heartbeat not acknowledged");
    // The fake reads frames in order: once it has seen the end, it has seen the heartbeat.
    EXPECT_TRUE(connection->wait_closed());
    EXPECT_EQ(connection->heartbeats_received(), 1u) << "the first heartbeat never fails the test";
}

TEST(Session, AcknowledgedHeartbeatsKeepGoing) {
    FakeGateway gateway;
    gw::SessionState state("tok");
    SessionRun run(gw::session_address(state, gateway.url()), state);
    std::optional<boost::json::value> identify;
    auto connection = greet(gateway, identify, 100);
    ASSERT_TRUE(connection);
    EXPECT_TRUE(connection->wait_heartbeats(3));
    EXPECT_FALSE(run.wait(0ms)) << describe(run.wait(0ms));
}

TEST(Session, InvalidSessionResumesOnlyWhenAllowed) {
    for (bool resumable : {true, false}) {
        FakeGateway gateway;
        gw::SessionState state("tok");
        {
            SessionRun run(gw::session_address(state, gateway.url()), state);
            std::optional<boost::json::value> identify;
            auto connection = greet(gateway, identify);
            ASSERT_TRUE(connection);
            connection->send_dispatch("READY", kReadyHere, 5);
            connection->send_op(9, resumable);
            EXPECT_EQ(describe(run.wait()), "reconnect: invalid session");
        }
        SessionRun again(gw::session_address(state, gateway.url()), state);
        std::optional<boost::json::value> first;
        ASSERT_TRUE(greet(gateway, first));
        if (resumable) {
            ASSERT_EQ(op_of(first), 6u);
            EXPECT_EQ(first->at("d"), boost::json::parse(R"({"token":"tok","session_id":"s1","seq":5})"));
        } else {
            EXPECT_EQ(op_of(first), 2u);
        }
    }
}

TEST(Session, CloseCodesDecideWhatFollows) {
    struct Case {
        std::optional<std::uint16_t> code;
        std::string end;
        bool session_kept;
    };
    const Case cases[] = {
        {4004, "login ended", true},
        {4009, "reconnect: session expired (4009)", false},
        {4007, "reconnect: session expired (4007)", false},
        {4010, "fatal: gateway closed with code 4010", true},
        {4014, "fatal: gateway closed with code 4014", true},
        {4000, "reconnect: gateway closed (4000)", true},
        {std::nullopt, "reconnect: gateway closed (1000)", true},
    };
    for (const auto& c : cases) {
        FakeGateway gateway;
        gw::SessionState state("tok");
        state.session_id = "s1";
        state.seq = 3;
        state.outgoing({{"op", 4}});
        SessionRun run(gw::session_address(state, gateway.url()), state);
        std::optional<boost::json::value> first;
        auto connection = greet(gateway, first);
        ASSERT_TRUE(connection);
        if (c.code) {
            connection->close(*c.code, "bye");
        } else {
            connection->close_without_code();
        }
        EXPECT_EQ(describe(run.wait()), c.end);
        EXPECT_EQ(state.session_id.has_value(), c.session_kept) << c.end;
        EXPECT_TRUE(state.sent_history.empty());
    }
}

TEST(Session, Close4002ExplainsTheLastPayloads) {
    FakeGateway gateway;
    gw::SessionState state("tok");
    state.outgoing({{"op", 4}, {"d", "voice"}});
    LogCapture log;
    SessionRun run(gw::session_address(state, gateway.url()), state);
    std::optional<boost::json::value> first;
    auto connection = greet(gateway, first);
    ASSERT_TRUE(connection);
    connection->close(4002, "decode error");
    EXPECT_EQ(describe(run.wait()), "reconnect: gateway closed (4002)");
    const auto text = log.text();
    EXPECT_NE(text.find("gateway: Discord closed the connection: 4002 decode error"), std::string::npos) << text;
    EXPECT_NE(text.find("gateway: last payloads sent before the 4002:"), std::string::npos) << text;
    EXPECT_NE(text.find("  op 4, 20 bytes"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(    {"d":"voice","op":4})"), std::string::npos) << text;
    EXPECT_EQ(text.find("tok\""), std::string::npos) << "the token is never logged";
}

TEST(Session, ServerEndingsThatReconnect) {
    struct Case {
        const char* name;
        std::function<void(GatewayConnection&)> act;
        std::string end;
    };
    const Case cases[] = {
        {"op 7", [](GatewayConnection& c) { c.send_op(7); }, "reconnect: server asked to reconnect"},
        {"drop", [](GatewayConnection& c) { c.drop(); }, "reconnect: connection closed"},
        {"bad bytes", [](GatewayConnection& c) { c.send_binary({1, 2, 3, 4, 0, 0, 0xFF, 0xFF}); },
         "reconnect: couldn't decompress a gateway message"},
        // Whether or not the rest of the payload reads.
        {"not UTF-8 in a string",
         [](GatewayConnection& c) { c.send_compressed(R"({"op":0,"t":"X","s":5,"d":")" "\xC3\x28" R"("})"); },
         "reconnect: couldn't decompress a gateway message"},
        {"not UTF-8 in a key", [](GatewayConnection& c) { c.send_compressed(R"({"op":11,")" "\xC3\x28" R"(":1})"); },
         "reconnect: couldn't decompress a gateway message"},
        {"not UTF-8 after a broken payload", [](GatewayConnection& c) { c.send_compressed("{not json \xC3\x28"); },
         "reconnect: couldn't decompress a gateway message"},
    };
    for (const auto& c : cases) {
        FakeGateway gateway;
        gw::SessionState state("tok");
        SessionRun run(gw::session_address(state, gateway.url()), state);
        std::optional<boost::json::value> first;
        auto connection = greet(gateway, first);
        ASSERT_TRUE(connection) << c.name;
        connection->send_dispatch("READY", kReady, 4);
        connection->send_text("{not json");  // logged and skipped
        c.act(*connection);
        EXPECT_EQ(describe(run.wait()), c.end) << c.name;
        EXPECT_EQ(state.session_id, "s1") << c.name;
        EXPECT_EQ(state.seq, 4u) << c.name;
    }
}

TEST(Session, ReadyInAnotherFormFallsBackToClassic) {
    const std::pair<const char*, std::string> cases[] = {
        {"not compact", R"({"op":0,"t":"READY","s":1,"d":{"users":[],"guilds":[{}]}})"},
        {"unreadable", R"({"op":0,"t":"READY","s":1,"d":{"users":[})"},
    };
    for (const auto& [name, ready] : cases) {
        FakeGateway gateway;
        gw::SessionState state("tok");
        {
            SessionRun run(gw::session_address(state, gateway.url()), state);
            std::optional<boost::json::value> identify;
            auto connection = greet(gateway, identify);
            ASSERT_TRUE(connection) << name;
            EXPECT_TRUE(identify->at("d").as_object().contains("capabilities")) << name;
            connection->send_text(ready);
            EXPECT_EQ(describe(run.wait()), "reconnect: READY in an unknown form") << name;
            auto close = connection->wait_closed();
            ASSERT_TRUE(close) << name;
            EXPECT_TRUE(close->close_frame) << name;
            EXPECT_TRUE(run.take_events().empty()) << name;
        }
        EXPECT_TRUE(state.classic_ready);
        SessionRun again(gw::session_address(state, gateway.url()), state);
        std::optional<boost::json::value> identify;
        ASSERT_TRUE(greet(gateway, identify));
        ASSERT_EQ(op_of(identify), 2u);
        EXPECT_FALSE(identify->at("d").as_object().contains("capabilities")) << name;
        EXPECT_FALSE(identify->at("d").as_object().contains("client_state")) << name;
    }
}

TEST(Session, StopWaitingAtHelloEndsBeforeIdentify) {
    FakeGateway gateway;
    gw::SessionState state("tok");
    SessionRun run(gw::session_address(state, gateway.url()), state);
    auto connection = gateway.next_connection();
    ASSERT_TRUE(connection);
    run.commands().push({gw::Command::Stop{}});
    connection->send_hello(60000);
    EXPECT_EQ(describe(run.wait()), "stopped");
    auto close = connection->wait_closed();
    ASSERT_TRUE(close);
    EXPECT_FALSE(close->close_frame);
    EXPECT_TRUE(connection->received().empty());
}

TEST(Session, ConnectFailures) {
    FakeGateway gateway;
    const std::string port = gateway.url().substr(std::string("ws://127.0.0.1:").size());
    const std::pair<std::string, std::string> cases[] = {
        {"not a url", "reconnect: bad gateway address: "},
        {"https://gateway.discord.gg/", "reconnect: bad gateway address: "},
        {"ws://127.0.0.1:1/gateway", "reconnect: couldn't connect: "},
        {"wss://127.0.0.1:" + port, "reconnect: couldn't connect: "},  // TLS to a plain server
    };
    for (const auto& [url, prefix] : cases) {
        gw::SessionState state("tok");
        SessionRun run(url, state);
        EXPECT_TRUE(describe(run.wait()).starts_with(prefix)) << url << ": " << describe(run.wait());
    }
}

TEST(SessionHelpers, IsDiscordGateway) {
    const std::pair<const char*, bool> cases[] = {
        {"wss://discord.gg", true},
        {"wss://gateway-us-east1-b.discord.gg/?v=9", true},
        {"wss://Gateway.DISCORD.gg:443", true},
        {"ws://gateway.discord.gg", false},
        {"wss://evildiscord.gg", false},
        {"wss://discord.gg.evil.example", false},
        {"wss://", false},
        {"wss://:443", false},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(gw::is_discord_gateway(url), expected) << url;
}

TEST(SessionHelpers, SessionAddressResumesOnlyWithASession) {
    gw::SessionState state("tok");
    state.resume_gateway_url = "wss://gateway-2.discord.gg/";
    EXPECT_EQ(gw::session_address(state, "ws://127.0.0.1:8787/gateway//"),
              "ws://127.0.0.1:8787/gateway/?encoding=json&v=9&compress=zlib-stream");
    state.session_id = "s";
    EXPECT_EQ(gw::session_address(state, "ws://127.0.0.1:8787/gateway"),
              "wss://gateway-2.discord.gg/?encoding=json&v=9&compress=zlib-stream");
}

TEST(SessionHelpers, TakeAuthToken) {
    const std::tuple<const char*, std::optional<std::string>, const char*> cases[] = {
        {R"({"auth_token":"t","v":9})", "t", R"({"v":9})"},
        {R"({"auth_token":"","v":9})", std::nullopt, R"({"v":9})"},
        {R"({"auth_token":5})", std::nullopt, R"({})"},
        {R"({"v":9})", std::nullopt, R"({"v":9})"},
        {R"(["auth_token"])", std::nullopt, R"(["auth_token"])"},
    };
    for (const auto& [input, token, rest] : cases) {
        auto document = gw::parse_ready_data(input);
        ASSERT_TRUE(document) << input;
        EXPECT_EQ(gw::take_auth_token(*document), token) << input;
        EXPECT_EQ(document->copy(), boost::json::parse(rest)) << input;
    }
}

TEST(SessionHelpers, JitterStaysBelowItsBound) {
    EXPECT_EQ(gw::jitter(0), 0u);
    EXPECT_EQ(gw::jitter(1), 0u);
    EXPECT_LT(gw::jitter(3000), 3000u);
}

}  // namespace
