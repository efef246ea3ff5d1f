/*
 * Drives CameraReceive through a fake session with a hand-fed clock, using real OpenH264 frames
 * split into RTP packets. Tests announce sources, feed packets, call tick and then look at what
 * the session was asked to send and at the pictures in the feed's Output. Decoding finishes
 * asynchronously, so picture counts are awaited against the real clock, while the protocol timing
 * depends on the Instant passed in. Between them the tests cover the decoder limit, loss repair,
 * reception reports and switching reception off and on.
 */
#include "voice/video/camera_receive.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "voice/screen/video_encoder.hpp"
#include "voice/video/packetize.hpp"

namespace voice::video_receive {
namespace {

using namespace std::chrono_literals;

// Records each RTCP packet with its `what` text. That text describes a failure, but sending
// succeeds here, so count uses it merely as a label for the kind of packet. Frames are passed on
// unopened, and feeds holds the Output a test inspects.
struct FakeSession final : CameraSession {
    std::vector<std::pair<std::vector<uint8_t>, std::string>> sent;
    std::map<uint64_t, std::shared_ptr<Output>> feeds;
    int feeds_removed = 0;
    bool send_rtcp(std::span<const uint8_t> packet, const char* what) override {
        sent.emplace_back(std::vector<uint8_t>(packet.begin(), packet.end()), what);
        return true;
    }
    std::optional<std::vector<uint8_t>> open_frame(Receivers&, const Frame& frame) override { return frame.access_unit; }
    std::shared_ptr<Output> add_feed(uint64_t user) override { return feeds[user] = std::make_shared<Output>(); }
    // Counts only feeds that existed, since erase returns 0 for an unknown user.
    void remove_feed(uint64_t user) override { feeds_removed += static_cast<int>(feeds.erase(user)); }
    size_t count(const std::string& what) const {
        return static_cast<size_t>(std::count_if(sent.begin(), sent.end(), [&](const auto& s) { return s.second == what; }));
    }
};

const Instant t0 = Instant(std::chrono::seconds(500));

TEST(CameraReceive, AnnouncementsGiveDecodersUpToSixteen) {
    FakeSession session;
    CameraReceive cameras(session, 1, 2, t0);
    // 2 is the receiver's own SSRC, as given to the constructor, so this announcement leaves
    // nothing to decode.
    const CameraSource own[] = {{2, 0}};
    EXPECT_FALSE(cameras.announce(7, own));
    EXPECT_FALSE(cameras.has_decoder(7));
    // Users 10 to 25 fill all sixteen places, with distinct SSRC pairs from 100/101 up to 250/251.
    for (uint64_t user = 10; user < 26; ++user) {
        const CameraSource source[] = {{static_cast<uint32_t>(user * 10), static_cast<uint32_t>(user * 10 + 1)}};
        EXPECT_TRUE(cameras.announce(user, source));
        EXPECT_TRUE(cameras.has_decoder(user));
    }
    const CameraSource seventeenth[] = {{999, 0}};
    EXPECT_FALSE(cameras.announce(30, seventeenth));
    EXPECT_FALSE(cameras.has_decoder(30));
    EXPECT_EQ(cameras.decoders(), 16u);
    // A user whose message now names only the own SSRC loses the decoder and feed.
    const CameraSource only_own[] = {{2, 0}};
    EXPECT_FALSE(cameras.announce(10, only_own));
    EXPECT_FALSE(cameras.has_decoder(10));
    EXPECT_FALSE(session.feeds.contains(10));
    // Sixteen repair SSRCs were registered, and user 10's must disappear with its decoder.
    EXPECT_EQ(cameras.receivers().rtx().size(), 15u);
}

TEST(CameraReceive, EncodedFramesReachTheFeedWithNackRepairsAndReports) {
    FakeSession session;
    CameraReceive cameras(session, 1, 2, t0);
    const CameraSource source[] = {{500, 501}};
    ASSERT_TRUE(cameras.announce(9, source));
    cameras.tick(t0);
    EXPECT_EQ(session.count("Camera keyframe request failed"), 1u);  // the PLI for the new source
    EXPECT_EQ(session.count("Camera reception report failed"), 1u);

    auto encoder = video_encode::create_openh264_encoder({.width = 64, .height = 48, .bitrate = 300'000});
    ASSERT_TRUE(encoder.has_value());
    screen::RawFrame green{std::vector<uint8_t>(64 * 48 * 4), 64 * 4, 64, 48};
    // Byte 1 of each BGRA pixel is green; the others stay 0.
    for (size_t i = 0; i < green.pixels.size(); i += 4) green.pixels[i + 1] = 255;
    uint16_t seq = 100;
    Instant now = t0;
    std::optional<video::Packet> held;
    int frames = 0;
    for (int i = 0; i < 5; ++i) {
        auto encoded = (*encoder)->encode(green, i == 0);
        ASSERT_TRUE(encoded.has_value());
        // The encoder may produce nothing for a picture, so frames counts real output, and the
        // wait below expects exactly that many.
        if (encoded->access_unit.empty()) continue;
        ++frames;
        // 3,000 ticks of the 90 kHz clock are 1/30 second per picture.
        auto packets = video::packetize(encoded->access_unit, seq, static_cast<uint32_t>(i * 3000), 500);
        ASSERT_TRUE(packets.has_value());
        for (auto& packet : *packets) {
            // Only the first packet of picture 1 is withheld. Later packets still arrive, which is
            // what makes the gap in the sequence numbers visible.
            if (i == 1 && !held) {  // lost on the way, repaired below
                held = packet;
                continue;
            }
            cameras.receive_packet(101, 500, packet.seq(), packet.timestamp(), packet.marker(), packet.payload, now);
        }
        now += 5ms;
    }
    // Fails if picture 1 gave no output, as nothing would then have been lost.
    ASSERT_TRUE(held.has_value());
    now += 10ms;
    cameras.tick(now);
    ASSERT_EQ(session.count("Camera NACK send failed"), 1u);
    // An RTX payload begins with the lost packet's sequence number, high byte first, followed by
    // the original payload. Sequence number 101 would give the bytes 0 and 101.
    std::vector<uint8_t> rtx_payload{static_cast<uint8_t>(held->seq() >> 8), static_cast<uint8_t>(held->seq())};
    rtx_payload.insert(rtx_payload.end(), held->payload.begin(), held->payload.end());
    // The repair travels on its own payload type, SSRC and sequence number (102, 501, 7) but keeps
    // the timestamp and marker of the lost packet.
    cameras.receive_packet(102, 501, 7, held->timestamp(), held->marker(), rtx_payload, now);
    cameras.tick(now);

    auto& output = session.feeds.at(9);
    // A real deadline, because `now` is only a number handed to CameraReceive and does not advance
    // while the decoder works.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (output->stats().decoded_pictures.load() < static_cast<uint64_t>(frames) && std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
    }
    // Every frame decoded; the ones that arrived together publish as the thread catches up.
    EXPECT_EQ(output->stats().decoded_pictures.load(), static_cast<uint64_t>(frames));
    ASSERT_TRUE(output->latest().has_value());
    EXPECT_EQ(cameras.receivers().packets_repaired, 1u);
    // Lossy coding doesn't return exactly 255, hence the margin.
    EXPECT_GT((*output->latest()->pixels)[1], 200);  // green

    cameras.tick(now + 1s);
    // The first report went out at t0, so the two repair ticks and this one together add just one.
    // It is also the last packet sent, which the next line relies on.
    EXPECT_EQ(session.count("Camera reception report failed"), 2u);
    const auto& report = session.sent.back().first;
    // RTCP version 2 with one report block. That block starts at byte 8 with the source's SSRC, so
    // byte 12 is its fraction lost.
    EXPECT_EQ(report[0], 0x81);
    EXPECT_EQ(report[12], 0);  // nothing lost in the end
}

// An encoded keyframe and the predicted frame after it, packetized for one SSRC.
struct TwoFrames {
    std::vector<video::Packet> keyframe, predicted;
};

// Encodes up to eight pictures until two have given packets: the first result is the keyframe, the
// next the predicted frame. On failure predicted stays empty, which callers must check, because a
// fatal ASSERT can't be used in a function that returns a value.
TwoFrames encoded_pair(uint32_t ssrc) {
    auto encoder = video_encode::create_openh264_encoder({.width = 64, .height = 48, .bitrate = 300'000});
    EXPECT_TRUE(encoder.has_value());
    if (!encoder) return {};
    screen::RawFrame picture{std::vector<uint8_t>(64 * 48 * 4, 90), 64 * 4, 64, 48};
    TwoFrames out;
    uint16_t seq = 300;
    for (int i = 0; i < 8 && out.predicted.empty(); ++i) {
        // Changes the blue byte of pixel i from 90 to 200, a different pixel each round.
        picture.pixels[static_cast<size_t>(i) * 4] = 200;  // a change, so the frame is not skipped
        auto encoded = (*encoder)->encode(picture, i == 0);
        if (!encoded || encoded->access_unit.empty()) continue;
        auto packets = video::packetize(encoded->access_unit, seq, static_cast<uint32_t>(i * 3000), ssrc);
        if (!packets) continue;
        (out.keyframe.empty() ? out.keyframe : out.predicted) = std::move(*packets);
    }
    EXPECT_FALSE(out.predicted.empty());
    return out;
}

// Delivers the packets as if they arrived at one moment, then ticks once, so any request they
// cause is sent before this returns.
void receive(CameraReceive& cameras, const std::vector<video::Packet>& packets, uint32_t ssrc, Instant now) {
    for (const auto& packet : packets)
        cameras.receive_packet(101, ssrc, packet.seq(), packet.timestamp(), packet.marker(), packet.payload, now);
    cameras.tick(now);
}

bool decoded_within_bound(Output& output, uint64_t pictures) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (output.stats().decoded_pictures.load() < pictures && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    // Reads the counter again, so a picture finished right at the deadline still counts.
    return output.stats().decoded_pictures.load() >= pictures;
}

// Reception turned off and on again breaks a decoder's chain of references
// only when no frames reached it in between: a keyframe taken while off (the
// session turns reception on in its tick, after the frames of that moment
// were handled) keeps it in step, and the next predicted frame is shown
// without another keyframe.
TEST(CameraReceive, TurningReceptionOnResyncsOnlyDecodersThatMissedFrames) {
    const struct {
        const char* name;
        bool keyframe_while_off;
        bool predicted_shown;
    } cases[] = {
        {"the keyframe came while reception was off", true, true},
        {"nothing came while reception was off", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frames = encoded_pair(500);
        ASSERT_FALSE(frames.predicted.empty());
        FakeSession session;
        CameraReceive cameras(session, 1, 2, t0);
        const CameraSource source[] = {{500, 0}};
        ASSERT_TRUE(cameras.announce(9, source));
        auto& output = *session.feeds.at(9);
        // Either way the decoder gets the same keyframe exactly once; only its place relative to
        // the switch differs. Waiting for the decoded picture makes sure the reference exists
        // before reception changes again.
        if (!c.keyframe_while_off) {
            receive(cameras, frames.keyframe, 500, t0);
            ASSERT_TRUE(decoded_within_bound(output, 1));
        }
        cameras.set_enabled(false);
        if (c.keyframe_while_off) {
            receive(cameras, frames.keyframe, 500, t0);
            ASSERT_TRUE(decoded_within_bound(output, 1));
        }
        cameras.set_enabled(true);
        // Taken after reception is back on, so that only requests from the two ticks below count
        // as new.
        const size_t requests = session.count("Camera keyframe request failed");
        receive(cameras, frames.predicted, 500, t0 + 2s);
        cameras.tick(t0 + 4s);
        // A dropped frame asks for a keyframe in the same tick; one shown asks for nothing.
        EXPECT_EQ(session.count("Camera keyframe request failed") > requests, !c.predicted_shown);
        if (c.predicted_shown) {
            // The keyframe was the first picture, so a second one can only be the predicted frame.
            EXPECT_TRUE(decoded_within_bound(output, 2));
        }
    }
}

}  // namespace
}  // namespace voice::video_receive
