// The frame's steps for the message tools: the bot's form window, and the
// answers of the requests the composer and the message views started.

#include <array>
#include <string>
#include <string_view>

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "app/message_action_host.hpp"
#include "app/message_tool_steps.hpp"
#include "content/modal_open.hpp"
#include "content/modal_view.hpp"
#include "i18n/i18n.hpp"
#include "login/manage_accounts.hpp"
#include "window/theme.hpp"

namespace kestrava::app {

namespace {

constexpr float kFormWidth = 440.0f;
constexpr float kFormMargin = 16.0f;

// A request whose answer only the frame reads: the failure's toast, and what
// a success does besides being dropped.
struct ToolAnswer {
    std::string_view key;
    std::string (*failure)(const std::string& error);
    void (*on_success)(App&);
};

void close_poll_dialog(App& app) { app.poll_dialog().reset(); }

void confirm_schedule(App& app) {
    app.push_toast(i18n::tr_args("Message scheduled for {when}.", {{"when", app.schedule_text()}}), false);
}

constexpr std::array kToolAnswers{
    ToolAnswer{"poll:create",
               [](const std::string& e) { return i18n::tr_args("Couldn't post the poll: {error}", {{"error", e}}); },
               close_poll_dialog},
    ToolAnswer{"poll:vote", [](const std::string& e) { return i18n::tr_args("Couldn't vote: {error}", {{"error", e}}); },
               nullptr},
    ToolAnswer{"sticker:send",
               [](const std::string& e) { return i18n::tr_args("Couldn't send the sticker: {error}", {{"error", e}}); },
               nullptr},
    ToolAnswer{"cmd:run",
               [](const std::string& e) { return i18n::tr_args("Couldn't run the command: {error}", {{"error", e}}); },
               nullptr},
    ToolAnswer{"sched:create",
               [](const std::string& e) {
                   return i18n::tr_args("Couldn't schedule the message: {error}", {{"error", e}});
               },
               confirm_schedule},
};

bool escape_pressed() { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false); }

}  // namespace

void message_tools_step(App& app, const FrameSteps&) {
    for (const auto& answer : kToolAnswers) {
        auto result = app.take_result(answer.key);
        if (!result) continue;
        if (!*result) app.push_toast(answer.failure(result->error().text), true);
        else if (answer.on_success) answer.on_success(app);
    }
}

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
