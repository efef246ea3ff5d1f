/*
 * Draws the question asked before a message is pinned, unpinned or deleted, and carries out the
 * answer. The question waits in the conversation dialogs' message_confirm; message_confirm_step
 * takes it out, draws it, and either puts it back for the next frame or ends it. carry_out also
 * serves callers that skip the question, so both ways change the store, the pins popup and the
 * service alike. The confirm_focus flag passes from frame to frame and must be cleared whenever a
 * dialog ends.
 */
#include "app/message_confirm.hpp"

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "i18n/i18n.hpp"
#include "app/host_dialog.hpp"
#include "app/popup_message.hpp"
#include "ui/colors.hpp"
#include "ui/fitted_text.hpp"
#include "ui/keys.hpp"
#include "style/theme.hpp"
#include "ui/glyphs.hpp"
#include "ui/modal.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"

namespace kestrava::app {

namespace {

constexpr float kConfirmWidth = 480.0f;
// The dialog width less a margin of 24 on both sides: 480 - 48 = 432. The two buttons fill it
// exactly, 212 + 8 + 212.
constexpr float kConfirmInner = 432.0f;

// Returns true on the frame of the click. The corners are worked out before the invisible button,
// which moves the cursor, and the hover test has to follow that button directly because it asks
// about the last item.
bool confirm_button(const char* id, const std::string& label, ui::Color32 fill, ui::Color32 hovered_fill,
                    ui::Color32 text) {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max{min.x + 212, min.y + 40};
    const bool clicked = ImGui::InvisibleButton(id, {212, 40});
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(min, max, ui::imgui(hovered ? hovered_fill : fill), 8.0f);
    ui::paint_box_label(list, min, max, label, ui::family_font("medium", 16.0f), text);
    return clicked;
}

// Lays the dialog out from the top down. `closed` and `confirmed` are only ever raised here, never
// cleared, so what the keyboard set beforehand stands.
void dialog_body(const style::Theme& theme, const ConfirmTexts& texts, const discord::model::Message& message,
                 PopupMessages& preview_body, bool& closed, bool& confirmed) {
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // Header: title, the close glyph 10 left of the right edge, the question.
    ImGui::SetCursorScreenPos({origin.x + 24, origin.y + 16});
    // The group turns title, close glyph and question into one item, whose bottom edge then places
    // the message box, however many lines the question wraps to.
    ImGui::BeginGroup();
    ui::label(texts.title, ui::family_font("bold", 20.0f), theme.header_primary);
    // Counted from the dialog's corner this is x = 24 + 432 - 10 = 446 and y = 16 + 12 = 28.
    const ImVec2 close_centre{origin.x + 24 + kConfirmInner - 10, origin.y + 16 + 12};
    {
        // The close button is placed out of the flow. The cursor is saved and put back, so the
        // question continues below the title and not below the button.
        const ImVec2 resume = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos({close_centre.x - 14, close_centre.y - 14});
        if (ImGui::InvisibleButton("##confirm_close", {28, 28})) closed = true;
        const bool hovered = ImGui::IsItemHovered();
        if (hovered) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            list.AddRectFilled({close_centre.x - 14, close_centre.y - 14}, {close_centre.x + 14, close_centre.y + 14},
                               ui::imgui(theme.bg_hover), 6.0f);
        }
        ui::paint_icon_glyph(list, close_centre, "\uE711", 14.0f, hovered ? theme.header_primary : theme.interactive_normal);
        ImGui::SetCursorScreenPos(resume);
    }
    ImGui::Dummy({0, 8});
    ui::galley_widget(ui::layout(texts.body, ui::default_font(16.0f), theme.header_secondary, kConfirmInner));
    ImGui::EndGroup();
    ImGui::SetCursorScreenPos({origin.x, ImGui::GetItemRectMax().y + 8 + 8});

    // The message in a box that scrolls past 240 points.
    const ImVec2 box_min{origin.x + 16, ImGui::GetCursorScreenPos().y};
    // The frame splits the list already: the box behind the message takes a splitter of its own.
    ImDrawListSplitter behind;
    // The box has to lie behind the message, but its height is known only after the message is
    // laid out. So the message goes to channel 1, the box is painted into channel 0 afterwards,
    // and the merge puts channel 0 underneath.
    behind.Split(&list, 2);
    behind.SetCurrentChannel(&list, 1);
    ImGui::SetCursorScreenPos({box_min.x + 12, box_min.y + 10});
    ui::ScrollAreaOptions preview;
    preview.max_height = 240;
    // The box is 448 wide with 12 of padding on both sides, which leaves 424 for the message.
    preview.width = 424;
    // The message as the chat draws it: a GIF or a picture shows as itself, not as its address.
    ui::scroll_area("##confirm_preview", preview, [&] { preview_body.draw(message, 424); });
    // The scroll area is the last item here, so its lower edge plus 10 of padding ends the box. An
    // item added in between would change this value.
    const float box_bottom = ImGui::GetItemRectMax().y + 10;
    behind.SetCurrentChannel(&list, 0);
    list.AddRectFilled(box_min, {box_min.x + 448, box_bottom}, ui::imgui(theme.bg_tertiary), 3.0f);
    behind.Merge(&list);

