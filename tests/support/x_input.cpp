#include "support/x_input.hpp"

// X11's macros (None, Status, Bool …) stay in this file.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace test_support::x_input {
namespace {

// One connection for the process, opened at the first press: the server
// orders its requests, so a press and the pointer moves after it arrive in order.
Display* display() {
    static Display* const opened = XOpenDisplay(nullptr);
    return opened;
}

}  // namespace

bool mouse_button(int which, bool down) {
    Display* const d = display();
    if (!d) return false;
    XTestFakeButtonEvent(d, static_cast<unsigned>(which), down ? True : False, CurrentTime);
    XSync(d, False);
    return true;
}

}  // namespace test_support::x_input
