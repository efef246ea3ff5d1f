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

TEST(LastCallRecord, WrittenOncePerCallAndRemovedOnLeaving) {
    LastCallRecord record;
    Writes writes;
    record.keep(std::nullopt, writes.writer());
    EXPECT_TRUE(writes.made.empty()) << "no call at start: a file from a crash stays for the offer";
    for (int frame = 0; frame < 50; ++frame) record.keep(LastCall{1, 2}, writes.writer());
    record.keep(LastCall{1, 3}, writes.writer());  // moved to another channel
    record.keep(std::nullopt, writes.writer());
    record.keep(std::nullopt, writes.writer());
    EXPECT_EQ(writes.made, (std::vector<std::optional<LastCall>>{LastCall{1, 2}, LastCall{1, 3}, std::nullopt}));
}

TEST(LastCallRecord, AFailedWriteIsTriedAgainUntilItHolds) {
    LastCallRecord record;
    Writes writes;
    writes.fail = true;
    record.keep(LastCall{1, 2}, writes.writer());
    record.keep(LastCall{1, 2}, writes.writer());
    writes.fail = false;
    record.keep(LastCall{1, 2}, writes.writer());
    record.keep(LastCall{1, 2}, writes.writer());
    EXPECT_EQ(writes.made.size(), 3u);
    writes.fail = true;
    record.keep(std::nullopt, writes.writer());  // the removal failed: the file still names the ended call
    writes.fail = false;
    record.keep(std::nullopt, writes.writer());
    record.keep(std::nullopt, writes.writer());
    EXPECT_EQ(writes.made.size(), 5u);
}

}  // namespace
}  // namespace kestrava::overlays
