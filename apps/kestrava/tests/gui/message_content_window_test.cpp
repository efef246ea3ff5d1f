// What messages carry, in the real window over the demo world: a vector
// sticker draws and the sticker tab lists the server's stickers, a video
// attachment plays, pauses and seeks after clicks (and a real one is
// downloaded and plays its pictures), the add-reaction button
// opens the reaction picker, the reactions window's backdrop takes the
// click that closes it, and an embed names its mentions as the message text
// does and is hidden while the account turns embeds off. Pictures land in the working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>

#include <boost/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "app/expression_host.hpp"
#include "chat/inline_video.hpp"
#include "chat/spam_warning.hpp"
#include "discord/model/guild.hpp"
#include "discord/model/message.hpp"
#include "discord/http/guard.hpp"
#include "discord/http/server_base.hpp"
#include "media/pipeline.hpp"
#include "media/registry.hpp"
#include "media/video_player.hpp"
#include "support/fake_service/http_server.hpp"
#include "support/sample_video.hpp"
#include "window/window.hpp"
#include "magenta_lottie.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::Id;
using kestrava::ui::expression::PickerTab;
using kestrava::window::Window;
using window_test::button;
using window_test::person;

using window_test::kGeneral;
constexpr Id kStickers{18};
constexpr Id kGroupDm{31};
constexpr std::string_view kScreamingLottie = "https://cdn.discordapp.com/stickers/823974530686648440.json";

// Keeps the pointer at (x, y) and frames coming: the pointer put there and a move reported.
void hold_pointer(Window& window, int x, int y) {
    SDL_WarpMouseInWindow(window.sdl(), x, y);
    window_test::nudge(x, y);
}

// Pixels close to pure magenta in the window's picture.
int magenta_pixels(const Window& window) {
    const auto image = window.read_pixels();
    int count = 0;
    for (std::size_t y = 0; y < image.height(); ++y)
        for (std::size_t x = 0; x < image.width(); ++x) {
            const auto p = image.pixel(x, y);
            count += p[0] > 230 && p[1] < 30 && p[2] > 230;
        }
    return count;
}

TEST(MessageContentWindow, AVectorStickerDrawsAndTheStickerTabListsTheServersStickers) {
    bool served = false;
    int drawn = 0;
    std::size_t server_stickers = 0;
    window_test::Awaits awaits;
    window_test::run_in_channel("kestrava-stickers", kStickers, [&](Window& window, App& app, int frame) {
        window_test::nudge(900, 200);
        if (frame == 1) {
            if (!window.media()) return false;
            // The sticker documents the demo's messages name; everything else is left to the
            // next loader, which cannot reach the picture hosts in a test.
            window.media()->registry().add(std::shared_ptr<kestrava::media::BytesLoader>(
                std::make_shared<window_test::MagentaLottieBytes>(std::string(kScreamingLottie))));
            // The channel's first sticker, in view from the start, made the sample pack's vector sticker.
            auto& first = app.store().messages[kStickers].messages.front().sticker_items.front();
            first.id = Id(823974530686648440ull);
            first.format_type = 3;
            served = true;
        }
        if (frame >= 10 && frame % 5 == 0) {
            drawn = magenta_pixels(window);
            // The sticker is rendered by its module's worker.
            if (awaits.until(drawn > 2000, "the Lottie sticker's picture")) {
                window_test::write_png(window, "kestrava-stickers-channel.png");
                return false;
            }
        }
        return !awaits.failed();
    });
    ASSERT_TRUE(served);
    // A sticker 160 points square: most of it magenta once its frame is rendered.
    EXPECT_GT(drawn, 2000) << "the Lottie sticker in #stickers draws its picture";

    int shown_from = 0;
    constexpr int kPickerShown = 24;  // the picker opened at frame 2 has faded in
    window_test::run_in_channel("kestrava-sticker-tab", kStickers, [&](Window& window, App& app, int frame) {
        int width = 0, height = 0;
        SDL_GetWindowSize(window.sdl(), &width, &height);
        if (frame == 2) kestrava::app::open_expression_picker(app, kStickers, PickerTab::Stickers, float(width - 16), float(height - 72));
        if (frame == kPickerShown) {
            window_test::write_png(window, "kestrava-sticker-tab.png");
            for (const auto& section : app.expressions().pickers().sticker_sections)
                if (section.owner == 10u) server_stickers = section.items.size();
            app.expressions().pickers().picker.reset();
            window_test::open_channel(app, kGroupDm);
        }
        // The group conversation and #general, for the pictures, each 12 frames
        // after its history arrived (the demo answers after a real-time delay).
        if (frame > kPickerShown && !window_test::shown_history_arrived(app)) {
            shown_from = 0;
            return true;
        }
        if (frame > kPickerShown && shown_from == 0) shown_from = frame;
        if (frame > kPickerShown && frame == shown_from + 12) {
            if (app.place().channel == kGeneral) {
                window_test::write_png(window, "kestrava-general.png");
                return false;
            }
            window_test::write_png(window, "kestrava-group-dm.png");
            window_test::open_channel(app, kGeneral);
            shown_from = 0;
        }
        return true;
    });
    EXPECT_EQ(server_stickers, 2u) << "the sample server's two stickers have their section";
}

