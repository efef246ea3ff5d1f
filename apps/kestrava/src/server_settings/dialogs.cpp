/*
 * Lays out the settings dialogs and decides when they close. confirm_dialog and modal_dialog both
 * draw through a modal frame, and dialog_content splits a card into a padded body and a tinted
 * footer. They share one piece of state, the open-popup mark in the UI context, which names the
 * layer that currently owns Escape. A dialog takes the mark while it is drawn and, on closing,
 * gives it up together with the modal keyboard.
 */
#include "server_settings/dialogs.hpp"

#include <string>

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include "i18n/i18n.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/keys.hpp"
#include "ui/modal.hpp"
#include "ui/narrowed_layout.hpp"
#include "ui/text.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::server_settings {

namespace {

constexpr std::string_view kPageDialog = "ss_page_dialog";
constexpr float kCardRounding = 12;

// The length is passed along because a string_view need not end in a terminator.
ui::Id hashed(std::string_view text) { return ImHashStr(text.data(), text.size()); }

// Without a UI context the mark reads as unset, and set_mark below does nothing.
std::optional<ui::Id> mark() { return ui::has_context() ? ui::context().open_popup() : std::nullopt; }
void set_mark(std::optional<ui::Id> id) {
    if (ui::has_context()) ui::context().set_open_popup(id);
}
// Clears the mark only for its holder, so a closing dialog cannot drop a mark that another popup
// has taken since.
void clear_mark_of(ui::Id id) {
    if (mark() == id) set_mark(std::nullopt);
}

ui::ModalColours card_colours(const style::Theme& theme) {
    return {.fill = ui::imgui(theme.bg_primary), .border = ui::imgui(theme.border)};
}

// A frame with the padding given, its content `width` wide less the padding.
void padded(float width, float left_right, float top_bottom, const std::function<void(float)>& content) {
    // The content is drawn inset in a group, whose measured bottom gives the height. The cursor
    // then returns to the start and a Dummy claims the whole padded area: a width of 440 with 16
    // at the sides leaves 408 for the content.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos({at.x + left_right, at.y + top_bottom});
    ImGui::BeginGroup();
    {
        // Scoped so that the narrowed layout ends before the group does.
        const ui::NarrowedLayout inside(at.x + width - left_right);
        content(width - 2 * left_right);
    }
    ImGui::EndGroup();
    const float bottom = ImGui::GetItemRectMax().y + top_bottom;
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy({width, bottom - at.y});
}

}  // namespace

ui::Id dialog_layer() { return hashed(kPageDialog); }

ui::Id modal_dialog_id(std::string_view name) { return hashed("ss_dialog" + std::string(name)); }

void release_dialog_mark() { clear_mark_of(dialog_layer()); }

void dialog_title(const style::Theme& theme, std::string_view text) {
    ui::label(std::string(text), ui::family_font("bold", 20), theme.header_primary);
    ImGui::Dummy({0, 14});
}

void dialog_content(const style::Theme& theme, float width, const std::function<void(float)>& body,
                    const std::function<void(float)>& footer) {
    // With no vertical item spacing the footer meets the body without a gap; the callbacks run
    // under this setting too and must add their own spaces.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 0});
    padded(width, 16, 20, body);
    // The footer's fill goes under its buttons: painted first, as tall as the
    // footer was in the frame before (its buttons rarely change their height).
    auto& list = *ImGui::GetWindowDrawList();
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const ImGuiID height_id = ImGui::GetID("##ss_footer_height");
    const ImVec2 top = ImGui::GetCursorScreenPos();
    // Reads 0 in the first frame, so the fill is left out once and appears from the second frame
    // on.
    const float last = storage.GetFloat(height_id, 0);
    if (last > 0)
        list.AddRectFilled(top, {top.x + width, top.y + last}, ui::imgui(theme.bg_secondary), kCardRounding,
                           ImDrawFlags_RoundCornersBottom);
    padded(width, 16, 14, footer);
    storage.SetFloat(height_id, ImGui::GetItemRectMax().y - top.y);
    ImGui::PopStyleVar();
}

std::optional<bool> confirm_dialog(const style::Theme& theme, const ConfirmCard& card,
                                   const std::function<void(float)>& body) {
    // Drawn each frame: an open drop-down of the page closes, and the window's
    // Escape waits for this dialog.
    set_mark(dialog_layer());
    std::optional<bool> answer;
    const ui::Palette palette = ui::ui_palette(theme);
    const bool backdrop = ui::modal_dialog_frame(kPageDialog, card_colours(theme), 440, [&](float width) {
        dialog_content(
            theme, width,
            [&](float inner) {
                dialog_title(theme, i18n::tr_runtime(card.title));
                body(inner);
            },
            [&](float inner) {
                const auto buttons = ui::dialog_buttons(palette, card.kind, card.confirm_label, inner, card.enabled);
                // The answer stays empty while the dialog is open. The backdrop and Escape are
                // looked at afterwards, so either one turns a confirm of the same frame into
                // false.
                if (buttons.confirm && card.enabled) answer = true;
                if (buttons.cancel) answer = false;
            });
    });
    if (backdrop) answer = false;
    if (ui::escape_pressed()) answer = false;
    if (answer) {
        clear_mark_of(dialog_layer());
        ui::release_modal_keyboard(kPageDialog);
    }
    return answer;
}

bool modal_dialog(const style::Theme& theme, std::string_view name, float width,
                  const std::function<void(float, bool&)>& content) {
    // Must be hashed from the same text as `layer` below, so that the mark and the modal frame
    // refer to one dialog.
    const ui::Id id = modal_dialog_id(name);
    // Escape is the mark's holder's from before this frame: a dialog taking the
    // mark another one gave up in this frame does not close with it.
    const bool held = mark() == id;
    // Takes the mark only when it is free. While another popup holds it, Escape leaves this dialog
    // open.
    if (!mark()) set_mark(id);
    bool close = ui::escape_pressed() && held;
    const std::string layer = "ss_dialog" + std::string(name);
    const bool backdrop = ui::modal_dialog_frame(layer, card_colours(theme), width, [&](float inner) {
        bool asked = false;
        content(inner, asked);
        close |= asked;
    });
    close |= backdrop;
    // The content has already been drawn by now, so the closing frame still shows the dialog in
    // full.
    if (close) {
        clear_mark_of(id);
        ui::release_modal_keyboard(layer);
    }
    return close;
}

}  // namespace kestrava::server_settings
