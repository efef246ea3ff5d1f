/*
 * Checks the signalling layer of a stream on its own, with no socket, thread or session behind it.
 * Outgoing messages are compared as whole serialized strings, while the readers of incoming ones
 * get parsed JSON and must yield either a value or a named error constant. Rate limiting and
 * heartbeats receive their time points as arguments, so the tests step through seconds without
 * sleeping and don't depend on the machine's speed. In the tables an empty error string stands for
 * success.
 */
#include <gtest/gtest.h>

#include "voice/stream/stream_signalling.hpp"

using namespace voice::stream;
using namespace std::chrono_literals;
namespace json = boost::json;

// Comparing text rather than parsed JSON makes the key order part of the check: a reordered key
// fails even though the JSON means the same.
TEST(StreamSignalling, MessagesAreWrittenWithOrderedKeys) {
    const StreamIds ids(2, 42, "sess", "tok");
    // The flag only fills or empties "streams"; "video" stays true both ways. The numeric ids must
    // come out as strings, 2 as "2" and 42 as "42".
    EXPECT_EQ(json::serialize(identify(ids, true)),
              R"({"d":{"max_dave_protocol_version":1,"server_id":"2","session_id":"sess",)"
              R"("streams":[{"quality":100,"rid":"100","type":"video"}],"token":"tok","user_id":"42","video":true},"op":0})");
    EXPECT_EQ(json::serialize(identify(ids, false)),
              R"({"d":{"max_dave_protocol_version":1,"server_id":"2","session_id":"sess",)"
              R"("streams":[],"token":"tok","user_id":"42","video":true},"op":0})");
    EXPECT_EQ(json::serialize(select_protocol(boost::asio::ip::make_address("203.0.113.7"), 50'000, false, true)),
              R"({"d":{"codecs":[{"name":"opus","payload_type":120,"priority":1000,"type":"audio"},)"
              R"({"decode":true,"encode":false,"name":"H264","payload_type":101,"priority":1000,)"
              R"("rtx_payload_type":102,"type":"video"}],)"
              R"("data":{"address":"203.0.113.7","mode":"aead_xchacha20_poly1305_rtpsize","port":50000},)"
              R"("protocol":"udp"},"op":1})");
    voice::screen::Settings settings{voice::screen::SourceId(voice::screen::Display{1}), 1280, 720, 30, false, false};
    // The three ids are audio, video and retransmission, in that order: 5, 6, 7. The last two must
    // appear twice, at the top level and inside the stream entry. The expected bit rate is taken
    // from the same settings, so a change to its formula does not break this text.
    const auto announced = own_video({5, 6, 7}, settings);
    EXPECT_EQ(json::serialize(announced),
              R"({"d":{"audio_ssrc":5,"rtx_ssrc":7,"streams":[{"active":true,"max_bitrate":)" +
                  std::to_string(settings.bit_rate()) +
                  R"(,"max_framerate":30,"max_resolution":{"height":720,"type":"fixed","width":1280},)"
                  R"("quality":100,"rid":"100","rtx_ssrc":7,"ssrc":6,"type":"video"}],"video_ssrc":6},"op":12})");
    // A watcher sends the same op 12 with only its audio id; zeros and an empty list say it has no
    // video of its own.
    EXPECT_EQ(json::serialize(watch_video(9)),
              R"({"d":{"audio_ssrc":9,"rtx_ssrc":0,"streams":[],"video_ssrc":0},"op":12})");
    EXPECT_EQ(json::serialize(media_sink_wants()), R"({"d":{"any":100},"op":15})");
    EXPECT_EQ(json::serialize(heartbeat(3, -1)), R"({"d":{"seq_ack":-1,"t":3},"op":3})");
}

TEST(StreamSignalling, ServerIdsBelowTwoAreRefused) {
    EXPECT_EQ(dave_channel(0).error(), kUnsupportedServerId);
    EXPECT_EQ(dave_channel(1).error(), kUnsupportedServerId);
    EXPECT_EQ(dave_channel(2), 1u);
}

TEST(StreamSignalling, AtMost256MessagesASecond) {
    const auto t0 = Clock::time_point{} + 1h;
    SignalRate rate;
    // The 256 messages spread over t0 to t0 + 255 ms. An ASSERT is used because one early refusal
    // would make the check on the 257th meaningless.
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(rate.admit(t0 + std::chrono::milliseconds(i % 1000))) << i;
    EXPECT_FALSE(rate.admit(t0 + 1s));  // the 257th within the window
    SignalRate later;
    for (int i = 0; i < 256; ++i) later.admit(t0);
    // The edge of the window is exact: at 1000 ms the first messages still count, at 1001 ms they
    // no longer do.
    EXPECT_TRUE(later.admit(t0 + 1001ms));  // a new window
    // Pings answered while a message was read count with it.
    SignalRate pinged;
    // The second argument is how many messages the call counts for: 200 + 56 fills the limit of
    // 256 exactly, so one more is refused.
    EXPECT_TRUE(pinged.admit(t0, 200));
    EXPECT_TRUE(pinged.admit(t0 + 10ms, 56));
    EXPECT_FALSE(pinged.admit(t0 + 20ms, 1));
    SignalRate burst;
    // A single call above the limit is refused even on a fresh counter.
    EXPECT_FALSE(burst.admit(t0, 257));
}

TEST(StreamSignalling, HelloAndHeartbeats) {
    // An empty `ms` means the interval is refused. Accepted values are capped and cut to whole
    // milliseconds: 60000 becomes 5000 and 100.5 becomes 100. A number in quotes is refused, not
    // converted.
    struct Case {
        const char* d;
        std::optional<int64_t> ms;
    } cases[] = {{R"({"heartbeat_interval":99})", std::nullopt},     {R"({"heartbeat_interval":120001})", std::nullopt},
                 {R"({"heartbeat_interval":"1000"})", std::nullopt}, {R"({})", std::nullopt},
                 {R"({"heartbeat_interval":60000})", 5'000},         {R"({"heartbeat_interval":100.5})", 100}};
    for (const auto& c : cases) {
        const auto interval = hello_interval(json::parse(c.d));
        if (c.ms) EXPECT_EQ(interval.value().count(), *c.ms) << c.d;
        else EXPECT_EQ(interval.error(), kInvalidHeartbeat) << c.d;
    }

    const auto t0 = Clock::time_point{} + 1h;
    Heartbeats beats;
    // Two layers: an error ends the wait for acks, while a value holding an empty optional just
    // means nothing is due.
    EXPECT_EQ(beats.due(t0).value(), std::optional<uint64_t>());  // no Hello yet
    beats.start(5s, t0);
    // The first beat is due at once, not one interval after the start.
    ASSERT_EQ(beats.due(t0).value(), std::optional<uint64_t>(1));
    beats.sent(1, t0);
    EXPECT_EQ(beats.due(t0 + 4s).value(), std::optional<uint64_t>());
    // The ping is the ack's arrival minus the time given to `sent`, here 42 ms.
    EXPECT_EQ(beats.acknowledged(json::parse(R"({"t":1})"), t0 + 42ms), 42u);
    // One unacknowledged heartbeat is tolerated; an ack of the older one clears without a ping.
    ASSERT_EQ(beats.due(t0 + 5s).value(), std::optional<uint64_t>(2));
    beats.sent(2, t0 + 5s);
    ASSERT_EQ(beats.due(t0 + 10s).value(), std::optional<uint64_t>(3));
    beats.sent(3, t0 + 10s);
    EXPECT_EQ(beats.acknowledged(json::parse(R"({"t":1})"), t0 + 10s), std::nullopt);  // too old: ignored
    EXPECT_EQ(beats.acknowledged(json::parse(R"({"t":2})"), t0 + 10s), std::nullopt);  // clears, no ping
    // Beats 2 and 3 were both unacknowledged until the ack of 2 cleared them; without it this call
    // would fail as the one at 25 s does.
    EXPECT_EQ(beats.due(t0 + 15s).value(), std::optional<uint64_t>(4));
    beats.sent(4, t0 + 15s);
    ASSERT_EQ(beats.due(t0 + 20s).value(), std::optional<uint64_t>(5));
    beats.sent(5, t0 + 20s);
    // Beats 4 and 5 are now both unanswered, one more than is tolerated.
    EXPECT_EQ(beats.due(t0 + 25s).error(), kHeartbeatNotAcknowledged);
}

TEST(StreamSignalling, ReadyChecks) {
    const std::string modes = R"("modes":["aead_xchacha20_poly1305_rtpsize"])";
    // Adds the supported mode to every row, so a row fails only for the fields it shows.
    const auto ready = [&](std::string fields) {
        return json::parse("{" + fields + "," + modes + "}");
    };
    // `own` asks for a streamer's reply, which must assign video ids distinct from the audio id
    // and from each other. `ours` admits a private address such as 10.0.0.1. The numeric rows sit
    // just past the range: 4294967296 is 2^32 and 65536 is 2^16.
    struct Case {
        std::string d;
        bool own, ours;
        std::string error;
    } cases[] = {
        {R"("ssrc":0,"ip":"162.159.128.1","port":5)", false, false, kInvalidSsrc},
        {R"("ssrc":4294967296,"ip":"162.159.128.1","port":5)", false, false, kInvalidSsrc},
        {R"("ssrc":1,"ip":"162.159.128.1","port":5)", false, false, ""},  // watched: no streams needed
        {R"("ssrc":1,"ip":"162.159.128.1","port":5)", true, false, kNoStreamSsrc},
        {R"("ssrc":1,"streams":[{"ssrc":1}],"ip":"162.159.128.1","port":5)", true, false, kInvalidSsrcAssignment},
        {R"("ssrc":1,"streams":[{"ssrc":2,"rtx_ssrc":2}],"ip":"162.159.128.1","port":5)", true, false,
         kInvalidSsrcAssignment},
        {R"("ssrc":1,"streams":[{"ssrc":2,"rtx_ssrc":-3}],"ip":"162.159.128.1","port":5)", true, false, kInvalidRtxSsrc},
        {R"("ssrc":1,"streams":[{"ssrc":2,"rtx_ssrc":3}],"ip":"162.159.128.1","port":5)", true, false, ""},
        {R"("ssrc":1,"port":5)", false, false, kMissingAddress},
        {R"("ssrc":1,"ip":"not an address","port":5)", false, false, kInvalidAddress},
        {R"("ssrc":1,"ip":"10.0.0.1","port":5)", false, false, kNonpublicAddress},
        {R"("ssrc":1,"ip":"10.0.0.1","port":5)", false, true, ""},
        {R"("ssrc":1,"ip":"162.159.128.1","port":65536)", false, false, kInvalidPort},
    };
    for (const auto& c : cases) {
        const auto read = read_ready(ready(c.d), c.own, c.ours);
        EXPECT_EQ(read ? "" : read.error(), c.error) << c.d;
    }
    const auto own = read_ready(ready(R"("ssrc":1,"streams":[{"ssrc":2,"rtx_ssrc":3}],"ip":"::1","port":5)"), true, true);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->own.video, 2u);
    EXPECT_EQ(own->own.rtx, 3u);
    EXPECT_TRUE(own->address.is_v6());
    // Parsed directly, because the helper would append the supported mode.
    EXPECT_EQ(read_ready(json::parse(R"({"ssrc":1,"ip":"162.159.128.1","port":5,"modes":["xsalsa20_poly1305"]})"), false,
                         false)
                  .error(),
              kEncryptionUnavailable);
}

TEST(StreamSignalling, SessionDescriptionChecks) {
    std::string key = "[";
    // Gives 0, 8, 16 up to 31 * 8 = 248, which still fits a byte. The values differ, so the check
    // of key[31] below would notice a shifted or truncated key.
    for (int i = 0; i < 32; ++i) key += std::to_string(i * 8) + (i < 31 ? "," : "]");
    // `extra` follows the key directly and so must bring its own leading comma.
    const auto description = [&](std::string extra, std::string secret) {
        return json::parse(R"({"video_codec":"H264","mode":"aead_xchacha20_poly1305_rtpsize","secret_key":)" + secret +
                           extra + "}");
    };
    // Passthrough needs both our own server and an explicit version 0; a missing version leaves it
    // off. The rows with an empty key expect the codec or mode error, so those checks must come
    // before the key's.
    struct Case {
        json::value d;
        bool ours;
        std::string error;
        bool passthrough;
    } cases[] = {
        {description("", key), false, "", false},
        {description(R"(,"dave_protocol_version":0)", key), false, "", false},  // only our server may skip DAVE
        {description(R"(,"dave_protocol_version":0)", key), true, "", true},
        {description(R"(,"dave_protocol_version":1)", key), true, "", false},
        {description("", "[1,2,3]"), false, kInvalidKey, false},
        {description("", "[256" + std::string(31, '0').replace(0, 31, ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0") + "]"),
         false, kInvalidKey, false},
        {json::parse(R"({"video_codec":"VP8","mode":"aead_xchacha20_poly1305_rtpsize","secret_key":[]})"), false,
         kUnavailableCodec, false},
        {json::parse(R"({"video_codec":"H264","mode":"xsalsa20_poly1305","secret_key":[]})"), false, kNotEncrypted,
         false},
    };
    for (const auto& c : cases) {
        const auto read = read_session_description(c.d, c.ours);
        EXPECT_EQ(read ? "" : read.error(), c.error) << json::serialize(c.d);
        if (read) {
            EXPECT_EQ(read->passthrough, c.passthrough) << json::serialize(c.d);
            EXPECT_EQ(read->key[31], 248);
        }
    }
}

// The flags record the steps reached, in order, and the first one missing picks the text. With the
// first three set, the fourth tells a transition waiting to execute from a group still
// negotiating.
TEST(StreamSignalling, StuckPhaseTexts) {
    EXPECT_EQ(stuck_text({}), "Discord voice Hello timed out; rejoin the call");
    EXPECT_EQ(stuck_text({true}), "Discord voice Ready timed out; rejoin the call");
    EXPECT_EQ(stuck_text({true, true}), "Discord voice protocol selection timed out; no transport key was received");
    EXPECT_EQ(stuck_text({true, true, true, true}), "Discord DAVE transition execution timed out; no audio was enabled");
    EXPECT_EQ(stuck_text({true, true, true, false}),
              "Discord DAVE group negotiation timed out; no accepted commit or welcome was received");
}
