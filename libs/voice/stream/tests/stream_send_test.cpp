#include <gtest/gtest.h>

#include "stream_fixture.hpp"
#include "voice/stream/stream_dave.hpp"
#include "voice/transport/encryption.hpp"
#include "voice/transport/signaling_messages.hpp"
#include "voice/video/h264_decoder.hpp"
#include "voice/video/receive.hpp"

using namespace voice;
using namespace voice::testing;
using namespace std::chrono_literals;

namespace {

// An access unit of `bytes` holding one IDR slice (or a plain slice).
std::vector<uint8_t> access_unit(size_t bytes, bool keyframe) {
    std::vector<uint8_t> unit(bytes, 0x5A);
    const uint8_t start[] = {0, 0, 0, 1, uint8_t(keyframe ? 0x65 : 0x41), 0x88};
    std::copy(std::begin(start), std::end(start), unit.begin());
    return unit;
}

// The own stream of a worker the test feeds itself, on our own server without end-to-end encryption.
struct OwnStream {
    explicit OwnStream(screen::Settings settings)
        : worker(std::make_shared<screen::Worker>(settings)), running([&] {
              transport::set_custom_server(server.http_base());
              auto config = config_for(server, 11, events.holder());
              config.own = worker;
              return config;
          }()) {}
    ~OwnStream() { transport::set_custom_server(""); }

    // Announced: the worker may send.
    bool announced() { return server.wait_for_op(0, 12).has_value(); }
    void feed(size_t bytes, bool keyframe, uint32_t timestamp = 0) {
        ASSERT_EQ(worker->frames.try_send({access_unit(bytes, keyframe), timestamp, keyframe}),
                  screen::EncodedFrames::Sent::queued);
    }
    // Until `holds` or the bound passes; the flags it reads are set by the session's thread.
    template <class Holds>
    bool wait_until(Holds holds, std::chrono::milliseconds bound = 10s) {
        const auto until = std::chrono::steady_clock::now() + bound;
        while (!holds()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(5ms);  // polls the worker's atomics within the bound
        }
        return true;
    }
    std::optional<crypto::Opened> sent(const std::function<bool(const crypto::Opened&)>& wanted) {
        const crypto::Encryption opener(server.secret_key(0));
        std::optional<crypto::Opened> found;
        server.wait_for_udp(0, [&](const std::vector<uint8_t>& datagram) {
            auto opened = opener.open(datagram);
            if (opened && wanted(*opened)) found = std::move(opened);
            return found.has_value();
        });
        return found;
    }

    test_support::FakeVoiceServer server{{.stream = true}};
    Events events;
    std::shared_ptr<screen::Worker> worker;
    Running running;
};

screen::Settings settings(uint32_t width, uint32_t height, uint32_t fps) {
    return {screen::SourceId(screen::Display{1}), width, height, fps, false, false};
}

// A decoder that shows every unit as a 64 x 48 picture, except the decode it is told to fail.
class SizedDecoder final : public video_receive::H264Decoder {
public:
    explicit SizedDecoder(int fails) : fails_(fails) {}
    video_receive::DecodeOutcome decode(std::span<const uint8_t>) override {
        if (++decodes_ == fails_) return {video_receive::DecodeOutcome::Kind::error, {}};
        const std::span<const uint8_t> planes(planes_);
        return {video_receive::DecodeOutcome::Kind::picture,
                {planes.first(64 * 48), 64, 48, 64,
                 video_receive::PlanarChroma{planes.first(32 * 24), 32, planes.first(32 * 24), 32}}};
    }

private:
    int fails_;
    int decodes_ = 0;
    std::vector<uint8_t> planes_ = std::vector<uint8_t>(64 * 48, 128);
};

}  // namespace

