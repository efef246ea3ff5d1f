/*
 * Feeds hand-made RTP payloads to the video receivers and checks the Annex B access units that
 * come out, along with the bookkeeping around them. A packet passes through its source's reorder
 * buffer into the unit under construction, and a marker on an intact unit releases a frame. Damage
 * discards the unit and puts the user on the list of keyframe waits. Frames still come out of
 * push_timed during such a wait, since the gate is the separate accept call. SSRCs must be
 * announced first, and retransmission SSRCs must be paired with a media SSRC.
 */
#include "voice/video/receive.hpp"

#include <gtest/gtest.h>

namespace voice::video_receive {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

const Instant receive_t0 = Instant(std::chrono::seconds(100));

struct Packet {
    Bytes payload;
    bool marker = false;
    uint32_t timestamp = 3000;
};

// Feeds packets with consecutive sequence numbers from `first`.
std::vector<Frame> feed(Receivers& receivers, uint32_t ssrc, uint16_t first, const std::vector<Packet>& packets) {
    std::vector<Frame> frames;
    uint16_t seq = first;
    for (const auto& packet : packets) {
        // The sequence number is 16 bits wide and wraps by itself. All packets get the same
        // arrival time, so no hole can expire within one feed.
        if (auto frame = receivers.push_timed(ssrc, seq++, packet.timestamp, packet.marker, packet.payload, receive_t0)) {
            frames.push_back(std::move(*frame));
        }
    }
    return frames;
}

Receivers with_source(uint64_t user = 5, uint32_t ssrc = 1000) {
    Receivers receivers;
    EXPECT_TRUE(receivers.announce(user, ssrc));
    // An announced user starts out waiting for a keyframe. Without this call keyframe_waits()
    // would list the user from the start, and tests that expect it empty, or filled by damage,
    // would prove nothing.
    receivers.accept(user, true);  // past the first keyframe wait
    return receivers;
}

TEST(Assembly, PacketisationModesBuildAnnexB) {
    struct Case {
        const char* name;
        std::vector<Packet> packets;
        Bytes unit;
    };
    // The low five bits of the first byte give the type: 0x78 is 24 (STAP-A) and 0x7C is 28
    // (FU-A). STAP-A holds units behind two-byte sizes, here 2 and 1. In FU-A the second byte
    // marks start (0x80) and end (0x40), and the unit's header is rebuilt from both bytes: 0x7C &
    // 0xE0 gives 0x60, plus type 5 from 0x85, makes 0x65.
    const Case cases[] = {
        {"single NAL", {{{0x65, 1, 2}, true}}, {0, 0, 0, 1, 0x65, 1, 2}},
        {"STAP-A", {{{0x78, 0, 2, 0x67, 9, 0, 1, 0x68}, true}}, {0, 0, 0, 1, 0x67, 9, 0, 0, 0, 1, 0x68}},
        {"FU-A", {{{0x7C, 0x85, 1, 2}}, {{0x7C, 0x05, 3}}, {{0x7C, 0x45, 4}, true}}, {0, 0, 0, 1, 0x65, 1, 2, 3, 4}},
        {"two packets", {{{0x67, 1}}, {{0x65, 2}, true}}, {0, 0, 0, 1, 0x67, 1, 0, 0, 0, 1, 0x65, 2}},
    };
    for (const auto& c : cases) {
        Receivers receivers = with_source();
        const auto frames = feed(receivers, 1000, 7, c.packets);
        ASSERT_EQ(frames.size(), 1u) << c.name;
        EXPECT_EQ(frames[0].access_unit, c.unit) << c.name;
        EXPECT_EQ(frames[0].user, 5u);
        EXPECT_EQ(frames[0].timestamp, 3000u);
        EXPECT_TRUE(receivers.keyframe_waits().empty()) << c.name;
        EXPECT_EQ(receivers.frames_assembled, 1u);
    }
}

TEST(Assembly, CorruptUnitsAreDiscardedAndAskForAKeyframe) {
    struct Case {
        const char* name;
        std::vector<Packet> packets;
    };
    // Each row breaks one rule of the payload formats. In "STAP-A past the end" the second size
    // says 3 while one byte is left; in "STAP-A half a size" a single byte remains where two are
    // needed. The last row is a STAP-A header with no units in it, so the marker finds nothing to
    // release.
    const Case cases[] = {
        {"FU-A continuation without start", {{{0x7C, 0x05, 1}}, {{0x7C, 0x45, 2}, true}}},
        {"FU-A start inside a fragment", {{{0x7C, 0x85, 1}}, {{0x7C, 0x85, 2}}, {{0x7C, 0x45, 3}, true}}},
        {"FU-A of one byte", {{{0x7C}, true}}},
        {"FU-A open at the marker", {{{0x7C, 0x85, 1}, true}}},
        {"single NAL inside a fragment", {{{0x7C, 0x85, 1}}, {{0x65, 2}, true}}},
        {"STAP-A past the end", {{{0x78, 0, 2, 0x67, 9, 0, 3, 0x68}, true}}},
        {"STAP-A size zero", {{{0x78, 0, 0, 0x67}, true}}},
        {"STAP-A half a size", {{{0x78, 0, 1, 0x67, 0}, true}}},
        {"STAP-A inside a fragment", {{{0x7C, 0x85, 1}}, {{0x78, 0, 1, 0x67}, true}}},
        {"reserved type 30", {{{0x7E, 1}, true}}},
        {"type 0", {{{0x00, 1}, true}}},
        {"empty unit at the marker", {{{0x78}, true}}},
    };
    for (const auto& c : cases) {
        Receivers receivers = with_source();
        EXPECT_TRUE(feed(receivers, 1000, 7, c.packets).empty()) << c.name;
        EXPECT_EQ(receivers.keyframe_waits(), std::vector<uint64_t>{5}) << c.name;
        // A lower bound, because one broken unit may raise the need at more than one of its
        // packets.
        EXPECT_GE(receivers.keyframe_needs, 1u) << c.name;
        // The next good unit comes through.
        EXPECT_EQ(feed(receivers, 1000, static_cast<uint16_t>(7 + c.packets.size()), {{{0x65, 1}, true, 6000}}).size(), 1u) << c.name;
    }
}

TEST(Assembly, ALostMarkerDiscardsTheFirstUnit) {
    Receivers receivers = with_source();
    // The timestamp changes from 3000 to 6000 with no marker in between, which shows that the end
    // of the first unit went missing.
    const auto frames = feed(receivers, 1000, 1, {{{0x41, 1}, false, 3000}, {{0x41, 2}, true, 6000}});
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].access_unit, (Bytes{0, 0, 0, 1, 0x41, 2}));
    EXPECT_EQ(frames[0].timestamp, 6000u);
    EXPECT_EQ(receivers.keyframe_waits(), std::vector<uint64_t>{5});
}

