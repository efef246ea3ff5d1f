#include "app/message_confirm.hpp"

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "i18n/i18n.hpp"
#include "app/host_dialog.hpp"
#include "ui/colors.hpp"
#include "ui/keys.hpp"
#include "login/theme_palette.hpp"

namespace kestrava::app {

namespace {

constexpr float kConfirmWidth = 440.0f;

std::string pin_place(const discord::model::Message& message, const Store& store) {
    const auto channel = store.channels.find(message.channel_id);
    if (channel != store.channels.end() && channel->second.guild_id) {
        std::string place = store.channel_title(channel->second);
        place.insert(place.begin(), '#');
        return place;
    }
    return std::string(i18n::tr("this conversation"));
}

// The dialog's body; sets `closed` or `confirmed` on a button.
void dialog_body(const ConfirmTexts& texts, const discord::model::Message& message, bool& closed, bool& confirmed) {
    ImGui::SetCursorPos({24, 20});
    ImGui::TextUnformatted(texts.title.c_str());
    ImGui::SetCursorPosX(24);
    ImGui::Dummy({0, 8});
    ImGui::SetCursorPosX(24);
    ImGui::PushTextWrapPos(kConfirmWidth - 24);
    ImGui::TextUnformatted(texts.body.c_str());
    if (!message.content.empty()) {
        ImGui::Dummy({0, 8});
        ImGui::SetCursorPosX(24);
        ImGui::TextDisabled("%s", message.content.c_str());
    }
    ImGui::PopTextWrapPos();
    ImGui::Dummy({0, 16});
    ImGui::SetCursorPosX(kConfirmWidth - 24 - 96 - 8 - 160);
    if (ImGui::Button(i18n::tr("Cancel").data(), {96, 32})) closed = true;
    ImGui::SameLine(0, 8);
    const auto fill = ImGui::ColorConvertU32ToFloat4(ui::imgui(texts.confirm_colour));
    ImGui::PushStyleColor(ImGuiCol_Button, fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, fill);
    if (ImGui::Button(texts.confirm.c_str(), {160, 32})) confirmed = true;
    ImGui::PopStyleColor(3);
    ImGui::Dummy({0, 20});
}

}  // namespace

ConfirmTexts confirm_texts(const hosts::MessageConfirm& confirm, const Store& store) {
    if (confirm.del)
        return {std::string(i18n::tr("Delete Message")),
                std::string(i18n::tr("Are you sure you want to delete this message?")), std::string(i18n::tr("Delete")),
                ui::Color32::from_rgb(210, 45, 57)};
    if (confirm.pin)
        return {std::string(i18n::tr("Pin It. Pin It Good.")),
                i18n::tr_args("Hey, just double-checking that you want to pin this message to {place} for posterity "
                              "and greatness?",
                              {{"place", pin_place(confirm.message, store)}}),
                std::string(i18n::tr("Oh yeah. Pin it")), ui::Color32::from_rgb(196, 81, 31)};
    return {std::string(i18n::tr("Unpin Message")),
            std::string(i18n::tr("You sure you want to remove this pinned message?")),
            std::string(i18n::tr("Remove it please!")), ui::Color32::from_rgb(210, 45, 57)};
}

void carry_out(App& app, const hosts::MessageConfirm& confirm) {
    const auto channel = confirm.message.channel_id;
    const auto id = confirm.message.id;
    auto* stored = app.store().message(channel, id);
    if (confirm.del) {
        // A message the service never accepted has nothing to delete there.
        const auto& known = stored ? *stored : confirm.message;
        if (known.pending || known.failed) {
            if (stored) app.store().remove_message(channel, id);
            return;
        }
        app.send_command({backend::Command::DeleteMessage{.channel_id = channel, .message_id = id}});
        return;
    }
    if (stored) {
        stored->pinned = confirm.pin;
        app.store().note_messages_change(channel);
    }
    auto& pins = app.conversation_dialogs().pins;
    if (!confirm.pin && pins && pins->channel == channel)
        if (auto* list = std::get_if<std::vector<discord::model::Message>>(&pins->content))
            std::erase_if(*list, [&](const discord::model::Message& m) { return m.id == id; });
    app.send_command({backend::Command::SetPinned{.channel_id = channel, .message_id = id, .pinned = confirm.pin}});
}

void message_confirm_step(App& app, const FrameSteps&) {
    auto confirm = std::exchange(app.conversation_dialogs().message_confirm, std::nullopt);
    if (!confirm) return;
    const auto texts = confirm_texts(*confirm, app.store());
    bool closed = ui::escape_pressed();
    // Enter counts once the dialog has held the keyboard for a frame.
    bool confirmed = app.conversation_dialogs().confirm_focus && (ui::key_pressed(ImGuiKey_Enter) || ui::key_pressed(ImGuiKey_KeyPadEnter));
    const bool backdrop = ui::modal_dialog_frame("message_confirm", shell_modal_colours(), kConfirmWidth,
                                                 [&](float) { dialog_body(texts, confirm->message, closed, confirmed); });
    closed = closed || backdrop;
    if (confirmed) {
        carry_out(app, *confirm);
        app.conversation_dialogs().confirm_focus = false;
    } else if (closed) {
        app.conversation_dialogs().confirm_focus = false;
    } else {
        app.conversation_dialogs().confirm_focus = true;
        app.conversation_dialogs().message_confirm = std::move(confirm);
    }
}

}  // namespace kestrava::app
