/*
 * Takes one-off snapshots of windows and of the screen and compares single pixels with the colour
 * each window was filled with. Connection supplies the windows and colour_at turns a stored pixel
 * back into the same 0xRRGGBB form. Sources that are too thin, destroyed or out of range must give
 * an empty result.
 */
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "voice/screen/preview.hpp"
#include "voice/screen/x11_snapshot.hpp"

namespace x11 = voice::screen::x11;
using voice::screen::SourceKind;

namespace {

// Members are initialised in the order they are declared, so c has to stay above screen. The
// screen pointer leads into setup data that belongs to the connection and is valid until the
// disconnect.
struct Connection {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    ~Connection() { xcb_disconnect(c); }

    // A mapped window filled with one colour (0xRRGGBB).
    xcb_window_t window(int16_t x, int16_t y, uint16_t width, uint16_t height, uint32_t colour) {
        const xcb_window_t id = xcb_generate_id(c);
        const uint32_t values[] = {colour};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, id, screen->root, x, y, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_map_window(c, id);
        // The round trip makes sure the window is created and mapped before its id is handed out.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        return id;
    }
};

uint32_t colour_at(const voice::screen::RawFrame& frame, uint32_t x, uint32_t y) {
    // Bytes 00 00 FF in memory come back as 0xFF0000.
    const uint8_t* p = &frame.pixels[y * frame.stride + x * 4];
    return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

}  // namespace

TEST(X11Snapshot, WindowsAndTheScreenGiveTheirPixels) {
    Connection x;
    // xcb_connect returns an object even when it fails, so failure has to be asked for.
    ASSERT_EQ(xcb_connection_has_error(x.c), 0);
    const xcb_window_t red = x.window(10, 20, 64, 40, 0xFF0000);
    const auto window = x11::snapshot(x.c, SourceKind::window, red);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->width, 64u);
    EXPECT_EQ(window->height, 40u);
    EXPECT_EQ(colour_at(*window, 0, 0), 0xFF0000u);
    EXPECT_EQ(colour_at(*window, 63, 39), 0xFF0000u);
    EXPECT_EQ(window->pixels[3], 255);

    const auto screen = x11::snapshot(x.c, SourceKind::display, 1, true);  // the cursor sits mid-screen
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->width, x.screen->width_in_pixels);
    EXPECT_EQ(colour_at(*screen, 10, 20), 0xFF0000u);
    // The window starts at 10, 20 and is 64 × 40, so its last pixel is 73, 59 and the point 74, 60
    // is just outside.
    EXPECT_EQ(colour_at(*screen, 73, 59), 0xFF0000u);
    EXPECT_NE(colour_at(*screen, 74, 60), 0xFF0000u);

    const auto bare = x11::snapshot(x.c, SourceKind::display, 1, false);
    ASSERT_TRUE(bare);
    EXPECT_NE(bare->pixels, screen->pixels);  // the cursor was drawn in

    const auto thumbnail = voice::screen::make_thumbnail(voice::screen::view(*window), 32);
    ASSERT_TRUE(thumbnail);
    // Scaling 64 to 32 halves the height too, from 40 to 20.
    EXPECT_EQ(thumbnail->height, 20u);
    // Thumbnails are RGBA, so red is at byte 0 here, while the snapshot holds it at byte 2.
    EXPECT_EQ(thumbnail->rgba[0], 255);
}

TEST(X11Snapshot, GoneOrOddSourcesGiveNothing) {
    Connection x;
    const xcb_window_t thin = x.window(0, 0, 1, 50, 0x00FF00);
    EXPECT_FALSE(x11::snapshot(x.c, SourceKind::window, thin));
    const xcb_window_t gone = x.window(0, 0, 50, 50, 0x00FF00);
    xcb_destroy_window(x.c, gone);
    EXPECT_FALSE(x11::snapshot(x.c, SourceKind::window, gone));
    // The screen is number 1; the numbers on both sides of it give nothing.
    EXPECT_FALSE(x11::snapshot(x.c, SourceKind::display, 2));
    EXPECT_FALSE(x11::snapshot(x.c, SourceKind::display, 0));
}
