// The image viewer as a person meets it: a click on a picture in a message
// opens it over the window, the pointer over the picture is the zoom-in
// cursor, and Escape closes it.

#include <gtest/gtest.h>

#include <optional>

#include <SDL.h>

#include "app/app.hpp"
#include "discord/model/message.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;
using window_test::kGeneral;
using discord::model::Id;

// A 400 × 300 picture of mine a minute after #general's newest message.
void add_picture_message(App& app) {
    const auto& list = app.store().messages[kGeneral].messages;
    discord::model::Message message;
    message.id = Id(list.back().id.get() + (1ull << 22) * 60'000);
    message.channel_id = kGeneral;
    message.author = *app.store().me;
    message.timestamp = list.back().timestamp;
    discord::model::Attachment picture;
    picture.id = Id(992);
    picture.filename = "crab.png";
    picture.url = "https://cdn.discordapp.com/attachments/12/992/crab.png";
    picture.content_type = "image/png";
    picture.width = 400;
    picture.height = 300;
    picture.size = 2345;
    message.attachments.push_back(picture);
    app.store().push_message(std::move(message));
}

TEST(WindowImageViewer, APictureOpensWithTheZoomInCursorOverItAndEscapeClosesIt) {
    // A picture of mine sent last in #general (it stays loading here), at the list's foot.
    constexpr int kPictureX = 560, kPictureY = 620;
    bool opened = false, known_size = false, closed = false;
    std::optional<kestrava::ui::CursorIcon> over_picture, beside;
    int at = kPictureX, at_y = kPictureY;
    window_test::run_in_channel("kestrava-image-viewer", kGeneral, [&](Window& window, App& app, int frame) {
        window_test::nudge(at, at_y);
        const auto& viewer = app.chat().message_actions.media_viewer;
        if (frame == 2) add_picture_message(app);
        if (frame == 10) SDL_WarpMouseInWindow(window.sdl(), at, at_y);
        if (frame == 12) window_test::person().click({at, at_y});
        if (frame == 18) {
            opened = viewer.has_value();
            known_size = viewer && viewer->size_known;
            at = 640, at_y = 390;  // the picture's middle: centred 10 above the window's
            SDL_WarpMouseInWindow(window.sdl(), at, at_y);
        }
        if (frame == 24) {
            over_picture = window.made_cursor();
            window_test::write_png(window, "kestrava-image-viewer.png");
            at = 20, at_y = 780;  // the dark layer, off the picture
            SDL_WarpMouseInWindow(window.sdl(), at, at_y);
        }
        if (frame == 28) beside = window.made_cursor();
        window_test::key_over_frames(frame, 30, SDLK_ESCAPE);
        if (frame == 36) {
            closed = !viewer.has_value();
            return false;
        }
        return true;
    });
    ASSERT_TRUE(opened) << "a click on the picture opens the viewer";
    ASSERT_TRUE(known_size) << "the message gives the picture's size";
    EXPECT_EQ(over_picture, kestrava::ui::CursorIcon::zoom_in);
    EXPECT_EQ(beside, std::nullopt) << "the toolkit's cursor again off the picture";
    EXPECT_TRUE(closed) << "Escape closes the viewer";
}

}  // namespace
