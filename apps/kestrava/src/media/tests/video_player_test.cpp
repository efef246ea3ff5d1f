/*
 * Tests video from source to screen: playback through FFmpeg, the download that stands in when an
 * address doesn't stream, the voice that carries the sound, the quest video and the time texts.
 * Pictures are timed by an InstantClock, whose waits return at once, so two seconds of video take
 * no real waiting, and addresses are served by an HTTP server inside the test. Results pass
 * through a shared state that is read under its mutex, since a worker may be writing it. The quest
 * tests further down reuse `serve` and `blue` from the first part.
 */
#include "media/video_player.hpp"

#include <array>
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "media/tests/pipeline_fixture.hpp"
#include "media/tests/video_fixture.hpp"
#include "media/video_download.hpp"
#include "media/video_playback.hpp"
#include "support/fake_service/http_server.hpp"
#include "support/sample_video.hpp"
#include "support/temp_dir.hpp"

namespace kestrava::video_player {
namespace {

namespace fs = std::filesystem;

// Answers GET `path` with 200 and `body`.
void serve(test_support::HttpServer& server, const std::string& path, std::string body) {
    // The handler owns the body and copies it into each reply, so the same path can be fetched
    // again.
    server.on("GET", path, [body = std::move(body)](const test_support::HttpRequestSeen&) {
        auto reply = test_support::HttpReply::empty(200);
        reply.body = body;
        return reply;
    });
}

// What a playback showed, picture by picture, as the interface would see it.
struct Shown {
    double position;
    std::array<std::uint8_t, 4> centre;
    std::size_t width, height;
};

// Pixels are R, G, B, A. The thresholds are wide because colours can shift a little on their way
// through a video format.
bool blue(std::array<std::uint8_t, 4> p) { return p[2] > 200 && p[0] < 60 && p[1] < 60; }
bool red(std::array<std::uint8_t, 4> p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }

// Plays `source` through the FFmpeg layer on an instant clock until the video
// ends (or `steer` stops it), recording every picture shown.
struct PlayedRun {
    // Empty when playback finished without a failure; otherwise the text to show.
    std::optional<std::string> result;
    std::vector<Shown> shown;
    std::optional<double> duration;
    double position = 0;
    bool ended = false;
    // Frames still in the queue when the run is over. Nothing drains it here, so this counts all
    // sound that was queued and not dropped by a seek.
    std::size_t sound_frames = 0;
    unsigned sound_rate = 0;
};

// Runs `open` to its end and gathers what the two hooks saw. The repaint hook records pictures;
// the clock's wait hook steers and stops the run.
PlayedRun play_through(const std::string& url, const std::optional<fs::path>& data_dir,
                       const std::function<void(Control&, const std::vector<Shown>&)>& steer = {}) {
    auto clock = std::make_shared<media_fixtures::InstantClock>();
    FfmpegPlayback playback(clock);
    Shared shared;
    Control control;
    PlayedRun run;
    shared.repaint = [&] {
        std::lock_guard lock(shared.mutex);
        if (!shared.frame) return;
        // A repaint need not bring a new picture. This relies on the serial rising by one per
        // picture: with 3 recorded, serial 3 means nothing new and serial 4 is recorded.
        if (!run.shown.empty() && run.shown.size() == shared.frame_serial) return;
        const auto& frame = *shared.frame;
        run.shown.push_back({shared.position, frame.pixel(frame.width() / 2, frame.height() / 2), frame.width(),
                             frame.height()});
    };
    // `steer` runs before the lock is taken, so it may take locks of its own. Once the end is
    // reported, setting `stop` lets `open` return.
    clock->on_wait = [&] {
        if (steer) steer(control, run.shown);
        std::lock_guard lock(shared.mutex);
        if (shared.ended) control.stop = true;
    };
    run.result = open(url, shared, control, playback, data_dir);
    std::lock_guard lock(shared.mutex);
    run.duration = shared.duration;
    run.position = shared.position;
    run.ended = shared.ended;
    // Stays empty for a source that never handed over sound, leaving both sound fields at 0.
    if (shared.audio) {
        run.sound_frames = shared.audio->queue->queued_frames();
        run.sound_rate = shared.audio->rate;
    }
    return run;
}

// A local file plays whole: every picture at its time, red then blue, the
// duration, the end at the duration, and two seconds of sound at the mixer's rate.
TEST(VideoPlayback, PlaysAFilesPicturesAtTheirTimesWithItsSound) {
    test_support::TempDir dir;
    const auto clip = dir / "clip.mkv";
    ASSERT_TRUE(test_support::write_sample_video(clip));
    const PlayedRun run = play_through(clip.string(), std::nullopt);
    EXPECT_EQ(run.result, std::nullopt);
    ASSERT_EQ(run.shown.size(), 20u);
    // Ten pictures a second: picture 7 belongs at 0.7 s. The colour changes at 1.0 s, so pictures
    // 0 to 9 are red and 10 to 19 are blue.
    for (std::size_t i = 0; i < run.shown.size(); ++i) {
        EXPECT_NEAR(run.shown[i].position, double(i) / 10, 0.02) << i;
        EXPECT_EQ(run.shown[i].width, 64u);
        EXPECT_EQ(run.shown[i].height, 48u);
        EXPECT_TRUE(i < 10 ? red(run.shown[i].centre) : blue(run.shown[i].centre)) << i;
    }
    ASSERT_TRUE(run.duration);
    EXPECT_NEAR(*run.duration, 2.0, 0.15);
    EXPECT_TRUE(run.ended);
    // At the end the position moves on from the last picture (1.9 s) to the duration itself, so
    // the two are compared exactly.
    EXPECT_EQ(run.position, *run.duration);
    EXPECT_EQ(run.sound_rate, kVideoSoundRate);
    // The tolerance is in frames, and leaves room for a codec's padding at the start or end of the
    // sound.
    EXPECT_NEAR(double(run.sound_frames), 2.0 * kVideoSoundRate, 2000);
}

// A seek half a second in jumps to 1.5 s: nothing between is shown, and the
// sound queued before it is dropped.
TEST(VideoPlayback, ASeekSkipsToItsTarget) {
    test_support::TempDir dir;
    const auto clip = dir / "clip.mkv";
    ASSERT_TRUE(test_support::write_sample_video(clip));
    // `steer` is called at every wait, so this flag keeps the seek to a single one.
    bool sought = false;
    const PlayedRun run = play_through(clip.string(), std::nullopt, [&](Control& control, const std::vector<Shown>& shown) {
        if (sought || shown.empty() || shown.back().position < 0.5) return;
        sought = true;
        {
            // The target is stored under its mutex before the count goes up: a playback that sees
            // the new count then finds the new target, not an old one.
            std::lock_guard lock(control.seek_mutex);
            control.seek = 1.5;
        }
        ++control.seek_count;
    });
    ASSERT_TRUE(sought);
    std::vector<double> positions;
    // Rounded to tenths so that small timestamp errors don't break the exact comparison below.
    for (const auto& picture : run.shown) positions.push_back(std::round(picture.position * 10) / 10);
    // The picture at 0.5 s triggers the seek, and the next one shown, index 6, is already at 1.5
    // s, in the blue half.
    EXPECT_EQ(positions, (std::vector<double>{0, 0.1, 0.2, 0.3, 0.4, 0.5, 1.5, 1.6, 1.7, 1.8, 1.9}));
    EXPECT_TRUE(blue(run.shown[6].centre));
    EXPECT_TRUE(run.ended);
    // From 1.5 s to the end is about half a second of sound, so a bound of one second leaves room
    // and still fails if the earlier sound was kept.
    EXPECT_LT(double(run.sound_frames), 1.0 * kVideoSoundRate) << "only the sound from 1.5 s on is left";
}

// An address that does not stream (plain http here) is downloaded into
// "video-tmp" and the copy plays; the download's and the copy's failures
// become the texts the tile shows.
TEST(VideoPlayback, AnAddressThatDoesNotStreamIsDownloadedAndPlayed) {
    const std::string bytes = test_support::sample_video_bytes();
    ASSERT_FALSE(bytes.empty());
    test_support::HttpServer server;
    serve(server, "/attachments/Clip.MKV", bytes);
    serve(server, "/attachments/broken.mp4", "not a video at all, not at all");
    test_support::TempDir data;

    // The capitals and the query test the copy's name: it must end in .mkv, without `?size=1`.
    const PlayedRun played = play_through(server.base_url() + "/attachments/Clip.MKV?size=1", data.path());
    EXPECT_EQ(played.result, std::nullopt);
    EXPECT_EQ(played.shown.size(), 20u);
    EXPECT_TRUE(played.ended);
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(data / "video-tmp")) copies.push_back(entry.path());
    // The copy is still there after playback; `clear_temp_dir` is what empties the folder.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].extension(), ".mkv");
    EXPECT_EQ(fs::file_size(copies[0]), bytes.size());

