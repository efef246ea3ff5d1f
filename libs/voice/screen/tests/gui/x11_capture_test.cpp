/*
 * Captures a real window through a sink that stores the frames, then destroys the window and
 * expects the capture to end by itself and a new start on the same id to be refused. Frames arrive
 * while the test thread waits, so the list is shared under a mutex and a condition variable.
 */
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "voice/screen/capture.hpp"

using namespace voice::screen;
using namespace std::chrono_literals;

TEST(X11Capture, AWindowIsCapturedUntilItGoesAway) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t blue[] = {0x0000FF};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 5, 5, 80, 60, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, blue);
    xcb_map_window(c, window);
    // The reply comes after the server has handled the create and map requests, so the window
    // exists before the capture looks for it.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<RawFrame> frames;
    capture::Sinks sinks{[&](RawFrame&& frame) {
                             std::lock_guard lock(mutex);
                             frames.push_back(std::move(frame));
                             arrived.notify_all();
                             return capture::Offer::accepted;
                         },
                         std::make_shared<std::atomic<bool>>(false), std::make_shared<std::atomic<bool>>(false),
                         std::make_shared<std::atomic<bool>>(false)};
    // Shares ownership of the flag, so the test changes the same atomic that the sinks carry.
    auto pending = sinks.pending;
    auto stopped = sinks.stopped;
    const Settings settings{SourceId(Window{window}), 80, 60, 30, true, false};
    auto running = capture::Capture::start_x11(settings, sinks);
    ASSERT_TRUE(running) << running.error();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(arrived.wait_for(lock, 5s, [&] { return !frames.empty(); }));
        // This reference holds only under the lock: another push_back could move the vector's
        // elements.
        const RawFrame& first = frames.front();
        EXPECT_EQ(first.width, 80u);
        EXPECT_EQ(first.height, 60u);
        // Blue comes first in memory, so 0x0000FF gives FF at byte 0 and 00 at byte 2, the red
        // one.
        EXPECT_EQ(first.pixels[0], 0xFF);  // blue byte
        EXPECT_EQ(first.pixels[2], 0x00);
    }
    xcb_destroy_window(c, window);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    pending->store(false);  // take the picture: the next grab finds the window gone
    EXPECT_TRUE((*running)->wait_ended(5000ms));
    EXPECT_TRUE(stopped->load());
    running->reset();
    EXPECT_EQ(capture::Capture::start_x11({SourceId(Window{window}), 80, 60, 30, true, false}, sinks).error(),
              capture::kSourceUnavailable);
    xcb_disconnect(c);
}