TEST(StreamSend, AFrameAtTheSharingLimitIsSentOneByteMoreEnds) {
    OwnStream stream(settings(3840, 2160, 60));
    ASSERT_TRUE(stream.announced());
    // Connected once the whole keyframe has left the pacer. At the highest rate two megabytes take about
    // two thirds of the half second a frame may wait: on a loaded machine the frame can be dropped as
    // stuck (and a keyframe asked), as any frame would be, and is then fed again.
    const auto connected = [&] { return stream.events.count(StreamEvent::Kind::connected) > 0; };
    uint32_t fed = 0;
    for (; fed < 5 && !connected(); ++fed) {
        const auto dropped = stream.worker->counters.dropped.load();
        stream.feed(stream::kMaxStreamFrameBytes, true);
        ASSERT_TRUE(stream.wait_until([&] { return connected() || stream.worker->counters.dropped.load() > dropped; }))
            << stream.running.result().value_or("running").value_or("stopped");
    }
    ASSERT_TRUE(connected()) << "dropped as stuck " << fed << " times";
    EXPECT_EQ(stream.worker->counters.frames.load(), fed);
    EXPECT_GE(stream.worker->counters.bytes.load(), stream::kMaxStreamFrameBytes);
    stream.feed(stream::kMaxStreamFrameBytes + 1, true);
    EXPECT_EQ(stream.running.wait_result(), std::optional(std::optional<std::string>(stream::kFrameOverLimit)));
}

