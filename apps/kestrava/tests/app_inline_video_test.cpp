/*
 * Drives InlineVideo with playback layers made for the tests, so no address is fetched and nothing
 * is decoded. toggle() starts a player, pauses it when the address is the same and replaces it
 * when the address differs, and status() is where the cases read the outcome. The layers write to
 * the shared state under its mutex and then ask for a repaint, which the cases wait on before they
 * look. Further cases cover the channel a player belongs to, replay after the end and a failing
 * layer.
 */
#include "chat/inline_video.hpp"

#include <gtest/gtest.h>

#include <atomic>

#include "media/tests/pipeline_fixture.hpp"
#include "media/tests/video_fixture.hpp"

namespace kestrava::chat {
namespace {

// A playback layer that shows one 4 × 2 picture of a 10-second video and ends.
class OnePicture final : public video_player::Playback {
public:
    // The layer calls this repaint itself, because its case hands toggle() an empty one and would
    // otherwise have nothing to wait on.
    explicit OnePicture(std::function<void()> repaint) : repaint_(std::move(repaint)) {}
    bool available() const override { return true; }
    std::optional<std::string> play(const std::string&, video_player::Shared& shared, video_player::Control&) override {
        {
            // The block ends the lock before put_frame() is handed the same shared state.
            std::lock_guard lock(shared.mutex);
            shared.duration = 10.0;
        }
        ondrel::image::ColorImage picture;
        picture.size = {4, 2};
        // Four bytes for each of the 4 × 2 pixels make 32, all at 255: an opaque white picture.
        picture.rgba.assign(4 * 2 * 4, 255);
        video_player::put_frame(shared, std::move(picture));
        repaint_();
        return std::nullopt;
    }

private:
    std::function<void()> repaint_;
};

TEST(InlineVideo, OnePlayerItsPictureAndItsControls) {
    media_fixtures::Repaints repaints;
    InlineVideo video(std::make_shared<OnePicture>(repaints.callback()));
    EXPECT_FALSE(video.status()) << "no player before a tile is pressed";

    video.toggle("https://cdn.example/a.mp4", [] {});
    // status() is empty without a player and the frame comes later than the player, so both are
    // tested, in this order.
    ASSERT_TRUE(repaints.until([&] { return video.status() && video.status()->frame; }));
    auto status = *video.status();
    EXPECT_EQ(status.url, "https://cdn.example/a.mp4");
    EXPECT_EQ(status.frame->width(), 4u);
    EXPECT_EQ(status.frame_serial, 1u);
    EXPECT_FALSE(status.loading);
    EXPECT_TRUE(status.playing);
    EXPECT_EQ(status.duration, 10.0);

    video.toggle("https://cdn.example/a.mp4", [] {});
    EXPECT_FALSE(video.status()->playing) << "the same tile pauses";
    video.toggle_mute();
    video.toggle_full_window();
    EXPECT_TRUE(video.status()->muted);
    EXPECT_TRUE(video.status()->full_window);

    video.toggle("https://cdn.example/b.mp4", [] {});
    status = *video.status();
    EXPECT_EQ(status.url, "https://cdn.example/b.mp4") << "another tile replaces the player";
    EXPECT_FALSE(status.full_window);
    EXPECT_TRUE(status.muted) << "muting outlives the player";

    video.stop();
    EXPECT_FALSE(video.status());
    video.toggle_full_window();
    EXPECT_FALSE(video.status()) << "nothing to show over the window";
}

// The layer used here fails, which does no harm: a failed player keeps its status until something
// stops it, and that is all this case reads.
TEST(InlineVideo, APlayerEndsOnceItsChannelIsNotShown) {
    InlineVideo video(std::make_shared<media_fixtures::FailingPlayback>());
    const discord::model::Id general{12}, other{18};
    video.toggle("https://cdn.example/a.mp4", [] {}, general);
    video.keep_to_channel(general);
    EXPECT_TRUE(video.status()) << "still in its channel";
    // Same address, so this pauses the player, and the channel passed along is ignored. The player
    // still belongs to general, which is why switching to other ends it below.
    video.toggle("https://cdn.example/a.mp4", [] {}, other);
    video.keep_to_channel(general);
    EXPECT_TRUE(video.status()) << "a pause keeps the channel it started in";
    video.keep_to_channel(other);
    EXPECT_FALSE(video.status());
    video.toggle("https://cdn.example/a.mp4", [] {}, general);
    video.keep_to_channel(std::nullopt);
    EXPECT_FALSE(video.status()) << "no channel shown (a page instead)";
}

// Plays to its end at once and keeps the player's controls for the test.
class EndsAtOnce final : public video_player::Playback {
public:
    bool available() const override { return true; }
    std::optional<std::string> play(const std::string&, video_player::Shared& shared,
                                    video_player::Control& control) override {
        // Set before the repaint, so whoever is woken by it finds the pointer in place.
        control_ = &control;
        {
            std::lock_guard lock(shared.mutex);
            shared.duration = 2.0;
            shared.position = 2.0;
            shared.started = true;
            shared.ended = true;
        }
        shared.repaint();
        return std::nullopt;
    }
    // Null until play() has been entered, which the case uses as its signal. Atomic, because
    // play() writes it while the test polls it.
    std::atomic<video_player::Control*> control_ = nullptr;
};

TEST(InlineVideo, ThePlayControlOfAnEndedVideoPlaysItAgainFromTheStart) {
    media_fixtures::Repaints repaints;
    auto layer = std::make_shared<EndsAtOnce>();
    InlineVideo video(layer);
    video.toggle("https://cdn.example/a.mp4", repaints.callback());
    ASSERT_TRUE(repaints.until([&] { return layer->control_.load() != nullptr; }));
    auto& control = *layer->control_.load();
    // The ended video is also put on pause, so the next toggle has two things to do: clear the
    // pause and ask for one seek back to 0.
    control.paused = true;
    video.toggle("https://cdn.example/a.mp4", [] {});
    EXPECT_EQ(control.seek_count, 1u);
    // The seek position has its own mutex, held here for the read.
    std::lock_guard lock(control.seek_mutex);
    EXPECT_EQ(control.seek, 0.0);
    EXPECT_FALSE(control.paused) << "it plays, not pauses";
}

TEST(InlineVideo, AFailingPlaybackShowsItsTextOnTheTile) {
    media_fixtures::Repaints repaints;
    InlineVideo video(std::make_shared<media_fixtures::FailingPlayback>("no decoder"));
    video.toggle("https://cdn.example/a.mp4", repaints.callback());
    ASSERT_TRUE(repaints.until([&] { return video.status()->error.has_value(); }));
    // The layer returns just "no decoder". The words before it are added on the way to the tile.
    EXPECT_EQ(video.status()->error, "Couldn't play the video: no decoder");
    EXPECT_FALSE(video.status()->frame);
}

}  // namespace
}  // namespace kestrava::chat
