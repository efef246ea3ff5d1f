#include "media/video_player.hpp"

#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "media/tests/pipeline_fixture.hpp"
#include "support/temp_dir.hpp"

namespace kestrava::video_player {
namespace {

namespace fs = std::filesystem;

TEST(VideoPlayer, ReportsAtOnceThatVideosDoNotPlayYet) {
    media_fixtures::Repaints repaints;
    VideoPlayer player("https://cdn.example/attachments/1/clip.mp4", std::make_shared<NoPlayback>(), repaints.callback());
    ASSERT_TRUE(repaints.until([&] { return !player.status().loading; }));
    const Status status = player.status();
    EXPECT_EQ(status.error, "Couldn't play the video: " + std::string(kPlaybackUnavailable));
    EXPECT_FALSE(status.playing);
    EXPECT_FALSE(status.duration);
    EXPECT_EQ(kPlaybackUnavailable.find("Windows"), std::string_view::npos);
}

TEST(VideoPlayer, AFailureOfAnAvailableLayerIsShownWithItsText) {
    class Failing final : public Playback {
    public:
        bool available() const override { return true; }
        std::optional<std::string> play(const std::string&, Shared&, Control&) override { return "no decoder"; }
    } failing;
    Shared shared;
    Control control;
    EXPECT_EQ(open("https://x/v.mp4", shared, control, failing), "Couldn't play the video: no decoder");
}

TEST(VideoPlayer, TheTemporaryDirectoryIsEmptiedWithoutFollowingLinks) {
    test_support::TempDir data;
    fs::create_directories(data / "video-tmp");
    std::ofstream(data / "video-tmp" / "0123456789abcdef.mp4") << "x";
    clear_temp_dir(data.path());
    EXPECT_FALSE(fs::exists(data / "video-tmp"));

    fs::create_directories(data / "elsewhere");
    std::ofstream(data / "elsewhere" / "keep") << "x";
    fs::create_directory_symlink(data / "elsewhere", data / "video-tmp");
    clear_temp_dir(data.path());
    EXPECT_TRUE(fs::exists(data / "elsewhere" / "keep"));
    clear_temp_dir(std::nullopt);
}

}  // namespace
}  // namespace kestrava::video_player

#include "media/quest_video.hpp"

namespace kestrava::quest_video {
namespace {

TEST(QuestVideo, ReportsAtOnceWithoutFetchingAndKeepsItsPosition) {
    EXPECT_EQ(start_position(20, 30), 20);
    EXPECT_EQ(start_position(28, 30), 0);  // within 2 s of the need: from the start
    media_fixtures::Repaints repaints;
    QuestVideo video({.quest_id = 7, .title = "Quest", .url = "https://cdn.example/q.mp4", .width = 1280,
                      .height = 720, .needed = 30, .start = start_position(12, 30)},
                     repaints.callback());
    auto state = video.state();
    ASSERT_TRUE(repaints.until([&] {
        std::lock_guard lock(state->mutex);
        return !state->loading;
    }));
    std::lock_guard lock(state->mutex);
    EXPECT_EQ(state->error, std::string(kQuestPlaybackUnavailable));
    EXPECT_EQ(state->position, 12);
    EXPECT_FALSE(state->frame);
    EXPECT_EQ(video.reported, 12);
}

}  // namespace
}  // namespace kestrava::quest_video

namespace kestrava::video_player {
namespace {

TEST(VideoPlayerTime, MinutesAndSecondsThenHours) {
    struct Case {
        double seconds;
        const char* shown;
    };
    for (const auto [seconds, shown] : {Case{0, "0:00"}, Case{59.9, "0:59"}, Case{75, "1:15"}, Case{3599.99, "59:59"},
                                        Case{3600, "1:00:00"}, Case{3725, "1:02:05"}, Case{-4, "0:00"},
                                        Case{std::nan(""), "0:00"}})
        EXPECT_EQ(format_time(seconds), shown) << seconds;
    EXPECT_EQ(format_time(1e300), "5124095576030431:00:15") << "beyond 64 bits the seconds saturate";
}

}  // namespace
}  // namespace kestrava::video_player