TEST(Assembly, AnExpiredHoleDropsTheUnitUnderConstruction) {
    Receivers receivers = with_source();
    EXPECT_FALSE(receivers.push_timed(1000, 1, 3000, false, Bytes{0x7C, 0x85, 1}, receive_t0));
    // Packet 2 is missing, so the end fragment waits in the reorder buffer although it carries the
    // marker.
    EXPECT_FALSE(receivers.push_timed(1000, 3, 3000, true, Bytes{0x7C, 0x45, 3}, receive_t0));
    EXPECT_FALSE(receivers.assemble(receive_t0 + 119ms));
    // Now the hole has run out and packet 3 is released with a gap before it. Both assemble calls
    // return nothing; the difference shows in the keyframe wait.
    EXPECT_FALSE(receivers.assemble(receive_t0 + 120ms));
    EXPECT_EQ(receivers.keyframe_waits(), std::vector<uint64_t>{5});
}

TEST(Assembly, AccessUnitsAreCapped) {
    Receivers receivers = with_source();
    std::vector<Packet> packets{{Bytes(1000, 0x7C)}};
    packets[0].payload[1] = 0x85;
    // A 1000-byte packet carries 998 bytes after its two FU-A bytes. 2,162,688 / 998 is 2167, and
    // one more makes 2168 fragments with 2,163,664 bytes, just past the limit.
    const size_t fragments = 2'162'688 / 998 + 1;
    for (size_t i = 1; i < fragments; ++i) {
        packets.push_back({Bytes(1000, 0x7C)});
        packets.back().payload[1] = 0x05;
    }
    // The last fragment has a proper end bit and marker, so nothing but the size can be the reason
    // for the missing frame.
    packets.back().payload[1] = 0x45;
    packets.back().marker = true;
    // In slices small enough for the reorder buffer to release them.
    std::vector<Frame> frames;
    for (size_t i = 0; i < packets.size(); ++i) {
        if (auto f = receivers.push_timed(1000, static_cast<uint16_t>(i), 3000, packets[i].marker, packets[i].payload, receive_t0)) {
            frames.push_back(std::move(*f));
        }
    }
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(receivers.keyframe_waits(), std::vector<uint64_t>{5});
}

