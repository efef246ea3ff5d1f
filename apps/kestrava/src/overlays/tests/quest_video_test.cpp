#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <boost/json/serialize.hpp>

#include "overlays/quest_video.hpp"

namespace kestrava::overlays {
namespace {

std::unique_ptr<quest_video::QuestVideo> video(double duration, double start = 0) {
    return std::make_unique<quest_video::QuestVideo>(
        quest_video::QuestVideoArgs{.quest_id = 31, .title = "Quest", .url = {}, .needed = duration, .start = start},
        [] {});
}

// The reports made while the position moves through `positions`.
std::vector<double> reports(quest_video::QuestVideo& video, std::initializer_list<double> positions) {
    std::vector<double> out;
    for (const double p : positions)
        if (const auto t = progress_due(video, p)) out.push_back(*t);
    return out;
}

TEST(QuestVideo, TheTitleIsCapitalisedAndAQuestsEndsInQuest) {
    EXPECT_EQ(quest_video::title_text("two words", false), "TWO WORDS QUEST");
    EXPECT_EQ(quest_video::title_text("two words", true), "TWO WORDS") << "the plain video";
    EXPECT_EQ(quest_video::title_text("straße", true), "STRASSE") << "full Unicode case rules";
}

TEST(QuestVideo, WatchTimeIsReportedEveryFiveSecondsOfPositionAndOnceAtTheEnd) {
    auto state = video(60);
    EXPECT_EQ(reports(*state, {0.5, 4.9, 5.0, 7.0, 9.99, 10.0, 14.0}), (std::vector<double>{5.0, 10.0}));
    EXPECT_EQ(reports(*state, {40.0, 42.0}), (std::vector<double>{40.0})) << "a seek reports once";
    EXPECT_EQ(reports(*state, {44.9, 60.5, 61.0, 70.0}), (std::vector<double>{60.0})) << "the end: the duration";
    EXPECT_TRUE(state->completed);

    auto boost_video = video(30);
    boost_video->report_progress = false;
    EXPECT_TRUE(reports(*boost_video, {10, 20, 31}).empty());
}

TEST(QuestVideo, ClosingReportsWhatIsMoreThanASecondUnreported) {
    auto fresh = video(60);
    EXPECT_EQ(final_report(*fresh, 3.0), 3.0);
    EXPECT_EQ(final_report(*fresh, 1.0), std::nullopt);
    auto after = video(60);
    ASSERT_EQ(progress_due(*after, 5.0), 5.0);
    EXPECT_EQ(final_report(*after, 5.5), std::nullopt);
    EXPECT_EQ(final_report(*after, 80.0), 60.0);
    after->completed = true;
    EXPECT_EQ(final_report(*after, 80.0), std::nullopt);
}

TEST(QuestVideo, TheReportBodyCarriesTheTimestampOrNull) {
    const auto request = progress_request(discord::model::Id(31), 12.5);
    EXPECT_EQ(request.key, "qv:progress");
    EXPECT_EQ(request.method, backend::HttpMethod::post);
    EXPECT_EQ(request.path, "/quests/31/video-progress");
    EXPECT_EQ(boost::json::serialize(*request.body), R"({"timestamp":1.25E1})");
    EXPECT_EQ(boost::json::serialize(*progress_request(discord::model::Id(31), std::nan("")).body),
              R"({"timestamp":null})");
}

TEST(QuestVideo, PlayerSizeKeepsTheVideosProportions) {
    struct Case {
        ImVec2 screen;
        std::uint32_t w, h;
        ImVec2 size;
    };
    const Case cases[] = {
        {{1440, 900}, 1920, 1080, {960, 540}},
        {{800, 600}, 1280, 720, {680, 382.5f}},
        {{1440, 500}, 1280, 720, {533.3333f, 300}},
        {{1440, 900}, 0, 0, {700, 700}},
    };
    for (const auto& c : cases) {
        const auto size = player_size(c.screen, c.w, c.h);
        EXPECT_NEAR(size.x, c.size.x, 0.01) << c.w << "x" << c.h << " on " << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(size.y, c.size.y, 0.01) << c.w << "x" << c.h << " on " << c.screen.x << "x" << c.screen.y;
    }
}

}  // namespace
}  // namespace kestrava::overlays
