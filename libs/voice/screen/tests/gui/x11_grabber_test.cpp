/*
 * Exercises the X11 grabber against real windows: loading of the extensions module, capture of a
 * covered and then resized window, and shared-memory reads compared with a plain snapshot. The
 * helpers create solid-coloured windows and wait for the server, so a pixel's expected colour
 * follows from the window's place and size. Each test opens its own connection and shares it with
 * the grabber it makes.
 */
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "support/mapped_files.hpp"
#include "voice/screen/x11_extensions.hpp"
#include "voice/screen/x11_grabber.hpp"

using namespace voice::screen;

namespace {

// The deleter disconnects when the last holder lets go, so neither the test nor a grabber holding
// a copy has to close it.
std::shared_ptr<xcb_connection_t> connect() { return {xcb_connect(nullptr, nullptr), &xcb_disconnect}; }

// Waits for a reply to a trivial request. The server handles one connection's requests in order,
// so everything sent before has taken effect by then.
void sync(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

xcb_window_t window(xcb_connection_t* c, int16_t x, int16_t y, uint16_t width, uint16_t height, uint32_t colour) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t id = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, id, screen->root, x, y, width, height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, &colour);
    xcb_map_window(c, id);
    sync(c);
    return id;
}

// Red, green, blue of a BGRA picture's pixel.
std::array<uint8_t, 3> rgb(const RawFrame& picture, uint32_t x, uint32_t y) {
    // The stride is in bytes, so it selects the row without a factor of four; blue is stored
    // first, hence the reversed read below.
    const uint8_t* p = &picture.pixels[size_t(y) * picture.stride + size_t(x) * 4];
    return {p[2], p[1], p[0]};
}

// Read while the process starts, before any test could load the extensions module.
const bool shm_library_mapped_at_start = test_support::maps_file("libxcb-shm");

}  // namespace

TEST(X11Grabber, TheFirstGrabberLoadsTheExtensionsModule) {
    EXPECT_FALSE(shm_library_mapped_at_start);
    const auto paths = x11::extensions_module::seam.paths();
    ASSERT_GE(paths.size(), 2u);
    for (const auto& path : paths) EXPECT_TRUE(path.is_absolute()) << path;
    auto c = connect();
    x11::Grabber grabber(c, SourceKind::display, 1, false);
    EXPECT_TRUE(grabber.shared_memory());
    EXPECT_TRUE(grabber.grab());
    EXPECT_TRUE(test_support::maps_file(x11::extensions_module::kFileName));
    EXPECT_TRUE(test_support::maps_file("libxcb-shm"));
}

TEST(X11Grabber, AWindowUnderAnotherIsCapturedWithItsOwnPicture) {
    auto c = connect();
    const xcb_window_t red = window(c.get(), 10, 10, 120, 90, 0xFF0000);
    x11::Grabber grabber(c, SourceKind::window, red, false);
    EXPECT_TRUE(grabber.shared_memory());
    // Compositing gives the window a picture of its own, without which the green window below
    // would show up in the grab.
    ASSERT_TRUE(grabber.composited());
    // Drawn over after the share started: the share still sees its own window.
    const xcb_window_t green = window(c.get(), 0, 0, 200, 200, 0x00FF00);
    auto picture = grabber.grab();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 120u);
    EXPECT_EQ(picture->height, 90u);
    EXPECT_EQ(rgb(*picture, 0, 0), (std::array<uint8_t, 3>{0xFF, 0, 0}));
    // The last pixel of a 120 × 90 picture; a wrong stride or a cut-off row would show here and
    // not at 0, 0.
    EXPECT_EQ(rgb(*picture, 119, 89), (std::array<uint8_t, 3>{0xFF, 0, 0}));
    EXPECT_EQ(picture->pixels[3], 255);

    // Resized: a fresh pixmap of the new size.
    const uint32_t size[] = {64, 48};
    // The values must stand in the order of the mask bits, width before height.
    xcb_configure_window(c.get(), red, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    sync(c.get());
    picture = grabber.grab();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 64u);
    EXPECT_EQ(rgb(*picture, 63, 47), (std::array<uint8_t, 3>{0xFF, 0, 0}));

    xcb_destroy_window(c.get(), red);
    sync(c.get());
    EXPECT_FALSE(grabber.grab());  // gone
    xcb_destroy_window(c.get(), green);
}

TEST(X11Grabber, ADisplayThroughSharedMemoryMatchesAPlainRead) {
    auto c = connect();
    const xcb_window_t blue = window(c.get(), 30, 40, 50, 20, 0x0000FF);
    x11::Grabber grabber(c, SourceKind::display, 1, false);
    ASSERT_TRUE(grabber.shared_memory());
    const auto shared = grabber.grab();
    const auto plain = x11::snapshot(c.get(), SourceKind::display, 1);
    ASSERT_TRUE(shared && plain);
    EXPECT_EQ(shared->width, plain->width);
    EXPECT_EQ(shared->height, plain->height);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole screens of bytes.
    EXPECT_TRUE(shared->pixels == plain->pixels);
    // The blue window covers x 30 to 79 and y 40 to 59, so this point lies inside it.
    EXPECT_EQ(rgb(*shared, 35, 45), (std::array<uint8_t, 3>{0, 0, 0xFF}));
    // The segment is kept between pictures.
    EXPECT_TRUE(grabber.grab());
    xcb_destroy_window(c.get(), blue);
}
