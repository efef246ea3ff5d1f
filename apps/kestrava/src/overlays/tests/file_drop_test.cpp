#include <gtest/gtest.h>

#include "overlays/file_drop.hpp"

namespace kestrava::overlays {
namespace {

using discord::model::Id;

struct Handed {
    std::vector<std::pair<Id, std::vector<std::filesystem::path>>> calls;
    AttachFiles attach() {
        return [this](Id channel, std::vector<std::filesystem::path> paths) { calls.emplace_back(channel, std::move(paths)); };
    }
};

TEST(DroppedFiles, EachFileIsHandedOverAloneInTheOrderGiven) {
    Handed handed;
    hand_over_drop({"/tmp/a.png", "/tmp/b.txt", "", "/tmp/c.mp3"}, Id(7), false, handed.attach());
    ASSERT_EQ(handed.calls.size(), 3u) << "a file without a path does nothing";
    const char* expected[] = {"/tmp/a.png", "/tmp/b.txt", "/tmp/c.mp3"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(handed.calls[i].first, Id(7));
        ASSERT_EQ(handed.calls[i].second.size(), 1u);
        EXPECT_EQ(handed.calls[i].second[0], expected[i]);
    }
}

TEST(DroppedFiles, WithoutAChannelOrWithABotFormOpenTheDropIsDiscarded) {
    Handed handed;
    hand_over_drop({"/tmp/a.png"}, std::nullopt, false, handed.attach());
    hand_over_drop({"/tmp/a.png"}, Id(7), true, handed.attach());
    EXPECT_TRUE(handed.calls.empty());
}

TEST(DroppedFiles, TheHintShowsFromTheDropsBeginToItsEndAndEachDropIsTakenOnce) {
    FileDrop drop;
    drop.begin();
    EXPECT_TRUE(drop.hovering());
    drop.file("/tmp/a.png");
    drop.complete();
    EXPECT_FALSE(drop.hovering());
    EXPECT_EQ(drop.take_dropped(), std::vector<std::string>{"/tmp/a.png"});
    EXPECT_TRUE(drop.take_dropped().empty());
}

TEST(DropHint, TheAccentAtNinetyPercentRoundsEachByte) {
    const auto c = ninety_percent({.r = 88, .g = 101, .b = 242, .a = 255});
    EXPECT_EQ(c.r, 79);   // 79.2
    EXPECT_EQ(c.g, 91);   // 90.9
    EXPECT_EQ(c.b, 218);  // 217.8
    EXPECT_EQ(c.a, 230);  // 229.5
}

}  // namespace
}  // namespace kestrava::overlays
