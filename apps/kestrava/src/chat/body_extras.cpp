/*
 * Draws the parts of a message around its text as ImGui items at the layout cursor, so the order
 * of calls is the order on screen. Earlier versions go either above the text or into the tooltip
 * of the edited mark, as the message's inline_edits flag decides. Stickers and forwards read the
 * shared BodyContext, and a sticker click is queued in its actions instead of being carried out
 * here.
 */
#include "chat/body_extras.hpp"

#include <algorithm>

#include <imgui/imgui.h>

#include "chat/attachments.hpp"
#include "chat/card_frame.hpp"
#include "content/sticker_anchor.hpp"
#include "i18n/dates.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "persistence/prefs_globals.hpp"
#include "picker/section_view.hpp"
#include "picker/sticker_paint.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/cursor.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::chat {

using discord::model::Message;

namespace {

constexpr float kStickerSide = 160.0f;
constexpr float kSnapshotWidth = 560.0f;

std::string edited_text() { return std::string(i18n::tr("(edited)")); }

}  // namespace

void previous_versions_inline(const TextContext& context, const Message& message, const content::MarkupStyle& text_style,
                              float width) {
    // edited_label tests the same flag the other way round, so the versions appear in one of the
    // two places and not in both. Change the two conditions together.
    if (!message.inline_edits || message.edit_history.empty()) return;
    content::MarkupStyle style = text_style;
    style.size = prefs::CHAT_FONT_SIZE.load();
    style.color = context.palette.text_muted;
    style.keep_color = true;  // headings and subtext stay muted too
    for (const auto& version : message.edit_history) {
        // The mark goes at the end of the version's last line where that is text.
        if (!message_text_sized(context, message, version.content, style, width, true))
            ui::label(edited_text(), ui::default_font(10.5f), context.palette.text_muted);
    }
}

void previous_versions_tooltip(const Message& message) {
    // No palette reaches this function, so the colour comes from the current ImGui style. Its
    // channels are floats from 0 to 1 and the cast truncates: 0.5 becomes 127. Alpha is dropped.
    const ImVec4 text = ImGui::GetStyleColorVec4(ImGuiCol_Text);
    const ui::Color32 colour = ui::Color32::from_rgb(static_cast<std::uint8_t>(text.x * 255),
                                                     static_cast<std::uint8_t>(text.y * 255),
                                                     static_cast<std::uint8_t>(text.z * 255));
    ui::label(std::string(i18n::tr("Previous versions (MessageLogger)")), ui::family_font("bold", 14.0f), colour);
    for (const auto& version : message.edit_history) ui::label(version.content, ui::default_font(14.0f), colour);
}

void edited_label(const Message& message, const ui::Palette& palette) {
    const ui::Response label = ui::label(edited_text(), ui::default_font(10.5f), palette.text_muted);
    if (!message.inline_edits && !message.edit_history.empty())
        ui::tooltip_on_hover(label, [&] { previous_versions_tooltip(message); });
}

bool shows_edited_status(const Message& message) {
    // An edit timestamp alone isn't enough when the text is empty, but kept versions show the mark
    // even then.
    return (message.edited_timestamp && !message.content.empty()) || !message.edit_history.empty();
}

void status_line(const Message& message, const ui::Palette& palette, bool show_edited) {
    bool first = true;
    // SameLine joins an item to the one before it, so it is skipped for the first label; otherwise
    // that label would be pulled up beside whatever was drawn before the status line.
    const auto next = [&] {
        if (!first) ImGui::SameLine(0, 4);
        first = false;
    };
    if (show_edited) {
        next();
        edited_label(message, palette);
    }
    if (message.deleted) {
        next();
        ui::label(std::string(i18n::tr("(deleted)")), ui::default_font(10.5f), palette.danger);
    }
    if (message.failed) {
        next();
        ui::label(std::string(i18n::tr("Failed to send. Right-click to delete.")), ui::default_font(11.5f),
                  palette.danger);
    }
}

std::string uploading_text(std::uint32_t files) {
    return i18n::tr_count("Uploading {n} files…", "n", files);
}

void uploading_line(std::uint32_t files, const ui::Palette& palette) {
    const float side = ImGui::GetFrameHeight();
    // The spinner is painted straight into the draw list, which takes no layout space, so this box
    // reserves it. A frame height of 20 gives a 20-point box with a 12-point ring in its middle.
    const ui::Response spot = ui::allocate({side, side}, ui::Sense::hover);
    paint_spinner(*ImGui::GetWindowDrawList(), spot.center(), side * 0.6f, palette.text_muted);
    ImGui::SameLine(0, 4);
    ui::label(uploading_text(files), ui::default_font(), palette.text_muted);
}

