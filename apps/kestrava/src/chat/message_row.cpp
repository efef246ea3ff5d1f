/*
 * Draws one chat message as a row at the ImGui cursor, along with the separators that go between
 * rows. message_row places the header or compact prefix first, then stacks the body in one ImGui
 * group: text or edit box, status, attachments, embeds, poll, reactions and thread card. What it
 * draws depends on whether a BodyContext is given and on what system_notice returns. Clicks are
 * not acted on here; they are collected in the context's action list. The result is a height,
 * which the caller needs in order to place the next row.
 */
#include "chat/message_row.hpp"

#include <cmath>
#include <utility>

#include <imgui/imgui.h>

#include "chat/header_line.hpp"
#include "chat/jumbo_emoji.hpp"
#include "chat/message_text.hpp"
#include "chat/reply_preview.hpp"
#include "chat/message_decorations.hpp"
#include "chat/attachments.hpp"
#include "chat/body_extras.hpp"
#include "chat/message_names.hpp"
#include "chat/poll_view.hpp"
#include "chat/reactions.hpp"
#include "chat/system_lines.hpp"
#include "chat/system_notices.hpp"
#include "chat/thread_preview.hpp"
#include "content/markup_text.hpp"
#include "content/message_view.hpp"
#include "i18n/i18n.hpp"
#include "persistence/prefs_globals.hpp"
#include "ui/context.hpp"
#include "ui/response.hpp"
#include "ui/avatar.hpp"
#include "ui/colors.hpp"
#include "ui/text.hpp"

namespace kestrava::chat {

using discord::model::Message;

namespace {

// Space kept free at the right of the reply preview only; the body column uses
// kContentRightMargin.
constexpr float kRightPadding = 16.0f;
// The body's column: never narrower than this, and this far from the list's right edge.
constexpr float kMinContentWidth = 100.0f;
constexpr float kContentRightMargin = 24.0f;

// Shared by the pill, the unread divider and the unread form of the day separator, so that they
// read as one mark.
constexpr ondrel::Color32 kUnreadRed{210, 45, 57, 255};

// The thread started from the message, when the store holds it.
const discord::model::Channel* started_thread(const Store& store, const Message& message) {
    // The flag is tested before the lookup, so most rows cost no search. In Discord a thread
    // started from a message has that message's id, which is why message.id works as a channel
    // key.
    constexpr std::uint64_t kHasThread = 32;
    if (!(message.flags & kHasThread)) return nullptr;
    const auto found = store.channels.find(message.id);
    if (found == store.channels.end()) return nullptr;
    // Channel types 10 to 12 are Discord's thread types; a channel of another type under this id
    // gives null. The pointer refers into the store's map, so it must not be kept beyond the
    // frame.
    const auto type = static_cast<int>(found->second.type);
    return type >= 10 && type <= 12 ? &found->second : nullptr;
}

}  // namespace

// Everything is placed leftwards from `right`. With text 20 wide and right at 300, the box starts
// at 275 and the tip of the point reaches 267, so a line ending at `right` runs in under the pill.
void new_pill(ImDrawList& draw, float right, float y) {
    const std::string text(i18n::tr("NEW"));
    const auto font = ui::family_font("bold", 10.0f);
    const float w = ui::measure(text, font).x;
    const float left = right - (w + 5);
    const auto red = ui::imgui(kUnreadRed);
    // Only the right corners are rounded, because the left edge has to join the point flush.
    draw.AddRectFilled({left, y - 7}, {right, y + 6}, red, 4.0f, ImDrawFlags_RoundCornersRight);
    // The point on its left side.
    const ImVec2 point[] = {{left, y - 7}, {left - 4, y - 3}, {left - 8, y}, {left - 4, y + 2},
                            {left, y + 6}, {left + 1, y + 6}, {left + 1, y - 7}};
    draw.AddConvexPolyFilled(point, 7, red);
    // The box runs from y - 7 to y + 6, so its middle is y - 0.5, and the text is centred there
    // rather than on y.
    ui::paint_text(draw, {left + 1, y - 0.5f}, ui::Align2::left_center(), text, font, ondrel::Color32::white());
}

// Draws from the cursor but does not advance it, so the caller must reserve the height; the line
// lies 24 below the cursor. At x 0 with width 600 and a label 100 wide, the strokes run from 16 to
// 246 and from 354 to 584, or to 586 when unread.
void day_separator(std::chrono::sys_days day, const ui::Palette& palette, float width, bool unread) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float mid = top.y + 16.0f + 8.0f;
    auto& draw = *ImGui::GetWindowDrawList();
    const auto font = ui::family_font("bold", 12.0f);
    // The day becomes midnight UTC and is formatted with a zero offset, so no time zone can move
    // the label to a neighbouring date.
    const std::string label =
        i18n::format_date_time({std::chrono::sys_seconds(day), std::chrono::seconds{0}},
                               i18n::localize_date_pattern("%-d %B %Y", day));
    const ImVec2 size = ui::measure(label, font);
    const float centre = top.x + width / 2;
    const auto line = ui::imgui(unread ? kUnreadRed : palette.bg_hover);
    const float right = top.x + width - (unread ? 14 : 16);
    draw.AddLine({top.x + 16, mid}, {centre - size.x / 2 - 4, mid}, line);
    draw.AddLine({centre + size.x / 2 + 4, mid}, {right, mid}, line);
    ui::paint_text(draw, {centre, mid}, ui::Align2::center_center(), label, font, unread ? kUnreadRed : palette.text_muted);
    if (unread) new_pill(draw, right, mid);
}

