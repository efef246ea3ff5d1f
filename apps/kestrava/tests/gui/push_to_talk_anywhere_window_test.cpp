// The push-to-talk key heard outside the window: XTest presses a key and a
// mouse button on the X server the way another program's input would come,
// and the microphone opens while they are held.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/push_to_talk.hpp"
#include "voice/audio/settings.hpp"
#include "window_test_support.hpp"

// X11's macros (None, Status, Bool …) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

int transmit_mode() { return voice::settings::TRANSMIT_MODE.load(); }

// Waits, bounded, for the listener thread to move the mode.
bool mode_becomes(int wanted) {
    const auto deadline = window_test::run_deadline();
    while (transmit_mode() != wanted && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return transmit_mode() == wanted;
}

TEST(PushToTalkAnywhere, AHeldKeyOrSideButtonSendsTheMicrophoneAndANewKeyStartsLetGo) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    kestrava::VoicePrefs prefs;
    prefs.push_to_talk = true;
    prefs.ptt_key = 112;  // F1
    kestrava::app::apply_push_to_talk(prefs);
    ASSERT_EQ(transmit_mode(), 1) << "waiting for the key";

    const KeyCode f1 = XKeysymToKeycode(display, XK_F1);
    const KeyCode f2 = XKeysymToKeycode(display, XK_F2);
    XTestFakeKeyEvent(display, f2, True, 0);
    XTestFakeKeyEvent(display, f2, False, 0);
    XTestFakeKeyEvent(display, f1, True, 0);
    XFlush(display);
    EXPECT_TRUE(mode_becomes(2)) << "F1 held";
    XTestFakeKeyEvent(display, f1, False, 0);
    XFlush(display);
    EXPECT_TRUE(mode_becomes(1)) << "F1 let go";

    prefs.ptt_key = 5;  // the back side button, X's button 8
    kestrava::app::apply_push_to_talk(prefs);
    EXPECT_EQ(transmit_mode(), 1) << "another key keeps push-to-talk";
    XTestFakeButtonEvent(display, 8, True, 0);
    XFlush(display);
    EXPECT_TRUE(mode_becomes(2)) << "the side button held";
    XTestFakeButtonEvent(display, 8, False, 0);
    XFlush(display);
    EXPECT_TRUE(mode_becomes(1));

    // The key changed while held: the microphone closes at once.
    prefs.ptt_key = 112;
    kestrava::app::apply_push_to_talk(prefs);
    XTestFakeKeyEvent(display, f1, True, 0);
    XFlush(display);
    ASSERT_TRUE(mode_becomes(2)) << "F1 held";
    prefs.ptt_key = 113;  // F2
    kestrava::app::apply_push_to_talk(prefs);
    EXPECT_EQ(transmit_mode(), 1) << "a new key starts let go";
    XTestFakeKeyEvent(display, f1, False, 0);
    XTestFakeKeyEvent(display, f2, True, 0);
    XFlush(display);
    EXPECT_TRUE(mode_becomes(2)) << "F2 held";
    XTestFakeKeyEvent(display, f2, False, 0);
    XFlush(display);
    EXPECT_TRUE(mode_becomes(1)) << "F2 let go";

    prefs.push_to_talk = false;
    kestrava::app::apply_push_to_talk(prefs);
    EXPECT_EQ(transmit_mode(), 0);
    XCloseDisplay(display);
}

}  // namespace
