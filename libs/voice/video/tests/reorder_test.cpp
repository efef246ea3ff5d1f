/*
 * Checks the buffer that puts RTP packets back in sequence order and asks for the missing ones. A
 * push that leaves numbers out opens holes, pop holds back what lies behind a hole until it is
 * filled or too old, and nack lists the holes that are due for a request. Repairs also teach the
 * buffer how long to wait, so expiry depends on what came before. The tests pass in every time
 * themselves, and push returns true when it had to reset.
 */
#include "voice/video/reorder.hpp"

#include <gtest/gtest.h>

namespace voice::video_receive::reorder {
namespace {

using namespace std::chrono_literals;

const Instant t0 = Instant(std::chrono::seconds(100));
const std::vector<uint8_t> kPayload{0x41, 1, 2, 3};

std::vector<uint16_t> drain(Reorder& reorder, Instant now, std::vector<bool>* gaps = nullptr) {
    std::vector<uint16_t> released;
    // Pops until the next packet is missing or still held back. The flag in `second` tells that
    // packets were given up right before this one.
    while (auto popped = reorder.pop(now)) {
        released.push_back(popped->first.seq);
        if (gaps) gaps->push_back(popped->second);
    }
    return released;
}

TEST(Reorder, ReleasesInOrderAndCountsRepairs) {
    Reorder reorder;
    // 12 opens a hole at 11, and the last push fills it, which is the one repair counted below.
    for (uint16_t seq : {10, 12, 11}) EXPECT_FALSE(reorder.push(seq, 0, false, kPayload, t0));
    std::vector<bool> gaps;
    EXPECT_EQ(drain(reorder, t0, &gaps), (std::vector<uint16_t>{10, 11, 12}));
    EXPECT_EQ(gaps, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(reorder.take_repaired(), 1u);
    EXPECT_EQ(reorder.bytes(), 0u);
}

TEST(Reorder, AHoleExpiresAfter120MsAndALateRepairTeaches) {
    Reorder reorder;
    reorder.push(10, 0, false, kPayload, t0);
    reorder.push(12, 0, false, kPayload, t0);
    EXPECT_EQ(drain(reorder, t0), std::vector<uint16_t>{10});
    ASSERT_TRUE(reorder.nack(1, 2, t0 + 10ms).has_value());  // 11 was asked for
    EXPECT_TRUE(drain(reorder, t0 + 119ms).empty());
    std::vector<bool> gaps;
    // 12 came at t0 and opened the hole then, so the 120 ms run from its arrival and not from the
    // request for 11.
    EXPECT_EQ(drain(reorder, t0 + 120ms, &gaps), std::vector<uint16_t>{12});
    EXPECT_EQ(gaps, std::vector<bool>{true});
    EXPECT_EQ(reorder.expired_holes(), 1u);
    EXPECT_EQ(reorder.expired_remembered(), 1u);
    // 11 arrives 300 ms after it went missing: dropped, and the wait grows to 340 ms.
    EXPECT_FALSE(reorder.push(11, 0, false, kPayload, t0 + 300ms));
    EXPECT_EQ(reorder.late_after_expiry(), 1u);
    EXPECT_EQ(reorder.expiry(), 340ms);
    // Measured from the request at 10 ms to the arrival at 300 ms, while the expiry is counted
    // from the opening of the hole: 300 + 40.
    EXPECT_EQ(reorder.worst_repair_ms(), 290u);
    EXPECT_TRUE(drain(reorder, t0 + 300ms).empty());
}

TEST(Reorder, LearnedExpiryStopsAt400AndNeverShrinks) {
    Reorder reorder;
    reorder.push(1, 0, false, kPayload, t0);
    reorder.push(3, 0, false, kPayload, t0);  // hole 2
    reorder.nack(1, 2, t0 + 10ms);
    reorder.push(2, 0, false, kPayload, t0 + 100ms);  // repaired in time: 140 ms
    // The hole took 100 ms to fill, and 40 ms are added on top.
    EXPECT_EQ(reorder.expiry(), 140ms);
    reorder.push(5, 0, false, kPayload, t0 + 100ms);  // hole 4
    reorder.nack(1, 2, t0 + 130ms);
    drain(reorder, t0 + 100ms);
    // Hole 4 opened at 100 ms. With the learned 140 ms it lasts until 240 ms, so at 239 ms packet
    // 5 is still held.
    EXPECT_TRUE(drain(reorder, t0 + 239ms).empty());
    EXPECT_EQ(drain(reorder, t0 + 240ms), std::vector<uint16_t>{5});
    reorder.push(4, 0, false, kPayload, t0 + 900ms);  // 800 ms late
    // 800 + 40 would be 840 ms, so the upper limit applies.
    EXPECT_EQ(reorder.expiry(), 400ms);
    // An entry older than one second is forgotten and teaches nothing.
    reorder.push(7, 0, false, kPayload, t0 + 1000ms);
    // 6 fills its hole in the same instant in which 7 opened it. So quick a repair does not bring
    // the wait down again.
    reorder.push(6, 0, false, kPayload, t0 + 1000ms);
    EXPECT_EQ(reorder.expiry(), 400ms);
}

TEST(Reorder, ResetsOnJumpsAndOversizePayloads) {
    struct Case {
        const char* name;
        uint16_t second;
        size_t size;
        bool reset;
        std::optional<uint64_t> next;
    };
    // After a jump the buffer starts over at the new packet, so next is 2058. A payload that is
    // too large is dropped itself, and the buffer goes on behind it: 11 is gone, and next is 12.
    for (const Case& c : {Case{"2,047 ahead", 2057, 4, false, 10}, Case{"2,048 ahead", 2058, 4, true, 2058},
                          Case{"4,096 bytes", 11, 4096, false, 10}, Case{"4,097 bytes", 11, 4097, true, 12}}) {
        Reorder reorder;
        reorder.push(10, 0, false, kPayload, t0);
        EXPECT_EQ(reorder.push(c.second, 0, false, std::vector<uint8_t>(c.size, 1), t0), c.reset) << c.name;
        EXPECT_EQ(reorder.next(), c.next) << c.name;
        if (c.reset) {
            EXPECT_EQ(reorder.holes(), 0u) << c.name;
        }
    }
}

TEST(Reorder, BufferedBytesAreCapped) {
    Reorder reorder;
    const std::vector<uint8_t> big(4096, 1);
    reorder.push(0, 0, false, kPayload, t0);
    bool reset = false;
    uint16_t seq = 2;  // hole at 1 keeps everything buffered
    while (!reset && seq < 1000) reset = reorder.push(seq++, 0, false, big, t0);
    EXPECT_TRUE(reset);
    // The limit would hold 640 packets of 4096 bytes, but the 4 bytes of packet 0 are still
    // buffered, so 639 fit and the 640th resets. `seq` starts at 2 and has moved past the failing
    // packet too, hence the 3.
    EXPECT_EQ(seq - 3, 2'621'440 / 4096 - 1);
    // The packet that broke the limit is kept as the start of the new buffer.
    EXPECT_EQ(reorder.bytes(), 4096u);
}

TEST(Reorder, NackPairsAndLimits) {
    Reorder reorder;
    reorder.push(99, 0, false, kPayload, t0);
    reorder.push(118, 0, false, kPayload, t0);  // holes 100–117
    EXPECT_FALSE(reorder.nack(7, 9, t0 + 9ms).has_value());
    const auto packet = reorder.nack(7, 9, t0 + 10ms);
    ASSERT_TRUE(packet.has_value());
    // A pair is a number and a mask for the 16 numbers after it. 100 with 0xFFFF covers 100 to
    // 116, so 117 needs a second pair. The length 4 is 20 bytes in 32-bit words, less one.
    const std::vector<uint8_t> want{0x81, 205, 0, 4, 0, 0, 0, 7, 0, 0, 0, 9, 0, 100, 0xFF, 0xFF, 0, 117, 0, 0};
    EXPECT_EQ(*packet, want);
    // Not again within 20 ms, nor for the same holes within 40 ms; at most three times.
    EXPECT_FALSE(reorder.nack(7, 9, t0 + 29ms).has_value());
    EXPECT_FALSE(reorder.nack(7, 9, t0 + 49ms).has_value());
    EXPECT_TRUE(reorder.nack(7, 9, t0 + 50ms).has_value());
    EXPECT_TRUE(reorder.nack(7, 9, t0 + 90ms).has_value());
    EXPECT_FALSE(reorder.nack(7, 9, t0 + 119ms).has_value());
}

TEST(Reorder, NackListsAtMost64AndWrapsByLow16Bits) {
    Reorder reorder;
    reorder.push(65500, 0, false, kPayload, t0);
    // Counted on without wrapping this is 65,600, so 99 numbers are missing, more than one request
    // can list.
    reorder.push(64, 0, false, kPayload, t0);  // wraps to 64, holes 65501 … 63
    const auto packet = reorder.nack(1, 2, t0 + 10ms);
    ASSERT_TRUE(packet.has_value());
    EXPECT_EQ((*packet)[3], 2 + 4);  // 64 holes in four pairs of 17, 17, 17, 13
    EXPECT_EQ(((*packet)[12] << 8) | (*packet)[13], 65501);
    EXPECT_EQ(((*packet)[20] << 8) | (*packet)[21], 65535);
    EXPECT_EQ(((*packet)[24] << 8) | (*packet)[25], 16);  // 65552, wrapped
    // 21 ms after the first request a new one may go out, but the 64 holes already listed are not
    // due again before 40 ms. That leaves the other 35, from 65565 on, which is 29 in 16 bits.
    const auto rest = reorder.nack(1, 2, t0 + 31ms);
    ASSERT_TRUE(rest.has_value());
    EXPECT_EQ(((*rest)[12] << 8) | (*rest)[13], 29);  // the 65th hole onward
    EXPECT_EQ(reorder.next(), 65500u);
}

TEST(Reorder, DuplicatesAndTooLatePacketsAreDropped) {
    Reorder reorder;
    reorder.push(5, 0, false, kPayload, t0);
    reorder.push(5, 0, false, kPayload, t0);
    reorder.push(7, 0, false, kPayload, t0);
    reorder.push(6, 0, false, kPayload, t0 + 120ms);  // its hole already expired in time
    EXPECT_EQ(reorder.take_repaired(), 0u);
    // 6 is missing from the result: it came at the very moment the wait ended, so it counts
    // neither as repaired nor as released.
    EXPECT_EQ(drain(reorder, t0 + 120ms), (std::vector<uint16_t>{5, 7}));
}

}  // namespace
}  // namespace voice::video_receive::reorder
