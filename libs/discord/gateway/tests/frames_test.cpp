#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "discord/gateway/frames.hpp"
#include "discord/gateway/session_state.hpp"
#include "support/fake_service/gateway_deflater.hpp"
#include "util/json_text.hpp"

namespace gw = discord::gateway;

namespace {

gw::Message binary(const std::vector<unsigned char>& bytes) { return {gw::Message::Kind::binary, bytes}; }

std::string text_of(const gw::MessageText& result) {
    if (!result) return "error: " + result.error();
    if (!*result) return "nothing yet";
    return **result;
}

TEST(MessageText, CompleteFlushInOneFrameInflatesWithoutBuffering) {
    test_support::ZlibStreamWriter zlib;
    gw::Inflater inflater;
    std::vector<unsigned char> buffer;
    EXPECT_EQ(text_of(gw::message_text(binary(zlib.compress(R"({"op":10})")), inflater, buffer)), R"({"op":10})");
    EXPECT_TRUE(buffer.empty());
}

TEST(MessageText, MessageSplitOverThreeFramesInflatesOnTheLast) {
    test_support::ZlibStreamWriter zlib;
    gw::Inflater inflater;
    std::vector<unsigned char> buffer;
    const std::string payload = R"({"op":0,"t":"MESSAGE_CREATE","d":{"content":"hello there, general"}})";
    auto pieces = test_support::split_bytes(zlib.compress(payload), 3);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(text_of(gw::message_text(binary(pieces[0]), inflater, buffer)), "nothing yet");
    EXPECT_EQ(text_of(gw::message_text(binary(pieces[1]), inflater, buffer)), "nothing yet");
    EXPECT_EQ(text_of(gw::message_text(binary(pieces[2]), inflater, buffer)), payload);
    EXPECT_TRUE(buffer.empty());
}

TEST(MessageText, FrameShorterThanTheMarkerIsBuffered) {
    gw::Inflater inflater;
    std::vector<unsigned char> buffer;
    EXPECT_EQ(text_of(gw::message_text(binary({0x00, 0xFF, 0xFF}), inflater, buffer)), "nothing yet");
    EXPECT_EQ(buffer.size(), 3u);
}

TEST(MessageText, SecondMessageNeedsTheSameInflater) {
    test_support::ZlibStreamWriter zlib;
    const std::string first = R"({"op":0,"t":"TYPING_START","d":{"channel_id":"1234567890"}})";
    const std::string second = R"({"op":0,"t":"TYPING_START","d":{"channel_id":"1234567891"}})";
    auto first_bytes = zlib.compress(first);
    auto second_bytes = zlib.compress(second);

    gw::Inflater inflater;
    std::vector<unsigned char> buffer;
    EXPECT_EQ(text_of(gw::message_text(binary(first_bytes), inflater, buffer)), first);
    EXPECT_EQ(text_of(gw::message_text(binary(second_bytes), inflater, buffer)), second);

    // The second message refers back into the first one's dictionary.
    gw::Inflater fresh;
    EXPECT_FALSE(gw::message_text(binary(second_bytes), fresh, buffer).has_value());
}

TEST(MessageText, TextFramePassesThroughWhateverIsBuffered) {
    gw::Inflater inflater;
    std::vector<unsigned char> buffer{0x78, 0x9c};
    const std::string text = R"({"op":11})";
    gw::Message message{gw::Message::Kind::text,
                        {reinterpret_cast<const unsigned char*>(text.data()), text.size()}};
    EXPECT_EQ(text_of(gw::message_text(message, inflater, buffer)), text);
    EXPECT_EQ(buffer.size(), 2u);
}

TEST(MessageText, UndecodableBytesEndTheConnectionWithOneText) {
    const std::vector<unsigned char> not_utf8{0xC3, 0x28};
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    test_support::ZlibStreamWriter zlib;
    const std::vector<Case> cases = {
        {"not zlib", {0x12, 0x34, 0x56, 0x00, 0x00, 0xFF, 0xFF}},
        {"not UTF-8", zlib.compress(std::string_view(reinterpret_cast<const char*>(not_utf8.data()), 2))},
    };
    for (const auto& c : cases) {
        gw::Inflater inflater;
        std::vector<unsigned char> buffer;
        EXPECT_EQ(text_of(gw::message_text(binary(c.bytes), inflater, buffer)),
                  "error: couldn't decompress a gateway message")
            << c.name;
    }
}

TEST(MessageText, TheStreamHeaderIsCheckedAsZlibWould) {
    struct Case {
        const char* name;
        unsigned char cmf, flg;
        bool reads;
    };
    const Case cases[] = {
        {"zlib's default", 0x78, 0x9C, true},
        {"another level, smaller window", 0x68, 0x81, true},
        {"check bits wrong", 0x78, 0x9D, false},
        {"preset dictionary", 0x78, 0x20, false},
        {"window past 32 KiB", 0x88, 0x1C, false},
        {"not deflate", 0x79, 0x18, false},
    };
    for (const Case& c : cases) {
        test_support::ZlibStreamWriter zlib;
        auto first = zlib.compress(R"({"op":10})");
        ASSERT_EQ(first[0], 0x78);
        first[0] = c.cmf;
        first[1] = c.flg;
        gw::Inflater inflater;
        std::vector<unsigned char> buffer;
        EXPECT_EQ(text_of(gw::message_text(binary(first), inflater, buffer)),
                  c.reads ? R"({"op":10})" : "error: couldn't decompress a gateway message")
            << c.name;
        if (c.reads) {
            EXPECT_EQ(text_of(gw::message_text(binary(zlib.compress(R"({"op":11})")), inflater, buffer)), R"({"op":11})")
                << c.name << ": the header is read once";
        }
    }
}

TEST(MessageText, DecompressionBombIsRefusedAtTheCap) {
    constexpr std::size_t cap = 1 << 20;
    test_support::ZlibStreamWriter zlib;
    const auto bomb = zlib.compress(std::string(16 * cap, ' '));
    ASSERT_LT(bomb.size(), cap / 16);

    gw::Inflater inflater(cap);
    std::vector<unsigned char> buffer;
    EXPECT_EQ(text_of(gw::message_text(binary(bomb), inflater, buffer)), "error: " + std::string(gw::kMessageTooLarge));

    // Just under the cap still inflates.
    test_support::ZlibStreamWriter zlib2;
    gw::Inflater roomy(cap);
    const std::string big(cap - 1, 'a');
    EXPECT_EQ(text_of(gw::message_text(binary(zlib2.compress(big)), roomy, buffer)).size(), big.size());
}

TEST(MessageText, BufferedBytesNeverGrowPastTheCap) {
    gw::Inflater inflater(1000);
    std::vector<unsigned char> buffer;
    const std::vector<unsigned char> no_flush(600, 0x01);
    EXPECT_EQ(text_of(gw::message_text(binary(no_flush), inflater, buffer)), "nothing yet");
    EXPECT_EQ(text_of(gw::message_text(binary(no_flush), inflater, buffer)), "error: " + std::string(gw::kMessageTooLarge));
    EXPECT_TRUE(buffer.empty());
}

TEST(ParsePayload, ReadsTheEnvelope) {
    auto heartbeat_ack = gw::parse_payload(R"({"op":11})");
    ASSERT_TRUE(heartbeat_ack) << heartbeat_ack.error();
    EXPECT_EQ(heartbeat_ack->op, 11u);
    EXPECT_FALSE(heartbeat_ack->s);
    EXPECT_FALSE(heartbeat_ack->t);
    EXPECT_TRUE(heartbeat_ack->d->is_null());

    auto dispatch = gw::parse_payload(
        " {\"t\":\"MESSAGE_CREATE\", \"extra\":[{\"x\":\"}]\"}], \"s\":42,\"op\":0,\"d\":{\"content\":\"a \\\"quoted\\\" }\"}} \n");
    ASSERT_TRUE(dispatch) << dispatch.error();
    EXPECT_EQ(dispatch->op, 0u);
    EXPECT_EQ(dispatch->s, 42u);
    EXPECT_EQ(dispatch->t, "MESSAGE_CREATE");
    EXPECT_EQ(dispatch->d.copy(), boost::json::parse(R"({"content":"a \"quoted\" }"})"));

    auto nulls = gw::parse_payload(R"({"op":0,"s":null,"t":null,"d":null})");
    ASSERT_TRUE(nulls);
    EXPECT_FALSE(nulls->s);
    EXPECT_FALSE(nulls->t);

    auto escaped_key = gw::parse_payload(R"({"\u006fp":7})");
    ASSERT_TRUE(escaped_key);
    EXPECT_EQ(escaped_key->op, 7u);

    auto ready = gw::parse_payload(R"({"op":0,"t":"READY","s":1,"d":{"v":9,"users":[]}})");
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->d.copy(), boost::json::parse(R"({"v":9,"users":[]})"));
}

