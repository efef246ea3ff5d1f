// App's message actions that may ask first: pin, unpin, delete; and reading
// a message aloud.

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "i18n/i18n.hpp"
#include "shell/speech.hpp"

namespace kestrava {

namespace {

bool shift_held() { return ImGui::GetCurrentContext() && ImGui::GetIO().KeyShift; }

}  // namespace

void App::pin_message(const discord::model::Message& message, bool pin) {
    hosts::MessageConfirm confirm{.message = message, .pin = pin, .del = false};
    if (shift_held()) app::carry_out(*this, confirm);
    else conversation_dialogs_.message_confirm = std::move(confirm);
}

void App::delete_message(const discord::model::Message& message) {
    hosts::MessageConfirm confirm{.message = message, .pin = false, .del = true};
    if (shift_held() || message.pending || message.failed) app::carry_out(*this, confirm);
    else conversation_dialogs_.message_confirm = std::move(confirm);
}

void App::speak(const discord::model::Message& message) {
    if (auto started = shell::speak(message.content); !started)
        push_toast(i18n::tr_args("Couldn't start text-to-speech (say): {e}", {{"e", started.error()}}), true);
}

}  // namespace kestrava