TEST(Sources, AnnouncementRules) {
    Receivers receivers;
    for (uint32_t ssrc = 1; ssrc <= 16; ++ssrc) ASSERT_TRUE(receivers.announce(ssrc, ssrc * 10));
    const auto refused = receivers.announce(17, 170);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Voice channel announces more video sources than supported");
    // Repeating a known pair succeeds even with all 16 places taken, and adds no entry.
    EXPECT_TRUE(receivers.announce(1, 10));
    EXPECT_EQ(receivers.sources().size(), 16u);

    // Handing SSRC 20 to user 1 forgets its buffer and its RTX pairing.
    ASSERT_TRUE(receivers.announce_rtx(20, 21));
    receivers.push_timed(20, 1, 0, false, Bytes{0x41}, receive_t0);
    // SSRC 20 belonged to user 2. It keeps its place in the list, at index 1, and changes its
    // user.
    ASSERT_TRUE(receivers.announce(1, 20));
    EXPECT_EQ(receivers.sources()[1].user, 1u);
    EXPECT_EQ(receivers.sources()[1].reorder.bytes(), 0u);
    EXPECT_TRUE(receivers.rtx().empty());

    // SSRC 0 withdraws all of a user's sources.
    ASSERT_TRUE(receivers.announce(1, 0));
    EXPECT_FALSE(receivers.has_source(1));
    // User 1 held SSRCs 10 and 20 by now, so 16 sources become 14.
    EXPECT_EQ(receivers.sources().size(), 14u);
}

TEST(Sources, RetransmissionPairs) {
    Receivers receivers;
    ASSERT_TRUE(receivers.announce(1, 100));
    ASSERT_TRUE(receivers.announce(2, 200));
    ASSERT_TRUE(receivers.announce_rtx(100, 101));
    struct Case {
        uint32_t media, rtx;
        bool ok;
    };
    // In order: 101 is already paired with 100, 300 was never announced, 200 is a media SSRC
    // itself, and repeating the existing pair is fine.
    for (const Case& c : {Case{200, 101, false}, Case{300, 301, false}, Case{100, 200, false}, Case{100, 101, true}}) {
        EXPECT_EQ(receivers.announce_rtx(c.media, c.rtx).has_value(), c.ok) << c.media << "/" << c.rtx;
    }
    EXPECT_EQ(receivers.rtx().size(), 1u);
    EXPECT_EQ(receivers.announce_rtx(200, 101).error(), "Invalid video retransmission SSRC");
    // Removing the user takes its media SSRC away, and the pair that hangs on it goes too.
    receivers.remove(1);
    EXPECT_TRUE(receivers.rtx().empty());
}

TEST(Sources, RetransmittedPacketsRepairUnderTheMediaSsrc) {
    Receivers receivers = with_source(5, 100);
    ASSERT_TRUE(receivers.announce_rtx(100, 101));
    EXPECT_FALSE(receivers.push_timed(100, 10, 0, false, Bytes{0x67, 1}, receive_t0));
    // The marker is here, but 11 is missing, so the unit cannot be finished yet.
    EXPECT_FALSE(receivers.push_timed(100, 12, 0, true, Bytes{0x65, 3}, receive_t0));
    const auto nacks = receivers.nack_requests(77, receive_t0 + 10ms);
    ASSERT_EQ(nacks.size(), 1u);
    // Bytes 12 to 15 hold the first NACK entry: the missing number 11, then a bit mask for the 16
    // numbers after it, empty here.
    EXPECT_EQ((Bytes{nacks[0][12], nacks[0][13], nacks[0][14], nacks[0][15]}), (Bytes{0, 11, 0, 0}));
    EXPECT_FALSE(receivers.push_rtx(101, 0, false, Bytes{0, 11}, receive_t0));  // too short
    EXPECT_FALSE(receivers.push_rtx(999, 0, false, Bytes{0, 11, 0x41, 2}, receive_t0));
    // The first two payload bytes carry the original sequence number, 11, and the rest is the lost
    // payload. Filling the hole also releases 12, so the frame comes out of this call with the
    // three units in sequence order.
    const auto frame = receivers.push_rtx(101, 0, false, Bytes{0, 11, 0x41, 2}, receive_t0 + 20ms);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->access_unit, (Bytes{0, 0, 0, 1, 0x67, 1, 0, 0, 0, 1, 0x41, 2, 0, 0, 0, 1, 0x65, 3}));
    EXPECT_EQ(receivers.packets_repaired, 1u);
}