// Like the day separator it leaves the cursor alone. The line and the pill share the right end at
// width - 14, the same inset as an unread day separator, so the pill covers the end of the line.
void unread_divider(const ui::Palette&, float width) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    auto& draw = *ImGui::GetWindowDrawList();
    const float y = top.y + 8.0f;
    draw.AddRectFilled({top.x + 16, y}, {top.x + width - 14, y + 1}, ui::imgui(kUnreadRed));
    new_pill(draw, top.x + width - 14, y);
}

float message_row(const RowContext& context, const RowPlan& plan) {
    const Store& store = context.store;
    const ui::Palette& palette = context.palette;
    const float width = context.width;
    std::vector<content::ChatAction>& actions = context.actions;
    const BodyContext* body = context.body;
    const Message& message = plan.message;
    const float font_size = prefs::CHAT_FONT_SIZE.load();
    // start_y is taken before the reply line, so the returned height includes it. `left` is
    // relative to the window and block_left is the same edge on screen; the two must not be mixed,
    // since the draw list takes screen positions.
    const float start_y = ImGui::GetCursorPosY();
    const float left = ImGui::GetCursorPosX();
    const float block_left = ImGui::GetCursorScreenPos().x;
    const bool compact = context.compact;
    const AuthorContext author{store, palette, context.clock, actions};
    // Type 19 is a Discord reply. The preview goes above the header and moves the cursor down, so
    // it has to be drawn before row_top is read.
    if (plan.header && message.type == 19) {
        const auto [preview_min, preview_max] =
            reply_preview(store, message, palette, compact ? kCompactReplyIndent : kRowTextLeft, width - kRightPadding, actions);
        // The preview leaves the cursor wherever it ended, so the row's left edge is restored
        // before anything else is placed.
        ImGui::SetCursorPosX(left);
        const float middle = std::round((preview_min.y + preview_max.y) / 2);
        if (!compact)
            paint_connector(*ImGui::GetWindowDrawList(), {block_left + 36, preview_max.y + 4}, {block_left + 36, middle},
                            block_left + 68, palette.interactive_muted);
    }
    // The top of the header proper, below a reply line if there is one; the avatar, the system
    // icon and the thread connector are measured from here.
    const ImVec2 row_top = ImGui::GetCursorScreenPos();
    // Without a body no notice can be drawn, so a system message is then laid out as an ordinary
    // one.
    const bool system = body && is_system_line(message);
    float content_x = left + kRowTextLeft;
    // A width of 600 leaves 600 - 72 - 24 = 504 for the body. A width of 150 would leave 54, so
    // the minimum of 100 applies and the body runs past the margin.
    float content_width = std::max(kMinContentWidth, width - kRowTextLeft - kContentRightMargin);
    if (compact) {
        const float x = compact_header(author, message, system, prefs::COMPACT_AVATARS.load());
        // compact_header returns a screen x where the text starts; subtracting block_left and
        // adding `left` turns it into a window position.
        content_x = left + (x - block_left);
        content_width = std::max(kMinContentWidth, width - (x - block_left) - kContentRightMargin);
        // Returns to the header's own line so the text continues beside the name instead of below
        // it.
        ImGui::SetCursorScreenPos({x, row_top.y});
    } else if (system) {
        system_line_icon(*ImGui::GetWindowDrawList(), palette, system_icon_kind(store, message),
                         {row_top.x + 16 + kAvatarSize / 2, row_top.y + 11});
    } else if (plan.header) {
        const bool animate = hover_is_fresh(hovered_message(), message.id, ui::context().pass());
        cozy_avatar(author, message, {row_top.x + 16, row_top.y + 2}, animate);
        ImGui::SetCursorPosX(left + kRowTextLeft);
        header_line(author, message);
    }
    // Rows without a header need this indent too, to line up with the text of the row that started
    // the group. Compact rows were already placed above.
    if (!compact) ImGui::SetCursorPosX(content_x);
    // The group fixes the left edge for all that follows, so each new line inside it starts at the
    // content column and not at the window's edge.
    ImGui::BeginGroup();
    // A copy of the shared body context, narrowed to this row's column. Whether it holds a value
    // also serves below as the test for having a body.
    std::optional<BodyContext> pieces;
    if (body) {
        pieces.emplace(*body);
        pieces->width = content_width;
    }
    content::MarkupStyle style;
    style.size = font_size;
    // The colour is settled in two steps: a pending message is muted, and the check below can
    // still replace that with the danger colour.
    style.color = message.pending || message.failed ? palette.text_muted : palette.text_normal;
    // A deleted message kept by the message logger reads in red unless its overlay marks it.
    if (message.failed || (message.deleted && !message.deleted_overlay)) style.color = palette.danger;
    // Captures the store and message by reference, which holds because the style is used only
    // during this call.
    style.mention_name = [&](char kind, discord::model::Id id) { return mention_text_name(store, message, kind, id); };
    // One edit state serves the whole list; only the row whose id matches shows the box.
    content::EditState* edit = context.edit && context.edit->message_id == message.id ? context.edit : nullptr;
    const TextContext text_context{.store = store,
                                   .palette = palette,
                                   .state = context.state,
                                   .actions = actions,
                                   .spoiler_mode = body ? body->services.spoiler_mode : content::SpoilerMode::on_click,
                                   .clock = context.clock};
    if (pieces && !edit) previous_versions_inline(text_context, message, style, content_width);
    // `text` lets the message's own text be drawn, while `nothing` ends the body after the notice.
    // Without a body or during an edit it is `text`, so attachments and embeds stay visible below
    // the edit box.
    const AfterNotice after = pieces && !edit ? system_notice(*pieces, message) : AfterNotice::text;
    bool edited_inline = false;
    if (edit) {
        edit_box(*edit, palette, content_width, actions);
    } else if (after == AfterNotice::text && !message.content.empty() && !is_media_link_only(message)) {
        // A copy, so that the jumbo emoji size does not carry over to the forwarded messages drawn
        // with `style` below.
        content::MarkupStyle text = style;
        if (is_jumbo(message.content)) text.emoji_size = kJumboEmojiSize;
        // Records whether "(edited)" fitted on the last line of text. If it did not, the label
        // below shows it for rows without a body, and status_line can show it for rows with one.
        edited_inline = message_text_sized(text_context, message, message.content, text, content_width,
                                           message.edited_timestamp.has_value());
        if (!pieces && message.edited_timestamp && !edited_inline)
            ui::label(std::string(i18n::tr("(edited)")), ui::default_font(10.0f), palette.text_muted);
    }
    if (pieces && after != AfterNotice::nothing && !edit) {
        forwarded_snapshots(*pieces, text_context, message, style);
        if (message.uploading_files) uploading_line(message.uploading_files, palette);
        const bool show_edited = after == AfterNotice::text && !edited_inline && shows_edited_status(message);
        if (show_edited || message.deleted || message.failed) status_line(message, palette, show_edited);
    }
    if (pieces && after != AfterNotice::nothing) {
        attachments(*pieces, message);
        stickers(*pieces, message);
    }
    // Embeds and components are drawn even without a body; the view then keeps its default spoiler
    // and media settings.
    if (after != AfterNotice::nothing && (!message.embeds.empty() || !message.components.empty())) {
        content::MessageView view{.palette = palette, .store = store, .state = context.state, .actions = actions,
                                  .clock = context.clock,
                                  .column_width = content_width};
        if (pieces) {
            view.spoiler_mode = pieces->services.spoiler_mode;
            view.render_embeds = pieces->services.render_embeds;
            view.inline_embed_media = pieces->services.inline_embed_media;
        }
        content::show_embeds(view, message);
        for (const auto& component : message.components) content::show_component(view, message, component);
    }
    // With no text there is no last line to carry the marker, so it goes below the attachments and
    // embeds.
    if (pieces && after != AfterNotice::nothing && message.content.empty() && message.edited_timestamp &&
        message.edit_history.empty() && !message.deleted)
        ui::label(std::string(i18n::tr("(edited)")), ui::default_font(10.0f), palette.text_muted);
    if (pieces && after != AfterNotice::nothing) {
        if (message.poll) {
            ImGui::Dummy({0, 4});
            poll_card(*pieces, message);
        }
        message_notes(*pieces, message);
        if (!message.reactions.empty() && pieces->services.render_reactions) {
            ImGui::Dummy({0, 2});
            reactions_row(*pieces, message);
        }
        if (const auto* thread = started_thread(store, message)) {
            ImGui::Dummy({0, 4});
            thread_preview(*pieces, thread->id, store.channel_title(*thread));
            // From under the avatar to the preview's left edge.
            if (plan.header && !system && !compact) {
                // Reads the rectangle of the last ImGui item, so nothing may be submitted between
                // thread_preview and this line.
                const ImVec2 card_min = ImGui::GetItemRectMin(), card_max = ImGui::GetItemRectMax();
                const float middle = std::round((card_min.y + card_max.y) / 2);
                const float x = block_left + 16 + kAvatarSize / 2;
                // Starts 4 below the avatar but at least 6 above the card's middle, so the stroke
                // always goes downwards: with the avatar side at 146 and the middle at 140, it
                // starts at 134.
                const float start = std::min(row_top.y + 2 + kAvatarSize + 4, middle - 6);
                paint_connector(*ImGui::GetWindowDrawList(), {x, start}, {x, middle}, card_min.x - 4,
                                palette.interactive_muted);
            }
        }
    }
    ImGui::EndGroup();
    ImGui::SetCursorPosX(left);
    const float height = ImGui::GetCursorPosY() - start_y;
    // The minimum applies only to the returned value; the cursor is not moved down to match. A
    // caller that ignored the result would let a short row's avatar overlap the next row.
    if (compact) return std::max(height, compact_line_height(font_size));
    return plan.header && !system ? std::max(height, kAvatarSize + 4.0f) : height;
}

}  // namespace kestrava::chat
