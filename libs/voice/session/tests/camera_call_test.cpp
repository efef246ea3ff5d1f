/*
 * Runs engines against a fake voice server and checks a camera from both ends of a call. On the
 * sending side encoded frames go into a worker's channel, the session announces the camera with op
 * 12 and sends them, and the server relays them to the other engine, whose `camera_feeds` hold the
 * decoded picture. Requests go the other way: loss reports arrive as RTCP and end up as a flag on
 * the worker. The server addresses engines by connection index, so the order in which a test
 * starts them matters. Two smaller tests cover the parsing of announcements and the feed slots
 * without a call.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <atomic>
#include <chrono>
#include <thread>

#include "camera_stream.hpp"
#include "session_fixture.hpp"
#include "support/fake_voice/fake_voice_server.hpp"
#include "voice/screen/tests/fake_camera.hpp"
#include "voice/session/camera_feeds.hpp"
#include "voice/session/camera_sources.hpp"
#include "voice/transport/encryption.hpp"

namespace {

using namespace std::chrono_literals;
using voice::VoiceEvent;
using voice::testing::Engine;
using voice::testing::join_as;
using voice::testing::SessionTest;

// The result has two kinds of nothing: nullopt when the message does not speak of video at all,
// and an empty list when it does but leaves no usable camera. A caller that merged them would drop
// a camera on an audio-only message.
TEST(CameraSources, OfAVideoMessage) {
    using Sources = std::optional<std::vector<std::pair<uint32_t, uint32_t>>>;
    // Flattens each source to an (ssrc, rtx_ssrc) pair so that EXPECT_EQ can compare whole lists,
    // and keeps nullopt apart from an empty list.
    auto sources = [](std::string_view text) -> Sources {
        auto found = voice::transport::camera_sources(boost::json::parse(text));
        if (!found) return std::nullopt;
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const auto& s : *found) out.emplace_back(s.ssrc, s.rtx_ssrc);
        return out;
    };
    using V = std::vector<std::pair<uint32_t, uint32_t>>;
    // A `video_ssrc` of 0 yields no camera even with streams listed. 4294967296 is one more than a
    // uint32_t holds, so that rtx_ssrc becomes 0 while ssrc 7 is kept. The limit of four counts
    // entries read, not entries kept: in the mixed list 1 is inactive and 2 is audio, yet ssrc 5,
    // the fifth entry, is still left out. "active": "no" is not the boolean false, so ssrc 3
    // stays.
    const struct {
        const char* payload;
        Sources expected;
    } cases[] = {
        {R"({"audio_ssrc": 1})", std::nullopt},
        {R"([1])", std::nullopt},
        {R"({"video_ssrc": 0, "streams": [{"ssrc": 5}]})", V{}},
        {R"({"video_ssrc": 7, "rtx_ssrc": 8})", V{{7, 8}}},
        {R"({"video_ssrc": "7"})", V{}},
        {R"({"video_ssrc": 7, "rtx_ssrc": 4294967296})", V{{7, 0}}},
        {R"({"streams": [{"ssrc": 1}, {"ssrc": 2}, {"ssrc": 3}, {"ssrc": 4}, {"ssrc": 5}, {"ssrc": 6}]})",
         V{{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {R"({"streams": [{"ssrc": 1, "active": false}, {"ssrc": 2, "type": "audio"}, {"ssrc": 3, "active": "no"},
                        {"ssrc": 4, "rtx_ssrc": 9, "type": "video"}, {"ssrc": 5}]})",
         V{{3, 0}, {4, 9}}},
        {R"({"streams": [{"ssrc": 0}, {"ssrc": -1}, 3]})", V{}},
    };
    for (const auto& c : cases) EXPECT_EQ(sources(c.payload), c.expected) << c.payload;
}

// The own camera's slot carries its capture's request flag: reading the
// picture asks for the next one; a received camera's slot has no flag.
TEST(CameraFeeds, ReadingTheOwnPreviewAsksForTheNextPicture) {
    voice::CameraFeeds feeds;
    // Shared between the test and the slot, so a store made by a read of the feed is visible here.
    auto wanted = std::make_shared<std::atomic<bool>>(false);
    feeds.put(1, std::make_shared<voice::video_receive::Output>(), wanted);
    feeds.add(2);
    EXPECT_FALSE(feeds.latest(1)) << "nothing published yet";
    EXPECT_TRUE(wanted->load()) << "the read asked for a picture";
    // Cleared by hand, so that a later true could only come from the read that follows.
    wanted->store(false);
    (void)feeds.latest(2);
    EXPECT_FALSE(wanted->load()) << "another user's slot asks nothing of this capture";
    feeds.remove(1);
    (void)feeds.latest(1);
    EXPECT_FALSE(wanted->load()) << "a removed slot is not read";
}

TEST_F(SessionTest, OneEnginesCameraReachesTheOthersFeedFrameForFrame) {
    // `kFrames` is passed both as the frame count and as the group length, which makes unit 0 the
    // one keyframe and units 1 to 7 predicted from it.
    constexpr int kWidth = 320, kHeight = 240, kFrames = 8;
    // One group of pictures: a keyframe, then predicted frames, each sent once.
    const auto [units, reference] = voice::testing::camera_stream(kWidth, kHeight, kFrames, kFrames);
    ASSERT_EQ(units.size(), size_t{kFrames});
    ASSERT_EQ(reference.size(), size_t{kFrames});

    Engine alice, bob;
    // Alice is started and connected first, which makes her connection 0 and Bob connection 1 in
    // the `server` calls below.
    start(alice, 11);
    ASSERT_TRUE(alice.wait_for_event({VoiceEvent::Connected{}}));
    voice::testing::PictureWaiter pictures;
    start(bob, 22);
    bob.handle().shared()->camera_feeds->set_notifier([&pictures] { pictures.notify(); });
    ASSERT_TRUE(bob.wait_for_event({VoiceEvent::Joined{11}}));
    ASSERT_TRUE(alice.wait_for_event({VoiceEvent::Joined{22}}));

    const voice::screen::Settings settings{voice::screen::SourceId(voice::screen::Camera{1}), 1280, 720, 30, false, false};
    auto slot = std::make_shared<voice::screen::WorkerSlot>();
    slot->worker = std::make_shared<voice::screen::Worker>(settings);
    // `set_camera` empties the slot, so the test keeps its own reference to the worker for feeding
    // frames and reading counters.
    auto worker = slot->worker;
    ASSERT_TRUE(alice.handle().set_camera(slot));
    EXPECT_FALSE(alice.handle().set_camera(slot));  // the slot was emptied

    // Announced once media flows, with the rate rule's bitrate.
    const auto announce = server.wait_for_op(0, 12);
    ASSERT_TRUE(announce);
    const auto& d = announce->at("d");
    EXPECT_EQ(d.at("video_ssrc"), server.ssrc(0) + 1000);
    EXPECT_EQ(d.at("streams").at(0).at("max_bitrate"), settings.bit_rate());
    EXPECT_EQ(d.at("streams").at(0).at("rid"), "100");
    EXPECT_EQ(worker->target_bitrate.load(), settings.bit_rate());

    // The keyframe until the other engine shows it, then each predicted frame once, as the engine's encoder
    // sends them: each must be shown as that frame.
    auto* feeds = bob.handle().shared()->camera_feeds.get();
    const double lowest = voice::testing::frames_reach_feed(*worker, *feeds, 11, pictures, units, reference, kWidth,
                                                            kHeight, voice::testing::Offer::group_once);
    std::printf("camera through the relay: %d frames, lowest PSNR against ffmpeg %.1f dB\n", kFrames, lowest);
    EXPECT_GT(worker->counters.frames.load(), 0u);
    EXPECT_GT(worker->counters.bytes.load(), 0u);

    // A picture-loss request the server relays from a viewer asks the encoder for a keyframe
    // (a second past the last request, which closer ones repeat).
    clock->advance(1s);
    // The flag is cleared and the counter read before the packet goes out, so that both changes
    // below can be put down to this one request.
    worker->keyframe_request = false;
    const uint64_t requests = worker->counters.keyframe_requests.load();
    // Sent to Alice's connection in Bob's name: the first SSRC is the viewer's, the second the
    // video stream that lost a picture, the same audio SSRC plus 1000 that was announced.
    server.send_rtcp(0, test_support::pli_packet(server.ssrc(1), server.ssrc(0) + 1000));
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!worker->keyframe_request.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(5ms);  // polls the worker's flag, set by the session's thread, within the bound
    EXPECT_TRUE(worker->keyframe_request.load());
    EXPECT_EQ(worker->counters.keyframe_requests.load(), requests + 1);

    // Camera off: withdrawn once, and the other engine drops the feed.
    ASSERT_TRUE(alice.handle().set_camera(nullptr));
    // The last argument is how many earlier op 12 messages to pass over: 1 skips the announcement
    // and finds the withdrawal. With 2, further down, a third message would be found, and none may
    // come.
    const auto withdraw = server.wait_for_op(0, 12, 10s, 1);
    ASSERT_TRUE(withdraw);
    EXPECT_EQ(withdraw->at("d").at("video_ssrc"), 0);
    EXPECT_TRUE(withdraw->at("d").at("streams").as_array().empty());
    EXPECT_FALSE(server.wait_for_op(0, 12, 300ms, 2));
    EXPECT_FALSE(feeds->latest(11));

    // The sender leaves: the server says so and the other engine reports it.
    alice.handle().stop();
    EXPECT_TRUE(bob.wait_for_event({VoiceEvent::Left{11}}));
}

// A call the server ends while the camera is on, without the user leaving,
// stops the camera: the device closes, no preview picture is left and the
// encoder's frames end.
TEST(CameraCall, ACallEndedByTheServerStopsItsCamera) {
    voice::screen::testing::CamerasOn cameras_on;
    // Each row ends the call from the server's side in another way, two by close code and one by a
    // message naming the user's own id, and gives the text the call must end with.
    const struct {
        const char* name;
        void (*end)(test_support::FakeVoiceServer&);
        const char* reason;
    } endings[] = {
        {"call terminated", [](test_support::FakeVoiceServer& s) { s.close(0, 4022); },
         "Discord voice call was terminated (4022)"},
        {"device disconnected", [](test_support::FakeVoiceServer& s) { s.close(0, 4014); },
         "Discord disconnected this device from the call"},
        {"own user removed", [](test_support::FakeVoiceServer& s) { s.send(0, {{"op", 13}, {"d", {{"user_id", "11"}}}}); },
         "Discord removed this device from the call"},
    };
    // Each ending gets a server, camera and engine of its own, since the one before has ended its
    // call and stopped its capture.
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        test_support::FakeVoiceServer server;
        voice::transport::set_custom_server(server.http_base());
        voice::screen::testing::FakeLayer layer;
        voice::testing::PictureWaiter previews;
        auto share = voice::screen::start_camera(layer.id(), [&previews] { previews.notify(); }, layer);
        ASSERT_TRUE(share) << share.error();
        const auto worker = (*share)->worker();

        Engine alice;
        voice::EngineOptions options;
        options.retry.waits = {0ms, 0ms, 0ms, 0ms};
        alice.start(join_as(11), voice::transport::endpoint(server.ws_url()), options);
        ASSERT_TRUE(alice.wait_for_event({VoiceEvent::Connected{}}));
        auto slot = std::make_shared<voice::screen::WorkerSlot>();
        slot->worker = worker;
        ASSERT_TRUE(alice.handle().set_camera(slot));
        ASSERT_TRUE(server.wait_for_op(0, 12)) << "the call took the camera";
        // A picture must have been shown before the call ends, or the check for an empty preview
        // afterwards would prove nothing.
        ASSERT_TRUE(previews.wait_past(0, 5s));
        ASSERT_TRUE((*share)->preview()->latest());

        ending.end(server);
        // The outer optional tells whether the call ended within the wait, the inner one holds the
        // reason.
        EXPECT_EQ(alice.wait_for_end(), std::optional<std::optional<std::string>>(ending.reason));
        EXPECT_TRUE(layer.camera->wait_stopped(5s)) << "the capture still runs";
        EXPECT_FALSE((*share)->preview()->latest()) << "a preview picture is left";
        // Frames queued before the end may still be in the channel, so they are taken out before
        // asking whether it is closed.
        while (worker->frames.try_receive()) {
        }
        EXPECT_TRUE(worker->frames.closed()) << "the encoder still runs";
        voice::transport::set_custom_server("");
    }
}

// RTP of `ssrc` carrying a transport-wide sequence number (one-byte extension, id 5), sealed with `key`.
std::vector<uint8_t> video_packet_with_transport_sequence(const std::array<uint8_t, 32>& key, uint32_t ssrc,
                                                          uint16_t sequence, uint16_t transport) {
    // 0x90 is RTP version 2 with the extension bit set, and 101 is the payload type with the
    // marker clear. The last four bytes open a one-byte-header extension of one 32-bit word. That
    // word itself is not in this header but at the start of the sealed part.
    const std::array<uint8_t, 16> header{0x90, 101, uint8_t(sequence >> 8), uint8_t(sequence), 0, 0, 0, 1,
                                         uint8_t(ssrc >> 24), uint8_t(ssrc >> 16), uint8_t(ssrc >> 8), uint8_t(ssrc),
                                         0xBE, 0xDE, 0, 1};
    // 0x51 is extension id 5 with length field 1, meaning two data bytes. The transport sequence
    // follows, then one padding byte to fill the word, and the video payload starts after it.
    const std::vector<uint8_t> plain{0x51, uint8_t(transport >> 8), uint8_t(transport), 0, 0x41, 0x9A, 0x00};
    voice::crypto::Encryption sealer(key);
    return *sealer.seal(header, plain);
}

TEST_F(SessionTest, AnnouncedRemoteCameraGetsMediaRequestsKeyframeRequestsAndTransportFeedback) {
    Engine bob;
    start(bob, 22);
    ASSERT_TRUE(bob.wait_for_event({VoiceEvent::Connected{}}));
    // User 11 has no engine here: the test plays that user through the server, so Bob sees just
    // the packets sent below.
    server.send(0, {{"op", 11}, {"d", {{"user_ids", {"11"}}}}});
    server.send(0, {{"op", 12}, {"d", {{"user_id", "11"}, {"audio_ssrc", 4000}, {"video_ssrc", 5000}, {"rtx_ssrc", 5001}}}});

    const auto sink = server.wait_for_op(0, 15);
    ASSERT_TRUE(sink);
    EXPECT_EQ(sink->at("d"), (boost::json::value{{"any", 100}}));

    const auto key = server.secret_key(0);
    // RTP sequences 700 to 702 carry transport sequences 40 to 42, which is where the expected
    // base of 40 and count of 3 come from.
    for (uint16_t i = 0; i < 3; ++i) server.send_udp(0, video_packet_with_transport_sequence(key, 5000, 700 + i, 40 + i));

    const voice::crypto::Encryption opener(key);
    auto clear = [&](const std::vector<uint8_t>& datagram) { return opener.open_rtcp(datagram); };
    // Builds a filter for one kind of RTCP packet: byte 1 is the packet type and the low five bits
    // of byte 0 the format. Datagrams that do not open as RTCP, such as media, fail the first test
    // and are passed over.
    auto rtcp = [&](uint8_t type, uint8_t format) {
        return [&, type, format](const std::vector<uint8_t>& datagram) {
            auto packet = clear(datagram);
            return packet && (*packet)[1] == type && ((*packet)[0] & 0x1F) == format;
        };
    };
    const auto feedback = server.wait_for_udp(0, rtcp(205, 15));
    ASSERT_TRUE(feedback);
    const auto report = *clear(*feedback);
    // The base sequence and status count lie in bytes 12 to 15, after the common header and two
    // SSRCs, so 16 bytes must be there before they are read.
    ASSERT_GE(report.size(), 16u);
    EXPECT_EQ((report[12] << 8) | report[13], 40);  // base sequence
    EXPECT_EQ((report[14] << 8) | report[15], 3);   // status count

    const auto pli = server.wait_for_udp(0, rtcp(206, 1));
    ASSERT_TRUE(pli);
    const auto loss = *clear(*pli);
    // Bytes 8 to 11 name the media stream the request is about, most significant byte first.
    EXPECT_EQ((uint32_t(loss[8]) << 24) | (uint32_t(loss[9]) << 16) | (uint32_t(loss[10]) << 8) | loss[11], 5000u);
    // In a receiver report the low five bits count the report blocks, so one with no block and one
    // with a single block are both accepted.
    EXPECT_TRUE(server.wait_for_udp(0, rtcp(201, 0)) || server.wait_for_udp(0, rtcp(201, 1)));
}

}  // namespace
