/*
 * Draws a pinned message as a fixed-width card: the avatar on the left, then a column with header,
 * text, attachments, stickers and embeds. It reuses the chat's drawing functions with its own
 * column width and text size. The column is one ImGui group, whose bottom edge then sets the
 * height of the row.
 */
#include "chat/pinned_card.hpp"

#include <algorithm>

#include <imgui/imgui.h>

#include "chat/attachments.hpp"
#include "chat/body_extras.hpp"
#include "chat/header_line.hpp"
#include "chat/message_names.hpp"
#include "chat/message_text.hpp"
#include "content/markup_text.hpp"
#include "content/message_view.hpp"
#include "persistence/prefs_globals.hpp"

namespace kestrava::chat {
namespace {

constexpr float kBaseTextSize = 16.0f;
constexpr float kAvatarCellHeight = 42.0f;
constexpr float kAvatarGap = 16.0f;

// Passes false for `edited`, so the text gets no marker. pinned_text_size is never below the
// chat's size, so message_text_sized does not use its packed lines here.
void pinned_text(const BodyContext& body, const i18n::Clock& clock, const discord::model::Message& message) {
    if (message.content.empty() || is_media_link_only(message)) return;
    content::MarkupStyle style;
    style.size = pinned_text_size(prefs::CHAT_FONT_SIZE.load());
    style.color = body.palette.text_normal;
    style.mention_name = [&](char kind, discord::model::Id id) { return mention_text_name(body.store, message, kind, id); };
    message_text_sized(body_text_context(body, clock), message, message.content, style, kPinnedColumnWidth, false);
}

void pinned_embeds(const BodyContext& body, const i18n::Clock& clock, const discord::model::Message& message) {
    if (message.embeds.empty()) return;
    content::MessageView view{.palette = body.palette, .store = body.store, .state = body.state, .actions = body.actions,
                              .clock = clock,
                              .column_width = kPinnedColumnWidth};
    view.spoiler_mode = body.services.spoiler_mode;
    view.render_embeds = body.services.render_embeds;
    view.inline_embed_media = body.services.inline_embed_media;
    content::show_embeds(view, message);
}

}  // namespace

// The chat's font size can enlarge pinned text but not shrink it: 14 gives 16, and 20 stays 20.
float pinned_text_size(float chat_font_size) { return std::max(kBaseTextSize, chat_font_size); }

// Advances the cursor past the row itself, unlike message_row, which returns a height.
void pinned_message_row(const BodyContext& body, const i18n::Clock& clock, const discord::model::Message& message) {
    const AuthorContext author{body.store, body.palette, clock, body.actions};
    const ImVec2 top = ImGui::GetCursorScreenPos();
    cozy_avatar(author, message, {top.x, top.y + 2}, false);
    ImGui::SetCursorScreenPos({top.x + kAvatarSize + kAvatarGap, top.y});
    // Sets the gaps between the column's pieces; it must stay pushed until the group has ended.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {8, 3});
    ImGui::BeginGroup();
    header_line(author, message, kBaseTextSize, top.x + kAvatarSize + kAvatarGap + kPinnedColumnWidth);
    // Returns to the column's left edge and pulls the text 2 up towards the header.
    ImGui::SetCursorScreenPos({top.x + kAvatarSize + kAvatarGap, ImGui::GetCursorScreenPos().y - 2});
    pinned_text(body, clock, message);
    // A copy, so that the caller's context keeps its own width.
    BodyContext column = body;
    column.width = kPinnedColumnWidth;
    attachments(column, message);
    // A pinned sticker stays visible, as it is in the chat.
    stickers(column, message);
    pinned_embeds(body, clock, message);
    ImGui::EndGroup();
    ImGui::PopStyleVar();
    // The last item is now the group, so this is the column's bottom. With the top at 100, a
    // column ending at 120 gives 142, and one ending at 180 gives 180.
    const float bottom = std::max(ImGui::GetItemRectMax().y, top.y + kAvatarCellHeight);
    ImGui::SetCursorScreenPos({top.x, bottom});
    // An item is needed after moving the cursor, so that ImGui counts the row's full width and
    // height in the window's content size.
    ImGui::Dummy({kPinnedRowWidth, 0});
}

}  // namespace kestrava::chat