// The failure mark's frame in the columns [x0, x1): the first and last rows
// holding a grey run of 40 pixels (text does not make one); none when absent.
std::optional<std::pair<int, int>> failure_mark_rows(const Window& window, int x0, int x1, int y0, int y1) {
    const auto image = window.read_pixels();
    std::optional<std::pair<int, int>> rows;
    for (int y = y0; y < y1; ++y) {
        int run = 0, longest = 0;
        for (int x = x0; x < x1; ++x) {
            const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
            const bool grey = p[0] > 120 && p[0] < 200 && std::abs(p[0] - p[1]) < 8 && std::abs(p[1] - p[2]) < 8;
            run = grey ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest >= 40) rows = std::pair{rows ? rows->first : y, y};
    }
    return rows;
}

// The demo's vector sticker in #general cannot be fetched in a test: its box
// shows the failure mark with the sticker's name. Scrolled down to the list's
// foot and clicked, its pop-up opens beside it inside the window, though
// centring it on the sticker would pass the window's bottom.
TEST(MessageContentWindow, AStickerThatCannotLoadShowsItsMarkAndItsPopUpStaysInside) {
    constexpr int kStickerLeft = 447, kStickerRight = 607;  // the sticker's columns beside the avatars
    std::optional<std::pair<int, int>> mark;
    std::optional<ImVec4> popup;
    std::optional<kestrava::content::Rect> sticker;
    int clicked_at = 0, width = 0, height = 0;
    bool failed_shown = false;
    window_test::run_in_channel("kestrava-sticker-failed", kGeneral, [&](Window& window, App& app, int frame) {
        SDL_GetWindowSize(window.sdl(), &width, &height);
        if (clicked_at) {
            if (const auto& open = app.chat().message_actions.sticker_popup) sticker = open->popup.anchor;
            popup = window_test::area_rect("##sticker_popup");
            if (frame < clicked_at + 20) {
                hold_pointer(window, (kStickerLeft + kStickerRight) / 2, (mark->first + mark->second) / 2);
                return true;
            }
            window_test::write_png(window, "kestrava-sticker-popup-at-the-foot.png");
            return false;
        }
        hold_pointer(window, 900, 400);
        if (frame % 4 != 0) return frame < 400;
        mark = failure_mark_rows(window, kStickerLeft, kStickerRight, 80, height - 100);
        if (!mark) return frame < 400;
        if (!failed_shown) {
            failed_shown = true;
            window_test::write_png(window, "kestrava-sticker-failed.png");
        }
        // Older messages above: the wheel moves the sticker down to the list's foot.
        const int centre = (mark->first + mark->second) / 2;
        if (centre < height - 160) {
            SDL_Event wheel{};
            wheel.type = SDL_MOUSEWHEEL;
            wheel.wheel.y = 1;
            SDL_PushEvent(&wheel);
            return frame < 400;
        }
        hold_pointer(window, (kStickerLeft + kStickerRight) / 2, centre);
        person().click({(kStickerLeft + kStickerRight) / 2, centre});
        clicked_at = frame;
        return true;
    });
    ASSERT_TRUE(failed_shown) << "the sticker that failed shows its failure mark";
    ASSERT_TRUE(clicked_at) << "the sticker came to the list's foot";
    ASSERT_TRUE(sticker && popup) << "the click opened the sticker's pop-up";
    const float centre = (sticker->min.y + sticker->max.y) / 2;
    EXPECT_GT(centre + (popup->w - popup->y) / 2, height - 8) << "centred on the sticker it would pass the bottom";
    EXPECT_LE(popup->w, height - 8 + 0.5f) << "it ends above the window's bottom margin";
    EXPECT_GE(popup->y, 8 - 0.5f);
    EXPECT_NEAR(popup->x, sticker->max.x + 8, 0.5f) << "beside the sticker, on its right";
}

