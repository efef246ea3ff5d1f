// The server-level dialogs over a dimmed window: create a channel or a
// category, confirm deleting one or leaving a server, and the invite dialog.

#include <algorithm>
#include <chrono>

#include <imgui/imgui.h>

#include "discord/model/user_name.hpp"
#include "i18n/i18n.hpp"
#include "nav/channel_list_model.hpp"
#include "nav/paint.hpp"
#include "nav/panels.hpp"
#include "store/store.hpp"
#include "style/theme.hpp"
#include "ui/framed_field.hpp"
#include "ui/avatar.hpp"
#include "ui/keys.hpp"
#include "ui/buttons.hpp"
#include "ui/clipboard.hpp"
#include "ui/context.hpp"
#include "ui/emoji_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/layers.hpp"
#include "ui/modal.hpp"
#include "ui/scroll_area.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "util/utf8.hpp"
#include "util/overloaded.hpp"

namespace kestrava::nav {

namespace {

// One id serves all five alternatives of ServerDialog. That works because the state holds a single
// variant, so at most one of them is drawn in a frame.
constexpr std::string_view kServerDialogId = "server_dialog";
constexpr std::string_view kInviteDialogId = "invite_dialog";
// The outer width: the 430 column plus the 25 of padding on each side that invite_dialog passes
// (430 + 2 * 25 = 480). Change one of these numbers and the others have to follow, the local 430
// in invite_settings included.
constexpr float kInviteWidth = 480;
constexpr float kInviteMainWidth = 430;  // the main view's column inside the frame's padding
// The bit of Discord's "Change Nickname" permission, tested against the member's computed
// permissions in the server.
constexpr std::uint64_t kChangeNickname = 1ull << 26;
// This value does two jobs: it is the opacity of the dim, and dialog_window compares against it to
// pick the create dialog's colours. Another dialog that passed 170 would take on that look too.
constexpr std::uint8_t kCreateDim = 170;  // the editors dim by 150


// A click on the dim closes only with no drop-down list of the dialog open.
bool backdrop_closes(bool backdrop_clicked, bool popup_was_open) { return backdrop_clicked && !popup_was_open; }

// Lays the text out wrapped at `width` and adds it to the layout, so what follows starts below
// however many lines a translation needs.
void wrapped_text(std::string text, float size, Color32 colour, float width) {
    ui::galley_widget(ui::layout(std::move(text), ui::default_font(size), colour, width));
}

// A centred dialog of `width` (content) with `margin` around it, over the
// dimmed window that catches the pointer; true when the dim was clicked.
bool dialog_window(const NavFrame& frame, std::string_view id, float width, ImVec2 margin, std::uint8_t dim,
           const std::function<void()>& content) {
    // The editors and confirmations sit on the card colour; the create dialog on bg_secondary.
    const ui::ModalColours colours =
        dim == kCreateDim ? ui::ModalColours{.fill = col(frame.theme.bg_secondary), .border = col(frame.theme.border)}
                          : ui::ModalColours{.fill = col(frame.theme.bg_surface), .border = ui::modal_stroke(frame.theme.light)};
    // The frame wants an outer width, so both side margins are added: 412 with margins of 24 gives
    // 460, and 440 with margins of 20 gives 480. The width handed to the content callback is
    // ignored; each body lays itself out with its own kWidth, which has to equal the `width`
    // passed here.
    return ui::modal_dialog_frame(id, colours, width + 2 * margin.x, [&](float) { content(); },
                                  {.height = std::nullopt, .padding = margin, .backdrop_alpha = dim, .shadow = true});
}

// A button of at least `size`, filled, with a centred label; true when clicked.
bool filled_button(std::string_view id, ImVec2 size, std::string_view label, Color32 fill, Color32 text,
                   bool enabled = true) {
    // The rectangle is exactly `size`, starting at the layout cursor. The label is not measured
    // here, so callers whose labels vary in length, such as row_button and confirmation, work out
    // the width first.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ui::Response r =
        ui::interact(at, {at.x + size.x, at.y + size.y}, ImGui::GetID(id.data(), id.data() + id.size()),
                     enabled ? ui::Sense::click : ui::Sense::hover);
    // Reserves the button's rectangle in the layout, which the hit test above does not rely on.
    // The next item therefore lands below the button unless the caller moves the cursor, as the
    // side-by-side buttons do.
    ImGui::Dummy(size);
    if (enabled) ui::pointing_hand_on_hover(r);
    draw_list().AddRectFilled(r.min, r.max, col(enabled && r.hovered ? at_factor(fill, 0.85f) : fill), 8);
    text_at(draw_list(), r.center(), ui::Align2::center_center(), label, "bold", 15, text);
    // Being disabled is checked here as well as in the sense above, so a disabled button reports
    // no click whatever the response holds.
    return enabled && r.clicked;
}

// A 24 by 24 hit area around `centre`. It is placed by coordinates and reserves no row of its own,
// which is why callers can draw it first and then start the title at the same height.
bool close_cross(const NavFrame& frame, ImVec2 centre, std::string_view id) {
    const ui::Response close = ui::interact({centre.x - 12, centre.y - 12}, {centre.x + 12, centre.y + 12},
                                            ImGui::GetID(id.data(), id.data() + id.size()), ui::Sense::click);
    ui::pointing_hand_on_hover(close);
    text_at(draw_list(), centre, ui::Align2::center_center(), "\uE711", "icons", 15,
            close.hovered ? frame.theme.header_primary : frame.theme.interactive_normal);
    return close.clicked;
}

void heading(const NavFrame& frame, std::string_view text, float size) {
    ui::label(std::string(text), ui::family_font("bold", size), frame.theme.header_primary);
}

// ---- create a channel or a category ----

struct ChannelKind {
    // The value that a click on the row copies into CreateChannelDialog::type.
    std::uint8_t type;
    std::string_view glyph;
    // Marked for translation but translated only when the row is drawn, as the table is a
    // constant. Text before a \x04 is the context for translators, which is why the row passes
    // this through tr_contextual and the description through tr_runtime.
    const char* name;
    const char* description;
};

// The rows appear in this order, and the first entry is also what kind_glyph falls back to, so the
// text channel has to stay at the front.
constexpr ChannelKind kKinds[] = {
    {kTextChannel, "\U000F1001", i18n::marked("a kind of channel, chosen when creating one\x04" "Text"),
     i18n::marked("Send messages, images, GIFs, emoji, opinions and puns")},
    {kVoiceChannel, "\U000F1010", i18n::marked("a kind of channel, chosen when creating one\x04" "Voice"), i18n::marked("Hang out together with voice, video and screen share")},
    {kForumChannel, "\U000F1003", i18n::marked("Forum"), i18n::marked("Create a space for organised discussions")},
};

// Finds the glyph for the name field. A type that is not in the table gets the text channel's
// glyph rather than an empty one.
std::string_view kind_glyph(std::uint8_t type) {
    for (const auto& kind : kKinds)
        if (kind.type == type) return kind.glyph;
    return kKinds[0].glyph;
}

// Draws one radio row, 58 high: the name is centred 14 below the top and the description 37 below.
// The whole row takes the click, not just the circle.
void channel_kind_row(const NavFrame& frame, CreateChannelDialog& dialog, const ChannelKind& kind) {
    constexpr float kWidth = 412;
    const ui::Response row = ui::allocate({kWidth, 58}, ui::Sense::click);
    ui::pointing_hand_on_hover(row);
    auto& list = draw_list();
    const bool selected = dialog.type == kind.type;
    const ImVec2 radio{row.min.x + 10, row.min.y + 14};
    if (selected) {
        list.AddCircleFilled(radio, 9, col(kFixedAccent));
        list.AddCircleFilled(radio, 3.5f, IM_COL32_WHITE);
    } else {
        list.AddCircle(radio, 9, col(frame.theme.interactive_normal), 0, 2);
    }
    const Color32 ink = selected || row.hovered ? frame.theme.header_primary : frame.theme.text_normal;
    text_at(list, {row.min.x + 42, row.min.y + 14}, ui::Align2::center_center(), kind.glyph, "icons", 18, ink);
    text_at(list, {row.min.x + 56, row.min.y + 14}, ui::Align2::left_center(), i18n::tr_contextual(kind.name), "bold", 16,
            ink);
    // A description longer than the row (Portuguese's are) ends in "…" 12 before its edge, and shows whole as its tooltip.
    const std::string whole(i18n::tr_runtime(kind.description));
    const auto font = ui::family_font("proportional", 14);
    // The room is counted from where the text starts: in a row 412 wide, 412 - 12 - 32 = 368 is
    // left for the description.
    const std::string description = ui::truncate_to_width(whole, font, row.max.x - 12 - (row.min.x + 32));
    text_at(list, {row.min.x + 32, row.min.y + 37}, ui::Align2::left_center(), description, "proportional", 14,
            frame.theme.text_muted);
    // Truncation shows as a difference between the two strings, so a description that fits gets no
    // tooltip. The tooltip's area is the painted text alone, centred on the same y of 37, and not
    // the whole row.
    if (description != whole) {
        const ImVec2 size = ui::measure(description, font);
        ui::whole_text_tooltip(whole, {row.min.x + 32, row.min.y + 37 - size.y / 2, row.min.x + 32 + size.x, row.min.y + 37 + size.y / 2});
    }
    // Applied after painting, so this row shows its new selection from the next frame, while rows
    // drawn after it in the same frame already compare against the new type.
    if (row.clicked) dialog.type = kind.type;
}

// The name field in its 42-high frame `width` wide after the type's glyph:
// focused while empty, the name kept in a channel's form as typed, Enter creating.
void channel_name_row(const NavFrame& frame, CreateChannelDialog& dialog, float width, bool had_focus, ImGuiID field_id,
                      bool& create) {
    // Kept from before the field is drawn, because the glyph is painted afterwards at a fixed
    // offset inside the frame: 9 + 12 = 21 down, the middle of its height of 42.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::TextEditOptions options;
    options.hint = std::string(dialog.category                   ? i18n::tr("New Category")
                               : dialog.type == kVoiceChannel ? i18n::tr("New Voice Channel")
                                                              : i18n::tr("new-channel"));
    options.colors.text = frame.theme.text_normal;
    options.colors.hint = frame.theme.text_muted;
    // Focus is taken again whenever the name is empty, so clearing the field and clicking
    // elsewhere brings the caret back. Once something is typed the focus may leave. `field_id` has
    // to be the id of the name given to framed_field below, or the request would go to no field.
    if (!had_focus && dialog.name.empty()) ui::focus_text_edit(field_id);
    const ui::FieldFrame look{.width = width,
                              .height = 42,
                              .padding = {12, 9},
                              .lead = dialog.category ? 0.0f : 24.0f,
                              .fill = IM_COL32(0, 0, 0, 46),
                              .border = {.colour = col({32, 30, 29, 51})},
                              .focus = {.colour = col(kFixedAccent), .width = 2, .over = false}};
    const auto edit = ui::framed_field("create_channel_name", dialog.name, options, look).edit;
    if (!dialog.category)
        text_at(draw_list(), {at.x + 12 + 9, at.y + 9 + 12}, ui::Align2::center_center(), kind_glyph(dialog.type), "icons",
                16, frame.theme.text_muted);
    // Runs on the whole name after each change, so pasted text is converted as well as typed text.
    // For a text channel "My Room" turns into "my-room"; for a voice channel or a category it
    // stays as it is.
    if (edit.response.changed) dialog.name = normalised_channel_name(dialog.name, dialog.type, dialog.category);
    // Enter on a blank name does nothing, the same rule that disables the Create button.
    if (edit.submitted && can_create_channel(dialog)) create = true;
}

// The body; true when it asked to close, and `create` when confirmed.
bool create_channel_dialog(const NavFrame& frame, CreateChannelDialog& dialog, bool& create) {
    constexpr float kWidth = 412;
    const Store& store = frame.view.store();
    std::optional<std::string> parent_name;
    // The parent is looked up again in each frame. If it has left the store, or has no name, the
    // "in …" line is simply left out; the dialog still works and keeps its parent id.
    if (dialog.parent)
        if (const auto parent = store.channels.find(*dialog.parent); parent != store.channels.end() && parent->second.name)
            parent_name = *parent->second.name;
    // With no vertical spacing, the gaps between the parts are exactly the Dummy heights below.
    // The matching pop is at the end, so an early return in between would leave the style pushed
    // for everything drawn later.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {8, 0});
    const ImVec2 top = ImGui::GetCursorScreenPos();
    // Centred 402 along a width of 412, so its hit area reaches 2 past the content's right edge,
    // into the margin of 24.
    bool close = close_cross(frame, {top.x + 402, top.y + 12}, "create_channel_close");
    heading(frame, dialog.category ? i18n::tr("Create Category") : i18n::tr("Create Channel"), 20);
    if (parent_name && !dialog.category) {
        ImGui::Dummy({kWidth, 6});
        ui::label(i18n::tr_args("in {p}", {{"p", *parent_name}}), ui::default_font(14), frame.theme.text_muted);
    }
    ImGui::Dummy({kWidth, 24});
    if (!dialog.category) {
        heading(frame, i18n::tr("Channel Type"), 16);
        ImGui::Dummy({kWidth, 12});
        // The kinds are drawn before the name field, so a kind clicked in this frame already
        // decides the field's hint and glyph and how an edit is normalised.
        for (const auto& kind : kKinds) channel_kind_row(frame, dialog, kind);
        ImGui::Dummy({kWidth, 10});
    }
    heading(frame, dialog.category ? i18n::tr("Category Name") : i18n::tr("Channel Name"), 16);
    ImGui::Dummy({kWidth, 10});

    const ImVec2 field_min = ImGui::GetCursorScreenPos();
    // Has to be computed from the same string, and at the same level of the ImGui id stack, as the
    // field in channel_name_row; both the focus test and the focus request depend on it.
    const ImGuiID field_id = ImGui::GetID("create_channel_name");
    // Read before the field is drawn, so it tells whether the field had the focus coming into this
    // frame.
    const bool had_focus = ui::context().focused_edit() == field_id;
    channel_name_row(frame, dialog, kWidth, had_focus, field_id, create);
    // Sets the cursor from the saved corner and the frame's fixed height of 42, so the space below
    // does not depend on where the field and its glyph left the cursor.
    ImGui::SetCursorScreenPos({field_min.x, field_min.y + 42});
    ImGui::Dummy({kWidth, 20});

    // The row only senses hovering: the label is not clickable, and is_private changes through the
    // toggle at its right end.
    const ui::Response private_row = ui::allocate({kWidth, 24}, ui::Sense::hover);
    text_at(draw_list(), {private_row.min.x + 7, private_row.center().y}, ui::Align2::center_center(), "\uE72E", "icons",
            14, frame.theme.header_primary);
    text_at(draw_list(), {private_row.min.x + 18, private_row.center().y}, ui::Align2::left_center(),
            dialog.category ? i18n::tr("Private Category") : i18n::tr("Private Channel"), "bold", 15,
            frame.theme.header_primary);
    // The toggle is laid over the right end of a row that is already reserved. The cursor is put
    // back to the row's bottom afterwards, or the explanation would start from wherever the toggle
    // left it.
    ImGui::SetCursorScreenPos({private_row.max.x - 44, private_row.min.y});
    ui::check_toggle(dialog.is_private, frame.palette);
    ImGui::SetCursorScreenPos({private_row.min.x, private_row.max.y});
    ImGui::Dummy({kWidth, 6});
    wrapped_text(std::string(dialog.category
                                 ? i18n::tr("By making a category private, only selected members and roles will be "
                                            "able to view this category. Synced channels in this category will "
                                            "automatically match to this setting.")
                                 : i18n::tr("Only selected members and roles will be able to view this channel.")),
                 13, frame.theme.text_muted, kWidth);
    ImGui::Dummy({kWidth, 24});
    const ImVec2 buttons = ImGui::GetCursorScreenPos();
    // The button stands to the left of the || on purpose. With `close` first, a click on the cross
    // would short-circuit the expression and the Cancel button would not be drawn in that frame.
    close = filled_button("create_channel_cancel", {202, 40}, i18n::tr("Cancel"), kWarmVeil,
                          frame.theme.header_primary) ||
            close;
    // Two buttons of 202 with a gap of 8 fill the width exactly: 202 + 8 + 202 = 412.
    ImGui::SetCursorScreenPos({buttons.x + 210, buttons.y});
    // Asked after the name field has run, so the button already follows a character typed or
    // removed in this frame.
    const bool enabled = can_create_channel(dialog);
    // `create` is only ever raised here, not assigned from the click, because Enter in the name
    // field may have set it earlier in the same frame.
    if (filled_button("create_channel_create", {202, 40},
                      dialog.category ? i18n::tr("Create Category") : i18n::tr("Create Channel"),
                      enabled ? kFixedAccent : Color32{98, 41, 16, 128}, Color32::white(), enabled))
        create = true;
    ImGui::PopStyleVar();
    return close;
}

// ---- the quick channel editor and the per-server profile editor ----

void caption(const NavFrame& frame, std::string_view text) {
    ui::label(std::string(text), ui::family_font("bold", 12), frame.theme.header_secondary);
    ImGui::Dummy({1, 4});
}

ui::TextEditOptions field_options(const NavFrame& frame, float width, std::string_view hint) {
    ui::TextEditOptions options;
    // This is the width of the text, not of the box. boxed_field adds 8 on each side, so callers
    // pass kWidth - 16: 424 of text gives a box of 440.
    options.width = width;
    options.hint = std::string(hint);
    options.font = ui::default_font(15);
    options.colors.text = frame.theme.text_normal;
    options.colors.hint = frame.theme.text_muted;
    return options;
}

// A text field in a box with an inner margin of 8 by 6 (`rows` high when multi-line).
void boxed_field(const NavFrame& frame, std::string_view id, std::string& text, ui::TextEditOptions options,
                 bool enabled = true) {
    // An enabled box edits `text` in place. A disabled one is painted by hand without any edit
    // widget, so its text can be neither focused nor changed.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const float inner = options.width;
    const ui::FieldFrame look{.width = inner + 16, .padding = {8, 6}, .rounding = 6, .fill = col(frame.theme.input_bg)};
    if (enabled) {
        const auto field = ui::framed_field(id, text, options, look);
        ImGui::SetCursorScreenPos({min.x, field.max.y});
    } else {
        // Works out the disabled box's height from one line: the line height times the rows, plus
        // 6 above and 6 below. The row count is raised to at least 1, so options with no rows set
        // still give a box one line high.
        const float line = ui::measure("Ag", options.font).y;
        const float height = line * static_cast<float>(std::max<std::size_t>(options.min_rows, 1)) + 12;
        draw_list().AddRectFilled(min, {min.x + look.width, min.y + height}, look.fill, look.rounding);
        text_at(draw_list(), {min.x + 8, min.y + height / 2}, ui::Align2::left_center(), text, "proportional", 15,
                frame.theme.text_muted);
        ImGui::SetCursorScreenPos({min.x, min.y + height});
    }
    // An item of no height after moving the cursor makes ImGui count the new position in the
    // content's size; a bare SetCursorScreenPos should not be the last thing in a window.
    ImGui::Dummy({inner + 16, 0});
}

// A button of the editors' rows, as wide as its label; true when clicked.
bool row_button(std::string_view id, ImVec2 at, std::string_view label, Color32 fill, Color32 text, float& width) {
    // `width` is an output: the label in the button's own font plus 16 on each side. It is set
    // whether or not the button is clicked, so the caller can place the next one from it.
    width = ui::measure(label, ui::family_font("bold", 15)).x + 32;
    ImGui::SetCursorScreenPos(at);
    return filled_button(id, {width, 36}, label, fill, text);
}

void slowmode_row(const NavFrame& frame, std::uint32_t& slowmode, float width) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    float x = start.x, y = start.y;
    const auto font = ui::default_font(14);
    for (const auto& choice : slowmode_choices()) {
        const std::string_view label = i18n::tr_runtime(choice.label);
        const float w = ui::measure(label, font).x + 16;
        // The second condition keeps a choice that is wider than the whole row from wrapping when
        // it is already first on its line, which would leave an empty line above it. Example: with
        // a width of 440, a choice 60 wide at 400 would end at 460, so it starts the next line.
        if (x + w > start.x + width && x > start.x) {
            x = start.x;
            y += 30;
        }
        // Keyed by the number of seconds, so two choices must not share a value, or they would
        // share an id as well.
        const ui::Response r = ui::interact({x, y}, {x + w, y + 26}, keyed_id("slowmode", choice.seconds), ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        // Written before `selected` is worked out, so the clicked choice lights up in the same
        // frame. A stored value that matches none of the choices leaves them all unlit, and stays
        // as it is until one is clicked.
        if (r.clicked) slowmode = choice.seconds;
        const bool selected = slowmode == choice.seconds;
        if (selected || r.hovered)
            draw_list().AddRectFilled(r.min, r.max, col(selected ? frame.theme.accent : frame.theme.bg_hover), 4);
        text_at(draw_list(), r.center(), ui::Align2::center_center(), label, "proportional", 14,
                selected ? Color32::white() : frame.theme.text_normal);
        x += w + 4;
    }
    // Moves below the last line, however many lines the labels took, and the empty item makes
    // ImGui count that height.
    ImGui::SetCursorScreenPos({start.x, y + 26});
    ImGui::Dummy({width, 0});
}

// The editor's bottom row: the delete question on the left, saving on the right.
void channel_settings_buttons(const NavFrame& frame, ChannelSettingsDialog& dialog, bool text_like, NavActions& actions,
                              bool& close) {
    constexpr float kWidth = 440;
    const ImVec2 row = ImGui::GetCursorScreenPos();
    float w = 0;
    // The right end of whatever is drawn on the left, the delete link or the question with its two
    // buttons. It decides further down whether the other pair of buttons fits on the same line.
    float left_end = row.x;
    // Deleting takes two clicks: the first only sets `pending`, and from the next frame the
    // question replaces the link. Nothing is put into `actions` until the second click.
    if (!dialog.pending) {
        const ImVec2 min = row;
        const std::string_view label = i18n::tr("Delete Channel");
        const ImVec2 size = ui::measure(label, ui::family_font("bold", 15));
        // The hit area is 8 wider than the label, which is painted 4 in from the left, so there is
        // a small margin on both sides.
        const ui::Response del = ui::interact(min, {min.x + size.x + 8, min.y + 36}, ImGui::GetID("channel_settings_delete"),
                                              ui::Sense::click);
        ui::pointing_hand_on_hover(del);
        text_at(draw_list(), {min.x + 4, min.y + 18}, ui::Align2::left_center(), label, "bold", 15, frame.theme.danger);
        if (del.clicked) dialog.pending = true;
        left_end = min.x + size.x + 8;
    } else {
        const std::string_view question = i18n::tr("Delete this channel for good?");
        text_at(draw_list(), {row.x, row.y + 18}, ui::Align2::left_center(), question, "proportional", 14,
                frame.theme.danger);
        float x = row.x + ui::measure(question, ui::default_font(14)).x + 8;
        if (row_button("channel_settings_delete_yes", {x, row.y}, i18n::tr("Delete"), frame.theme.danger,
                       Color32::white(), w)) {
            // Raises the same action as the separate delete confirmation does, so a caller handles
            // both through one field.
            actions.delete_channel = dialog.channel;
            close = true;
        }
        // `w` now holds the width of the button just drawn, whether or not it was clicked.
        x += w + 8;
        if (row_button("channel_settings_keep", {x, row.y}, i18n::tr("Keep it"), kWarmVeil,
                       frame.theme.header_primary, w))
            dialog.pending = false;
        left_end = x + w;
    }
    // Right to left: "Save Changes" at the edge, "Cancel" before it; below the
    // delete question when the two would meet.
    const std::string_view save = i18n::tr("Save Changes");
    const std::string_view cancel = i18n::tr("Cancel");
    // Both widths are measured before either button is drawn, because the buttons are placed from
    // the right edge inwards. The font and the extra 32 have to match row_button, or the buttons
    // would miss the edge.
    const float save_width = ui::measure(save, ui::family_font("bold", 15)).x + 32;
    const float cancel_width = ui::measure(cancel, ui::family_font("bold", 15)).x + 32;
    // Example: with a Save of 130 and a Cancel of 80, Cancel starts at 440 - 130 - 8 - 80 = 222. A
    // left part ending at 214 or earlier leaves the gap of 8 and shares the line; one ending at
    // 215 pushes both buttons 44 down.
    const float cancel_x = row.x + kWidth - save_width - 8 - cancel_width;
    const float right_y = left_end + 8 <= cancel_x ? row.y : row.y + 36 + 8;
    if (row_button("channel_settings_save", {row.x + kWidth - save_width, right_y}, save, frame.theme.accent,
                   Color32::white(), w)) {
        // The body is built from the edits as they stand now and handed over with the channel's
        // id; the dialog closes at once and does not wait for an answer.
        actions.save_channel = std::pair{dialog.channel, channel_settings_body(dialog, text_like)};
        close = true;
    }
    if (row_button("channel_settings_cancel", {cancel_x, right_y}, cancel, kWarmVeil,
                   frame.theme.header_primary, w))
        close = true;
    // Taken from the line the buttons really landed on, so the dialog grows by the second line
    // when there is one.
    ImGui::SetCursorScreenPos({row.x, right_y + 36});
    ImGui::Dummy({kWidth, 0});
}

// This overload draws the editor. The one declared in the header, which takes just the dialog and
// `text_like`, builds the request; the argument lists tell them apart.
void channel_settings_body(const NavFrame& frame, ChannelSettingsDialog& dialog, bool text_like, NavActions& actions,
                           bool& close) {
    constexpr float kWidth = 440;
    heading(frame, i18n::tr("Channel Settings"), 20);
    ImGui::Dummy({kWidth, 14});
    caption(frame, i18n::tr("CHANNEL NAME"));
    boxed_field(frame, "channel_settings_name", dialog.name, field_options(frame, kWidth - 16, ""));
    // For a channel that is not text-like these fields are not drawn, so the topic, slow mode and
    // age restriction keep the values the dialog was opened with.
    if (text_like) {
        ImGui::Dummy({kWidth, 10});
        caption(frame, i18n::tr("CHANNEL TOPIC"));
        auto topic = field_options(frame, kWidth - 16, i18n::tr("Let everyone know how to use this channel!"));
        topic.multiline = true;
        topic.min_rows = 3;
        topic.char_limit = 1024;
        boxed_field(frame, "channel_settings_topic", dialog.topic, topic);
        ImGui::Dummy({kWidth, 10});
        caption(frame, i18n::tr("SLOWMODE"));
        slowmode_row(frame, dialog.slowmode, kWidth);
        ImGui::Dummy({kWidth, 10});
        // Remembered before the toggle moves the cursor, so the label can be painted to the right
        // of it on the same line. The label itself takes no clicks.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ui::check_toggle(dialog.age_restricted, frame.palette);
        text_at(draw_list(), {at.x + 52, at.y + 12}, ui::Align2::left_center(), i18n::tr("Age-Restricted Channel"),
                "proportional", 15, frame.theme.text_normal);
    }
    ImGui::Dummy({kWidth, 16});
    channel_settings_buttons(frame, dialog, text_like, actions, close);
}

// Worked out afresh from the store in each frame and not kept in the dialog, so a permission that
// changes while the editor is open locks or unlocks the nickname at once.
struct ServerProfileFlags {
    bool can_change_nickname = false;
    bool premium = false;
};

// "Save" at the right edge, "Cancel" before it.
void server_profile_buttons(const NavFrame& frame, ServerProfileDialog& dialog, ServerProfileFlags flags,
                            const ServerProfileTexts& current, NavActions& actions, bool& close) {
    constexpr float kWidth = 440;
    const ImVec2 row = ImGui::GetCursorScreenPos();
    float w = 0;
    const std::string_view save = i18n::tr("Save");
    // Measured ahead of drawing for the same reason as in the channel editor: both buttons are
    // placed from the right edge.
    const float save_width = ui::measure(save, ui::family_font("bold", 15)).x + 32;
    if (row_button("server_profile_save", {row.x + kWidth - save_width, row.y}, save, frame.theme.accent,
                   Color32::white(), w)) {
        // Set on each click of Save, even when the body comes out empty. server_dialog checks for
        // that before it records the profile as sent, so whoever handles this action has to expect
        // an empty object.
        actions.save_server_profile = std::pair{
            dialog.guild, server_profile_body(dialog, flags.can_change_nickname, flags.premium, current)};
        close = true;
    }
    const std::string_view cancel = i18n::tr("Cancel");
    const float cancel_width = ui::measure(cancel, ui::family_font("bold", 15)).x + 32;
    if (row_button("server_profile_cancel", {row.x + kWidth - save_width - 8 - cancel_width, row.y}, cancel,
                   kWarmVeil, frame.theme.header_primary, w))
        close = true;
    ImGui::SetCursorScreenPos({row.x, row.y + 36});
    ImGui::Dummy({kWidth, 0});
}

// The drawing overload; the function of the same name in the header builds the request that the
// Save button hands over.
void server_profile_body(const NavFrame& frame, ServerProfileDialog& dialog, ServerProfileFlags flags,
                         const ServerProfileTexts& current, NavActions& actions, bool& close) {
    constexpr float kWidth = 440;
    heading(frame, i18n::tr("Edit Per-server Profile"), 20);
    ImGui::Dummy({kWidth, 14});
    caption(frame, i18n::tr("SERVER NICKNAME"));
    auto nick = field_options(frame, kWidth - 16, i18n::tr("Your name in this server"));
    nick.char_limit = 32;
    // The nickname is shown either way. Without the permission it becomes the painted, read-only
    // box, and the note below says why.
    boxed_field(frame, "server_profile_nick", dialog.nickname, nick, flags.can_change_nickname);
    if (!flags.can_change_nickname) {
        ImGui::Dummy({kWidth, 4});
        ui::label(std::string(i18n::tr("You don't have permission to change your nickname in this server.")),
                  ui::default_font(12), frame.theme.text_muted);
    }
    if (flags.premium) {
        // Both texts are unset until the loaded profile has filled them. This check is what makes
        // the two dereferences in the other branch valid, so a field added there needs its own
        // test here.
        if (!dialog.pronouns || !dialog.about_me) {
            ImGui::Dummy({kWidth, 8});
            ui::settings::loading_spinner(frame.theme, ImGui::GetStyle().FramePadding.y * 2 + 16, false);
        } else {
            ImGui::Dummy({kWidth, 12});
            caption(frame, i18n::tr("PRONOUNS"));
            auto pronouns = field_options(frame, kWidth - 16, i18n::tr("Add your pronouns"));
            pronouns.char_limit = 40;
            // Edits go straight into the dialog's optional string. The text stays set when it is
            // cleared, so an emptied field can still be told apart from a profile that has not
            // arrived.
            boxed_field(frame, "server_profile_pronouns", *dialog.pronouns, pronouns);
            ImGui::Dummy({kWidth, 12});
            caption(frame, i18n::tr("ABOUT ME"));
            auto about = field_options(frame, kWidth - 16, i18n::tr("You can use markdown and links if you'd like."));
            about.multiline = true;
            about.min_rows = 4;
            about.char_limit = 190;
            boxed_field(frame, "server_profile_about", *dialog.about_me, about);
        }
    }
    ImGui::Dummy({kWidth, 16});
    // Outside the premium branch, so the buttons are there while the spinner is still turning and
    // for accounts without premium.
    server_profile_buttons(frame, dialog, flags, current, actions, close);
}

// ---- the two confirmations ----

struct ConfirmClicks {
    // Both flags are false in a frame without a click. They only report; the caller turns them
    // into an action, which lets deleting and leaving share one layout.
    bool confirm = false;
    bool cancel = false;
};

// Draws the title, one wrapped sentence and the two buttons. Its width of 440 has to equal the one
// its callers give to dialog_window.
ConfirmClicks confirmation(const NavFrame& frame, std::string_view title, const std::string& line,
                           std::string_view button) {
    constexpr float kWidth = 440;
    heading(frame, title, 20);
    ImGui::Dummy({kWidth, 14});
    wrapped_text(line, 15, frame.theme.text_normal, kWidth);
    ImGui::Dummy({kWidth, 16});
    const ImVec2 row = ImGui::GetCursorScreenPos();
    // At least 120 wide, and wider for a long label: a label of 70 would need 102 and gets 120,
    // one of 100 gets 132. Cancel then starts at 440 - 132 - 8 - 96 = 204, directly before it.
    const float button_width = std::max(120.0f, ui::measure(button, ui::family_font("bold", 15)).x + 32);
    ConfirmClicks clicks;
    ImGui::SetCursorScreenPos({row.x + kWidth - button_width - 8 - 96, row.y});
    clicks.cancel = filled_button("confirm_cancel", {96, 38}, i18n::tr("Cancel"), kWarmVeil,
                                  frame.theme.header_primary);
    ImGui::SetCursorScreenPos({row.x + kWidth - button_width, row.y});
    clicks.confirm = filled_button("confirm_action", {button_width, 38}, button, frame.theme.danger, Color32::white());
    return clicks;
}

// Takes the dialog out of the state, draws the alternative it holds, and puts it back unless
// something closed it. Each handler may raise an action and set `close`; none of them touches
// state.server_dialog itself.
void server_dialog(const NavFrame& frame, NavPanelState& state, NavActions& actions, const ServerDialogInputs& inputs) {
    // The optional has to hold a dialog, which draw_server_dialogs checks before calling.
    ServerDialog dialog = std::move(*state.server_dialog);
    // Moving out of an optional leaves it engaged with a moved-from value. Without the reset, a
    // dialog that closes would be drawn again in the next frame with its contents gone.
    state.server_dialog.reset();
    const Store& store = frame.view.store();
    // Read once for all the alternatives. A dialog closed by Escape is still drawn for this frame,
    // and edits in it are dropped without a question.
    bool close = ui::escape_pressed();
    std::visit(util::Overloaded{
                   [&](CreateChannelDialog& create) {
                       bool confirmed = false;
                       bool asked = false;
                       // Has to be read before the contents are drawn: the click that shuts a
                       // drop-down may also land on the dim, and asking afterwards could find no
                       // popup open and close the whole dialog.
                       const bool popup_was_open = ui::context().open_popup().has_value();
                       const bool backdrop = dialog_window(frame, kServerDialogId, 412, {24, 24}, kCreateDim, [&] {
                           asked = create_channel_dialog(frame, create, confirmed);
                       });
                       // Enter and the Create button both end up in `confirmed`, and the name is
                       // tested once more at the single place where the request is made.
                       if (confirmed && can_create_channel(create)) {
                           actions.create_channel = std::pair{create.guild, create_channel_body(create, store)};
                           close = true;
                       }
                       // A typed name is not thrown away by a stray click.
                       close = close || asked || (create.name.empty() && backdrop_closes(backdrop, popup_was_open));
                   },
                   [&](DeleteChannelDialog& del) {
                       // Looked up in each frame, so the question follows a rename, and it
                       // vanishes when the channel is deleted from elsewhere.
                       const auto wording = delete_wording(del, store);
                       if (!wording) {
                           close = true;
                           // Leaves only this handler, not server_dialog. The code after the visit
                           // still runs and, with `close` set, does not put the dialog back.
                           return;
                       }
                       // Filled inside the content callback and read once dialog_window has
                       // returned.
                       ConfirmClicks clicks;
                       const bool popup_was_open = ui::context().open_popup().has_value();
                       const bool backdrop = dialog_window(frame, kServerDialogId, 440, {20, 18}, 150, [&] {
                           clicks = confirmation(
                               frame, wording->title,
                               i18n::tr_args("Are you sure you want to delete {what}? This cannot be undone.",
                                             {{"what", wording->what}}),
                               wording->title);
                       });
                       if (clicks.confirm) actions.delete_channel = del.channel;
                       close = close || clicks.confirm || clicks.cancel || backdrop_closes(backdrop, popup_was_open);
                   },
                   [&](LeaveServerDialog& leave) {
                       // A server that is missing from the store gives an empty name here. The
                       // confirmation is still drawn, and the action needs only the id.
                       const auto guild = store.guilds.find(leave.guild);
                       const std::string name = guild == store.guilds.end() ? std::string() : guild->second.name;
                       ConfirmClicks clicks;
                       const bool popup_was_open = ui::context().open_popup().has_value();
                       const bool backdrop = dialog_window(frame, kServerDialogId, 440, {20, 18}, 150, [&] {
                           // The temporary title lives until the end of the full expression that
                           // contains the call, so passing it on as a string_view is valid.
                           // Storing that view anywhere would not be.
                           clicks = confirmation(
                               frame, i18n::tr_args("Leave '{name}'", {{"name", name}}),
                               std::string(
                                   i18n::tr("You won't be able to rejoin this server unless you are re-invited.")),
                               i18n::tr("Leave Server"));
                       });
                       if (clicks.confirm) actions.leave_guild = leave.guild;
                       close = close || clicks.confirm || clicks.cancel || backdrop_closes(backdrop, popup_was_open);
                   },
                   [&](ChannelSettingsDialog& settings) {
                       // Asked once per frame and used both for the fields that are drawn and for
                       // the keys that are saved, so the two cannot disagree.
                       const bool text_like = channel_text_like(store, settings.channel);
                       bool done = false;
                       const bool popup_was_open = ui::context().open_popup().has_value();
                       const bool backdrop = dialog_window(frame, kServerDialogId, 440, {20, 18}, 150, [&] {
                           // Edits are written straight into `settings`, so the comparison with
                           // the stored channel below already sees what was typed in this frame.
                           // An open delete question counts as a change too, so a click on the dim
                           // does not dismiss it.
                           channel_settings_body(frame, settings, text_like, actions, done);
                       });
                       // A click outside never throws edits away; Escape does.
                       close = close || done ||
                               (backdrop_closes(backdrop, popup_was_open) &&
                                channel_settings_unchanged(settings, store));
                   },
                   [&](ServerProfileDialog& profile) {
                       // Called in every frame because the profile can arrive while the dialog is
                       // open. It comes before drawing, so the fields replace the spinner in the
                       // frame in which the profile is there.
                       prefill_server_profile(profile, inputs.my_server_profile);
                       // Until the store knows the current user, the account counts as having no
                       // premium; so does a missing premium type, which is read as 0.
                       const ServerProfileFlags flags{
                           .can_change_nickname = (store.guild_permissions(profile.guild) & kChangeNickname) != 0,
                           .premium = store.me && store.me->premium_type.value_or(0) != 0};
                       // The nickname as stored, needed only to tell whether there are unsaved
                       // edits. It stays empty when the user or their member entry is unknown, or
                       // when no nickname is set.
                       std::string nickname;
                       if (store.me)
                           if (const auto member = store.members.find(GuildUser{profile.guild, store.me->id});
                               member != store.members.end())
                               nickname = member->second.nick.value_or("");
                       bool done = false;
                       const bool popup_was_open = ui::context().open_popup().has_value();
                       const bool backdrop = dialog_window(frame, kServerDialogId, 440, {20, 18}, 150, [&] {
                           // Until the profile has loaded, two empty texts stand in as the current
                           // ones that the save body is compared with.
                           server_profile_body(frame, profile, flags,
                                               inputs.my_server_profile.value_or(ServerProfileTexts{}), actions, done);
                       });
                       // Tests the action and not `done`, because Cancel sets `done` as well. An
                       // empty body sends nothing, so it is not recorded. The copy has to be taken
                       // here, before the dialog is dropped at the end.
                       if (actions.save_server_profile && !actions.save_server_profile->second.empty())
                           state.server_profile_sent = profile;
                       close = close || done ||
                               (backdrop_closes(backdrop, popup_was_open) &&
                                server_profile_unchanged(profile, nickname, inputs.my_server_profile));
                   },
               },
               dialog);
    // Moves the dialog back with this frame's edits in it. When `close` is set, leaving the state
    // empty is all that closing takes.
    if (!close) state.server_dialog = std::move(dialog);
}

// ---- the invite dialog ----

void friend_rows(const NavFrame& frame, InviteDialog& dialog, const std::vector<InviteCandidate>& candidates,
                 InviteAsks& asks, float width) {
    auto& list = draw_list();
    // A search of nothing but white space counts as no search, so the message then says that there
    // are no friends and not that nothing was found.
    if (candidates.empty()) {
        const ui::Response row = ui::allocate({width, 48}, ui::Sense::hover);
        text_at(list, {row.min.x + 12, row.center().y}, ui::Align2::left_center(),
                util::trim_white_space(dialog.search).empty() ? i18n::tr("No friends to invite yet.")
                                                               : i18n::tr("No results found."),
                "proportional", 14, frame.theme.text_muted);
        return;
    }
    const bool ready = dialog.link == InviteDialog::Link::ready;
    // The send button is 60 wide, or as wide as a longer translation of either of its labels needs.
    const auto button_font = ui::family_font("medium", 14);
    // Both labels are measured, so the button keeps its width when "Invite" turns into "Sent".
    // Example: if the longer label is 50 wide, the button is 70; if it is 35, the minimum of 60
    // applies.
    const float button_width =
        std::max({60.0f, ui::measure(i18n::tr("Invite"), button_font).x + 20, ui::measure(i18n::tr("Sent"), button_font).x + 20});
    for (const auto& candidate : candidates) {
        // The row is reserved before the visibility test, so rows scrolled out of sight still take
        // their 48 and the scroll area keeps its full length. Only their painting and hit tests
        // are skipped.
        const ui::Response row = ui::allocate({width, 48}, ui::Sense::hover);
        if (!ImGui::IsRectVisible(row.min, row.max)) continue;
        const discord::model::User& user = candidate.user;
        const std::string& name = discord::model::display_name(user);
        const float cy = row.center().y;
        ui::avatar(list, {row.min.x + 8, cy - 16}, {row.min.x + 40, cy + 16}, user.avatar_or_default(64), name);
        // What is left for the two names: 48 go to the avatar with its margins and 16 to the
        // margins around the button. With a width of 430 and a button of 60, that is 430 - 48 - 16
        // - 60 = 306.
        const float room = width - 48 - 16 - button_width;
        ui::paint_text_with_emoji(list, ui::truncate_to_width(name, ui::family_font("bold", 16), room),
                                  ui::family_font("bold", 16), frame.theme.header_primary, row.min.x + 48, cy - 8);
        ui::paint_text_with_emoji(list, ui::truncate_to_width(user.username, ui::default_font(12), room),
                                  ui::default_font(12), frame.theme.text_muted, row.min.x + 48, cy + 10);
        const auto status = dialog.invite_status.find(user.id.get());
        // Only a finished send changes the look: the label becomes "Sent" and the fill goes away.
        // While sending, or after a failure, the button still reads "Invite" but no longer reacts
        // to the pointer.
        const bool sent = status != dialog.invite_status.end() && status->second == InviteDialog::Send::sent;
        // Once asked for, a person waits for the next link (a failed send too).
        const bool clickable = status == dialog.invite_status.end();
        const ImVec2 bmin{row.max.x - 8 - button_width, cy - 16}, bmax{row.max.x - 8, cy + 16};
        const ui::Response button =
            ui::interact(bmin, bmax, keyed_id("invite_send", user.id.get()), clickable ? ui::Sense::click : ui::Sense::hover);
        if (clickable) ui::pointing_hand_on_hover(button);
        if (!sent)
            list.AddRectFilled(bmin, bmax, col(at_factor({148, 148, 156, 255}, clickable && button.hovered ? 0.2f : 0.12f)),
                               8);
        text_at(list, button.center(), ui::Align2::center_center(), sent ? i18n::tr("Sent") : i18n::tr("Invite"),
                "medium", 14, frame.theme.header_primary);
        // A click before the link is ready is ignored and leaves no status behind, so the same
        // person can be clicked again once it is.
        if (clickable && button.clicked && ready) {
            // Recorded in the same step as the request below. From the next frame the status makes
            // the button unclickable, so a second click cannot queue the same person twice for
            // this link.
            dialog.invite_status[user.id.get()] = InviteDialog::Send::sending;
            // `kind` tells how to read `dm_channel`: 1 means that a direct-message channel is
            // given, 0 that there is none and the Id(0) next to it is just a filler.
            asks.queued.push_back({.user = user.id,
                                   .kind = static_cast<std::uint8_t>(candidate.dm_channel ? 1 : 0),
                                   .dm_channel = candidate.dm_channel.value_or(Id(0))});
        }
    }
}

struct FriendListPlace {
    float width = 0;
    float height = 0;  // the heading and the rows together
    // Whether the channel belongs to a server; it only picks the wording of the heading.
    bool server_mode = false;
};

// The heading that folds the list, then the friends' rows in a scroll area under it.
void friend_list_body(const NavFrame& frame, InviteDialog& dialog, const std::vector<InviteCandidate>& candidates,
                      const FriendListPlace& place, InviteAsks& asks) {
    const ui::Response heading_row = ui::allocate({place.width, 36}, ui::Sense::click);
    ui::pointing_hand_on_hover(heading_row);
    text_at(draw_list(), {heading_row.min.x + 10, heading_row.center().y}, ui::Align2::center_center(),
            dialog.list_expanded ? "\uE70D" : "\uE76C", "icons", 9, frame.theme.text_muted);
    text_at(draw_list(), {heading_row.min.x + 22, heading_row.center().y}, ui::Align2::left_center(),
            place.server_mode ? i18n::tr("Invite to Server") : i18n::tr("Invite"), "medium", 14, frame.theme.text_muted);
    // The arrow is already painted, so it turns in the next frame, while the list below folds or
    // unfolds in this one.
    if (heading_row.clicked) dialog.list_expanded = !dialog.list_expanded;
    if (!dialog.list_expanded) return;
    ui::ScrollAreaOptions scroll;
    scroll.width = place.width;
    // The heading takes 36 of the height. The floor of 0 is for a small window: a place of 300
    // leaves 264 for the rows, one of 20 leaves 0 and not a negative height.
    scroll.max_height = std::max(0.0f, place.height - 36);
    ui::scroll_area("invite_candidates", scroll, [&] { friend_rows(frame, dialog, candidates, asks, place.width); });
}

// One box holds the state of the link, as text, and the copy button. The box only senses hovering;
// clicks go to the button.
void link_row(const NavFrame& frame, InviteDialog& dialog, float width, NavActions& actions) {
    auto& list = draw_list();
    const ui::Response field = ui::allocate({width, 44}, ui::Sense::hover);
    list.AddRectFilled(field.min, field.max, col(frame.theme.input_bg), 8);
    list.AddRect(field.min, field.max, col({29, 29, 30, 51}), 8);
    const float cy = field.center().y;
    std::string shown;
    Color32 ink = frame.theme.text_normal;
    switch (dialog.link) {
    case InviteDialog::Link::ready: shown = dialog.link_text; break;
    case InviteDialog::Link::pending: shown = std::string(i18n::tr("Creating an invite…")); break;
    case InviteDialog::Link::failed:
        shown = std::string(i18n::tr("Couldn't create an invite"));
        ink = frame.theme.danger;
        break;
    }
    // The copy button is 73 wide, or as wide as a longer translation of either of its labels needs.
    const auto button_font = ui::family_font("medium", 14);
    const float button_width = std::max(
        {73.0f, ui::measure(i18n::tr("Copy"), button_font).x + 20, ui::measure(i18n::tr("Copied"), button_font).x + 20});
    // The text starts 12 in and the button ends 7 before the edge, so taking off 28 leaves 9
    // between them. At 430 with a button of 73 the text gets 329 and ends at 341; the button
    // starts at 350.
    ui::paint_text_with_emoji(list, ui::truncate_to_width(shown, ui::default_font(15), width - button_width - 28),
                              ui::default_font(15), ink, field.min.x + 12, cy);
    // One reading of the clock serves both the click and the test below, so the time since a click
    // is exactly 0 in its own frame.
    const double now = ImGui::GetTime();
    // An empty link counts as not ready, so the clipboard is not overwritten with nothing.
    const bool ready = dialog.link == InviteDialog::Link::ready && !dialog.link_text.empty();
    const ImVec2 bmin{field.max.x - 7 - button_width, cy - 15}, bmax{field.max.x - 7, cy + 15};
    const ui::Response copy = ui::interact(bmin, bmax, ImGui::GetID("invite_copy"), ui::Sense::click);
    if (ready) ui::pointing_hand_on_hover(copy);
    // Taken before painting, so the frame of the click already says "Copied".
    if (copy.clicked && ready) {
        ui::clipboard::set_text(dialog.link_text);
        dialog.copied_at = now;
    }
    // "Copied" shows for one second after the last click. The time stamp is not cleared; it just
    // becomes too old, and another click renews it.
    const bool copied = dialog.copied_at && now - *dialog.copied_at < 1.0;
    // The order of the tests matters: the copied colour wins over everything else, and the hover
    // colour is reached only when there is a link to copy.
    const Color32 fill = copied               ? opaque_rgb(0x248046)
                         : !ready             ? at_factor(frame.theme.accent, 0.5f)
                         : copy.hovered       ? opaque_rgb(0xA94519)
                                              : frame.theme.accent;
    list.AddRectFilled(bmin, bmax, col(fill), 4);
    text_at(list, copy.center(), ui::Align2::center_center(), copied ? i18n::tr("Copied") : i18n::tr("Copy"), "medium",
            14, Color32::white());
    // Without input there may be no further frame, and "Copied" would stay on screen. Asking again
    // in each frame while it shows leads to one past the second, which paints "Copy" again.
    if (copied) actions.repaint_within(std::chrono::milliseconds(200));
}

// The note under the link, and the way into the link's settings after it,
// or on a row of its own where both do not fit on one.
bool link_note_on_one_row(const InviteDialog& dialog, float width) {
    // Both the height of the dialog and the drawing in link_note ask this function, so they cannot
    // disagree. The 4 is the gap between the texts: 250 + 4 + 90 = 344 fits in 430, while 300 + 4
    // + 130 = 434 needs a second row.
    const auto font = ui::default_font(12);
    return ui::measure(invite_expiry_note(dialog.applied.max_age), font).x + 4 +
               ui::measure(i18n::tr("Edit invite link."), font).x <=
           width;
}
// How much taller the dialog is for the note's second row.
float link_note_extra_height(const InviteDialog& dialog, float width) {
    // The 18 is the height of the second row that link_note allocates; the two have to change
    // together.
    return link_note_on_one_row(dialog, width) ? 0.0f : 18.0f;
}

void link_note(const NavFrame& frame, InviteDialog& dialog, float width) {
    const std::string note = invite_expiry_note(dialog.applied.max_age);
    const auto font = ui::default_font(12);
    const bool one_row = link_note_on_one_row(dialog, width);
    const ui::Response row = ui::allocate({width, 22}, ui::Sense::hover);
    ui::paint_fitted_text(draw_list(), {row.min.x, row.center().y}, ui::Align2::left_center(), note, font,
                          frame.theme.text_muted, width);
    // On a single row this is the same rectangle again, and nothing more is allocated.
    const ui::Response second = one_row ? row : ui::allocate({width, 18}, ui::Sense::hover);
    const std::string edit(i18n::tr("Edit invite link."));
    const float left = one_row ? row.min.x + ui::measure(note, font).x + 4 : row.min.x;
    const float cy = one_row ? row.center().y : second.min.y + 7;
    // The link is laid out in the room left on its row. A translation too long even for a row of
    // its own is cut, and the tooltip below then shows it whole.
    const ui::GalleyPtr edit_text = ui::layout_one_row(edit, font, frame.theme.text_link, row.max.x - left);
    const ImVec2 size = ui::galley_size(*edit_text);
    // The hit area is the measured text, not the row, so clicks on the note or on the empty space
    // beside the link do nothing.
    const ui::Response link = ui::interact({left, cy - size.y / 2}, {left + size.x, cy + size.y / 2},
                                           ImGui::GetID("invite_edit_link"), ui::Sense::click);
    ui::pointing_hand_on_hover(link);
    ui::paint_galley_at(draw_list(), {left, cy}, ui::Align2::left_center(), edit_text);
    ui::whole_text_tooltip_if_cut(edit_text, {link.min.x, link.min.y, link.max.x, link.max.y});
    if (link.hovered)
        draw_list().AddLine({link.min.x, link.max.y}, {link.max.x, link.max.y}, col(frame.theme.text_link), 1);
    // Opens the settings on a copy of the values in use. Edits stay in that copy, so Cancel or
    // Escape can drop them without touching `applied`.
    if (link.clicked) dialog.panel = dialog.applied;
}

// "Recipients will land in" with the channel's kind glyph and title in place
// of its placeholder; the title is cut to the room left, never under 40.
void recipients_line(const NavFrame& frame, const discord::model::Channel* channel, float width) {
    constexpr std::string_view kPlaceholder = "{channel}";
    const std::string_view pattern = i18n::tr("Recipients will land in {channel}");
    // A translation without the placeholder makes find return npos, which becomes the pattern's
    // size: the whole text is then the head and the tail is empty. For the English text the
    // placeholder starts at 24, and nothing follows it.
    const std::size_t at = std::min(pattern.find(kPlaceholder), pattern.size());
    const std::string_view head = util::trim_white_space(pattern.substr(0, at));
    // Limited to the pattern's size, because substr throws when its start lies beyond the end.
    const std::string_view tail =
        util::trim_white_space(pattern.substr(std::min(at + kPlaceholder.size(), pattern.size())));
    const auto font = ui::default_font(16);
    const ui::Response row = ui::allocate({width, 22}, ui::Sense::hover);
    auto& list = draw_list();
    const float cy = row.center().y;
    float x = row.min.x;
    if (!head.empty()) {
        text_at(list, {x, cy}, ui::Align2::left_center(), head, "proportional", 16, frame.theme.text_muted);
        x += ui::measure(head, font).x + 6;
    }
    // With no channel, the icon and the title are left out and the tail follows the head directly.
    if (channel) {
        ui::paint_icon_glyph(list, {x + 8, cy}, channel_glyph(channel->type, false), 16, frame.theme.text_muted);
        x += 20;
        // Measured before the title is cut, so the words that follow it in some languages keep
        // their place on the row.
        const float tail_width = tail.empty() ? 0 : ui::measure(tail, font).x + 6;
        const float room = std::max(40.0f, row.max.x - x - tail_width);
        const std::string title = ui::truncate_to_width(frame.view.store().channel_title(*channel), font, room);
        text_at(list, {x, cy}, ui::Align2::left_center(), title, "proportional", 16, frame.theme.header_primary);
        x += ui::measure(title, font).x + 6;
    }
    if (!tail.empty()) text_at(list, {x, cy}, ui::Align2::left_center(), tail, "proportional", 16, frame.theme.text_muted);
}

void invite_main(const NavFrame& frame, InviteDialog& dialog, const std::vector<InviteCandidate>& candidates,
                 float list_height, InviteAsks& asks, NavActions& actions) {
    constexpr float kWidth = kInviteMainWidth;
    const Store& store = frame.view.store();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    // The cross stands before the || so that it is drawn even when Escape has already set `close`
    // in this frame.
    asks.close = close_cross(frame, {top.x + kWidth - 4, top.y + 10}, "invite_close") || asks.close;
    const auto title_font = ui::family_font("bold", 20);
    // The title is cut at 394. The hit area of the cross, centred at 426, starts at 414, so a long
    // name stops 20 short of it.
    ui::label(ui::truncate_to_width(i18n::tr_args("Invite friends to {place}", {{"place", invite_place(store, dialog.channel)}}),
                                    title_font, 394),
              title_font, frame.theme.header_primary);
    ImGui::Dummy({kWidth, 8});
    // The channel can disappear from the store while the dialog is open, so each use below handles
    // the missing case.
    const auto channel = store.channels.find(dialog.channel);
    recipients_line(frame, channel == store.channels.end() ? nullptr : &channel->second, kWidth);
    ImGui::Dummy({kWidth, 10});
    const ImVec2 search_min = ImGui::GetCursorScreenPos();
    ui::TextEditOptions options;
    options.hint = std::string(i18n::tr("Search for friends"));
    options.font = ui::default_font(15);
    options.colors.text = frame.theme.text_normal;
    options.colors.hint = frame.theme.text_muted;
    const ImGuiID search_id = ImGui::GetID("invite_search");
    // Asks for the focus in the pass that opened the dialog and in the one after it. From then on
    // the user can move the focus away and it is not taken back.
    if (ui::context().pass() <= dialog.opened_pass + 1) ui::focus_text_edit(search_id);
    ui::framed_field("invite_search", dialog.search, options,
                     {.width = kWidth, .height = 40, .padding = {12, 10}, .lead = 24, .fill = col(frame.theme.input_bg)});
    text_at(draw_list(), {search_min.x + 20, search_min.y + 20}, ui::Align2::center_center(), "\uE721", "icons", 16,
            frame.theme.text_muted);
    // The field's height of 40 plus a gap of 8, counted from the saved corner.
    ImGui::SetCursorScreenPos({search_min.x, search_min.y + 48});

    // A channel with a server id is in server mode. A missing channel and one outside any server
    // both get the plain wording, here and in the label above the link.
    const bool server_mode = channel != store.channels.end() && channel->second.guild_id;
    friend_list_body(frame, dialog, candidates, {.width = kWidth, .height = list_height, .server_mode = server_mode},
                     asks);
    ImGui::Dummy({kWidth, 12});
    const ImVec2 rule = ImGui::GetCursorScreenPos();
    draw_list().AddLine(rule, {rule.x + kWidth, rule.y}, col(frame.theme.border), 1);
    ImGui::Dummy({kWidth, 12});
    ui::label(std::string(channel != store.channels.end() && channel->second.guild_id
                              ? i18n::tr("Or send a server invite link to a friend")
                              : i18n::tr("Or send an invite link to a friend")),
              ui::family_font("medium", 16), frame.theme.header_primary);
    ImGui::Dummy({kWidth, 8});
    link_row(frame, dialog, kWidth, actions);
    ImGui::Dummy({kWidth, 6});
    link_note(frame, dialog, kWidth);
}

// A drop-down of the settings panel: its button, and its list while open.
void settings_select(const NavFrame& frame, InviteDialog& dialog, std::uint8_t which, std::string_view label,
                     std::span<const std::pair<std::uint32_t, std::string_view>> choices, std::uint32_t& value,
                     float width) {
    ui::label(std::string(label), ui::family_font("medium", 14), frame.theme.text_muted);
    ImGui::Dummy({width, 8});
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max{min.x + width, min.y + 40};
    const ui::Response button = ui::interact(min, max, keyed_id("invite_select", which), ui::Sense::click);
    ImGui::Dummy({width, 40});
    ui::pointing_hand_on_hover(button);
    draw_list().AddRectFilled(min, max, col(frame.theme.input_bg), 8);
    // `which` names the setting: 0 is the expiry, anything else the number of uses. It has to
    // match the choices and the value that the caller passes along with it.
    const std::string_view shown = which == 0 ? expiry_label(value) : max_uses_label(value);
    text_at(draw_list(), {min.x + 12, button.center().y}, ui::Align2::left_center(), i18n::tr_contextual(shown),
            "proportional", 15, frame.theme.text_normal);
    text_at(draw_list(), {max.x - 16, button.center().y}, ui::Align2::center_center(), "\uE70D", "icons", 12,
            frame.theme.interactive_normal);
    // A click on the open one closes it. As the dialog remembers a single index, opening one
    // drop-down closes the other.
    if (button.clicked) dialog.dropdown = dialog.dropdown == which ? std::nullopt : std::optional(which);
    if (dialog.dropdown != which) return;
    // The choice is kept aside and applied after the list is drawn, so the highlighted row does
    // not change half-way through the loop.
    std::optional<std::uint32_t> picked;
    ui::popup_area(std::string("invite_dropdown_") + std::to_string(which),
                   ui::PopupAnchor{{min.x, min.y, max.x, max.y}, ui::PopupSide::below, 4}, [&] {
        framed({4, 4}, width, [&] {
            for (std::size_t i = 0; i < choices.size(); ++i) {
                // The list has the width of the button, and the frame's margin of 4 on each side
                // leaves width - 8 for a row.
                const ui::Response row = ui::allocate({width - 8, 36}, ui::Sense::click);
                ui::pointing_hand_on_hover(row);
                // Fetched inside the popup, so the rows are painted into its own window, above the
                // dialog.
                auto& list = *ImGui::GetWindowDrawList();
                if (row.hovered) list.AddRectFilled(row.min, row.max, col(frame.theme.bg_hover), 4);
                // When the value is not among the choices, no row is ticked.
                const bool current = choices[i].first == value;
                text_at(list, {row.min.x + 10, row.center().y}, ui::Align2::left_center(),
                        i18n::tr_contextual(choices[i].second), "proportional", 15,
                        current ? frame.theme.header_primary : frame.theme.text_normal);
                if (current)
                    text_at(list, {row.max.x - 14, row.center().y}, ui::Align2::center_center(), "\uE73E", "icons", 14,
                            frame.theme.header_primary);
                if (row.clicked) picked = choices[i].first;
            }
        }, [&](ImDrawList& list, ImVec2 fmin, ImVec2 fmax) {
            list.AddRectFilled(fmin, fmax, col(frame.theme.bg_floating), 8);
            list.AddRect(fmin, fmax, col(frame.theme.border), 8);
        });
    });
    if (picked) {
        value = *picked;
        dialog.dropdown.reset();
    }
}

void invite_settings(const NavFrame& frame, InviteDialog& dialog, InviteAsks& asks) {
    constexpr float kWidth = 430;
    // Only valid while dialog.panel is set, which invite_dialog checks. The reference dies with
    // the reset at the end, so nothing may use it after that.
    InviteSettings& panel = *dialog.panel;
    ImGui::Dummy({kWidth, 12});
    heading(frame, i18n::tr("Server invite link settings"), 20);
    ImGui::Dummy({kWidth, 20});
    // The indices 0 and 1 passed here are what settings_select reads to choose the wording;
    // swapping them would label one setting with the other's texts.
    settings_select(frame, dialog, 0, i18n::tr("Expire After"), expiry_choices(), panel.max_age, kWidth);
    ImGui::Dummy({kWidth, 16});
    settings_select(frame, dialog, 1, i18n::tr("Max Number of Uses"), max_use_choices(), panel.max_uses, kWidth);
    ImGui::Dummy({kWidth, 20});
    const ui::Response guest = ui::allocate({kWidth, 28}, ui::Sense::hover);
    text_at(draw_list(), {guest.min.x, guest.center().y}, ui::Align2::left_center(), i18n::tr("Invite a Guest"), "medium",
            15, frame.theme.header_primary);
    ImGui::SetCursorScreenPos({guest.max.x - 44, guest.min.y + 2});
    ui::check_toggle(panel.temporary, frame.palette);
    ImGui::SetCursorScreenPos({guest.min.x, guest.max.y});
    wrapped_text(std::string(i18n::tr("Guests are automatically kicked when they leave the voice channel. They "
                                      "cannot see other channels in the server.")),
                 13, frame.theme.text_muted, kWidth);
    ImGui::Dummy({kWidth, 24});
    const ImVec2 row = ImGui::GetCursorScreenPos();
    const bool cancel = filled_button("invite_settings_btn0", {211, 40}, i18n::tr("Cancel"), kWarmVeil,
                                      frame.theme.header_primary);
    // Two buttons of 211 with 8 between them make up the 430.
    ImGui::SetCursorScreenPos({row.x + 219, row.y});
    const bool generate =
        filled_button("invite_settings_btn1", {211, 40}, i18n::tr("Generate a New Link"), frame.theme.accent,
                      Color32::white());
    // Copies the settings into the request before the reset below destroys them.
    if (generate) asks.generate = panel;
    if (cancel || generate) {
        // Both buttons lead back to the main view. After Cancel the copy is just gone, and the
        // link with its settings stays as it was.
        dialog.panel.reset();
        dialog.dropdown.reset();
    }
}

// Takes the dialog out of the state and puts it back at the end, as server_dialog does. What the
// views ask for is collected in actions.invite, whose `close` also decides here whether the dialog
// survives the frame.
void invite_dialog(const NavFrame& frame, NavPanelState& state, NavActions& actions,
                   const std::unordered_map<std::uint64_t, double>& scores) {
    InviteDialog dialog = std::move(*state.invite_dialog);
    state.invite_dialog.reset();
    InviteAsks& asks = actions.invite;
    if (ui::escape_pressed()) {
        // One level at a time: the drop-down, the settings, the dialog.
        if (dialog.dropdown)
            dialog.dropdown.reset();
        else if (dialog.panel)
            dialog.panel.reset();
        else
            asks.close = true;
    }
    // The settings view has no list of friends, so the search is skipped while it is open. Text
    // typed into the search field in this frame filters the list from the next one.
    const std::vector<InviteCandidate> candidates =
        dialog.panel ? std::vector<InviteCandidate>{}
                     : invite_candidates(frame.view.store(), dialog.channel, scores, dialog.search);
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const float list_height = invite_list_height(candidates.size(), dialog.list_expanded, screen.y);
    // The dialog's own record of an open drop-down counts too, and both are read before drawing:
    // picking an entry or closing the list clears the record within the frame.
    const bool popup_was_open = ui::context().open_popup().has_value() || dialog.dropdown.has_value();
    const ui::ModalColours colours{.fill = col(frame.theme.bg_primary), .border = col(frame.theme.border)};
    // The frame needs its height before the contents are drawn. That is why the height of the list
    // and the possible second row of the note are worked out ahead, with the same functions the
    // drawing uses.
    const float height = dialog.panel ? kInviteSettingsHeight
                                      : invite_dialog_height(list_height) + link_note_extra_height(dialog, kInviteMainWidth);
    const ui::ModalLayout layout{.height = height, .padding = {25, 25}, .backdrop_alpha = 178, .shadow = true};
    const bool backdrop = ui::modal_dialog_frame(kInviteDialogId, colours, kInviteWidth, [&](float) {
        if (dialog.panel)
            invite_settings(frame, dialog, asks);
        else
            invite_main(frame, dialog, candidates, list_height, asks, actions);
    }, layout);
    // Neither the click that opened the dialog nor the next pass's closes it.
    if (backdrop_closes(backdrop, popup_was_open) && dialog.opened_pass + 1 < ui::context().pass()) asks.close = true;
    // Has to come before the dialog moves back into the state, so that what it changes in the
    // dialog is kept.
    if (asks.generate) regenerate(dialog, *asks.generate);
    if (!asks.close) state.invite_dialog = std::move(dialog);
}

}  // namespace

// The entry point, to be called once per frame. At most one dialog is drawn; the requests it
// raises are left in `actions` for the caller to carry out.
void draw_server_dialogs(const NavFrame& frame, NavPanelState& state, NavActions& actions,
                         const ServerDialogInputs& inputs) {
    // An empty map to refer to when no scores are given. It is static so that the reference below
    // does not depend on a temporary, and no frame has to build one.
    static const std::unordered_map<std::uint64_t, double> kNoScores;
    const auto& scores = inputs.affinity_scores ? *inputs.affinity_scores : kNoScores;
    // While the invite dialog is open the other dialog waits behind it, unchanged.
    if (state.invite_dialog) {
        invite_dialog(frame, state, actions, scores);
        return;
    }
    if (state.server_dialog) server_dialog(frame, state, actions, inputs);
}

}  // namespace kestrava::nav