    struct Case {
        std::string path;
        bool with_data_dir;
        std::string shown;
    };
    // The wording tells which step failed: "load" for the download, "play" for the decoder. The
    // second row has no data directory, so there is nowhere to put a copy.
    const Case cases[] = {
        {"/attachments/missing.mp4", true, "Couldn't load the video: HTTP status 404"},
        {"/attachments/Clip.MKV", false, "Couldn't load the video: no cache folder"},
        {"/attachments/broken.mp4", true, "Couldn't play the video: Invalid data found when processing input"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const PlayedRun run = play_through(server.base_url() + c.path, c.with_data_dir ? std::optional(data.path()) : std::nullopt);
        EXPECT_EQ(run.result, c.shown);
        EXPECT_TRUE(run.shown.empty());
    }
}

TEST(VideoPlayer, AFailureAfterPlaybackBeganOrWithoutALayerIsShownWithoutADownload) {
    test_support::TempDir data;
    // Two ways to rule out the download: the first pass has a layer that is not available, the
    // second an available one whose playback has already started. Both must give the layer's own
    // text after one attempt at the original address.
    for (const bool available : {false, true}) {
        media_fixtures::FailingPlayback failing("no decoder", available);
        Shared shared;
        Control control;
        if (available) shared.started = true;
        EXPECT_EQ(open("https://x/v.mp4", shared, control, failing, data.path()), "Couldn't play the video: no decoder");
        EXPECT_EQ(failing.played(), std::vector<std::string>{"https://x/v.mp4"});
        EXPECT_FALSE(fs::exists(data / "video-tmp"));
    }
}

TEST(VideoDownload, FileNamesKeepAVideoExtension) {
    struct Case {
        const char* url;
        const char* name;
    };
    // The extension is taken from the path alone, so the first row ignores `.webm` in the query.
    // An extension not on the list, such as mpeg, becomes mp4. The number 255 is written as 16 hex
    // digits, ending in ff.
    const Case cases[] = {
        {"https://cdn/a/Clip.MOV?x=.webm", "00000000000000ff.mov"},
        {"https://cdn/a/clip", "00000000000000ff.mp4"},
        {"https://cdn/a/clip.mpeg", "00000000000000ff.mp4"},
        {"https://cdn/a/CLIP.WEBM#t=3", "00000000000000ff.webm"},
    };
    for (const auto& c : cases) EXPECT_EQ(temp_file_name(c.url, 255), c.name) << c.url;
}

// The size limit counts every byte (the limit itself is allowed; the chunk
// that crosses it is not written), and a stop ends the download at its next chunk.
TEST(VideoDownload, StopsPastItsLimitOrWhenStopped) {
    test_support::HttpServer server;
    const std::string body(100000, 'v');
    serve(server, "/v.mp4", body);
    test_support::TempDir dir;
    // Both are values for the stop flag: `running` is false and lets the download go on, `stopped`
    // is true from the start.
    const std::atomic<bool> running{false}, stopped{true};
    EXPECT_EQ(download(server.base_url() + "/v.mp4", dir / "a.mp4", running, body.size()), std::nullopt);
    EXPECT_EQ(fs::file_size(dir / "a.mp4"), body.size());
    // One byte below the body's size is enough to fail, while the call above, with the limit at
    // exactly 100000, passes.
    EXPECT_EQ(download(server.base_url() + "/v.mp4", dir / "b.mp4", running, body.size() - 1),
              "the video is too big to download");
    EXPECT_LT(fs::file_size(dir / "b.mp4"), body.size());
    EXPECT_EQ(download(server.base_url() + "/v.mp4", dir / "c.mp4", stopped), "stopped");
}

// An output that never plays: its mixer is only looked at.
class SilentOutput final : public audio::Output {
public:
    audio::Mixer& mixer() override { return mixer_; }

private:
    // Stereo at 48000 Hz, the same format as the stream SoundOnly hands over.
    audio::Mixer mixer_{2, 48000};
};

// Hands over a sound stream and says playback began, then ends at once.
class SoundOnly final : public Playback {
public:
    bool available() const override { return true; }
    std::optional<std::string> play(const std::string&, Shared& shared, Control&) override {
        {
            // The lock's scope ends before the repaint call, because a repaint hook may take the
            // same lock, as the one in `play_through` does.
            std::lock_guard lock(shared.mutex);
            shared.audio = SoundStream{48000, 2, std::make_shared<SoundQueue>(2)};
            shared.started = true;
        }
        shared.repaint();
        return std::nullopt;
    }
};

// The handle opens a voice over the worker's sound, starts it unless paused,
// follows the pause switch and the mute, and goes on without one when there
// is no output device.
TEST(VideoPlayer, ItsSoundPlaysOnAVoiceThatFollowsPauseAndMute) {
    audio::Audio audio({.data_dir = std::nullopt, .open_output = []() -> std::expected<std::shared_ptr<audio::Output>, std::string> {
        return std::make_shared<SilentOutput>();
    }});
    media_fixtures::Repaints repaints;
    VideoPlayer player("https://cdn/v.mp4", std::make_shared<SoundOnly>(), repaints.callback());
    // Set before the first `update`, which is what opens the voice, so the voice must come up
    // paused.
    player.control().paused = true;
    // The worker hands over its stream at a time of its own, so `update` is repeated until a voice
    // appears.
    ASSERT_TRUE(repaints.until([&] {
        player.update(audio, false);
        return player.voice() != nullptr;
    }));
    EXPECT_TRUE(player.voice()->paused()) << "a paused player's voice waits";
    player.control().paused = false;
    // Changes to the pause switch and the mute are checked only after another `update`, the call
    // that carries them to the voice.
    player.update(audio, false);
    EXPECT_FALSE(player.voice()->paused());
    EXPECT_EQ(player.voice()->volume(), 1.0f);
    player.update(audio, true);
    EXPECT_EQ(player.voice()->volume(), 0.0f);
    player.control().paused = true;
    player.update(audio, true);
    EXPECT_TRUE(player.voice()->paused());
    // Five or more updates have left one player in the mixer: the voice is reused, and pausing
    // does not remove it.
    EXPECT_EQ(audio.output()->mixer().players(), 1u);

    audio::Audio without({.data_dir = std::nullopt, .open_output = []() -> std::expected<std::shared_ptr<audio::Output>, std::string> {
        return std::unexpected(std::string("no device"));
    }});
    media_fixtures::Repaints handed;
    VideoPlayer silent("https://cdn/v.mp4", std::make_shared<SoundOnly>(), handed.callback());
    // SoundOnly stores the stream before it asks for a repaint, so one repaint proves the stream
    // is there and the `update` below has sound to open a voice for.
    ASSERT_TRUE(handed.until([&] { return handed.count() > 0; }));
    silent.update(without, false);
    EXPECT_FALSE(silent.voice());
    EXPECT_TRUE(silent.status().error == std::nullopt) << "the video goes on without sound";
}

TEST(VideoPlayer, TheTemporaryDirectoryIsEmptiedWithoutFollowingLinks) {
    test_support::TempDir data;
    fs::create_directories(data / "video-tmp");
    std::ofstream(data / "video-tmp" / "0123456789abcdef.mp4") << "x";
    clear_temp_dir(data.path());
    EXPECT_FALSE(fs::exists(data / "video-tmp"));

    fs::create_directories(data / "elsewhere");
    std::ofstream(data / "elsewhere" / "keep") << "x";
    // Now `video-tmp` is itself a link to a folder with a file in it. Clearing may remove the
    // link, but the file behind it must survive.
    fs::create_directory_symlink(data / "elsewhere", data / "video-tmp");
    clear_temp_dir(data.path());
    EXPECT_TRUE(fs::exists(data / "elsewhere" / "keep"));
    // Without a data directory there is nothing to clear, and the call must simply return.
    clear_temp_dir(std::nullopt);
}

}  // namespace
}  // namespace kestrava::video_player

