/*
 * Checks when packets may leave and which ones can be sent again. `Pacer` grants a number of
 * queued packets for an instant, and the caller then takes them one by one; `History` remembers
 * sent packets, accepts requests by sequence number and turns them into RTX repairs. Each call
 * that depends on time is given its instant, so the tests need no sleeping and can compare
 * nanoseconds exactly.
 */
#include "voice/video/pacer.hpp"

#include <gtest/gtest.h>

namespace voice::video {
namespace pacer_test {

using namespace std::chrono_literals;

const Instant t0 = Instant(std::chrono::seconds(100));

// Builds one frame whose last packet alone has the marker, so a frame of one packet has it too.
// The cast lets sequence numbers wrap past 65535.
std::vector<Packet> frame(size_t packets, size_t payload = 1166, uint16_t first_seq = 0) {
    std::vector<Packet> list;
    for (size_t i = 0; i < packets; ++i) {
        list.push_back({std::vector<uint8_t>(payload, 1),
                        rtp_header(101, i + 1 == packets, static_cast<uint16_t>(first_seq + i), 9000, 5)});
    }
    return list;
}

TEST(Pacer, ReleasesABurstThenWaitsForTheShortfall) {
    Pacer pacer(t0);
    pacer.queue(frame(10), t0);
    EXPECT_EQ(pacer.next_batch(t0, 1'000'000), 4u);
    // The grant itself is charged, before any `take`. A packet costs 1,198 bytes here, 32 more
    // than its payload, so four use 4,792 of an opening budget of 4,800 and leave 8.
    EXPECT_DOUBLE_EQ(pacer.send_budget(), 8);
    // The next packet lacks 1,190 bytes. Budget grows at 2.5 times the rate, 312,500 bytes a
    // second at 1 Mbit/s, which takes 3.808 ms.
    EXPECT_EQ(pacer.wake_at() - t0, 3'808'000ns);
    for (int i = 0; i < 4; ++i) pacer.take();
    EXPECT_EQ(pacer.next_batch(pacer.wake_at(), 1'000'000), 1u);
    // The same instant again: nothing, and a wake-up 1 to 100 ms ahead.
    const Instant at = pacer.wake_at();
    pacer.take();
    pacer.next_batch(at, 1'000'000);
    EXPECT_EQ(pacer.next_batch(at, 1'000'000), 0u);
    EXPECT_GE(pacer.wake_at() - at, 1ms);
    EXPECT_LE(pacer.wake_at() - at, 100ms);
}

TEST(Pacer, ElapsedTimeIsCappedAndRateZeroEarnsNothing) {
    Pacer pacer(t0);
    // More packets than the budget can cover, so the budget and not the queue limits the grant.
    pacer.queue(frame(100), t0);
    pacer.next_batch(t0, 1'000'000);
    // One second earns what 100 ms earns: 2.5 × 12,500 bytes.
    EXPECT_EQ(pacer.next_batch(t0 + 1s, 1'000'000), static_cast<size_t>((31'250 + 8) / 1198));

    Pacer idle(t0);
    idle.queue(frame(10), t0);
    // The opening budget does not depend on the rate, so even at rate 0 the first four packets go.
    EXPECT_EQ(idle.next_batch(t0, 0), 4u);
    EXPECT_EQ(idle.next_batch(t0 + 50ms, 0), 0u);
    // With nothing earned the wait would have no end, so it stops at 100 ms.
    EXPECT_EQ(idle.wake_at() - (t0 + 50ms), 100ms);
}

TEST(Pacer, RepairBudget) {
    Pacer pacer(t0);
    // Unlike the send budget, the repair budget starts empty.
    EXPECT_FALSE(pacer.allow_repair(t0, 1'000'000));
    // 100 ms at 10 Mbit/s earns 25,000 repair bytes, capped at 2,400: two repairs.
    EXPECT_TRUE(pacer.allow_repair(t0 + 100ms, 10'000'000));
    EXPECT_TRUE(pacer.allow_repair(t0 + 100ms, 10'000'000));
    EXPECT_FALSE(pacer.allow_repair(t0 + 100ms, 10'000'000));
}

TEST(History, BoundsByCountSizeAndAge) {
    History history;
    // 2,049 packets are one too many, so the oldest, number 0, is pushed out.
    for (uint16_t seq = 0; seq < 2049; ++seq) history.remember(frame(1, 10, seq)[0], t0);
    EXPECT_EQ(history.size(), 2048u);
    // `request` returns true when a wanted packet can no longer be repaired, and false when
    // nothing is lost for good.
    EXPECT_TRUE(history.request(std::vector<uint16_t>{0}, t0));   // evicted
    EXPECT_FALSE(history.request(std::vector<uint16_t>{1}, t0));  // still there

    History big;
    // A packet one byte over the size limit is not stored at all; one byte less and it is.
    big.remember(frame(1, 2'097'073)[0], t0);
    EXPECT_EQ(big.size(), 0u);
    big.remember(frame(1, 2'097'072)[0], t0);
    EXPECT_EQ(big.size(), 1u);

    History aging;
    aging.remember(frame(1, 10, 1)[0], t0);
    aging.remember(frame(1, 10, 2)[0], t0 + 1ms);
    aging.expire(t0 + 1s);
    EXPECT_EQ(aging.size(), 1u);  // sent exactly 1 s ago: gone; 999 ms ago: kept
}

TEST(History, RequestsAndRtxRepairs) {
    History history;
    auto packets = frame(3, 100, 40);
    for (auto& packet : packets) history.remember(packet, t0);
    // 200 entries naming three packets: 40, 42, then 198 times 41. Duplicates collapse, so three
    // repairs empty the list, in the order first asked.
    std::vector<uint16_t> many(200, 41);
    many[0] = 40;
    many[1] = 42;
    EXPECT_FALSE(history.request(many, t0));
    uint16_t rtx_seq = 65535;
    EXPECT_FALSE(history.repair(0, rtx_seq, t0).has_value());
    EXPECT_FALSE(history.requests_empty());  // an RTX SSRC of 0 takes nothing

    const auto first = history.repair(77, rtx_seq, t0);
    ASSERT_TRUE(first.has_value());
    // An RTX packet has its own payload type (102), sequence number (65535) and SSRC (77), but
    // keeps the original timestamp: 0x2328 is 9000.
    EXPECT_EQ(first->header, (std::array<uint8_t, 12>{0x80, 102, 0xFF, 0xFF, 0, 0, 0x23, 0x28, 0, 0, 0, 77}));
    // The original sequence number, 40, goes first in two bytes, followed by the old payload: 2 +
    // 100 = 102 bytes.
    EXPECT_EQ((std::vector<uint8_t>(first->payload.begin(), first->payload.begin() + 3)), (std::vector<uint8_t>{0, 40, 1}));
    EXPECT_EQ(first->payload.size(), 102u);
    const auto last = history.repair(77, rtx_seq, t0);
    ASSERT_TRUE(last.has_value());
    // 0xE6 is the marker bit 0x80 plus payload type 102. This is packet 42, the second one asked
    // for.
    EXPECT_EQ(last->header[1], 0xE6);  // the frame's last fragment keeps its marker
    // Two repairs took 65535 and 0, so the counter has wrapped to 1.
    EXPECT_EQ(rtx_seq, 1);
    (void)history.repair(77, rtx_seq, t0);
    EXPECT_TRUE(history.requests_empty());

    // Not again within 50 ms; after two repairs the answer is "unrepairable".
    EXPECT_FALSE(history.request(std::vector<uint16_t>{40}, t0 + 49ms));
    EXPECT_TRUE(history.requests_empty());
    EXPECT_FALSE(history.request(std::vector<uint16_t>{40}, t0 + 50ms));
    ASSERT_TRUE(history.repair(77, rtx_seq, t0 + 50ms).has_value());
    EXPECT_TRUE(history.request(std::vector<uint16_t>{40}, t0 + 200ms));
    // 999 was not remembered, so it cannot be repaired either.
    EXPECT_TRUE(history.request(std::vector<uint16_t>{999}, t0 + 200ms));
}

}  // namespace pacer_test
}  // namespace voice::video
