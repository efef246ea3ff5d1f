#include <gtest/gtest.h>

#include <vector>

#include "overlays/last_call_record.hpp"

namespace kestrava::overlays {
namespace {

struct Writes {
    std::vector<std::optional<LastCall>> made;
    bool fail = false;
    LastCallRecord::Writer writer() {
        return [this](const std::optional<LastCall>& call) {
            made.push_back(call);
            return !fail;
        };
    }
};

using namespace std::chrono_literals;
const auto kCallStart = std::chrono::steady_clock::time_point{} + 100s;

TEST(LastCallRecord, WrittenOncePerCallAndRemovedOnLeaving) {
    LastCallRecord record;
    Writes writes;
    auto now = kCallStart;
    record.keep(std::nullopt, writes.writer(), now);
    EXPECT_TRUE(writes.made.empty()) << "no call at start: a file from a crash stays for the offer";
    for (int frame = 0; frame < 50; ++frame) record.keep(LastCall{1, 2}, writes.writer(), now += 16ms);
    record.keep(LastCall{1, 3}, writes.writer(), now += 16ms);  // moved to another channel
    record.keep(std::nullopt, writes.writer(), now += 16ms);
    record.keep(std::nullopt, writes.writer(), now += 16ms);
    EXPECT_EQ(writes.made, (std::vector<std::optional<LastCall>>{LastCall{1, 2}, LastCall{1, 3}, std::nullopt}));
}

TEST(LastCallRecord, AFailedWriteIsTriedAgainASecondLaterUntilItHolds) {
    LastCallRecord record;
    Writes writes;
    writes.fail = true;
    record.keep(LastCall{1, 2}, writes.writer(), kCallStart);
    record.keep(LastCall{1, 2}, writes.writer(), kCallStart + 999ms);
    EXPECT_EQ(writes.made.size(), 1u) << "not tried again every frame";
    record.keep(LastCall{1, 2}, writes.writer(), kCallStart + 1s);
    EXPECT_EQ(writes.made.size(), 2u);
    writes.fail = false;
    record.keep(LastCall{1, 2}, writes.writer(), kCallStart + 2s);
    record.keep(LastCall{1, 2}, writes.writer(), kCallStart + 3s);
    EXPECT_EQ(writes.made.size(), 3u) << "written at last, then left alone";

    writes.fail = true;
    record.keep(std::nullopt, writes.writer(), kCallStart + 4s);  // the removal failed: the file still names the ended call
    writes.fail = false;
    record.keep(LastCall{1, 5}, writes.writer(), kCallStart + 4s + 16ms);
    EXPECT_EQ(writes.made.back(), (LastCall{1, 5})) << "a new call is written at once, whatever failed before";
    record.keep(std::nullopt, writes.writer(), kCallStart + 4s + 32ms);
    record.keep(std::nullopt, writes.writer(), kCallStart + 6s);
    EXPECT_EQ(writes.made.size(), 6u);
    EXPECT_EQ(writes.made.back(), std::nullopt);
}

}  // namespace
}  // namespace kestrava::overlays
