/*
 * Builds and runs the confirmation card for whichever alternative the dialog slot holds.
 * confirm_content takes the wording, button style and enabled state from confirm_texts at the
 * start of the frame, draws them in a modal frame, and turns a confirming click into an entry in
 * the caller's action list. Both functions branch on the slot's type, so a new kind of
 * confirmation needs a branch for its texts and another where its action is queued. The slot is
 * not emptied here; the caller learns from the return value that the card closed.
 */
#include "server_settings/confirmations.hpp"

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/dialogs.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/view_parts.hpp"
#include "ui/colors.hpp"
#include "ui/modal.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::server_settings {

// Letter case counts: for a server named "Foo", typing " Foo " matches and "foo" does not.
bool delete_server_name_matches(std::string_view typed, std::string_view server_name) {
    return trimmed(typed) == trimmed(server_name);
}

// A reason that is not blank comes back untouched, outer spaces included; the trimmed length
// serves the blank test alone.
std::string ban_reason_text(std::string_view reason) {
    if (trimmed_length(reason) == 0) return std::string(i18n::tr("No reason provided."));
    return std::string(reason);
}

// An alternative without a branch below keeps the defaults of ConfirmTexts: empty title and
// message, an enabled danger button, and Cancel beside it.
ConfirmTexts confirm_texts(const SubEditor& slot, const ConfirmTarget& target) {
    ConfirmTexts texts;
    std::visit(
        [&]<class T>(const T& s) {
            if constexpr (std::is_same_v<T, DeleteRoleConfirm>) {
                texts.title = i18n::tr_args("Delete '{name}'", {{"name", s.role_name}});
                texts.message = i18n::tr_args("Are you sure you want to delete the {name} role? This action cannot be undone.",
                                              {{"name", s.role_name}});
                texts.confirm_label = i18n::marked("Okay");
            } else if constexpr (std::is_same_v<T, DeleteEmojiConfirm>) {
                texts.title = i18n::tr_args("Delete :{name}:", {{"name", s.emoji_name}});
                texts.message = i18n::tr_args(
                    "Are you sure you want to delete :{name}:? Messages that use it will show its name instead.",
                    {{"name", s.emoji_name}});
                texts.confirm_label = i18n::marked("Delete");
            } else if constexpr (std::is_same_v<T, BanDetails>) {
                // A ban's details ask no question, so the title is the shown name as it stands and
                // a lone primary button closes the card.
                texts.title = s.shown_name;
                texts.message = ban_reason_text(s.reason);
                texts.confirm_label = i18n::marked("Done");
                texts.kind = ui::ButtonKind::primary;
                texts.cancel = false;
            } else if constexpr (std::is_same_v<T, DeleteServerConfirm>) {
                texts.title = i18n::tr_args("Delete '{name}'", {{"name", target.server_name}});
                texts.message = i18n::tr_args("Are you sure you want to delete {name}? This action cannot be undone.",
                                              {{"name", target.server_name}});
                texts.confirm_label = i18n::marked("Delete Server");
                // Worked out anew on each call from the name typed so far, so the button goes back
                // to disabled once the text stops matching.
                texts.enabled = delete_server_name_matches(s.typed_name, target.server_name);
            } else if constexpr (std::is_same_v<T, DeleteChannelConfirm>) {
                texts.confirm_label = target.category ? i18n::marked("Delete Category") : i18n::marked("Delete Channel");
                // The label stays English for the button while the title is its translation, so
                // one choice of wording serves both.
                texts.title = std::string(i18n::tr_runtime(texts.confirm_label));
                // A channel called general is asked about as "#general", a category of that name
                // as plain "general".
                texts.message = i18n::tr_args("Are you sure you want to delete {what}? This cannot be undone.",
                                              {{"what", target.category ? target.channel_name : "#" + target.channel_name}});
            }
        },
        slot);
    return texts;
}

