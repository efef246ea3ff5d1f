#include "voice/transport/transport_feedback.hpp"

#include <gtest/gtest.h>

namespace {

using voice::transport_feedback::TransportFeedback;
using namespace std::chrono_literals;
const auto kEpoch = std::chrono::steady_clock::time_point{} + 1h;

TEST(TransportFeedback, FirstPacketReport) {
    TransportFeedback feedback(kEpoch);
    feedback.receive(1000, kEpoch + 10ms);
    auto report = feedback.report(0xAABBCCDD, kEpoch + 20ms);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->first, (std::vector<uint8_t>{0x8F, 205, 0, 5, 0xAA, 0xBB, 0xCC, 0xDD}));
    // media SSRC, base 1000, count 1, reference 0, feedback count 0, chunk 0xD000, delta 40, padding.
    EXPECT_EQ(report->second, (std::vector<uint8_t>{0, 0, 0, 0, 0x03, 0xE8, 0, 1, 0, 0, 0, 0, 0xD0, 0x00, 40, 0}));
    EXPECT_EQ(feedback.feedback_count(), 1);
    EXPECT_FALSE(feedback.report(1, kEpoch + 30ms));  // nothing left, nothing counted
    EXPECT_EQ(feedback.feedback_count(), 1);
}

TEST(TransportFeedback, SymbolsAndLargeDeltas) {
    TransportFeedback feedback(kEpoch);
    feedback.receive(5, kEpoch);
    feedback.receive(7, kEpoch + 75ms);  // 300 units: symbol 2, bytes 01 2C
    feedback.receive(7, kEpoch + 80ms);  // a duplicate keeps the first arrival
    auto report = feedback.report(1, kEpoch + 100ms);
    ASSERT_TRUE(report);
    const auto& rest = report->second;
    EXPECT_EQ(rest[7], 3);                              // three slots
    EXPECT_EQ((rest[12] << 8) | rest[13], 0xC000 | 1 << 12 | 0 << 10 | 2 << 8);
    EXPECT_EQ(std::vector<uint8_t>(rest.begin() + 14, rest.begin() + 17), (std::vector<uint8_t>{0, 0x01, 0x2C}));
}

TEST(TransportFeedback, WindowRules) {
    TransportFeedback feedback(kEpoch);
    feedback.receive(1000, kEpoch);
    feedback.receive(900, kEpoch);  // 100 behind the base: dropped
    EXPECT_EQ(feedback.window_size(), 1u);
    feedback.receive(3048, kEpoch);  // 2,048 ahead: a new window
    EXPECT_EQ(feedback.window_size(), 1u);
    feedback.receive(3048 + 1, kEpoch + 1000500us);  // more than a second later: empties first
    EXPECT_EQ(feedback.window_size(), 1u);

    TransportFeedback wide(kEpoch);
    for (uint16_t s = 0; s < 300; ++s) wide.receive(static_cast<uint16_t>(100 + s), kEpoch + 1ms);
    auto first = wide.report(1, kEpoch + 2ms);
    auto second = wide.report(1, kEpoch + 2ms);
    ASSERT_TRUE(first && second);
    EXPECT_EQ((first->second[4] << 8) | first->second[5], 100);
    EXPECT_EQ((first->second[6] << 8) | first->second[7], 256);
    EXPECT_EQ((second->second[4] << 8) | second->second[5], 356);
    EXPECT_EQ((second->second[6] << 8) | second->second[7], 44);
    EXPECT_EQ(second->second[11], 1);  // the next feedback count
}

}  // namespace
