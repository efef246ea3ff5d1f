/*
 * Checks the receiver reports built from arriving RTP packets, and the parsing of sender reports
 * that feeds into them. Packets go in through receive, which keeps counters for each source, and
 * report writes these into an RTCP packet with one 24-byte block per source. Sender reports that
 * are parsed in between fill the last two fields of a block. The blocks start at byte 8, after the
 * header and the reporter's SSRC, hence offsets written as 8 plus a field's place.
 */
#include "voice/video/receiver_reports.hpp"

#include <gtest/gtest.h>

namespace voice::video_feedback {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

const Instant t0 = Instant(std::chrono::seconds(100));

uint32_t u32_at(const Bytes& bytes, size_t at) {
    // Big-endian. Widening to uint32_t before the shift matters, because a byte of 0x80 or more
    // shifted by 24 would not fit the int it is promoted to.
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

Bytes sender_report(uint32_t ssrc, uint64_t ntp, uint32_t rtp, uint8_t blocks = 0) {
    // RTCP lengths count 32-bit words less one: 28 bytes without blocks are 7 words, giving 6, and
    // each block adds 24 bytes, or 6 words.
    const auto words = static_cast<uint8_t>(6 + 6 * blocks);
    Bytes packet{static_cast<uint8_t>(0x80 | blocks), 200, 0, words};
    for (uint32_t value : {ssrc, static_cast<uint32_t>(ntp >> 32), static_cast<uint32_t>(ntp), rtp, 0u, 0u}) {
        for (int shift = 24; shift >= 0; shift -= 8) packet.push_back(static_cast<uint8_t>(value >> shift));
    }
    // Blocks are appended as zero bytes, enough for their size to be right.
    packet.resize(packet.size() + 24 * blocks);
    return packet;
}

TEST(ReceiverReports, SequenceWrapAndJump) {
    ReceiveReports reports(t0);
    for (uint16_t seq : {65534, 65535, 0, 1}) reports.receive(7, seq, 0, t0);
    EXPECT_EQ(reports.sources()[0].cycles, 65'536u);
    const Bytes rr = reports.report(1, t0);
    // The wrap from 65535 to 0 adds 65,536, so the highest number seen is 65,536 + 1.
    EXPECT_EQ(u32_at(rr, 8 + 8), 65'537u);

    // A jump of 5,000 is ignored once; the next packet after it restarts the source.
    reports.receive(7, 5001, 0, t0);
    EXPECT_EQ(reports.sources()[0].received, 4u);
    reports.receive(7, 5002, 0, t0);
    EXPECT_EQ(reports.sources()[0].received, 1u);
    EXPECT_EQ(reports.sources()[0].base_seq, 5002);
    EXPECT_EQ(reports.sources()[0].cycles, 0u);
}

TEST(ReceiverReports, FractionAndCumulativeLoss) {
    ReceiveReports reports(t0);
    for (uint16_t seq = 0; seq < 100; ++seq) {
        // Leaves out 5, 15, … 95. The last number, 99, does arrive, so all 100 numbers count as
        // expected.
        if (seq % 10 != 5) reports.receive(7, seq, 0, t0);
    }
    const Bytes rr = reports.report(0xAABBCCDD, t0);
    ASSERT_EQ(rr.size(), 32u);
    EXPECT_EQ((Bytes{rr[0], rr[1], rr[2], rr[3]}), (Bytes{0x81, 201, 0, 7}));
    EXPECT_EQ(u32_at(rr, 4), 0xAABBCCDDu);
    // The fraction is in 256ths and rounded down: 10 × 256 / 100 = 25.6. It shares a word with the
    // 24-bit total, hence the mask in the next check.
    EXPECT_EQ(rr[12], 25);
    EXPECT_EQ(u32_at(rr, 12) & 0xFFFFFF, 10u);

    // Duplicates: more received than expected gives no fraction and a negative total.
    for (int i = 0; i < 20; ++i) reports.receive(7, 99, 0, t0);
    const Bytes again = reports.report(1, t0);
    EXPECT_EQ(again[12], 0);
    EXPECT_EQ(u32_at(again, 12) & 0xFFFFFF, 0xFFFFF6u);  // −10
}

TEST(ReceiverReports, LastSenderReportAndItsDelay) {
    ReceiveReports reports(t0);
    reports.receive(7, 1, 0, t0);
    const uint64_t ntp = 0x1122334455667788;
    const auto collected = reports.sender_reports(sender_report(7, ntp, 90000), t0);
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0].ntp, ntp);
    EXPECT_EQ(collected[0].rtp_timestamp, 90000u);
    const Bytes rr = reports.report(1, t0 + 1500ms);
    // The middle 32 bits of the NTP time, without its top and bottom 16 bits. The delay in the
    // next check is in 1/65,536 s: 1.5 × 65,536 = 98,304.
    EXPECT_EQ(u32_at(rr, 8 + 16), 0x33445566u);
    EXPECT_EQ(u32_at(rr, 8 + 20), 98'304u);
}

TEST(ReceiverReports, CompoundPacketRules) {
    ReceiveReports reports(t0);
    reports.receive(7, 1, 0, t0);
    const Bytes sr = sender_report(7, 1, 2);
    Bytes overlong = sr;
    // The length 9 promises 40 bytes where 8 remain. Here and in the next two packets a valid
    // sender report comes first, so a result of 0 shows that one bad part discards the whole
    // compound packet.
    overlong.insert(overlong.end(), {0x80, 201, 0, 9, 0, 0, 0, 1});
    Bytes bad_version = sr;
    bad_version.insert(bad_version.end(), {0x40, 201, 0, 1, 0, 0, 0, 1});
    Bytes rr_short = sr;
    rr_short.insert(rr_short.end(), {0x81, 201, 0, 1, 0, 0, 0, 1});  // claims a block it lacks
    Bytes padded{0xA0, 201, 0, 2, 0, 0, 0, 1, 0, 0, 0, 4};
    // Padding of 9 in a packet of 12 bytes would leave 3, less than the 8 that a receiver report
    // needs.
    Bytes bad_padding{0xA0, 201, 0, 2, 0, 0, 0, 1, 0, 0, 0, 9};
    Bytes trailing = sr;
    trailing.push_back(0);
    struct Case {
        const char* name;
        Bytes packet;
        size_t reports;
    };
    const Case cases[] = {{"second packet too long", overlong, 0}, {"not version 2", bad_version, 0},
                          {"missing report block", rr_short, 0},  {"padding too large", bad_padding, 0},
                          {"valid SR", sr, 1},                    {"one stray byte", trailing, 0}};
    for (const auto& c : cases) EXPECT_EQ(reports.sender_reports(c.packet, t0).size(), c.reports) << c.name;
    // Padding makes the usable part 8 bytes: enough for a receiver report.
    EXPECT_EQ(reports.sender_reports(padded, t0).size(), 0u);

    Bytes many;
    for (uint32_t i = 0; i < 33; ++i) {
        const Bytes one = sender_report(i, i, i);
        many.insert(many.end(), one.begin(), one.end());
    }
    EXPECT_EQ(reports.sender_reports(many, t0).size(), 32u);
}

TEST(ReceiverReports, SeventeenthSourceAndRetain) {
    ReceiveReports reports(t0);
    for (uint32_t ssrc = 1; ssrc <= 17; ++ssrc) reports.receive(ssrc, 1, 0, t0);
    reports.receive(0, 1, 0, t0);
    // Both the seventeenth source and SSRC 0 are turned away, and the existing ones stay.
    EXPECT_EQ(reports.sources().size(), 16u);
    reports.retain(std::vector<uint32_t>{5, 3, 99});
    ASSERT_EQ(reports.sources().size(), 2u);
    // 5 comes out ahead of 3, as in the list passed in, although 3 arrived earlier. The unknown 99
    // adds no source.
    EXPECT_EQ(reports.sources()[0].ssrc, 5u);
    EXPECT_EQ(reports.report(1, t0).size(), 8u + 48u);
    reports.retain({});
    // With no sources left the report is still valid: a block count of 0 and just the reporter's
    // SSRC.
    EXPECT_EQ(reports.report(1, t0), (Bytes{0x80, 201, 0, 1, 0, 0, 0, 1}));
}

TEST(ReceiverReports, JitterFollowsTransitChanges) {
    ReceiveReports reports(t0);
    reports.receive(7, 1, 0, t0);
    reports.receive(7, 2, 3000, t0 + 50ms);  // 4,500 units later, timestamps 3,000 apart: d = 1,500
    // The jitter moves a sixteenth of the way toward each new difference, and it starts at 0. The
    // first packet has nothing to be compared with.
    EXPECT_DOUBLE_EQ(reports.sources()[0].jitter, 1500.0 / 16);
}

}  // namespace
}  // namespace voice::video_feedback
