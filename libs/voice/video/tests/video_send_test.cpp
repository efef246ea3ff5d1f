/*
 * Drives VideoSend with made-up H.264 units, a recording sender and hand-picked instants, so
 * pacing, stall and keyframe timing need no real clock or socket. Frames go in through frame() and
 * reach the recorder when wake() runs; without wake() they stay queued. The constructor arguments
 * repeat: media SSRC 1000, RTX SSRC 1001, first media sequence 10, first RTX sequence 50, which is
 * where the expected 10 and 50 come from. Call order matters within a test, since reading a
 * keyframe request also clears it.
 */
#include "voice/video/video_send.hpp"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

namespace voice::video {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

const Instant t0 = Instant(std::chrono::seconds(700));
const SendTexts kCameraTexts{"Camera UDP send failed", "Camera retransmission failed"};

// Reports success for each packet, so VideoSend keeps them in its history and later NACKs can be
// repaired. The text is copied into a string because a string_view owns no storage.
struct FakeSender final : RtpSender {
    std::vector<std::pair<Packet, std::string>> sent;
    bool send_rtp(const Packet& packet, std::string_view what) override {
        sent.emplace_back(packet, what);
        return true;
    }
};

const EncryptH264 passthrough = [](std::span<const uint8_t> unit) -> std::expected<Bytes, std::string> {
    return Bytes(unit.begin(), unit.end());
};

// An Annex B unit: a four-byte start code, then `size` bytes of which the type byte is the first,
// so unit(0x65, 100) is 104 bytes long. A size of 0 would cut the type byte off again. 0x65 is an
// IDR slice, 0x41 a non-IDR one.
Bytes unit(uint8_t type, size_t size) {
    Bytes out{0, 0, 0, 1, type};
    out.resize(4 + size, 0xAB);
    return out;
}

screen::Settings camera_720p() {
    screen::Settings settings{screen::SourceId(screen::Camera{5}), 1280, 720, 30, false, false};
    return settings;
}

TEST(VideoSend, FramesWaitForReadinessAndAKeyframe) {
    FakeSender sender;
    VideoSend send(sender, kCameraTexts, 1000, 1001, 10, 50, t0);
    send.set_camera(camera_720p(), t0);
    EXPECT_EQ(send.rate(), 4'000'000u);
    // Refused for `ready` being false although it is a keyframe; the refusal raises the request
    // read next.
    EXPECT_EQ(send.frame(unit(0x65, 100), true, 0, false, passthrough, t0), VideoSend::Intake::dropped);
    EXPECT_TRUE(send.take_keyframe_request());
    EXPECT_EQ(send.frame(unit(0x41, 100), false, 0, true, passthrough, t0), VideoSend::Intake::dropped);
    EXPECT_EQ(send.frame(unit(0x65, 3000), true, 3000, true, passthrough, t0), VideoSend::Intake::queued);
    // Queueing alone does not lift the need for a keyframe: wake() does that once the pacer has
    // run empty.
    send.wake(t0);
    ASSERT_EQ(sender.sent.size(), 3u);  // one IDR in three fragments, all within the first burst
    EXPECT_EQ(sender.sent[0].first.seq(), 10);
    EXPECT_EQ(sender.sent[0].second, "Camera UDP send failed");
    EXPECT_FALSE(send.keyframe_needed());
    EXPECT_EQ(send.frame(unit(0x41, 100), false, 6000, true, passthrough, t0 + 33ms), VideoSend::Intake::queued);
}

TEST(VideoSend, StalledQueueAndEncryptionFailure) {
    FakeSender sender;
    VideoSend send(sender, kCameraTexts, 1000, 1001, 10, 50, t0);
    send.set_camera(camera_720p(), t0);
    ASSERT_EQ(send.frame(unit(0x65, 100), true, 0, true, passthrough, t0), VideoSend::Intake::queued);
    // No wake() runs, so the stall is measured from the queueing at t0. The limit is inclusive:
    // 499 ms keeps the queue, 500 ms drops it.
    EXPECT_FALSE(send.check_queue(true, t0 + 499ms));
    EXPECT_TRUE(send.check_queue(true, t0 + 500ms));
    EXPECT_FALSE(send.has_work());
    EXPECT_TRUE(send.keyframe_needed());
    const EncryptH264 failing = [](std::span<const uint8_t>) -> std::expected<Bytes, std::string> {
        return std::unexpected(std::string("DAVE encryption failed"));
    };
    // Passed as a keyframe because one is needed again after the drop; a delta frame would return
    // `dropped` before reaching the encryptor.
    EXPECT_EQ(send.frame(unit(0x65, 100), true, 0, true, failing, t0).error(), "DAVE encryption failed");
    EXPECT_EQ(send.frame(Bytes{1, 2, 3}, true, 0, true, passthrough, t0).error(), "Invalid H264 sequence parameter set");
}

// At 250 kbit/s an 80 kB keyframe takes about a second to leave: while its
// packets keep going it is not taken for stuck; once none left for 500 ms it is.
TEST(VideoSend, ALargeFrameStillLeavingIsNotDroppedAsStalled) {
    FakeSender sender;
    VideoSend send(sender, kCameraTexts, 1000, 1001, 10, 50, t0);
    // Without set_camera() the sender stays at its starting rate, low enough to hold this frame
    // past the stall limit.
    ASSERT_EQ(send.rate(), 250'000u);
    ASSERT_EQ(send.frame(unit(0x65, 80'000), true, 0, true, passthrough, t0), VideoSend::Intake::queued);
    Instant now = t0;
    Instant last_sent = t0;
    // Steps from one pacer wake-up to the next instead of following a clock, so the loop ends only
    // if wake_at() keeps moving forward.
    while (now < t0 + 700ms) {
        EXPECT_FALSE(send.check_queue(true, now)) << "dropped while leaving, after "
                                                  << std::chrono::duration_cast<std::chrono::milliseconds>(now - t0).count()
                                                  << " ms";
        const size_t before = sender.sent.size();
        send.wake(now);
        if (sender.sent.size() > before) last_sent = now;
        now = send.wake_at();
    }
    ASSERT_TRUE(send.has_work()) << "the frame is still leaving after 700 ms";
    // No wake() follows the loop, so last_sent stays the moment of the last progress.
    EXPECT_FALSE(send.check_queue(true, last_sent + 499ms));
    EXPECT_TRUE(send.check_queue(true, last_sent + 500ms)) << "nothing left for 500 ms";
    EXPECT_FALSE(send.has_work());
    EXPECT_TRUE(send.take_keyframe_request());
}

TEST(VideoSend, NacksAreRepairedAsRtxAndUnrepairableOnesAskForAKeyframe) {
    FakeSender sender;
    VideoSend send(sender, kCameraTexts, 1000, 1001, 10, 50, t0);
    send.set_camera(camera_720p(), t0);
    ASSERT_EQ(send.frame(unit(0x65, 100), true, 90, true, passthrough, t0), VideoSend::Intake::queued);
    send.wake(t0);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_FALSE(send.receive_nack(std::vector<uint16_t>{10}, t0 + 20ms));
    EXPECT_FALSE(send.take_keyframe_request());
    send.wake(t0 + 120ms);  // 100 ms earn the repair budget at 4 Mbit/s
    ASSERT_EQ(sender.sent.size(), 2u);
    const Packet& rtx = sender.sent[1].first;
    EXPECT_EQ(sender.sent[1].second, "Camera retransmission failed");
    // Marker bit plus payload type 102. The RTX payload opens with the lost sequence number, high
    // byte first, so 10 becomes 0, 10; the original payload follows, starting with 0x65.
    EXPECT_EQ(rtx.header[1], 0x80 | 102);
    EXPECT_EQ(rtx.seq(), 50);
    EXPECT_EQ((Bytes{rtx.payload[0], rtx.payload[1], rtx.payload[2]}), (Bytes{0, 10, 0x65}));

    EXPECT_TRUE(send.receive_nack(std::vector<uint16_t>{999}, t0 + 200ms));
    EXPECT_TRUE(send.take_keyframe_request());
    EXPECT_TRUE(send.receive_nack(std::vector<uint16_t>{998}, t0 + 250ms));  // wanted, yet within the 500 ms
    EXPECT_FALSE(send.take_keyframe_request());
    send.receive_pli(t0 + 300ms);  // within 500 ms of the last request
    EXPECT_FALSE(send.take_keyframe_request());
    // Suppressed requests do not restart the spacing: it still counts from 200 ms, so 700 ms is
    // exactly 500 ms later and passes.
    send.receive_pli(t0 + 700ms);
    EXPECT_TRUE(send.take_keyframe_request());
}

TEST(VideoSend, VideoMessages) {
    // Compares serialized text, so the order in which the message's keys are written matters too.
    EXPECT_EQ(boost::json::serialize(VideoSend::announce_message(1, 2, 3, camera_720p())),
              R"({"d":{"audio_ssrc":1,"rtx_ssrc":3,"streams":[{"active":true,"max_bitrate":4000000,"max_framerate":30,)"
              R"("max_resolution":{"height":720,"type":"fixed","width":1280},"quality":100,"rid":"100","rtx_ssrc":3,)"
              R"("ssrc":2,"type":"video"}],"video_ssrc":2},"op":12})");
    EXPECT_EQ(boost::json::serialize(VideoSend::withdraw_message(1)),
              R"({"d":{"audio_ssrc":1,"rtx_ssrc":0,"streams":[],"video_ssrc":0},"op":12})");
}

}  // namespace
}  // namespace voice::video
