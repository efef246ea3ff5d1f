/*
 * Draws one search hit as an avatar with a text column beside it, using Dear ImGui's layout
 * cursor. hit_row places the avatar and hands the remaining width to hit_text, which stacks the
 * author line, the message text if there is any and the attachment count if there are any. The
 * chat's font size does not change the text size here; it only picks the emoji size and the line
 * spacing.
 */
#include "chat/search_hit_row.hpp"

#include <cmath>
#include <string>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "store/message_author.hpp"
#include "ui/avatar.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::chat {
namespace {

constexpr float kHitTextSize = 14.0f;
constexpr float kHitAvatar = 32.0f;

// "Name  time": the author in bold 15, the time at 11.5.
void hit_header(const TextContext& context, const discord::model::Message& message) {
    ui::label(message_author_name(message), ui::family_font("bold", 15), context.palette.header_primary);
    ImGui::SameLine();
    ui::label(i18n::message_timestamp(message.timestamp, context.clock), ui::default_font(11.5f),
              context.palette.text_muted);
}

}  // namespace

std::string attachment_count_text(std::size_t count) {
    return i18n::tr_args("{n} attachment(s)", {{"n", count}});
}

// A chat font of exactly 14 still gives 19. hit_text compares against the same limit for its
// spacing, so both change together.
float hit_text_emoji_size(float chat_font_size) {
    return chat_font_size > kHitTextSize ? 18.0f : std::round(1.375f * kHitTextSize);
}

// The group makes later lines start at the column's left edge instead of the window's, and lets
// the caller's layout continue below the whole column.
void hit_text(const TextContext& context, const discord::model::Message& message, float width, float chat_font_size) {
    ImGui::BeginGroup();
    hit_header(context, message);
    if (!message.content.empty()) {
        content::MarkupStyle style;
        style.size = kHitTextSize;
        style.color = context.palette.text_normal;
        style.emoji_size = hit_text_emoji_size(chat_font_size);
        const bool scaled = chat_font_size > kHitTextSize;
        // Only the vertical spacing is dropped; the horizontal one is kept. The pop below must run
        // under the same condition, or ImGui's style stack goes out of balance.
        if (scaled) ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 0});
        message_text_sized(context, message, message.content, style, width, false);
        if (scaled) ImGui::PopStyleVar();
    }
    if (!message.attachments.empty())
        ui::label(attachment_count_text(message.attachments.size()), ui::default_font(12), context.palette.text_muted);
    ImGui::EndGroup();
}

void hit_row(const TextContext& context, const discord::model::Message& message, float width, float chat_font_size) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ui::Response face = ui::allocate({kHitAvatar, kHitAvatar}, ui::Sense::hover);
    ui::avatar(*ImGui::GetWindowDrawList(), face.min, face.max, message.author.avatar_or_default(64),
               message_author_name(message));
    ImGui::SameLine(0, 8);
    // Sets the text column level with the avatar's top. With a width of 400 the text gets 400 - 32
    // - 8 = 360.
    ImGui::SetCursorScreenPos({at.x + kHitAvatar + 8, at.y});
    hit_text(context, message, width - kHitAvatar - 8, chat_font_size);
}

}  // namespace kestrava::chat
