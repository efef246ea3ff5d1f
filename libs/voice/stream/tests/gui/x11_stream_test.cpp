/*
 * Shares a real X11 window end to end and compares the picture the watcher decodes with the
 * colours that were painted. One session streams the window's frames and a second receives them,
 * both through a fake voice server inside the process. Each session runs on its own thread, so the
 * test waits for the watcher's output callback before it reads the picture.
 */
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>

#include "../stream_fixture.hpp"
#include "voice/screen/screen_share.hpp"
#include "voice/transport/signaling_messages.hpp"

using namespace voice;
using namespace voice::testing;
using namespace std::chrono_literals;

namespace {

constexpr uint16_t kWidth = 320, kHeight = 240;

// A window whose background is a pattern: left half near white, right half dark grey.
xcb_window_t pattern_window(xcb_connection_t* c) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, kWidth, kHeight);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    uint32_t colour = 0xE6E6E6;
    xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, &colour);
    // The halves cover x 0 to 159 and 160 to 319. Together they must fill the whole pixmap,
    // because a new pixmap's contents are undefined.
    const xcb_rectangle_t left{0, 0, kWidth / 2, kHeight}, right{kWidth / 2, 0, kWidth / 2, kHeight};
    xcb_poly_fill_rectangle(c, pixmap, gc, 1, &left);
    colour = 0x282828;
    xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
    xcb_poly_fill_rectangle(c, pixmap, gc, 1, &right);
    const xcb_window_t window = xcb_generate_id(c);
    // As a background pixmap, the pattern is painted by the X server itself, so no expose events
    // need handling. The pixmap was created with the root's depth to match the depth the window
    // copies from its parent.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, kWidth, kHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_map_window(c, window);
    // Waiting for any reply forces a round trip: the window is created and mapped on the server
    // before its id is handed out.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return window;
}

}  // namespace

TEST(X11Stream, AWindowSharedFromTheDisplayShowsInTheWatchersOutput) {
    // The X server destroys a client's windows when it disconnects, so this connection has to
    // outlive the share.
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    ASSERT_FALSE(xcb_connection_has_error(c.get()));
    const xcb_window_t window = pattern_window(c.get());

    test_support::FakeVoiceServer server({.stream = true});
    transport::set_custom_server(server.http_base());
    const screen::Settings settings{screen::SourceId(screen::Window{window}), kWidth, kHeight, 30, false, false};
    auto share = screen::ScreenShare::start(settings, nullptr, nullptr);
    ASSERT_TRUE(share) << share.error();

    Events streamer_events, watcher_events;
    auto streamer = config_for(server, 11, streamer_events.holder());
    streamer.own = (*share)->worker();
    Running streaming(std::move(streamer));
    // The outer optional is empty while the session runs, the inner one when it ended without a
    // text.
    ASSERT_TRUE(streamer_events.wait_connected()) << streaming.result().value_or("running").value_or("stopped");

    std::mutex mutex;
    std::condition_variable painted;
    auto output = std::make_shared<video_receive::Output>([&] {
        std::lock_guard lock(mutex);
        painted.notify_all();
    });
    auto watcher = config_for(server, 22, watcher_events.holder());
    watcher.output = output;
    Running watching(std::move(watcher));
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(painted.wait_for(lock, 10s, [&] { return output->latest().has_value(); }))
            << watching.result().value_or("running").value_or("stopped");
    }
    const auto picture = *output->latest();
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    double squared = 0;
    for (size_t y = 0; y < kHeight; ++y)
        for (size_t x = 0; x < kWidth; ++x)
            for (size_t channel = 0; channel < 3; ++channel) {
                // Both greys have equal channels, so red and blue order does not matter; the
                // fourth byte is not compared.
                const double expected = x < kWidth / 2 ? 0xE6 : 0x28;
                const double d = (*picture.pixels)[(y * kWidth + x) * 4 + channel] - expected;
                squared += d * d;
            }
    // The floor keeps an exact match from dividing by zero. 30 dB allows a mean squared error of
    // about 65, or roughly 8 levels per channel.
    const double psnr = 10 * std::log10(255.0 * 255.0 / std::max(squared / (double(kWidth) * kHeight * 3), 1e-9));
    EXPECT_GE(psnr, 30.0);
    EXPECT_EQ(streamer_events.count(StreamEvent::Kind::connected), 1u);
    transport::set_custom_server("");
}
