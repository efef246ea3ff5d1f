// The keyboard shortcuts sheet over the dimmed window while it is open; its
// pads' pictures freed once it closes.

#include <imgui/imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "overlays/shortcuts_overlay.hpp"
#include "ui/keys.hpp"

namespace kestrava::app {

void shortcuts_overlay_step(App& app, const FrameSteps& frame) {
    auto& sheet = app.overlays().shortcuts_sheet;
    if (!app.shortcuts_open()) {
        if (widgets_ready()) overlays::release_shortcut_pictures(sheet);
        return;
    }
    if (!widgets_ready()) return;
    const float pages = ui::page_key_delta();
    const double now = ImGui::GetTime();
    const auto shown = overlays::shortcuts_overlay(sheet, frame.theme, pages, now);
    if (shown.close) app.close_shortcuts();
    if (shown.redraw_at)
        app.request_frame_after(std::chrono::milliseconds(
            std::max<long>(0, std::lround((*shown.redraw_at - now) * 1000))));
}

}  // namespace kestrava::app
