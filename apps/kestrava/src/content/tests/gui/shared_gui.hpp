#pragma once
// One hidden window for every test of this binary, kept until the process
// ends: closing the GL context unloads the driver, whose remaining
// allocations the leak checker would then report as ours.

#include "ui/tests/gui/gui_fixture.hpp"

namespace kestrava::content::test {

inline ui::test::GuiFrame& shared_gui() {
    static auto* gui = new ui::test::GuiFrame(2100, 1800);
    return *gui;
}

}  // namespace kestrava::content::test