TEST(Sources, KeyframeGateAndRequestThrottle) {
    Receivers receivers;
    ASSERT_TRUE(receivers.announce(5, 100));
    // A delta frame does not pass while the user waits. The keyframe ends the wait, and delta
    // frames pass from then on.
    EXPECT_FALSE(receivers.accept(5, false));
    EXPECT_TRUE(receivers.accept(5, true));
    EXPECT_TRUE(receivers.accept(5, false));

    receivers.require_keyframe(5);
    const auto candidates = receivers.keyframe_candidates();
    ASSERT_EQ(candidates, std::vector<uint32_t>{100});
    EXPECT_EQ(receivers.due_keyframe_requests(candidates, receive_t0), std::vector<uint32_t>{100});
    EXPECT_TRUE(receivers.due_keyframe_requests(candidates, receive_t0 + 999ms).empty());
    EXPECT_EQ(receivers.due_keyframe_requests(candidates, receive_t0 + 1s), std::vector<uint32_t>{100});
    EXPECT_TRUE(receivers.due_keyframe_requests(candidates, receive_t0).empty());  // in the past of the last request
    // 0x81 is version 2 with format 1, 206 is payload-specific feedback, and the length 2 counts
    // 32-bit words less one, for 12 bytes. Sender and media SSRC follow in big-endian order.
    EXPECT_EQ(pli_packet(1, 0x01020304), (Bytes{0x81, 206, 0, 2, 0, 0, 0, 1, 1, 2, 3, 4}));

    KeyframeRequests requests;
    requests.users = {9, 5};
    // Ends the wait from above, so the order checked below comes from the request list alone. User
    // 9 is kept although it has no source here.
    receivers.accept(5, true);
    receivers.absorb(requests);
    EXPECT_EQ(receivers.keyframe_waits(), (std::vector<uint64_t>{9, 5}));
    EXPECT_TRUE(requests.users.empty());
}

TEST(Sources, CandidateIsTheSourceWithTheNewestMedia) {
    Receivers receivers;
    ASSERT_TRUE(receivers.announce(5, 100));
    ASSERT_TRUE(receivers.announce(5, 200));
    // Neither source has received media yet, so the first one announced is chosen.
    EXPECT_EQ(receivers.keyframe_candidates(), std::vector<uint32_t>{100});
    receivers.push_timed(200, 1, 0, false, Bytes{0x41}, receive_t0);
    EXPECT_EQ(receivers.keyframe_candidates(), std::vector<uint32_t>{200});
    receivers.push_timed(100, 1, 0, false, Bytes{0x41}, receive_t0 + 1ms);
    EXPECT_EQ(receivers.keyframe_candidates(), std::vector<uint32_t>{100});
    EXPECT_EQ(receivers.unknown_packets, 0u);
    receivers.push_timed(300, 1, 0, false, Bytes{0x41}, receive_t0);
    EXPECT_EQ(receivers.unknown_packets, 1u);
}

TEST(Codec, IsKeyframeFindsIdrAfterEitherStartCode) {
    // The scan must go past the SPS to reach the IDR unit. Type 5 is in the low five bits, so 0x65
    // and 0x25 both count, while in the last case 0x65 is mere payload with no start code before
    // it.
    EXPECT_TRUE(video_codec::is_keyframe(Bytes{0, 0, 0, 1, 0x67, 0, 0, 1, 0x65}));
    EXPECT_TRUE(video_codec::is_keyframe(Bytes{0, 0, 1, 0x25}));
    EXPECT_FALSE(video_codec::is_keyframe(Bytes{0, 0, 0, 1, 0x41, 0x65}));
}

}  // namespace
}  // namespace voice::video_receive
