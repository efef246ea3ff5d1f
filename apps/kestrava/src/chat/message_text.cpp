/*
 * Draws a message's text, decides when a link's embed replaces it, and runs the in-place edit box.
 * message_text_sized passes the text to the markup renderer with an inline context, which also
 * reports back whether "(edited)" was placed. The edit box changes the edit state's text directly,
 * but saving and cancelling are only queued as actions for the caller to carry out.
 */
#include "chat/message_text.hpp"

#include <algorithm>
#include <utility>

#include <imgui/imgui.h>

#include "content/inline_spans.hpp"
#include "i18n/i18n.hpp"
#include "persistence/prefs_globals.hpp"
#include "ui/framed_field.hpp"
#include "ui/colors.hpp"
#include "ui/keys.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/text_edit_state.hpp"
#include "util/utf8.hpp"

namespace kestrava::chat {

using content::ChatAction;
using discord::model::Message;

namespace {

// Decodes whole code points, so white space outside ASCII is found too. utf8_next moves `at`
// forward, which is why the loop has no step of its own; empty text gives false.
bool contains_white_space(std::string_view text) {
    for (std::size_t at = 0; at < text.size();)
        if (util::is_white_space(util::utf8_next(text, at))) return true;
    return false;
}

// A link in the hint's style; true when clicked.
bool hint_link(std::string text, const ui::Palette& palette) {
    // Continues the line of the item drawn just before, so the call must directly follow the label
    // it belongs to.
    ImGui::SameLine(0, 3);
    const ui::Response r = ui::label(std::move(text), ui::default_font(11.5f), palette.text_link, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    return r.clicked;
}

}  // namespace

bool message_text_sized(const TextContext& context, const Message& message, std::string_view text,
                        const content::MarkupStyle& style, float width, bool edited) {
    content::InlineContext inline_ctx{.store = context.store,
                                      .message = message,
                                      .revealed_spoilers = context.state.revealed_spoilers,
                                      .actions = context.actions,
                                      .spoiler_mode = context.spoiler_mode,
                                      .clock = context.clock,
                                      .chat_font_size = prefs::CHAT_FONT_SIZE.load(),
                                      .edited_marker_pending = edited};
    // The caller's style is const and may be reused, so the tighter line height goes into a copy.
    content::MarkupStyle sized = style;
    // Smaller than the chat's text: lines packed at 9/7 of the size.
    const bool small = style.size < inline_ctx.chat_font_size;
    if (small) {
        // For example, size 14 in a chat set to 16 gives lines of 14 * 9 / 7 = 18.
        sized.line_height = std::round(style.size * 9 / 7);
        // Drops the vertical gap between lines as well, which would otherwise undo the packing.
        // The pop below depends on the same `small` flag, so the style stack stays balanced.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 0});
    }
    content::markup_text(text, context.palette, sized, width, &inline_ctx);
    if (small) ImGui::PopStyleVar();
    // The flag went in as `edited` and is cleared once the marker has been drawn, so true means it
    // was both wanted and placed.
    return edited && !inline_ctx.edited_marker_pending;
}

// White space around the link is trimmed first, but any inside it, such as a link followed by a
// word, gives false. With no embeds the result is false as well, so a link without its picture
// stays readable as text.
bool is_media_link_only(const Message& message) {
    const std::string_view text = util::trim_white_space(message.content);
    const bool secure = text.starts_with("https://") || text.starts_with("http://");
    if (!secure || contains_white_space(text)) return false;
    return std::any_of(message.embeds.begin(), message.embeds.end(), [](const auto& embed) {
        return embed.type && (*embed.type == "image" || *embed.type == "gifv");
    });
}

void edit_box(content::EditState& edit, const ui::Palette& palette, float width, std::vector<ChatAction>& actions) {
    const bool cancel = ui::escape_pressed();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::PushID("edit");
    // Puts the message id in the ImGui id path, so each edited message has a field of its own.
    // Both pushes are undone after the field.
    ImGui::PushID(reinterpret_cast<const void*>(edit.message_id.value));
    ui::TextEditOptions options;
    options.multiline = true;
    options.enter_submits = true;
    options.font = ui::default_font(prefs::CHAT_FONT_SIZE.load());
    // The 24 is the padding of 12 on both sides, so the text keeps at least 40: a width of 500
    // stays 500, while a width of 50 becomes 64.
    const auto framed = ui::framed_field(
        "field", edit.content, options,
        {.width = std::max(width - 24, 40.0f) + 24, .padding = {12, 8}, .fill = ui::imgui(palette.bg_hover)});
    const ui::TextEditOutput& field = framed.edit;
    // The keyboard comes here once, the caret after the text.
    if (std::exchange(edit.focus_request, false)) {
        // The request was cleared by the exchange, so later frames do not pull the focus back
        // here.
        ui::focus_text_edit(field.response.id);
        // The edit state can be absent, in which case only the caret placement is skipped.
        if (ui::TextEditState* state = ui::text_edit_state(field.response.id)) state->set_cursor(ui::char_count(edit.content));
    }
    const ImVec2 bottom = framed.max;
    ImGui::PopID();
    ImGui::PopID();
    ImGui::SetCursorScreenPos({top.x, bottom.y + 4});
    ui::label(std::string(i18n::tr("escape to")), ui::default_font(11.5f), palette.text_muted);
    const bool cancel_clicked = hint_link(std::string(i18n::tr("cancel")), palette);
    ImGui::SameLine(0, 3);
    ui::label(std::string(i18n::tr("• enter to")), ui::default_font(11.5f), palette.text_muted);
    const bool save_clicked = hint_link(std::string(i18n::tr("save")), palette);
    // At most one action is queued per frame, and saving wins if both happen at once. The new text
    // is not in the action; it stays in edit.content.
    if (field.submitted || save_clicked) actions.push_back({ChatAction::SaveEdit{}});
    else if (cancel || cancel_clicked) actions.push_back({ChatAction::CancelEdit{}});
}

}  // namespace kestrava::chat
