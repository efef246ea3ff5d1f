#pragma once
// Mouse buttons pressed on the X server itself, as a hand on the mouse does:
// SDL follows the server's button state, which pushed SDL events leave alone,
// so a press made here stays held over the frames until it is let go.

namespace test_support::x_input {

// Presses (`down`) or lets go of mouse button `which` (1 left, 2 middle,
// 3 right, as SDL numbers them) where the X pointer is, and waits until the
// server has taken it. False when no X display can be opened.
bool mouse_button(int which, bool down);

}  // namespace test_support::x_input
