// The message actions that may ask first: pin, unpin, delete; and reading
// a message aloud.

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/message_confirm.hpp"
#include "app/message_menu_step.hpp"
#include "i18n/i18n.hpp"
#include "shell/speech.hpp"

namespace kestrava::app {

namespace {

// The context is tested first because GetIO can't be used without one.
bool shift_held() { return ImGui::GetCurrentContext() && ImGui::GetIO().KeyShift; }

}  // namespace

// Holding Shift skips the question. Otherwise it waits in message_confirm until
// message_confirm_step draws it, replacing one already there.
void pin_message(App& app, const discord::model::Message& message, bool pin) {
    hosts::MessageConfirm confirm{.message = message, .pin = pin, .del = false};
    if (shift_held()) carry_out(app, confirm);
    else app.conversation_dialogs().message_confirm = std::move(confirm);
}

void delete_message(App& app, const discord::model::Message& message) {
    hosts::MessageConfirm confirm{.message = message, .pin = false, .del = true};
    // A pending or failed message gets no question, since carry_out then removes it from the store
    // without sending a command.
    if (shift_held() || message.pending || message.failed) carry_out(app, confirm);
    else app.conversation_dialogs().message_confirm = std::move(confirm);
}

void speak(App& app, const discord::model::Message& message) {
    // The result converts to false when speech didn't start; only then is anything shown, as an
    // error toast with the reason.
    if (auto started = shell::speak(message.content, app.prefs().tts_rate); !started)
        app.push_toast(i18n::tr_args("Couldn't start text-to-speech (say): {e}", {{"e", started.error()}}), true);
}

}  // namespace kestrava::app