namespace {

void message(const style::Theme& theme, const std::string& text, float size = 15) {
    ui::wrapped(text, ui::default_font(size), theme.text_normal);
}

// The yellow box of the server's deletion.
void delete_server_warning(const std::string& text, float width) {
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ui::GalleyPtr galley = ui::layout(text, ui::default_font(14), ui::Color32::from_rgb(0, 0, 0), width - 20);
    // The 20 is the padding of 10 above and below the text, so a text 34 tall gives a box 54 tall.
    const float bottom = at.y + ui::galley_size(*galley).y + 20;
    list.AddRectFilled(at, {at.x + width, bottom}, ui::imgui(ui::Color32::from_rgb(240, 178, 50)), 6);
    ui::paint_galley(list, {at.x + 10, at.y + 10}, galley);
    // Painting into the draw list does not move the cursor; without this claim on the space the
    // next widget would land on top of the box.
    ImGui::Dummy({width, bottom - at.y});
}

}  // namespace

bool confirm_content(const style::Theme& theme, SubEditor& slot, const ConfirmTarget& target, Actions& actions) {
    // The forum tag editor shares the slot but has no card here, so it leaves before a modal frame
    // is opened.
    if (std::holds_alternative<ForumTagEditor>(slot)) return false;
    // Taken before the name field is drawn, so a keystroke in this frame reaches the confirm
    // button's enabled state in the next one.
    const ConfirmTexts texts = confirm_texts(slot, target);
    const ui::Palette palette = ui::ui_palette(theme);
    bool closed = false;
    const ui::ModalColours colours{.fill = ui::imgui(theme.bg_primary), .border = ui::imgui(theme.border)};
    const bool backdrop = ui::modal_dialog_frame("ss_confirm", colours, 440, [&](float width) {
        dialog_content(
            theme, width,
            [&](float inner) {
                dialog_title(theme, texts.title);
                if (auto* server = std::get_if<DeleteServerConfirm>(&slot)) {
                    delete_server_warning(texts.message, inner);
                    space(16);
                    ui::label(std::string(i18n::tr("ENTER SERVER NAME")), ui::family_font("bold", 12), theme.header_secondary);
                    space(8);
                    // The field edits typed_name inside the slot itself, which is why the slot is
                    // passed as non-const and the text lasts between frames.
                    card_field(palette, "ss_delete_server_name", server->typed_name, field_options(inner, 100), inner);
                } else if (const auto* ban = std::get_if<BanDetails>(&slot)) {
                    ui::label(std::string(i18n::tr("BAN REASON")), ui::family_font("bold", 12), theme.header_secondary);
                    space(8);
                    message(theme, texts.message);
                    space(16);
                    // Revoking queues its action straight from the body, since the footer of a
                    // ban's details has no confirm path.
                    if (ui::bold_label(i18n::marked("Revoke Ban"), theme.danger).clicked) {
                        actions.push_back(act::RevokeBan{.user = ban->user_id});
                        closed = true;
                    }
                } else {
                    message(theme, texts.message);
                }
            },
            [&](float inner) {
                bool confirm = false;
                if (texts.cancel) {
                    const auto buttons = ui::dialog_buttons(palette, texts.kind, texts.confirm_label, inner, texts.enabled);
                    // The enabled state is tested again with the click, so a name that does not
                    // match cannot queue the server's deletion, whatever the button pair reports.
                    confirm = buttons.confirm && texts.enabled;
                    closed |= buttons.cancel;
                } else {
                    // Pushes the lone button to the right edge: 400 of room and a button 96 wide
                    // move it by 304. The floor of 0 keeps a button wider than the room from
                    // starting left of the content.
                    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(inner - ui::button_width(texts.confirm_label), 0.0f));
                    // Done sets closed and leaves confirm false, so the queuing step below is not
                    // reached for a ban's details.
                    closed |= ui::button(palette, texts.kind, texts.confirm_label).clicked;
                }
                if (!confirm) return;
                closed = true;
                // The server and channel actions carry no id, unlike those for a role or an emoji,
                // so their handler has to know the target already.
                std::visit(
                    [&]<class T>(const T& s) {
                        if constexpr (std::is_same_v<T, DeleteRoleConfirm>) actions.push_back(act::DeleteRole{.role = s.role_id});
                        else if constexpr (std::is_same_v<T, DeleteEmojiConfirm>) actions.push_back(act::DeleteEmoji{.emoji = s.emoji_id});
                        else if constexpr (std::is_same_v<T, DeleteServerConfirm>) actions.push_back(act::DeleteServer{});
                        else if constexpr (std::is_same_v<T, DeleteChannelConfirm>) actions.push_back(act::DeleteChannel{});
                    },
                    slot);
            });
    });
    return closed || backdrop;
}

}  // namespace kestrava::server_settings
