// The pace warnings over the top right of the window, whatever page is shown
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

namespace {

constexpr float kCardsWidth = 360;
constexpr float kTitleBar = 32;

}  // namespace

void spam_warnings_step(App& app, const FrameSteps&) {
    auto& warnings = app.chat().spam_warnings;
    const auto now = std::chrono::steady_clock::now();
    warnings.take(discord::guard::take(), app.prefs().experiments.spam_warnings, now);
    if (!warnings.expire(now)) return;
    app.request_frame_after(std::chrono::seconds(1));
    if (!widgets_ready()) return;
    const ImVec2 at{ImGui::GetIO().DisplaySize.x - kCardsWidth - 16, kTitleBar + 16};
    ui::area("spam_warnings", at, {ui::Order::foreground, false, true, std::nullopt, std::nullopt},
             [&] { chat::spam_warning_cards(warnings, ui::current_ui_palette(), kCardsWidth); });
}

}  // namespace kestrava::app
