#pragma once
// One hidden window for every test of this binary, kept until the process
// ends: closing the GL context unloads the driver, whose remaining
// allocations the leak checker would then report as ours.

#include <functional>

#include "ui/tests/gui/gui_fixture.hpp"

namespace kestrava::content::test {

inline ui::test::GuiFrame& shared_gui() {
    static auto* gui = new ui::test::GuiFrame(2100, 1800);
    return *gui;
}

// A click at `at`: the pointer moves there, presses and releases, a frame of
// `draw` each; then it leaves.
inline void click(ui::test::GuiFrame& gui, ImVec2 at, const std::function<void()>& draw) {
    gui.pointer(at, false);
    gui.frame(draw);
    gui.pointer(at, true);
    gui.frame(draw);
    gui.pointer(at, false);
    gui.frame(draw);
    gui.pointer({0, 0}, false);
}

}  // namespace kestrava::content::test