// A playback layer that shows one magenta picture of a 10-second video and
// keeps the player's controls for the test to read.
class OnePicture final : public kestrava::video_player::Playback {
public:
    bool available() const override { return true; }
    std::optional<std::string> play(const std::string&, kestrava::video_player::Shared& shared,
                                    kestrava::video_player::Control& control) override {
        {
            std::lock_guard lock(shared.mutex);
            shared.duration = 10.0;
        }
        ondrel::image::ColorImage picture;
        picture.size = {8, 4};
        for (int i = 0; i < 8 * 4; ++i) picture.rgba.insert(picture.rgba.end(), {255, 0, 255, 255});
        kestrava::video_player::put_frame(shared, std::move(picture));
        this->control = &control;
        return std::nullopt;
    }
    std::atomic<kestrava::video_player::Control*> control = nullptr;
};

// A message of mine a minute after #general's newest.
discord::model::Message next_own_message(App& app) {
    const auto& list = app.store().messages[kGeneral].messages;
    discord::model::Message message;
    message.id = Id(list.back().id.get() + (1ull << 22) * 60'000);
    message.channel_id = kGeneral;
    message.author = *app.store().me;
    message.timestamp = list.back().timestamp;
    return message;
}

// A video file at the end of #general, as the service sends an attachment.
void add_video_message(App& app, std::string url = "https://cdn.discordapp.com/attachments/12/991/clip.mp4") {
    discord::model::Message message = next_own_message(app);
    discord::model::Attachment video;
    video.id = Id(991);
    video.filename = "clip.mp4";
    video.url = std::move(url);
    video.content_type = "video/mp4";
    video.width = 640;
    video.height = 360;
    video.size = 123456;
    message.attachments.push_back(video);
    app.store().push_message(std::move(message));
}

// The newest message's video tile: the poster's black box above the composer.
// Returns the y to click on (0 when none is drawn) and sets the other points.
int newest_black_tile(Window& window, int& tile_x, int& bar_y, int& track_x) {
    const auto image = window.read_pixels();
    int width = 0, height = 0;
    SDL_GetWindowSize(window.sdl(), &width, &height);
    for (int y = height - 120; y > 100; --y)
        for (int x = 400; x < width - 100; ++x) {
            const auto p = image.pixel(std::size_t(x), std::size_t(y));
            if (p[0] != 0 || p[1] != 0 || p[2] != 0) continue;
            // Down to the black tile's bottom edge.
            int bottom = y;
            while (bottom + 1 < height) {
                const auto below = image.pixel(std::size_t(x + 10), std::size_t(bottom + 1));
                if (below[0] != 0 || below[1] != 0 || below[2] != 0) break;
                ++bottom;
            }
            tile_x = x + 100;
            bar_y = bottom - 16;  // the control bar along the tile's bottom
            track_x = x + 200;    // on the seek track, right of the time
            return bottom - 150;
        }
    return 0;
}

TEST(MessageContentWindow, AVideoAttachmentPlaysPausesAndSeeksAfterClicks) {
    auto playback = std::make_shared<OnePicture>();
    bool playing = false, picture = false, paused = false, resumed = false;
    std::optional<double> seek;
    int tile_x = 0, tile_y = 0, bar_y = 0, track_x = 0;
    // Each step clicks, then waits (bounded, named) for the player's thread to
    // show what the click did.
    enum class Step { find_tile, play, pause, seek, resume };
    Step step = Step::find_tile;
    int step_frame = 0;  // the frame the current step's click goes out
    std::string picture_due;
    window_test::Awaits awaits;
    window_test::run_in_channel("kestrava-video", kGeneral, [&](Window& window, App& app, int frame) {
        const bool on_track = step == Step::seek;
        hold_pointer(window, tile_y == 0 ? 900 : on_track ? track_x : tile_x, tile_y == 0 ? 200 : on_track ? bar_y : tile_y);
        if (frame == 1) {
            app.chat().inline_video.set_playback(playback);
            add_video_message(app);
        }
        const auto status = app.chat().inline_video.status();
        // The next step's click goes out two frames on, once the pointer rests there.
        const auto next = [&](Step to) {
            step = to;
            step_frame = frame + 2;
        };
        // A state seen after a frame is drawn shows in the next frame's picture.
        if (!picture_due.empty() && frame == step_frame - 1) {
            window_test::write_png(window, picture_due.c_str());
            picture_due.clear();
        }
        const bool on_target = tile_y > 0 && frame == step_frame;
        if (on_target) person().click({on_track ? track_x : tile_x, on_track ? bar_y : tile_y});
        switch (step) {
        case Step::find_tile:
            if (frame < 8) break;
            tile_y = newest_black_tile(window, tile_x, bar_y, track_x);
            window_test::write_png(window, "kestrava-video-poster.png");
            if (tile_y == 0) return false;
            next(Step::play);
            break;
        case Step::play:
            playing = playing || (status && status->playing);
            if (!awaits.until(frame >= step_frame + 2 && status && status->playing && status->frame,
                              "the video playing with a picture"))
                return !awaits.failed();
            picture = true;
            picture_due = "kestrava-video-playing.png";
            next(Step::pause);  // on the picture: pause
            break;
        case Step::pause:
            if (!awaits.until(frame >= step_frame + 2 && status && !status->playing, "the video paused"))
                return !awaits.failed();
            paused = true;
            picture_due = "kestrava-video-paused.png";
            next(Step::seek);  // the pointer moves onto the track, then clicks there
            break;
        case Step::seek:
            if (frame < step_frame + 1) break;
            if (auto* control = playback->control.load()) {
                std::lock_guard lock(control->seek_mutex);
                seek = control->seek;
            }
            if (!awaits.until(seek.has_value(), "the seek at the player")) return !awaits.failed();
            next(Step::resume);
            break;
        case Step::resume:
            if (!awaits.until(frame >= step_frame + 2 && status && status->playing, "the video playing again"))
                return !awaits.failed();
            resumed = true;
            return false;
        }
        return true;
    }, false);
    ASSERT_GT(tile_y, 0) << "the video tile was drawn";
    EXPECT_TRUE(playing) << "a click on the poster plays the video";
    EXPECT_TRUE(picture) << "the tile shows the playing video's picture";
    EXPECT_TRUE(paused) << "a click on the picture pauses";
    ASSERT_TRUE(seek) << "a click on the track seeks";
    EXPECT_GT(*seek, 0.0);
    EXPECT_LT(*seek, 10.0);
    EXPECT_TRUE(resumed) << "a further click plays on";
}

// A video played, then its channel left and shown again: the player ended
// when the channel was left, and the tile is back to its poster.
TEST(MessageContentWindow, AVideoEndsWhenItsChannelIsLeft) {
    auto playback = std::make_shared<OnePicture>();
    int tile_x = 0, tile_y = 0, bar_y = 0, track_x = 0;
    int click_at = 0, left_at = 0, back_at = 0;
    bool played = false, ended_on_leaving = false;
    std::optional<bool> stale;
    window_test::Awaits awaits;
    window_test::run_in_channel("kestrava-video-leave", kGeneral, [&](Window& window, App& app, int frame) {
        hold_pointer(window, tile_y == 0 ? 900 : tile_x, tile_y == 0 ? 200 : tile_y);
        if (frame == 1) {
            app.chat().inline_video.set_playback(playback);
            add_video_message(app);
        }
        const auto status = app.chat().inline_video.status();
        if (tile_y == 0) {
            if (frame < 8) return true;
            tile_y = newest_black_tile(window, tile_x, bar_y, track_x);
            click_at = frame + 2;
            return tile_y > 0;
        }
        if (frame == click_at) person().click({tile_x, tile_y});
        if (!played) {
            // The player's thread decodes the first picture.
            if (!awaits.until(frame >= click_at + 2 && status && status->frame && magenta_pixels(window) > 0,
                              "the video's first picture drawn"))
                return !awaits.failed();
            played = true;
            window_test::write_png(window, "kestrava-video-before-leaving.png");
            window_test::open_channel(app, kStickers);
            left_at = frame;
            return true;
        }
        if (back_at == 0) {
            if (frame < left_at + 3) return true;
            ended_on_leaving = !status;
            window_test::open_channel(app, kGeneral);
            back_at = frame;
            return true;
        }
        if (frame < back_at + window_test::kSettleFrames) return true;
        stale = status.has_value() || magenta_pixels(window) > 0;
        window_test::write_png(window, "kestrava-video-after-coming-back.png");
        return false;
    }, false);
    ASSERT_TRUE(played) << "the video played in its channel";
    EXPECT_TRUE(ended_on_leaving) << "leaving the channel ends the player";
    ASSERT_TRUE(stale.has_value()) << "the channel was shown again";
    EXPECT_FALSE(*stale) << "no player and no picture of the video once back";
}

// Pixels of the window in the made video's red or blue.
int pixels_coloured(const Window& window, bool blue) {
    const auto image = window.read_pixels();
    int count = 0;
    for (std::size_t y = 0; y < image.height(); ++y)
        for (std::size_t x = 0; x < image.width(); ++x) {
            const auto p = image.pixel(x, y);
            const int main = blue ? p[2] : p[0], other = blue ? std::max(p[0], p[1]) : std::max(p[1], p[2]);
            count += main > 200 && other < 40;
        }
    return count;
}

// A real video attachment, its address answered by the test's server: a
// click on its tile downloads it (it does not stream here), the FFmpeg layer plays its pictures at their times (its red
// second, then its blue one) and the tile shows them until it ends.
TEST(MessageContentWindow, AVideoAttachmentIsDownloadedAndPlaysItsPictures) {
    // Red for long enough that a window frame drawn on a loaded machine still meets it:
    // the window shows only the latest picture, and such a frame can take over a second.
    constexpr int kRedSeconds = 5;
    const std::string bytes = test_support::sample_video_bytes(kRedSeconds);
    ASSERT_FALSE(bytes.empty());
    test_support::HttpServer server;
    // The attachment's CDN address leads to the test's server, as a compatible server's does.
    const std::string base_before = discord::server::base();
    discord::server::set(server.base_url());
    server.on("GET", "/cdn/attachments/12/992/clip.mkv", [&](const test_support::HttpRequestSeen&) {
        auto reply = test_support::HttpReply::empty(200);
        reply.body = bytes;
        return reply;
    });
    int tile_x = 0, tile_y = 0, bar_y = 0, track_x = 0, click_at = 0, added_at = 0;
    bool red = false, blue = false, ended = false;
    double blue_position = 0;
    window_test::Awaits awaits;
    window_test::run_in_channel("kestrava-video-real", kGeneral, [&](Window& window, App& app, int frame) {
        // Off the tile once the click is in, so that the picture shows without the control bar.
        const bool away = tile_y == 0 || frame > click_at + 2;
        hold_pointer(window, away ? 900 : tile_x, away ? 120 : tile_y);
        // Once the channel's messages are in, the video comes as the newest.
        if (added_at == 0) {
            if (frame < 8 || app.store().messages[kGeneral].messages.empty()) return true;
            add_video_message(app, "https://cdn.discordapp.com/attachments/12/992/clip.mkv");
            added_at = frame;
            return true;
        }
        const auto status = app.chat().inline_video.status();
        if (tile_y == 0) {
            if (frame < added_at + window_test::kSettleFrames) return true;
            tile_y = newest_black_tile(window, tile_x, bar_y, track_x);
            window_test::write_png(window, "kestrava-video-real-poster.png");
            click_at = frame + 2;
            return tile_y > 0;
        }
        if (frame == click_at) person().click({tile_x, tile_y});
        if (frame <= click_at) return true;
        if (status && status->error) {
            ADD_FAILURE() << *status->error;
            return false;
        }
        if (!red) {
            if (!awaits.until(status && status->frame && pixels_coloured(window, false) > 5000, "the red second drawn"))
                return !awaits.failed();
            red = true;
            window_test::write_png(window, "kestrava-video-real-red.png");
            return true;
        }
        if (!blue) {
            if (!awaits.until(status && pixels_coloured(window, true) > 5000, "the blue second drawn"))
                return !awaits.failed();
            blue = true;
            blue_position = status->position;
            window_test::write_png(window, "kestrava-video-real-blue.png");
            return true;
        }
        if (!awaits.until(status && !status->playing && status->duration && status->position == *status->duration,
                          "the video's end"))
            return !awaits.failed();
        ended = true;
        window_test::write_png(window, "kestrava-video-real-ended.png");
        return false;
    }, false);
    discord::server::set(base_before);
    ASSERT_GT(tile_y, 0) << "the video tile was drawn";
    EXPECT_TRUE(red) << "the first second's pictures are shown";
    EXPECT_TRUE(blue) << "then the second's";
    EXPECT_GE(blue_position, kRedSeconds);
    EXPECT_TRUE(ended) << "it plays to its end";
}

// A message of mine with one reaction of mine at the end of #general.
Id add_reacted_message(App& app) {
    discord::model::Message message = next_own_message(app);
    message.content = "react to this";
    discord::model::Reaction reaction;
    reaction.count = 2;
    reaction.me = true;
    reaction.emoji.name = "\U0001F980";
    message.reactions.push_back(reaction);
    const Id id = message.id;
    app.store().push_message(std::move(message));
    return id;
}

// The pill of my reaction (its orange outline), the lowest orange above the
// composer: its left end and its middle line.
std::optional<std::pair<int, int>> my_pill(const Window& window) {
    const auto image = window.read_pixels();
    for (std::size_t y = image.height() - 60; y > image.height() / 2; --y)
        for (std::size_t x = 380; x + 100 < image.width(); ++x) {
            const auto p = image.pixel(x, y);
            if (p[0] == 196 && p[1] == 81 && p[2] == 31) return std::pair{int(x), int(y) - 14};
        }
    return std::nullopt;
}

// The brightest pixel (sum of its channels) of the server name over the channel list.
int server_name_brightness(const Window& window) {
    const auto image = window.read_pixels();
    int brightest = 0;
    for (std::size_t y = 45; y < 68; ++y)
        for (std::size_t x = 88; x < 170; ++x) {
            const auto p = image.pixel(x, y);
            brightest = std::max(brightest, p[0] + p[1] + p[2]);
        }
    return brightest;
}

TEST(MessageContentWindow, TheAddReactionButtonOpensThePickerAndTheWindowsBackdropTakesTheClosingClick) {
    Id message{0};
    std::optional<std::pair<int, int>> pill;
    bool picker_for_message = false, window_open = false, window_closed = false, still_mine = false;
    int lit = 0, dimmed = 0, dimmed_at = 0;
    window_test::run_in_channel("kestrava-reactions", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) message = add_reacted_message(app);
        if (frame == 6) pill = my_pill(window);
        if (!pill) {
            hold_pointer(window, 900, 200);
            return frame < 6;
        }
        const int pill_y = pill->second;
        const int button_x = pill->first + 49 + 4 + 13;
        hold_pointer(window, frame >= 11 && frame < 20 ? button_x : pill->first + 20, pill_y);
        // Over the pill the row shows the button after it: 4 points of gap, 26 wide.
        // The pill of "2" is 40 + the count's width (about 9) wide; the button follows 4 points after it.
        if (frame == 12) window_test::write_png(window, "kestrava-add-reaction.png");
        if (frame == 13) person().click({button_x, pill_y});
        if (frame == 17) {
            const auto& picker = app.chat().message_actions.reaction_picker;
            picker_for_message = picker && picker->message_id == message;
            app.chat().message_actions.reaction_picker.reset();
            lit = server_name_brightness(window);
            app.chat().message_actions.reactions_window = kestrava::content::ReactionsWindow{kGeneral, message, 0};
        }
        if (frame <= 17) return true;
        if (!dimmed_at) {
            // Frames until the opening animation has settled on the full dimming.
            dimmed = server_name_brightness(window);
            if (dimmed * 100 > lit * 34) return frame < 200;
            dimmed_at = frame;
            window_open = app.chat().message_actions.reactions_window.has_value();
            window_test::write_png(window, "kestrava-reactions-window.png");
        }
        // Outside the window, right over my pill: the backdrop must take it, not the pill.
        if (frame == dimmed_at + 2) person().click({pill->first + 20, pill_y});
        if (frame == dimmed_at + 10) {
            window_closed = !app.chat().message_actions.reactions_window;
            const auto* shown = app.store().message(kGeneral, message);
            still_mine = shown && !shown->reactions.empty() && shown->reactions.front().me &&
                         shown->reactions.front().count == 2;
            return false;
        }
        return true;
    }, false);
    ASSERT_TRUE(pill) << "my reaction's pill was drawn";
    EXPECT_TRUE(picker_for_message) << "the add-reaction button opens the reaction picker for its message";
    EXPECT_GT(lit, 600) << "the server name is light before the window opens";
    EXPECT_TRUE(dimmed_at) << "the backdrop dims the screen to 30% (black at 178): " << dimmed << " of " << lit;
    EXPECT_TRUE(window_open);
    EXPECT_TRUE(window_closed) << "a click on the backdrop closes the window";
    EXPECT_TRUE(still_mine) << "the closing click did not reach the pill below (my reaction stays)";
}