void forwarded_snapshots(const BodyContext& body, const TextContext& text, const Message& message,
                         const content::MarkupStyle& text_style) {
    // The loop below reads message_reference without testing it again and relies on this check.
    if (!message.message_reference || message.message_reference->type != discord::model::ReferenceType::forward) return;
    const auto& palette = body.palette;
    for (std::size_t i = 0; i < message.message_snapshots.size(); ++i) {
        const Message& snapshot = *message.message_snapshots[i].message;
        ui::label("\uE7A6", ui::family_font("icons", 14.0f), palette.text_muted);
        ImGui::SameLine(0, 4);
        ui::label(std::string(i18n::tr("Forwarded")), ui::family_font("italic", 14.0f), palette.text_muted);
        ImGui::Dummy({0, 4});
        // Kept for the bar, which can be drawn only once the height of the content is known. The
        // content starts 12 points further right: 4 for the bar and 8 of gap.
        const ImVec2 top = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos({top.x + 12, top.y});
        ImGui::BeginGroup();
        // The copy refers to the same store, state and actions, so clicks inside the snapshot
        // reach the same list; only the width differs. A body 400 wide gives 388, and one 800 wide
        // is held at 560.
        BodyContext inner = body;
        inner.width = std::min(body.width - 12, kSnapshotWidth);
        if (!snapshot.content.empty()) {
            content::MarkupStyle style = text_style;
            style.size = prefs::CHAT_FONT_SIZE.load();
            style.color = palette.text_normal;
            message_text_sized(text, message, snapshot.content, style, inner.width, false);
        }
        attachments(inner, snapshot);
        std::string footer;
        // The channel part is left out when the reference names no channel or the store doesn't
        // hold it; the footer is then just the time. The time is the snapshot's own, not that of
        // the message that forwards it.
        if (const auto channel_id = message.message_reference->channel_id) {
            const auto found = body.store.channels.find(*channel_id);
            if (found != body.store.channels.end()) {
                footer = "#";
                footer += body.store.channel_title(found->second);
                footer += " • ";
            }
        }
        footer += i18n::message_timestamp(snapshot.timestamp);
        ui::label(std::move(footer), ui::default_font(12.0f), palette.text_muted);
        ImGui::EndGroup();
        // After EndGroup the last item is the whole group, so this is the bottom of everything
        // drawn in it. Another item placed between the two calls would give the bar the wrong
        // height.
        const ImVec2 bottom = ImGui::GetItemRectMax();
        ImGui::GetWindowDrawList()->AddRectFilled(top, {top.x + 4, bottom.y}, ui::imgui(palette.interactive_muted), 2.0f);
    }
}

// Values above 2 also give a still sticker. The setting is read again for each sticker drawn, so a
// change shows in the next frame.
bool animate_sticker(std::uint8_t setting, bool hovered_or_open) {
    if (setting == 0) return true;
    if (setting == 1) return hovered_or_open;
    return false;
}

void stickers(const BodyContext& body, const Message& message) {
    const auto& open = body.state.sticker_popup;
    for (const auto& sticker : message.sticker_items) {
        // The message id is part of the widget id, so the same sticker in two messages gives two
        // separate widgets.
        const ui::Response r = ui::allocate({kStickerSide, kStickerSide}, ui::Sense::click,
                                            widget_id("sticker", message.id.get(), sticker.id.get()));
        // Both ids must match; with the sticker id alone, the same sticker elsewhere in the chat
        // would count as open too and would also write the anchor.
        const bool popup_open = open && open->popup.sticker_id == sticker.id && open->popup.message_id == message.id;
        const bool animate = animate_sticker(prefs::ANIMATE_STICKERS.load(), r.hovered || popup_open);
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const ImVec2 clip_min = list.GetClipRectMin(), clip_max = list.GetClipRectMax();
        // The comparisons are strict, so a sticker that only touches the edge of the clip
        // rectangle counts as hidden. Its box was already allocated above, so skipping the
        // painting leaves the layout and the scroll height unchanged.
        const bool shown = r.max.x > clip_min.x && r.min.x < clip_max.x && r.max.y > clip_min.y && r.min.y < clip_max.y;
        if (r.visible && shown)
            ui::expression::paint_sticker(list, r.min, r.max,
                                          {.id = sticker.id.get(), .format_type = sticker.format_type, .animate = animate,
                                           .name = sticker.name});
        // The open pop-up follows its sticker while it is drawn.
        if (popup_open && r.visible && shown && ui::has_context())
            ui::context().memory().insert_persisted(
                content::kStickerAnchorId,
                content::StickerAnchor{sticker.id, message.id, {{r.min.x, r.min.y}, {r.max.x, r.max.y}},
                                       static_cast<std::uint64_t>(ImGui::GetFrameCount())});
        ui::pointing_hand_on_hover(r);
        // The tooltip is held back while the pop-up is open, so the two don't show for the same
        // sticker at once.
        if (!popup_open)
            ui::tooltip_on_hover(r, [&] {
                ui::label("\U000F1028", ui::family_font("icons", 14.0f), body.palette.header_primary);
                ImGui::SameLine(0, 4);
                ui::label(sticker.name, ui::default_font(14.0f), body.palette.header_primary);
            });
        // The click only queues a toggle. The pop-up state is read-only here, so popup_open holds
        // for the rest of this frame whatever was clicked.
        if (r.clicked)
            body.actions.push_back(content::ChatAction{content::ChatAction::ToggleStickerPopup{content::StickerPopup{
                .name = sticker.name,
                .sticker_id = sticker.id,
                .format_type = sticker.format_type,
                .channel_id = message.channel_id,
                .message_id = message.id,
                .anchor = {{r.min.x, r.min.y}, {r.max.x, r.max.y}}}}});
    }
}

}  // namespace kestrava::chat
