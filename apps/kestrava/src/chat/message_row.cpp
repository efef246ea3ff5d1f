#include "chat/message_row.hpp"

#include <cmath>
#include <utility>

#include <imgui/imgui.h>

#include "chat/jumbo_emoji.hpp"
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
#include "ui/response.hpp"
#include "ui/avatar.hpp"
#include "ui/colors.hpp"
#include "ui/text.hpp"

namespace kestrava::chat {

using discord::model::Message;

namespace {

constexpr float kAvatarSize = 40.0f;
constexpr float kRightPadding = 16.0f;

ondrel::Color32 opaque(std::uint32_t rgb) {
    return ondrel::Color32::from_rgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

constexpr ondrel::Color32 kUnreadRed{210, 45, 57, 255};

// The line naming the answered message; returns its rectangle on screen.
std::pair<ImVec2, ImVec2> reply_line(const Store& store, const Message& message, const ui::Palette& palette, float width,
                                     std::vector<content::ChatAction>& actions) {
    const Message* target = message.referenced_message.get();
    if (!target && message.message_reference && message.message_reference->message_id)
        target = store.message(message.channel_id, *message.message_reference->message_id);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + kRowTextLeft);
    const auto font = ui::default_font(14.0f);
    if (!target) {
        ui::label(std::string(i18n::tr("Original message was deleted")), font, palette.text_muted);
        return {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
    }
    const auto placeholder = reply_placeholder(*target);
    std::string text = "@" + author_name(store, *target) + "  " + placeholder.value_or(reply_preview_line(store, *target));
    const ui::Response line =
        ui::galley_widget(ui::layout_one_row(std::move(text), placeholder ? ui::family_font("italic", 14.0f) : font,
                                             palette.text_muted, width - kRowTextLeft - kRightPadding),
                          ui::Sense::click);
    ui::pointing_hand_on_hover(line);
    // A click brings the answered message into view.
    if (line.clicked) {
        const discord::model::Id target_id = message.message_reference && message.message_reference->message_id
                                                 ? *message.message_reference->message_id
                                                 : target->id;
        actions.push_back(content::ChatAction{content::ChatAction::JumpToMessage{message.channel_id, target_id}});
    }
    return {line.min, line.max};
}

// The thread started from the message, when the store holds it.
const discord::model::Channel* started_thread(const Store& store, const Message& message) {
    constexpr std::uint64_t kHasThread = 32;
    if (!(message.flags & kHasThread)) return nullptr;
    const auto found = store.channels.find(message.id);
    if (found == store.channels.end()) return nullptr;
    const auto type = static_cast<int>(found->second.type);
    return type >= 10 && type <= 12 ? &found->second : nullptr;
}

}  // namespace

void new_pill(ImDrawList& draw, float right, float y) {
    const std::string text(i18n::tr("NEW"));
    const auto font = ui::family_font("bold", 10.0f);
    const float w = ui::measure(text, font).x;
    const float left = right - (w + 5);
    const auto red = ui::imgui(kUnreadRed);
    draw.AddRectFilled({left, y - 7}, {right, y + 6}, red, 4.0f, ImDrawFlags_RoundCornersRight);
    // The point on its left side.
    const ImVec2 point[] = {{left, y - 7}, {left - 4, y - 3}, {left - 8, y}, {left - 4, y + 2},
                            {left, y + 6}, {left + 1, y + 6}, {left + 1, y - 7}};
    draw.AddConvexPolyFilled(point, 7, red);
    ui::paint_text(draw, {left + 1, y - 0.5f}, ui::Align2::left_center(), text, font, ondrel::Color32::white());
}

void day_separator(std::chrono::sys_days day, const ui::Palette& palette, float width, bool unread) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float mid = top.y + 16.0f + 8.0f;
    auto& draw = *ImGui::GetWindowDrawList();
    const auto font = ui::family_font("bold", 12.0f);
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
    const i18n::Clock& clock = context.clock;
    std::vector<content::ChatAction>& actions = context.actions;
    const BodyContext* body = context.body;
    const Message& message = plan.message;
    const float font_size = prefs::CHAT_FONT_SIZE.load();
    const float start_y = ImGui::GetCursorPosY();
    const float left = ImGui::GetCursorPosX();
    const float block_left = ImGui::GetCursorScreenPos().x;
    if (plan.header && message.type == 19) {
        const auto [preview_min, preview_max] = reply_line(store, message, palette, width, actions);
        const float middle = std::round((preview_min.y + preview_max.y) / 2);
        paint_connector(*ImGui::GetWindowDrawList(), {block_left + 36, preview_max.y + 4}, {block_left + 36, middle},
                        block_left + 68, palette.interactive_muted);
    }
    const ImVec2 row_top = ImGui::GetCursorScreenPos();
    const bool system = body && is_system_line(message);
    if (system) {
        system_line_icon(*ImGui::GetWindowDrawList(), palette, system_icon_kind(store, message),
                         {row_top.x + 16 + kAvatarSize / 2, row_top.y + 11});
    } else if (plan.header) {
        auto& draw = *ImGui::GetWindowDrawList();
        const ImVec2 avatar_min{row_top.x + 16, row_top.y + 2};
        ui::avatar(draw, avatar_min, {avatar_min.x + kAvatarSize, avatar_min.y + kAvatarSize},
                   message.author.avatar_or_default(80), author_name(store, message));
        ImGui::SetCursorPosX(left + kRowTextLeft);
        const std::uint8_t role_colors = prefs::ROLE_COLORS.load();
        const auto color = author_color(store, message, role_colors);
        ui::label(author_name(store, message), ui::family_font("medium", font_size),
                  color ? opaque(*color) : palette.header_primary);
        if (const auto dot = role_dot_color(store, message, role_colors)) {
            ImGui::SameLine(0, 4);
            const ui::Response cell = ui::allocate({10, 10}, ui::Sense::hover);
            ImGui::GetWindowDrawList()->AddCircleFilled({cell.center().x, cell.center().y + 4}, 5,
                                                        ui::imgui(opaque(*dot)));
        }
        ImGui::SameLine(0, 8);
        ui::label(i18n::time_of_day(message.timestamp, clock), ui::default_font(12.0f), palette.text_muted);
    }
    ImGui::SetCursorPosX(left + kRowTextLeft);
    ImGui::BeginGroup();
    std::optional<BodyContext> pieces;
    if (body) {
        pieces.emplace(*body);
        pieces->width = width - kRowTextLeft - kRightPadding;
    }
    content::MarkupStyle style;
    style.size = font_size;
    style.color = message.pending || message.failed ? palette.text_muted : palette.text_normal;
    if (message.failed) style.color = palette.danger;
    style.mention_name = [&](char kind, discord::model::Id id) { return mention_text_name(store, message, kind, id); };
    if (pieces) previous_versions_inline(*pieces, message, style);
    const AfterNotice after = pieces ? system_notice(*pieces, message) : AfterNotice::text;
    if (after == AfterNotice::text) {
        content::MarkupStyle text = style;
        if (is_jumbo(message.content)) text.size = kJumboEmojiSize;
        content::markup_text(message.content, palette, text, width - kRowTextLeft - kRightPadding);
        if (!pieces && message.edited_timestamp)
            ui::label(std::string(i18n::tr("(edited)")), ui::default_font(10.0f), palette.text_muted);
    }
    if (pieces && after != AfterNotice::nothing) {
        forwarded_snapshots(*pieces, message, style);
        if (message.uploading_files) uploading_line(message.uploading_files, palette);
        const bool show_edited = after == AfterNotice::text && shows_edited_status(message);
        if (show_edited || message.deleted || message.failed) status_line(message, palette, show_edited);
        attachments(*pieces, message);
        stickers(*pieces, message);
    }
    if (after != AfterNotice::nothing && (!message.embeds.empty() || !message.components.empty())) {
        content::MessageView view{.palette = palette, .store = store, .state = context.state, .actions = actions};
        if (pieces) view.spoiler_mode = pieces->services.spoiler_mode;
        content::show_embeds(view, message);
        for (const auto& component : message.components) content::show_component(view, message, component);
    }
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
            if (plan.header && !system) {
                const ImVec2 card_min = ImGui::GetItemRectMin(), card_max = ImGui::GetItemRectMax();
                const float middle = std::round((card_min.y + card_max.y) / 2);
                const float x = block_left + 16 + kAvatarSize / 2;
                const float start = std::min(row_top.y + 2 + kAvatarSize + 4, middle - 6);
                paint_connector(*ImGui::GetWindowDrawList(), {x, start}, {x, middle}, card_min.x - 4,
                                palette.interactive_muted);
            }
        }
    }
    ImGui::EndGroup();
    ImGui::SetCursorPosX(left);
    const float height = ImGui::GetCursorPosY() - start_y;
    return plan.header && !system ? std::max(height, kAvatarSize + 4.0f) : height;
}

}  // namespace kestrava::chat
