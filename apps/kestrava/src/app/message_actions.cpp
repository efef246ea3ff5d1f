// App's message actions that may ask first: pin, unpin, delete; reading a
// message aloud; and the pins pop-up.

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "i18n/i18n.hpp"
#include "shell/speech.hpp"

namespace kestrava {

namespace {

bool shift_held() { return ImGui::GetCurrentContext() && ImGui::GetIO().KeyShift; }

}  // namespace

void App::pin_message(const discord::model::Message& message, bool pin) {
    app::MessageConfirm confirm{.message = message, .pin = pin, .del = false};
    if (shift_held()) app::carry_out(*this, confirm);
    else message_confirm_ = std::move(confirm);
}

void App::delete_message(const discord::model::Message& message) {
    app::MessageConfirm confirm{.message = message, .pin = false, .del = true};
    if (shift_held() || message.pending || message.failed) app::carry_out(*this, confirm);
    else message_confirm_ = std::move(confirm);
}

void App::speak(const discord::model::Message& message) {
    if (auto started = shell::speak(message.content); !started)
        push_toast(i18n::tr_args("Couldn't start text-to-speech (say): {e}", {{"e", started.error()}}), true);
}

void App::open_pins_popup(Id channel) {
    app::PinsPopup popup{.channel = channel};
    if (pins_button_rect_) {
        popup.x = pins_button_rect_->x1 + 5;
        popup.y = (pins_button_rect_->y0 + pins_button_rect_->y1) / 2 + 24 + 8;
    } else if (ImGui::GetCurrentContext()) {
        popup.x = ImGui::GetIO().DisplaySize.x - 8;
        popup.y = 48 + 40;
    }
    popup.opened_pass = ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : 0;
    pins_popup_ = std::move(popup);
    send_command({backend::Command::LoadPins{.channel_id = channel}});
}

namespace {

std::uint64_t gui_pass() { return ImGui::GetCurrentContext() ? static_cast<std::uint64_t>(ImGui::GetFrameCount()) : 0; }

}  // namespace

void App::toggle_threads_popup(Id channel, float right, float top) {
    if (threads_popup_ && threads_popup_->channel_id == channel) {
        threads_popup_.reset();
        return;
    }
    threads_popup_ = hosts::ThreadsPopup{.channel_id = channel, .x = right, .y = top, .opened_pass = gui_pass()};
}

void App::toggle_mentions_inbox(float right, float top) {
    if (mentions_popup_) {
        mentions_popup_.reset();
        return;
    }
    mentions_popup_ = hosts::MentionsPopup{.x = right, .y = top, .opened_pass = gui_pass()};
    send_command({backend::Command::LoadMentions{}});
}

}  // namespace kestrava