    // Cancel and the confirm button, 212 wide each, 8 apart.
    ImGui::SetCursorScreenPos({origin.x + 24, box_bottom + 16});
    if (confirm_button("##confirm_cancel", std::string(i18n::tr("Cancel")),
                       ui::Color32::from_rgba_unmultiplied(158, 150, 143, 31),
                       ui::Color32::from_rgba_unmultiplied(158, 150, 143, 51), theme.header_primary))
        closed = true;
    ImGui::SameLine(0, 8);
    if (confirm_button("##confirm_action", texts.confirm, texts.confirm_colour, ui::hovered_confirm_colour(texts.confirm_colour),
                       ondrel::Color32::white()))
        confirmed = true;
    // Reserves the full width and a bottom margin, so the dialog's measured size takes in more
    // than the buttons.
    ImGui::Dummy({kConfirmWidth, 24});
}

// Where a pin goes, as one whole sentence: a server channel by its name, any
// other conversation in words of its own, so each language can inflect them.
std::string pin_question(const discord::model::Message& message, const Store& store) {
    // The channel's name is used only if the store knows the channel and it belongs to a server: a
    // title of "general" gives "#general". An unknown channel gets the conversation wording too.
    const auto channel = store.channels.find(message.channel_id);
    if (channel != store.channels.end() && channel->second.guild_id)
        return i18n::tr_args("Hey, just double-checking that you want to pin this message to {place} for posterity "
                             "and greatness?",
                             {{"place", "#" + store.channel_title(channel->second)}});
    return std::string(i18n::tr("Hey, just double-checking that you want to pin this message to this conversation "
                                "for posterity and greatness?"));
}

}  // namespace

// `del` is tested first, so `pin` means nothing when it is set. With both false the question is
// about unpinning.
ConfirmTexts confirm_texts(const hosts::MessageConfirm& confirm, const Store& store) {
    if (confirm.del)
        return {std::string(i18n::tr("Delete Message")),
                std::string(i18n::tr("Are you sure you want to delete this message?")), std::string(i18n::tr("Delete")),
                ui::Color32::from_rgb(210, 45, 57)};
    if (confirm.pin)
        return {std::string(i18n::tr("Pin It. Pin It Good.")),
                pin_question(confirm.message, store),
                std::string(i18n::tr("Oh yeah. Pin it")), ui::Color32::from_rgb(196, 81, 31)};
    return {std::string(i18n::tr("Unpin Message")),
            std::string(i18n::tr("You sure you want to remove this pinned message?")),
            std::string(i18n::tr("Remove it please!")), ui::Color32::from_rgb(210, 45, 57)};
}

// Acts on the message without asking. A pin change shows in the store at once, before the service
// answers, while deleting an accepted message only sends the command and leaves the store as it
// is.
void carry_out(App& app, const hosts::MessageConfirm& confirm) {
    const auto channel = confirm.message.channel_id;
    const auto id = confirm.message.id;
    // Null when the store doesn't hold the message. When it does, its copy decides whether the
    // message is pending or failed, as that may have changed since the question was asked.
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
    // Unpinning also takes the message out of the pins popup, provided the popup shows this
    // channel and its content is already a list. A new pin is not added there.
    auto& pins = app.conversation_dialogs().pins;
    if (!confirm.pin && pins && pins->channel == channel)
        if (auto* list = std::get_if<std::vector<discord::model::Message>>(&pins->content))
            std::erase_if(*list, [&](const discord::model::Message& m) { return m.id == id; });
    // Sent even when the store doesn't hold the message, since the ids are all the command needs.
    app.send_command({backend::Command::SetPinned{.channel_id = channel, .message_id = id, .pinned = confirm.pin}});
}

void message_confirm_step(App& app, const FrameSteps& frame) {
    // The question is taken out of the App for the length of the step, so message_confirm is
    // already empty when carry_out runs. It has to be put back below to stay open.
    auto confirm = std::exchange(app.conversation_dialogs().message_confirm, std::nullopt);
    if (!confirm) return;
    const auto texts = confirm_texts(*confirm, app.store());
    PopupMessages preview_body(app);
    bool closed = ui::escape_pressed();
    // Enter counts once the dialog has held the keyboard for a frame.
    bool confirmed = app.conversation_dialogs().confirm_focus && (ui::key_pressed(ImGuiKey_Enter) || ui::key_pressed(ImGuiKey_KeyPadEnter));
    // Until the widgets are ready the dialog isn't drawn and `backdrop` stays false; the question
    // is then kept for a later frame unless a key ended it.
    const bool backdrop = widgets_ready() &&
                          ui::modal_dialog_frame("message_confirm", shell_modal_colours(), kConfirmWidth,
                                                 [&](float) {
                                                     dialog_body(frame.theme, texts, confirm->message, preview_body,
                                                                 closed, confirmed);
                                                 });
    closed = closed || backdrop;
    // Confirming wins if both flags are raised in the same frame.
    if (confirmed || closed) {
        ui::release_modal_keyboard("message_confirm");
        // Cleared so that the next dialog has to hold the keyboard for a frame of its own.
        // Otherwise an Enter pressed as it opens would confirm it unseen.
        app.conversation_dialogs().confirm_focus = false;
        if (confirmed) carry_out(app, *confirm);
    } else {
        app.conversation_dialogs().confirm_focus = true;
        app.conversation_dialogs().message_confirm = std::move(confirm);
    }
}

}  // namespace kestrava::app