#include "media/quest_video.hpp"

namespace kestrava::quest_video {
namespace {

// The quest's video is downloaded whole and its pictures play from the start
// position on, the watched position following them, until the video ends
// before the quest's time; download and decoding failures are its texts.
TEST(QuestVideo, PlaysThePicturesFromTheStartPositionOrShowsWhyNot) {
    EXPECT_EQ(start_position(20, 30), 20);
    EXPECT_EQ(start_position(28, 30), 0);  // within 2 s of the need: from the start
    const std::string bytes = test_support::sample_video_bytes();
    ASSERT_FALSE(bytes.empty());
    test_support::HttpServer server;
    video_player::serve(server, "/quests/clip.mkv", bytes);
    video_player::serve(server, "/quests/broken.mp4", "not a video at all, not at all");

    // Plays one path until it ends or fails, and returns the handle with its state, so the video
    // outlives the wait while the caller inspects it.
    const auto watch = [&](const std::string& path, double start, std::vector<double>* positions) {
        media_fixtures::Repaints repaints;
        auto clock = std::make_shared<media_fixtures::InstantClock>();
        auto video = std::make_unique<QuestVideo>(
            QuestVideoArgs{.quest_id = 7, .title = "Quest", .url = server.base_url() + path, .width = 1280, .height = 720,
                           .needed = 30, .start = start, .clock = clock},
            repaints.callback());
        auto state = video->state();
        // Both conditions are read under the state's lock. The worker doesn't wait for this
        // thread, so pictures can pass unseen; that is why the checks below use only the first
        // recorded position, not the whole list.
        EXPECT_TRUE(repaints.until([&] {
            std::lock_guard lock(state->mutex);
            if (state->frame && positions && (positions->empty() || positions->back() != state->position))
                positions->push_back(state->position);
            return !state->loading && (state->ended || state->error);
        }));
        return std::pair{std::move(video), state};
    };

    std::vector<double> positions;
    auto [video, state] = watch("/quests/clip.mkv", start_position(1.0, 30), &positions);
    {
        std::lock_guard lock(state->mutex);
        EXPECT_FALSE(state->error);
        EXPECT_TRUE(state->ended) << "it ended before the quest's 30 s";
        // The position stays at the last picture, 1.9 s, whereas the player above moves to the
        // duration at its end.
        EXPECT_NEAR(state->position, 1.9, 0.02);
        ASSERT_TRUE(state->frame);
        EXPECT_EQ(state->frame->width(), 64u);
        // The centre of the 64×48 picture, blue because the last picture lies in the second half.
        EXPECT_TRUE(video_player::blue(state->frame->pixel(32, 24)));
    }
    ASSERT_FALSE(positions.empty());
    EXPECT_GE(positions.front(), 1.0 - 0.001) << "nothing before the start position is shown";
    // Still the start position, although the video has played on to 1.9 s.
    EXPECT_EQ(video->reported, 1.0);

    struct Case {
        const char* path;
        const char* shown;
    };
    const Case cases[] = {
        {"/quests/missing.mp4", "Couldn't download the video: HTTP status 404"},
        {"/quests/broken.mp4", "Couldn't play the video: Invalid data found when processing input"},
    };
    for (const auto& c : cases) {
        // No positions are wanted from a failing run, so the list is null and the recording is
        // skipped.
        auto [failed, failed_state] = watch(c.path, 0, nullptr);
        std::lock_guard lock(failed_state->mutex);
        EXPECT_EQ(failed_state->error, c.shown);
        EXPECT_FALSE(failed_state->frame);
    }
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
    // Fractions are cut, so 59.9 stays 0:59. An hours field appears from 3600 on and the minutes
    // then get two digits: 3725 is 1 h, 2 min and 5 s.
    for (const auto [seconds, shown] : {Case{0, "0:00"}, Case{59.9, "0:59"}, Case{75, "1:15"}, Case{3599.99, "59:59"},
                                        Case{3600, "1:00:00"}, Case{3725, "1:02:05"}, Case{-4, "0:00"},
                                        Case{std::nan(""), "0:00"}})
        EXPECT_EQ(format_time(seconds), shown) << seconds;
    // The seconds stop at 2^64 − 1 = 18446744073709551615, which is 5124095576030431 hours and 15
    // seconds.
    EXPECT_EQ(format_time(1e300), "5124095576030431:00:15") << "beyond 64 bits the seconds saturate";
}

}  // namespace
}  // namespace kestrava::video_player
