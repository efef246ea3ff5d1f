#include "chat/message_decorations.hpp"

#include <algorithm>
#include <string>

#include "chat/message_names.hpp"
#include "i18n/i18n.hpp"
#include "ui/colors.hpp"
#include "ui/glyphs.hpp"
#include "ui/response.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::chat {

using content::ChatAction;
using discord::model::Message;

namespace {

constexpr ondrel::Color32 kMentionBar{240, 178, 50, 255};
constexpr std::uint8_t kDefaultType = 0, kReplyType = 19;

const ondrel::Color32 kMentionedFill = ondrel::Color32::from_rgba_unmultiplied(240, 178, 50, 26);
const ondrel::Color32 kHoverFill = ondrel::Color32::from_rgba_unmultiplied(255, 255, 255, 8);

struct ToolbarButton {
    std::string_view glyph;
    std::string_view tip;
};

ToolbarButton button_of(ToolbarItem item) {
    switch (item) {
    case ToolbarItem::add_reaction: return {"\uE76E", i18n::marked("Add Reaction")};
    case ToolbarItem::reply: return {"\uE7A7", i18n::marked("Reply")};
    case ToolbarItem::forward: return {"\uE7A6", i18n::marked("Forward")};
    case ToolbarItem::edit: return {"\uE70F", i18n::marked("Edit")};
    case ToolbarItem::more: return {"\uE712", i18n::marked("More")};
    }
    return {};
}

bool inside(ImVec2 p, ImVec2 min, ImVec2 max) { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }

}  // namespace

bool mentions_me(const Store& store, const Message& message) {
    if (message.mention_everyone) return true;
    if (!store.me) return false;
    const auto me = store.me->id;
    if (std::ranges::any_of(message.mentions, [&](const auto& user) { return user.id == me; })) return true;
    if (message.mention_roles.empty()) return false;
    const auto guild = message_guild(store, message);
    if (!guild) return false;
    const auto member = store.members.find(GuildUser{*guild, me});
    if (member == store.members.end()) return false;
    return std::ranges::any_of(message.mention_roles, [&](discord::model::Id role) {
        return std::ranges::find(member->second.roles, role) != member->second.roles.end();
    });
}

std::vector<ToolbarItem> toolbar_items(const Store& store, const Message& message) {
    if (message.pending || message.failed) return {ToolbarItem::more};
    std::vector<ToolbarItem> items{ToolbarItem::add_reaction, ToolbarItem::reply, ToolbarItem::forward};
    const bool own = store.me && store.me->id == message.author.id;
    const bool forward = message.message_reference &&
                         message.message_reference->type == discord::model::ReferenceType::forward &&
                         !message.message_snapshots.empty();
    if (own && (message.type == kDefaultType || message.type == kReplyType) && !message.poll && !forward)
        items.push_back(ToolbarItem::edit);
    items.push_back(ToolbarItem::more);
    return items;
}

bool block_background(const DecorationFrame& frame, const Message& message, ImVec2 min, ImVec2 max,
                      const std::optional<ToolbarPlace>& last_toolbar) {
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    bool hovered = false;
    if (!frame.menu_open && ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows)) {
        if (last_toolbar && inside(pointer, last_toolbar->min, last_toolbar->max))
            hovered = last_toolbar->message_id == message.id;
        else
            hovered = inside(pointer, min, max) && inside(pointer, frame.clip_min, frame.clip_max);
    }
    auto& draw = *ImGui::GetWindowDrawList();
    const bool mentioned = mentions_me(frame.store, message);
    if (mentioned) draw.AddRectFilled(min, max, ui::imgui(kMentionedFill));
    else if (hovered) draw.AddRectFilled(min, max, ui::imgui(kHoverFill));
    if (mentioned) draw.AddRectFilled(min, {min.x + 2, max.y}, ui::imgui(kMentionBar));
    return hovered;
}

ToolbarPlace hover_decorations(const DecorationFrame& frame, const Message& message, ImVec2 min, ImVec2 max,
                               std::vector<content::ChatAction>& actions) {
    const auto items = toolbar_items(frame.store, message);
    const float width = 32.0f * static_cast<float>(items.size()) + 4;
    const float right = max.x - 16;
    const float top = std::max(min.y - 16, frame.clip_min.y + 2);
    const ImVec2 bar_min{right - width, top}, bar_max{right, top + 36};
    // Drawn after the row, over the message above it that was drawn before.
    auto& draw = *ImGui::GetWindowDrawList();
    draw.AddRectFilled({bar_min.x, bar_min.y + 2}, {bar_max.x, bar_max.y + 2}, IM_COL32(0, 0, 0, 80), 6);
    draw.AddRectFilled(bar_min, bar_max, ui::imgui(frame.palette.bg_floating), 6);
    draw.AddRect(bar_min, bar_max, ui::imgui(frame.palette.border), 6);
    const content::Point below{0, bar_max.y + 2};
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ImVec2 b_min{bar_min.x + 2 + 32.0f * static_cast<float>(i), bar_min.y + 2};
        const ImVec2 b_max{b_min.x + 32, b_min.y + 32};
        const std::string id = "toolbar" + message.id.to_string() + "_" + std::to_string(i);
        const ui::Response r = ui::interact(b_min, b_max, ImGui::GetID(id.c_str()), ui::Sense::click);
        const ToolbarButton button = button_of(items[i]);
        if (r.hovered) draw.AddRectFilled({b_min.x + 2, b_min.y + 2}, {b_max.x - 2, b_max.y - 2}, ui::imgui(frame.palette.bg_hover), 4);
        ui::pointing_hand_on_hover(r);
        ui::paint_icon_glyph(draw, r.center(), button.glyph, 18,
                             r.hovered ? frame.palette.interactive_hover : frame.palette.interactive_normal);
        ui::tooltip_text_on_hover(r, std::string(i18n::tr(button.tip)));
        if (!r.clicked) continue;
        const auto channel = frame.channel_id;
        switch (items[i]) {
        case ToolbarItem::add_reaction:
            actions.push_back(ChatAction{ChatAction::OpenReactionPicker{channel, message.id, {b_min.x - 360, below.y}}});
            break;
        case ToolbarItem::reply: actions.push_back(ChatAction{ChatAction::Reply{channel, message.id}}); break;
        case ToolbarItem::forward: actions.push_back(ChatAction{ChatAction::Forward{channel, message.id}}); break;
        case ToolbarItem::edit: actions.push_back(ChatAction{ChatAction::StartEdit{channel, message.id}}); break;
        case ToolbarItem::more:
            actions.push_back(ChatAction{ChatAction::OpenMessageMenu{channel, message.id, {b_min.x - 200, below.y}}});
            break;
        }
    }
    // A secondary click on the message opens its menu, unless the author's own menu took it.
    const bool member_menu = std::ranges::any_of(
        actions, [](const ChatAction& a) { return std::holds_alternative<ChatAction::OpenMemberMenu>(a.value); });
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Right) && !member_menu) {
        const ImVec2 at = ImGui::GetIO().MousePos;
        actions.push_back(ChatAction{ChatAction::OpenMessageMenu{frame.channel_id, message.id, {at.x, at.y}}});
    }
    return {message.id, bar_min, bar_max};
}

}  // namespace kestrava::chat
