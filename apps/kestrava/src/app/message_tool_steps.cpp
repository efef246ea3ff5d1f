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

// The form's files uploaded: its submission goes out, or the error shows in the form.
void take_form_upload(App& app) {
    const auto& modal = app.message_actions().modal;
    if (!modal || !modal->pending_body || !modal->submission_nonce) return;
    auto answer = app.take_result(content::form_files_key(*modal->submission_nonce));
    if (!answer) return;
    MessageActionHost host(app);
    if (answer->has_value()) content::finish_form_upload(host, std::move(answer->value()));
    else content::finish_form_upload(host, std::unexpected(answer->error().text));
}

void bot_form_step(App& app, const FrameSteps&) {
    take_form_upload(app);
    auto& modal = app.message_actions().modal;
    if (!modal) return;
    content::ModalChoice choice;
    // A stray click beside the form keeps what was typed: only Cancel and Escape close it.
    login::dim_dialog("##bot_form", kFormWidth, window::current_login_palette(), [&] {
        ImGui::SetCursorPos({kFormMargin, kFormMargin});
        choice = content::modal_window(window::current_ui_palette(), *modal, kFormWidth - 2 * kFormMargin);
        ImGui::Dummy({0, kFormMargin});
    });
    // A submission on its way, files and all, cannot be dropped.
    const bool submitting = modal->submission_nonce.has_value();
    choice.cancel = !submitting && (choice.cancel || escape_pressed());
    settle_bot_form(app, choice);
}

}  // namespace kestrava::app
