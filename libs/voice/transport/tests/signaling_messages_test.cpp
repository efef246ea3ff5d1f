/*
 * Pins the signalling messages, the payload readers and the endpoint checks to exact results.
 * Builders are compared as JSON text with sorted keys, readers and endpoint by value or by error
 * message. The custom server set by set_custom_server persists between calls, so the endpoint
 * tests share a fixture that clears it after each test.
 */
#include "voice/transport/signaling_messages.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include "util/json_text.hpp"

namespace {

using namespace voice::transport;
namespace json = boost::json;

// Sorting makes the text independent of the order in which members were inserted; send_json uses
// the same option.
std::string sorted(const json::value& v) { return util::json::to_text(v, {.sort_keys = true}); }

TEST(Messages, BuildersWriteSortedCompactJson) {
    EXPECT_EQ(sorted(heartbeat(1, -1)), R"({"d":{"seq_ack":-1,"t":1},"op":3})");
    EXPECT_EQ(sorted(speaking(1, 4294967295u)), R"({"d":{"delay":0,"speaking":1,"ssrc":4294967295},"op":5})");
    // JoinIds is filled in order of declaration, so 42 is the user and 7 the server. Both ids come
    // out as strings, while ssrc and transition ids are numbers.
    EXPECT_EQ(sorted(identify({"sess", "tok", 42, 7})),
              R"({"d":{"max_dave_protocol_version":1,"server_id":"7","session_id":"sess",)"
              R"("streams":[{"quality":100,"rid":"100","type":"video"}],"token":"tok","user_id":"42","video":true},"op":0})");
    EXPECT_EQ(sorted(resume({"s", "t", 42, 7}, 5)), R"({"d":{"seq_ack":5,"server_id":"7","session_id":"s","token":"t"},"op":7})");
    EXPECT_EQ(sorted(select_protocol(boost::asio::ip::make_address("2001:db8::1"), 50000)),
              R"({"d":{"codecs":[{"name":"opus","payload_type":120,"priority":1000,"type":"audio"},)"
              R"({"decode":true,"encode":true,"name":"H264","payload_type":101,"priority":1000,"rtx_payload_type":102,"type":"video"}],)"
              R"("data":{"address":"2001:db8::1","mode":"aead_xchacha20_poly1305_rtpsize","port":50000},"protocol":"udp"},"op":1})");
    EXPECT_EQ(sorted(ready_for_transition(65535)), R"({"d":{"transition_id":65535},"op":23})");
    EXPECT_EQ(sorted(invalid_commit_welcome(3)), R"({"d":{"transition_id":3},"op":31})");
}

TEST(Readers, IdTransitionNumber) {
    auto d = [](std::string_view text) { return json::parse(text); };
    EXPECT_EQ(id(d(R"({"u":"123"})"), "u"), 123u);
    EXPECT_EQ(id(d(R"({"u":"+123"})"), "u"), 123u);
    // Each row breaks one rule: not a string, zero, negative, a sign without digits, empty, 2^64
    // (one past the range), key absent, not an object.
    for (const char* bad : {R"({"u":123})", R"({"u":"0"})", R"({"u":"-5"})", R"({"u":"+"})", R"({"u":""})",
                            R"({"u":"18446744073709551616"})", R"({})", R"([])"})
        EXPECT_EQ(id(d(bad), "u").error(), "Malformed voice participant") << bad;
    EXPECT_EQ(transition(d(R"({"transition_id":65535})")), 65535);
    // 65536 is a proper unsigned number but too large for 16 bits, so it has its own error; -1 and
    // 3.0 are not unsigned integers and get the general field error.
    EXPECT_EQ(transition(d(R"({"transition_id":65536})")).error(), "Invalid voice transition");
    EXPECT_EQ(transition(d(R"({"transition_id":-1})")).error(), "Malformed voice signaling field");
    EXPECT_EQ(transition(d(R"({"transition_id":3.0})")).error(), "Malformed voice signaling field");
    EXPECT_EQ(number(d(R"({"op":2})"), "op"), 2u);
    EXPECT_EQ(number(d(R"({"op":"2"})"), "op").error(), "Malformed voice signaling field");
}

struct EndpointTest : testing::Test {
    void TearDown() override { set_custom_server(""); }
};

TEST_F(EndpointTest, DiscordMediaTable) {
    set_custom_server("");
    const std::string path128 = std::string(128, 'a');
    // Left is the input, right the URL or the error text. The host is put in lower case, port 443
    // is dropped as the wss default, and a path may hold 128 characters after its slash but not
    // 129. The bare domain is refused because an endpoint must be a subdomain of it.
    const std::pair<std::string, std::string> cases[] = {
        {"c-fra01.discord.media", "wss://c-fra01.discord.media/?v=8"},
        {"c-fra01.discord.media:443", "wss://c-fra01.discord.media/?v=8"},
        {"C-FRA01.Discord.Media:8443", "wss://c-fra01.discord.media:8443/?v=8"},
        {"wss://c-fra01.discord.media/", "wss://c-fra01.discord.media/?v=8"},
        {"  c.discord.media/a/b-c  ", "wss://c.discord.media/a/b-c?v=8"},
        {"c.discord.media/" + path128, "wss://c.discord.media/" + path128 + "?v=8"},
        {"wss://", "Missing Discord voice endpoint"},
        {"/", "Missing Discord voice endpoint"},
        {"   ", "Missing Discord voice endpoint"},
        {"c.discord.media/" + path128 + "a", "Invalid Discord voice endpoint"},
        {"c.discord.media/a//b", "Invalid Discord voice endpoint"},
        {"c.discord.media/a/../b", "Invalid Discord voice endpoint"},
        {"c.discord.media/./b", "Invalid Discord voice endpoint"},
        {"c.discord.media/a%20", "Invalid Discord voice endpoint"},
        {std::string(241, 'a') + ".discord.media:4433", "Invalid Discord voice endpoint"},
        {"user@c.discord.media", "Invalid Discord voice endpoint"},
        {"c.discord.media?x", "Invalid Discord voice endpoint"},
        {"c.discord.media#x", "Invalid Discord voice endpoint"},
        {"c.discord.media\\x", "Invalid Discord voice endpoint"},
        {"ws://c.discord.media", "Invalid Discord voice endpoint"},
        {"discord.media", "Voice endpoint is outside Discord media"},
        {"c.example.com", "Voice endpoint is outside Discord media"},
        {"1.2.3.4", "Voice endpoint is outside Discord media"},
        {"1.2.3.4:443", "Voice endpoint is outside Discord media"},
    };
    for (const auto& [input, expected] : cases) {
        auto result = endpoint(input);
        EXPECT_EQ(result ? *result : std::string(result.error()), expected) << input;
    }
    EXPECT_EQ(endpoint(std::string(243, 'a') + ".discord.media").error(), "Invalid Discord voice endpoint");  // 257
}

TEST_F(EndpointTest, SelfHostedServer) {
    set_custom_server(" http://127.0.0.1:8080 ");
    // The port need not match the base's 8080. The query is replaced by v=8, whereas the table
    // above refuses a Discord endpoint that has one.
    EXPECT_EQ(endpoint("ws://127.0.0.1:9000/voice?x=1").value(), "ws://127.0.0.1:9000/voice?v=8");
    EXPECT_EQ(endpoint("wss://127.0.0.1/").value(), "wss://127.0.0.1/?v=8");
    EXPECT_EQ(endpoint("ws://user@127.0.0.1:9000").error(), "Invalid Discord voice endpoint");
    EXPECT_EQ(endpoint("ws://127.0.0.1:9000#f").error(), "Invalid Discord voice endpoint");
    set_custom_server("https://127.0.0.1");
    // With an https base, clear-text ws is refused even for this machine, while wss to the same
    // host is accepted on another port.
    EXPECT_EQ(endpoint("ws://127.0.0.1:9000").error(), "Invalid Discord voice endpoint");
    EXPECT_TRUE(ours("wss://127.0.0.1:1/"));
    // Clear-text signalling goes only to this machine, even for a self-hosted http base.
    set_custom_server("http://voice.lan");
    EXPECT_FALSE(ours("ws://voice.lan/"));
    EXPECT_TRUE(ours("wss://VOICE.lan/"));
    set_custom_server("");
    // An empty base removes the self-hosted server, and a loopback address does not count as ours
    // by itself.
    EXPECT_FALSE(ours("wss://127.0.0.1/"));
}

}  // namespace
