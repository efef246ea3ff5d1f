// The pace warnings at the top of the window, whatever page is shown
// (a friend-list warning comes while the friends page is open): queued
// warnings are taken each frame, and a frame a second keeps the cards' minute.

#include <imgui/imgui.h>

#include <chrono>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "chat/spam_warning.hpp"
#include "discord/http/guard.hpp"
#include "ui/layers.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {

void spam_warnings_step(App& app, const FrameSteps&) {
    auto& warnings = app.chat().spam_warnings;
    const auto now = app.now();  // the frame's clock, which tests and the demo's tour step
    warnings.take(discord::guard::take(), app.prefs().experiments.spam_warnings, now);
    if (!warnings.expire(now)) return;
    app.request_frame_after(std::chrono::seconds(1));
    if (!widgets_ready()) return;
    // Centred at the top of the window, 52 points down.
    ui::AreaOptions top_centre;
    top_centre.pivot = {0.5f, 0};
    top_centre.keyboard = ui::Keyboard::never;
    ui::area("spam_warnings", {ImGui::GetIO().DisplaySize.x / 2, 52}, top_centre,
             [&] { chat::spam_warning_cards(warnings, ui::current_ui_palette()); });
}

}  // namespace kestrava::app
