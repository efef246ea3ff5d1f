// The frame's step for the bot's form window.

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "app/message_action_host.hpp"
#include "app/message_tool_steps.hpp"
#include "content/modal_open.hpp"
#include "content/modal_view.hpp"
#include "login/manage_accounts.hpp"
#include "window/theme.hpp"

namespace kestrava::app {

namespace {

constexpr float kFormWidth = 440.0f;
constexpr float kFormMargin = 16.0f;

bool escape_pressed() { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false); }

}  // namespace

void settle_bot_form(App& app, content::ModalChoice choice) {
    auto& modal = app.message_actions().modal;
    if (!modal) return;
    if (choice.cancel) {
        modal.reset();
    } else if (choice.submit) {
        MessageActionHost host(app);
        content::submit_modal(host);
    }
}

void bot_form_step(App& app, const FrameSteps&) {
    auto& modal = app.message_actions().modal;
    if (!modal) return;
    content::ModalChoice choice;
    // A stray click beside the form keeps what was typed: only Cancel and Escape close it.
    login::dim_dialog("##bot_form", kFormWidth, window::current_login_palette(), [&] {
        ImGui::SetCursorPos({kFormMargin, kFormMargin});
        choice = content::modal_window(window::current_ui_palette(), *modal, kFormWidth - 2 * kFormMargin);
        ImGui::Dummy({0, kFormMargin});
    });
    choice.cancel = choice.cancel || escape_pressed();
    settle_bot_form(app, choice);
}

}  // namespace kestrava::app