TEST(ParsePayload, RefusesWhatIsNotAnEnvelope) {
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const char* cases[] = {
        R"({"d":{}})",                     // no op
        R"({"op":-1})",                    // negative
        R"({"op":1.5})",                   // fractional
        R"({"op":"1"})",                   // not a number
        R"({"op":1} x)",                   // trailing text
        R"({"op":0,"t":"A","t":"B"})",     // t twice
        R"({"op":0,"d":1,"d":2})",         // d twice
        R"({"op":0,"op":0})",              // op twice
        R"({"op":0,"d":{"a":}})",          // d unreadable
        R"({"op":0,"d":[1,2}})",           // brackets that do not match
        R"({"op":0,"x":[nul]})",           // an unknown member that is not JSON
        R"({"op":0,"s":"5"})",             // s not a number
        R"({"op":0,"t":5})",               // t not a string
        R"([1])",                          // not an object
        R"({"op":0,})",                    // trailing comma
        "",
    };
    for (const char* text : cases) EXPECT_FALSE(gw::parse_payload(text)) << text;
    EXPECT_FALSE(gw::parse_payload(R"({"op":0,"d":)" + deep + "}")) << "nested too deeply";
}

// Inflated without its own check, text reads as the checked path reads it:
// the same envelope or reader's error, and bytes that are not UTF-8 anywhere
// (a string of "d", an envelope key no member takes, a cut sequence) end the
// connection with the inflater's error, whether the rest parses or not.
TEST(ParseInflatedPayload, ReadsAsInflateThenParse) {
    const std::string bad = "\xC3\x28";
    const std::string cases[] = {
        R"({"op":0,"t":"READY","s":3,"d":{"v":9,"name":"caf\u00e9 é"}})",
        R"({"op":0,"d":{"a":}})",
        R"({"op":0,"t":"A","t":"B"})",
        R"({"op":0,"d":{"name":")" + bad + R"("}})",
        R"({"op":0,")" + bad + R"(":1})",
        R"({"op":0,"d":{"a":}, "x":")" + bad + R"("})",
        R"({"op":0,"d":")" + std::string("\xE2\x82") + R"("})",
        R"({"op":11})" + std::string("\xE2\x82"),
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        test_support::ZlibStreamWriter zlib;
        const auto compressed = zlib.compress(text);
        gw::Inflater checked_inflater, unchecked_inflater;
        std::vector<unsigned char> buffer;
        auto checked = gw::message_text(binary(compressed), checked_inflater, buffer);
        auto unchecked = gw::message_text(binary(compressed), unchecked_inflater, buffer, false);
        ASSERT_TRUE(unchecked && *unchecked);
        EXPECT_EQ(**unchecked, text);
        auto read = gw::parse_inflated_payload(**unchecked);
        if (!checked) {
            EXPECT_EQ(read.error(), checked.error());
            continue;
        }
        auto expected = gw::parse_payload(**checked);
        ASSERT_EQ(read.has_value(), expected.has_value());
        if (!read) {
            EXPECT_EQ(read.error(), expected.error());
            continue;
        }
        EXPECT_EQ(read->op, expected->op);
        EXPECT_EQ(read->s, expected->s);
        EXPECT_EQ(read->t, expected->t);
        EXPECT_EQ(read->d.copy(), expected->d.copy());
    }
}

