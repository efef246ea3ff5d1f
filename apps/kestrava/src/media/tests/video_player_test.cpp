#include "media/video_player.hpp"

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