// A pace warning while no channel is open (the page the demo starts on):
// its card shows at the top of the window, centred, its amber sign in the
// card's wide left margin.
TEST(MessageContentWindow, ASpamWarningShowsWithNoChannelOpen) {
    using namespace std::chrono_literals;
    const auto bound = window_test::run_deadline();
    int frame = -1;
    bool shown = false, channel_open = true, sign_in_margin = false;
    std::optional<ImVec4> card;
    float display_width = 0;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        if (window_test::person_acting(window, app)) return true;
        window_test::nudge(900, 200);
        if (frame < 0) {
            if (!app.store().me || app.connection() != kestrava::ConnectionState::connected) return true;
            frame = 0;
            // Two "too many requests" answers within the minute raise the warning.
            discord::guard::rate_limited();
            discord::guard::rate_limited();
        }
        ++frame;
        if (frame == 6 && !window_test::layers_still(window)) {
            --frame;  // the card still fades in
            return std::chrono::steady_clock::now() < bound;
        }
        if (frame == 6) {
            channel_open = app.place().channel.has_value() && !app.place().page;
            shown = !app.chat().spam_warnings.shown().empty();
            window_test::write_png(window, "kestrava-spam-warning-home.png");
            card = window_test::area_rect("spam_warnings");
            display_width = ImGui::GetIO().DisplaySize.x;
            if (card) {
                // Inside the sign, beside its "!": 27 points left of the content, 18 below its top.
                const auto p = window.read_pixels().pixel(static_cast<std::size_t>(card->x + 48 - 27),
                                                          static_cast<std::size_t>(card->y + 12 + 18));
                sign_in_margin = p[0] > 200 && p[1] > 140 && p[1] < 210 && p[2] < 100;
            }
            window_test::quit();
        }
        return std::chrono::steady_clock::now() < bound;
    };
    const auto ended = kestrava::window::run_window(
        {.demo = true, .data_dir = window_test::data_home() / "kestrava-spam", .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    EXPECT_FALSE(channel_open) << "the warning came while no channel was shown";
    EXPECT_TRUE(shown) << "its card is shown outside a channel";
    ASSERT_TRUE(card);
    EXPECT_NEAR((card->x + card->z) / 2, display_width / 2, 1) << "centred at the top";
    EXPECT_FLOAT_EQ(card->y, 52);
    EXPECT_FLOAT_EQ(card->z - card->x, kestrava::chat::kSpamWarningCardWidth);
    EXPECT_TRUE(sign_in_margin) << "the amber sign stands in the card's left margin";
}

// Horizontal extents of the bands of pure-green pixels, top to bottom (a band
// ends where 6 rows hold none).
std::vector<int> green_band_widths(const Window& window) {
    const auto image = window.read_pixels();
    std::vector<int> widths;
    int gap = 6, left = 0, right = -1;
    for (std::size_t y = 0; y < image.height(); ++y) {
        bool any = false;
        for (std::size_t x = 0; x < image.width(); ++x) {
            const auto p = image.pixel(x, y);
            if (p[1] < 200 || p[0] > 60 || p[2] > 60) continue;
            if (gap >= 6 && !any) left = int(x), right = int(x);
            any = true;
            left = std::min(left, int(x));
            right = std::max(right, int(x));
        }
        if (any && gap >= 6) widths.push_back(0);
        if (any) widths.back() = right - left + 1, gap = 0;
        else ++gap;
    }
    return widths;
}

// The newest message of #general mentions a green role in its text and in an
// embed's description: both pills read "@Mod" (the embed's, at 14 px, no wider
// than the text's at 16), and with "render_embeds" off only the text's is left.
TEST(MessageContentWindow, AnEmbedNamesItsMentionsAndHidesWhileEmbedsAreOff) {
    constexpr Id kRole{4242};
    std::vector<int> shown, hidden;
    window_test::run_in_channel("kestrava-embed-mentions", kGeneral, [&](Window& window, App& app, int frame) {
        auto& store = app.store();
        if (frame == 1) {
            const auto guild = store.channels.at(kGeneral).guild_id;
            if (!guild) return false;
            discord::model::Role role;
            role.id = kRole;
            role.name = "Mod";
            role.color = 0x00FF00;
            store.guilds.at(*guild).roles.push_back(role);
            auto& message = store.messages[kGeneral].messages.back();
            const std::string mentions = "<@&4242> and <@" + message.author.id.to_string() + ">";
            message.content = mentions;
            discord::model::Embed embed;
            embed.type = "rich";
            embed.title = "Shift change";
            embed.description = mentions;
            message.embeds = {embed};
            message.components.clear();
        }
        if (frame == 12) {
            shown = green_band_widths(window);
            window_test::write_png(window, "kestrava-embed-mentions.png");
            app.replace_result("us:settings", boost::json::object{{"render_embeds", false}});
        }
        if (frame == 24) {
            hidden = green_band_widths(window);
            window_test::write_png(window, "kestrava-embeds-off.png");
            return false;
        }
        return true;
    });
    ASSERT_EQ(shown.size(), 2u) << "the text's pill above the embed's";
    EXPECT_GT(shown[1], 10) << "the embed's pill is drawn";
    EXPECT_LE(shown[1], shown[0]) << "the embed's pill reads the role's name, not \"@deleted-role\"";
    ASSERT_EQ(hidden.size(), 1u) << "embeds are off: only the text's pill is left";
    EXPECT_EQ(hidden[0], shown[0]);
}

// Files hovering over #general show the hint naming the channel as "#general".
TEST(MessageContentWindow, FilesHeldOverTheWindowShowTheUploadHint) {
    bool hovering = false;
    window_test::run_in_channel("kestrava-drop-hint", kGeneral, [&](Window& window, App& app, int frame) {
        SDL_Event event{};
        if (frame == 2) {
            event.type = SDL_DROPBEGIN;
            SDL_PushEvent(&event);
        }
        if (frame == 8) {
            hovering = app.overlays().file_drop.hovering();
            window_test::write_png(window, "kestrava-drop-hint.png");
            event.type = SDL_DROPCOMPLETE;
            SDL_PushEvent(&event);
        }
        return frame < 12;
    });
    EXPECT_TRUE(hovering) << "the drop's begin shows the hint";
}

}  // namespace