TEST(StreamSend, ViewersFeedbackSteersTheStream) {
    OwnStream stream(settings(1280, 720, 30));
    ASSERT_TRUE(stream.announced());
    stream.feed(3000, true, 0);
    const uint32_t video = stream.server.ssrc(0) + 1000, viewer = 4242;
    const auto packet = stream.sent([&](const crypto::Opened& p) { return p.payload_type == video_receive::kVideoPayloadType; });
    ASSERT_TRUE(packet);
    ASSERT_EQ(packet->ssrc, video);

    // A NACK of a sent packet is answered with its retransmission: the original sequence leads the payload.
    stream.server.send_rtcp(0, test_support::nack_packet(viewer, video, packet->sequence));
    const auto repair = stream.sent([&](const crypto::Opened& p) {
        return p.payload_type == video_receive::kRtxPayloadType && p.payload.size() >= 2 &&
               uint16_t(p.payload[0] << 8 | p.payload[1]) == packet->sequence;
    });
    ASSERT_TRUE(repair);
    EXPECT_EQ(repair->ssrc, stream.server.ssrc(0) + 2000);

    // A picture-loss request asks the worker for a keyframe.
    stream.worker->keyframe_request = false;
    stream.server.send_rtcp(0, test_support::pli_packet(viewer, video));
    EXPECT_TRUE(stream.wait_until([&] { return stream.worker->keyframe_request.load(); }));
    EXPECT_GE(stream.worker->counters.keyframe_requests.load(), 1u);

    // An estimate of 1,000,000 bit/s offers four fifths of it to the next rate step.
    stream.server.send_rtcp(0, test_support::remb_packet(viewer, video, 1'000'000));
    EXPECT_TRUE(stream.wait_until([&] { return stream.worker->target_bitrate.load() == 800'000; }, 5s))
        << stream.worker->target_bitrate.load();
    EXPECT_FALSE(stream.running.result());
}

TEST(StreamSend, AKeyframeThatTakesOverHalfASecondToLeaveIsSentWhole) {
    // 320 x 240 at 15 fps sends at 700 kbit/s, paced at 2.5 times that: 300 kB take well over a
    // second to leave. The half-second limit is for a queue from which nothing leaves, so this
    // keyframe is not dropped on its way; once it has left whole the stream is live.
    OwnStream stream(settings(320, 240, 15));
    ASSERT_TRUE(stream.announced());
    ASSERT_TRUE(stream.wait_until([&] { return stream.worker->send.load(); }));
    stream.feed(300'000, true);
    EXPECT_TRUE(stream.wait_until([&] { return stream.events.count(StreamEvent::Kind::connected) > 0; }, 20s));
    EXPECT_EQ(stream.worker->counters.dropped.load(), 0u) << "dropped while it was still leaving";
    EXPECT_FALSE(stream.running.result());
}

TEST(StreamSend, TooManySignallingMessagesEndTheStream) {
    OwnStream stream(settings(320, 240, 15));
    ASSERT_TRUE(stream.announced());
    for (int i = 0; i < 300; ++i) stream.server.send(0, boost::json::object{{"op", 99}, {"d", nullptr}});
    EXPECT_EQ(stream.running.wait_result(), std::optional(std::optional<std::string>(stream::kSignalRateExceeded)));
}

TEST(StreamSend, ServerMessagesThatEndTheStream) {
    const struct {
        boost::json::value message;
        const char* text;
    } cases[] = {
        {boost::json::object{{"op", 13}, {"d", {{"user_id", "11"}}}}, "Discord removed this device from the call"},
        {boost::json::object{{"op", 11}, {"d", {{"user_ids", "22"}}}}, stream::kMissingParticipants},
        {boost::json::object{{"op", 14}, {"d", {{"video_codec", "VP8"}}}}, stream::kUnavailableCodec},
        {boost::json::array{2}, "Malformed voice signaling field"},
    };
    for (const auto& c : cases) {
        OwnStream stream(settings(320, 240, 15));
        ASSERT_TRUE(stream.announced());
        stream.server.send(0, c.message);
        EXPECT_EQ(stream.running.wait_result(), std::optional(std::optional<std::string>(c.text))) << c.text;
    }
}

TEST(StreamStatistics, BothEndsCountTheFramesBytesAndKeyframeRequestsOfKnownFrames) {
    OwnStream stream(settings(1280, 720, 30));
    ASSERT_TRUE(stream.announced());
    Events watcher_events;
    auto output = std::make_shared<video_receive::Output>();
    auto received = std::make_shared<stats::Counters>();
    auto watcher = config_for(stream.server, 22, watcher_events.holder());
    watcher.output = output;
    watcher.received = received;
    watcher.decoder_environment.make_decoder = [] { return std::make_unique<SizedDecoder>(4); };
    Running watching(std::move(watcher));
    ASSERT_TRUE(watcher_events.wait_connected()) << watching.result().value_or("running").value_or("stopped");
    ASSERT_TRUE(stream.wait_until([&] { return stream.worker->send.load(); }));

    // Four units of 3,000 bytes fed at once, so that no pause lies between them whatever the machine's pace
    // (a second without a new picture would have every source start again from a keyframe): each end counts
    // four frames and their payload once. The decoder fails the fourth, so it is dropped and asks the
    // streamer for a keyframe.
    for (uint32_t i = 0; i < 4; ++i) stream.feed(3000, i == 0, i * 3000);
    ASSERT_TRUE(stream.wait_until([&] { return received->frames.load() == 4 && output->latest(); }))
        << received->frames.load();
    EXPECT_EQ(stream.worker->counters.frames.load(), 4u);
    EXPECT_GE(stream.worker->counters.bytes.load(), 4u * 3000) << "sealed packets carry the whole units";
    EXPECT_LT(stream.worker->counters.bytes.load(), 4u * 3300);
    EXPECT_GE(received->bytes.load(), 4u * 2996) << "the payloads without their start codes";
    EXPECT_LT(received->bytes.load(), 4u * 3100);
    ASSERT_TRUE(stream.wait_until([&] { return received->keyframe_requests.load() >= 1; }));
    EXPECT_TRUE(stream.wait_until([&] { return stream.worker->counters.keyframe_requests.load() >= 1; }));
    // The decoder's side arrives with the session's next pass.
    ASSERT_TRUE(stream.wait_until([&] { return received->height.load() == 48 && received->dropped.load() == 1; }))
        << received->dropped.load();
    auto seen = received->snapshot();
    EXPECT_EQ(seen.codec, "H264");
    EXPECT_EQ(seen.implementation, "OpenH264");
    EXPECT_EQ(seen.width, 64u);
    EXPECT_EQ(output->stats().decoded_pictures.load(), 3u);
    EXPECT_FALSE(stream.running.result());
    EXPECT_FALSE(watching.result());
}