TEST(Identify, ClassicAndCompactForms) {
    const boost::json::value presence = {{"status", "idle"}};
    const auto classic = util::json::to_text(gw::identify("tok", presence, false, gw::CAPABILITIES), {.sort_keys = true});
    EXPECT_TRUE(classic.starts_with(R"({"d":{"compress":false,"presence":{"status":"idle"},"properties":{)")) << classic;
    EXPECT_TRUE(classic.ends_with(R"("token":"tok"},"op":2})")) << classic;
    const auto data = boost::json::parse(classic).at("d").as_object();
    EXPECT_EQ(data.size(), 4u);
    EXPECT_EQ(data.at("properties").at("os"), "Mac OS X");

    const auto compact = util::json::to_text(gw::identify("tok", nullptr, true, gw::CAPABILITIES), {.sort_keys = true});
    EXPECT_TRUE(compact.starts_with(
        R"({"d":{"capabilities":1767421,"client_state":{"guild_versions":{}},"compress":false,"presence":null,)"))
        << compact;
}

TEST(IsCompact, ByShape) {
    const std::pair<const char*, bool> cases[] = {
        {R"({"users":[],"guilds":[]})", true},
        {R"({"users":[],"guilds":[{}]})", false},
        {R"({"users":[],"guilds":[{}],"merged_members":[[]]})", true},
        {R"({"users":[],"guilds":[{}],"merged_members":{}})", false},
        {R"({"guilds":[]})", false},
        {R"({"users":{},"guilds":[]})", false},
        {R"([])", false},
    };
    for (const auto& [text, compact] : cases) EXPECT_EQ(gw::is_compact(boost::json::parse(text)), compact) << text;
}

TEST(ClassicInstead, ForgetsTheSessionForGood) {
    gw::SessionState state("tok");
    state.session_id = "abc";
    state.seq = 7;
    EXPECT_EQ(gw::classic_instead(state), "READY in an unknown form");
    EXPECT_TRUE(state.classic_ready);
    EXPECT_FALSE(state.session_id);
    EXPECT_FALSE(state.seq);
}

}  // namespace
