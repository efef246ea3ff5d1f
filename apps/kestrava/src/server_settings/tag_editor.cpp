/*
 * Draws the forum tag dialog from the editor held in the draft's dialog slot and edits that editor
 * in place. The rows report clicks and Enter as return values; only after the modal frame has been
 * drawn are these turned into queued remove and save actions or into an emptied slot. Opening the
 * emoji pop-up is queued as well, since it needs the host. A pending tag change disables saving
 * and removing but not cancelling.
 */
#include "server_settings/tag_editor.hpp"

#include <string>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/dialog_controls.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/view_parts.hpp"
#include "ui/framed_field.hpp"
#include "ui/colors.hpp"
#include "ui/emoji_text.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/modal.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::server_settings {

namespace {

// The width of the contents; the dialog is 387 + 2 * 22 = 431 wide.
constexpr float kWidth = 387, kMargin = 22;
constexpr std::string_view kDialog = "ss_tag_editor";

const ui::Color32 kSurfaceHover = ui::with_alpha(ui::Color32::from_rgb(158, 150, 143), 31);

// A round-cornered glyph button; true when clicked.
ui::Response glyph_button(const style::Theme& theme, std::string_view id, ImVec2 min, ImVec2 max, std::string_view glyph,
                          float size) {
    // The ID is hashed from both ends of the view, so the name needs no terminating zero.
    const ui::Response r = ui::interact(min, max, ImGui::GetID(id.data(), id.data() + id.size()), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    if (r.hovered) list.AddRectFilled(min, max, ui::imgui(kSurfaceHover), 8);
    ui::paint_text(list, r.center(), ui::Align2::center_center(), std::string(glyph), ui::family_font("icons", size),
                   r.hovered ? theme.header_primary : theme.interactive_normal);
    return r;
}

// "Edit Tag" or "Create Tag" with the close button at the row's end; true when it was clicked.
bool title_row(const style::Theme& theme, const ForumTagEditor& editor) {
    const ui::Response row = ui::allocate({kWidth, 22}, ui::Sense::hover);
    ui::paint_text(*ImGui::GetWindowDrawList(), {row.min.x, row.center().y}, ui::Align2::left_center(),
                   std::string(i18n::tr_runtime(editor.tag_id ? i18n::marked("Edit Tag") : i18n::marked("Create Tag"))),
                   ui::family_font("bold", 20), theme.header_primary);
    // The 36 by 36 click area reaches 14 past the row's right end, which the margin of 22 has room
    // for.
    const ImVec2 centre{row.max.x - 4, row.center().y - 1};
    return glyph_button(theme, "ss_tag_close", {centre.x - 18, centre.y - 18}, {centre.x + 18, centre.y + 18}, "\uE711", 18)
        .clicked;
}

// The emoji button at the name row's start: the tag's emoji or the add glyph.
void emoji_button(const style::Theme& theme, ImVec2 min, ForumTagEditor& editor, Actions& actions,
                  const EmojiPopupSlot& slot, Id channel) {
    const ImVec2 max{min.x + 27, min.y + 27};
    const ui::Response r = ui::interact(min, max, ImGui::GetID("ss_tag_emoji"), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    ui::tooltip_text_on_hover(r, std::string(i18n::tr("Select emoji")));
    auto& list = *ImGui::GetWindowDrawList();
    if (r.hovered) list.AddRectFilled(min, max, ui::imgui(kSurfaceHover), 4);
    const ImVec2 c = r.center();
    // An emoji ID comes before a name; an empty name counts as no emoji.
    if (editor.emoji_id)
        ui::paint_image_cover(list, {c.x - 9, c.y - 9}, {c.x + 9, c.y + 9},
                              ui::still_image_url(ui::emoji_url(editor.emoji_id->get(), false, 48)), 0);
    else if (editor.emoji_name && !editor.emoji_name->empty())
        ui::paint_emoji(list, *editor.emoji_name, {c.x - 9, c.y - 9}, {c.x + 9, c.y + 9}, 16, theme.header_primary);
    else
        ui::paint_text(list, c, ui::Align2::center_center(), "\uE76E", ui::family_font("icons", 18),
                       r.hovered ? theme.header_primary : theme.text_muted);
    // Removing comes first: a frame with both clicks clears the emoji and does not open the
    // pop-up.
    if (r.secondary_clicked) {
        editor.emoji_id.reset();
        editor.emoji_name.reset();
    } else if (r.clicked) {
        // Runs later with the host, so it captures the slot handle, the channel and the position
        // by value and nothing that refers to this frame. The pop-up opens 6 below the button and
        // records the pass in which it was opened.
        actions.push_back(act::Call{[slot, channel, x = min.x, y = max.y + 6](Host& host) {
            *slot = EmojiPopup{.target = EmojiPopup::Target::tag, .channel = channel,
                               .ask = {.x = x, .y = y, .search = {}, .opened_pass = host.pass()}};
        }});
    }
}

// The framed row of the emoji button, the name and, while there is a name, its clear button.
// True when Enter was pressed in the name.
bool name_row(const style::Theme& theme, ForumTagEditor& editor, Actions& actions, const EmojiPopupSlot& slot, Id channel) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const ImVec2 bottom{top.x + kWidth, top.y + 36};
    // Read once, so that the space kept at the right and the clear button agree for the whole
    // frame even when the name changes during it.
    const bool named = !editor.name.empty();
    // The emoji button at the left and the clear button at the right, laid
    // out first, take the pointer over themselves; the rest is the name's.
    const ui::FieldFrame frame{
        .width = kWidth,
        .height = 36,
        .padding = {3, 8},
        .padding_right = 4,
        .lead_buttons = 5 + 27,
        .trail = named ? 33.0f : 0.0f,
        .fill = ui::imgui(ui::Color32{0, 0, 0, theme.light ? std::uint8_t{10} : std::uint8_t{31}}),
        .border = {.colour = ui::imgui(theme.border), .inset = 0.5f},
        .focus = {.colour = ui::imgui(theme.accent), .width = 2, .inset = 1, .rounding = 7, .over = false}};
    bool cleared = false;
    const auto buttons = [&] {
        // Centred in the row: (36 - 27) / 2 = 4.5 from the top.
        emoji_button(theme, {top.x + 5, top.y + 4.5f}, editor, actions, slot, channel);
        if (!named) return;
        // The button is 29 square with 3.5 around it; together that is 32.5, within the 33 the
        // frame keeps free at its end.
        const ImVec2 min{bottom.x - 3.5f - 29, top.y + 3.5f};
        if (glyph_button(theme, "ss_tag_clear", min, {min.x + 29, min.y + 29}, "\uE711", 14).clicked) {
            editor.name.clear();
            cleared = true;
        }
    };
    const ui::TextEditOutput out =
        ui::framed_field("ss_tag_name", editor.name, field_options(0, 20, i18n::marked("Relationships, Advice, Art, Gear, Health, Recipes")),
                         frame, buttons)
            .edit;
    // The click went to the button, so the keyboard is handed back to the name and typing can go
    // on. This needs the field's ID and therefore comes after it.
    if (cleared) ui::focus_text_edit(out.response.id);
    // Puts the cursor at the row's end, whatever the field left behind, and claims the full width
    // there.
    ImGui::SetCursorScreenPos({top.x, bottom.y});
    ImGui::Dummy({kWidth, 0});
    return out.submitted;
}

// What was clicked in this frame. The footer only reports; forum_tag_editor acts on it once the
// modal frame is done.
struct FooterClicks {
    bool save = false, cancel = false, remove = false;
};

// Remove Tag at the left for an existing tag, Cancel and Save at the right;
// a new tag's Cancel and Save share the row.
FooterClicks footer_row(const style::Theme& theme, const ForumTagEditor& editor, bool busy) {
    FooterClicks clicks;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float right = top.x + kWidth, bottom = top.y + 36;
    // A name of nothing but blanks cannot be saved. The same test is made in forum_tag_editor for
    // Enter, so the two must stay alike.
    const bool savable = !busy && trimmed_length(editor.name) > 0;
    const DialogButton save{.key = "save", .label = busy ? i18n::marked("Saving…") : i18n::marked("Save"), .primary = true,
                            .label_colour = ui::Color32::from_rgb(255, 255, 255), .enabled = savable};
    const DialogButton cancel{.key = "cancel", .label = i18n::marked("Cancel"), .primary = false,
                              .label_colour = theme.header_primary, .enabled = true};
    if (editor.tag_id) {
        const DialogButton remove{.key = "remove", .label = i18n::marked("Remove Tag"), .primary = false,
                                  .label_colour = theme.danger, .enabled = !busy};
        // Measured from the translated label, with 28 to spare, so a longer translation gets a
        // wider button.
        const float width = ui::measure(i18n::tr("Remove Tag"), ui::family_font("medium", 16)).x + 28;
        clicks.remove = tag_dialog_button(theme, top, {top.x + width, bottom}, remove);
        // Cancel and Save are 90 wide each with 7 between them: 187 - 97 = 90 and 97 - 90 = 7.
        clicks.cancel = tag_dialog_button(theme, {right - 187, top.y}, {right - 97, bottom}, cancel);
        clicks.save = tag_dialog_button(theme, {right - 90, top.y}, {right, bottom}, save);
    } else {
        // Two buttons of 190 leave a gap of 7 in the 387.
        clicks.cancel = tag_dialog_button(theme, top, {top.x + 190, bottom}, cancel);
        clicks.save = tag_dialog_button(theme, {right - 190, top.y}, {right, bottom}, save);
    }
    // The buttons were placed by absolute corners; this claims the row in the layout.
    ImGui::Dummy({kWidth, 36});
    return clicks;
}

}  // namespace

void forum_tag_editor(const style::Theme& theme, Draft& draft, Actions& actions, const EmojiPopupSlot& emoji_popup) {
    if (!draft.dialog_slot) return;
    // Points into the slot, so it is valid only until the slot is emptied; that is why the reset
    // is the last step. Any other dialog in the slot is left alone.
    auto* editor = std::get_if<ForumTagEditor>(&*draft.dialog_slot);
    if (!editor) return;
    const bool busy = draft.pending_of(PendingKind::ForumTagChange);
    bool closed = false, submitted = false;
    FooterClicks clicks;
    ui::ModalLayout layout;
    layout.padding = {kMargin, kMargin};
    const bool backdrop = ui::modal_dialog_frame(kDialog, ui::modal_colours(theme), kWidth + 2 * kMargin, [&](float) {
        // Without vertical item spacing, the space calls alone set the gaps between the rows.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 0});
        closed = title_row(theme, *editor);
        space(7);
        ui::wrapped(std::string(i18n::tr("Create a tag to help people organize their posts into subcategories. Maximum 20 "
                                         "characters.")),
                    ui::default_font(16), theme.text_muted);
        space(21);
        submitted = name_row(theme, *editor, actions, emoji_popup, draft.target_id);
        space(14);
        checkbox_row(theme, editor->moderated, i18n::marked("Only allow moderators to apply tag"), true, 18);
        space(21);
        clicks = footer_row(theme, *editor, busy);
        ImGui::PopStyleVar();
    }, layout);
    // Worked out after the frame, so that it sees the name as just edited.
    const bool savable = !busy && trimmed_length(editor->name) > 0;
    if (clicks.remove && editor->tag_id) actions.push_back(act::DeleteForumTag{.tag = *editor->tag_id});
    // A click, Enter in the name and Enter in the dialog share one condition, so a frame queues at
    // most one save. Saving does not empty the slot here; the dialog stays up and shows "Saving…"
    // while the change is pending.
    if (clicks.save || ((submitted || ui::modal_enter_pressed(kDialog)) && savable)) actions.push_back(act::SaveForumTag{});
    // The emoji pop-up lies over the backdrop: a click in it is not a click outside the dialog.
    if (closed || clicks.cancel || (backdrop && !*emoji_popup)) draft.dialog_slot.reset();
}

}  // namespace kestrava::server_settings
