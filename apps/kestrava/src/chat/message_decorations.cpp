/*
 * Draws what surrounds a message block: its background, the selection mark, the hover toolbar and
 * the reply line. For each block the background step runs first and works out whether the block is
 * hovered or selected; that state is then handed to the decoration step, which draws over the
 * content. Nothing here changes a message: clicks are appended to a shared list of actions for the
 * caller to carry out. The toolbar's place is returned so that a later pass can tell when the
 * pointer rests on the toolbar and not on the block beneath it.
 */
#include "chat/message_decorations.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include <imgui/imgui_internal.h>

#include "chat/message_names.hpp"
#include "chat/reactions.hpp"
#include "emoji/lookups.hpp"
#include "hosts/message_menu_rules.hpp"
#include "i18n/i18n.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/glyphs.hpp"
#include "ui/layers.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::chat {

using content::ChatAction;
using discord::model::Id;
using discord::model::Message;
using discord::model::ReactionEmoji;

namespace {

constexpr ondrel::Color32 kMentionBar{240, 178, 50, 255};
constexpr std::uint8_t kDefaultType = 0, kReplyType = 19;
constexpr std::size_t kToolbarReactions = 3;

struct ButtonFace {
    std::string_view glyph;
    std::string_view tip;
};

// The tips are only marked for translation here and are translated when shown. A quick reaction
// has no glyph, since its own emoji is painted instead.
ButtonFace face_of(ToolbarItem item) {
    switch (item) {
    case ToolbarItem::reaction: return {{}, i18n::marked("React")};
    case ToolbarItem::add_reaction: return {"\uE76E", i18n::marked("Add Reaction")};
    case ToolbarItem::reply: return {"\uE7A7", i18n::marked("Reply")};
    case ToolbarItem::forward: return {"\uE7A6", i18n::marked("Forward")};
    case ToolbarItem::edit: return {"\uE70F", i18n::marked("Edit")};
    case ToolbarItem::more: return {"\uE712", i18n::marked("More")};
    }
    return {};
}

// The right and bottom edges are left out, so a pointer on the border of two touching blocks is
// inside only one of them.
bool inside(ImVec2 p, ImVec2 min, ImVec2 max) { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }

// A custom emoji's key is its id in decimal.
std::optional<Id> custom_key(std::string_view key) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    // The whole key has to be digits: "123abc" stops early and a number too large for 64 bits
    // reports an error, and neither is taken for an id.
    if (key.empty() || error != std::errc{} || end != key.data() + key.size()) return std::nullopt;
    return Id(value);
}

// Searches the emoji of each guild in the store and takes the first entry with this id that has a
// name.
std::optional<ReactionEmoji> custom_emoji(const Store& store, Id id) {
    for (const auto& entry : store.guilds)
        for (const auto& emoji : entry.second.emojis)
            if (emoji.id == id && emoji.name) return ReactionEmoji{id, emoji.name, emoji.animated};
    return std::nullopt;
}

// The check mark or ring of the picking mode at the block's right end.
void selection_mark(ImDrawList& draw, const DecorationFrame& frame, const Block& block, bool selected, bool hovered) {
    const float below_top = block.grouped ? 13.0f : 29.0f;
    // The mark stays 16 points below the top of the view while its block scrolls out, but the
    // limit at the block's bottom wins. For an ungrouped block from 100 to 160 with the view
    // starting at 120, 129 is raised to 136, which is under the limit of 147.
    const float y = std::min(std::max(block.min.y + below_top, frame.clip_min.y + 16), block.max.y - 13);
    const ImVec2 c{block.max.x - 28, y};
    if (selected) {
        draw.AddCircleFilled(c, 10, ui::imgui(frame.palette.accent), 24);
        const ImVec2 tick[] = {{c.x - 4.5f, c.y + 0.5f}, {c.x - 1.5f, c.y + 3.5f}, {c.x + 4.5f, c.y - 3.0f}};
        draw.AddPolyline(tick, 3, IM_COL32_WHITE, 0, 2.0f);
        return;
    }
    draw.AddCircle(c, 9, ui::imgui(hovered ? frame.palette.header_primary : frame.palette.interactive_muted), 24, 2.0f);
}

std::optional<ToolbarPlace> hover_toolbar(const DecorationFrame& frame, const Message& message, const Block& block,
                                          std::vector<ChatAction>& actions) {
    // The quick reactions are not asked for while a message is pending or failed, because its
    // toolbar holds nothing but the menu button.
    const auto quick = frame.quick_reactions && !message.pending && !message.failed
                           ? frame.quick_reactions()
                           : std::vector<ReactionEmoji>{};
    const auto items = toolbar_items(frame.store, message, quick);
    // Each button takes 32 points and the bar has 2 more at either end, so five buttons make it
    // 164 wide.
    const float width = 32.0f * static_cast<float>(items.size()) + 4;
    const float right = block.max.x - 16;
    // The bar straddles the block's upper edge, starting 16 points above it, but is held 2 points
    // inside the view so that the topmost message keeps its buttons in sight.
    const float top = std::max(block.min.y - 16, frame.clip_min.y + 2);
    const ImVec2 bar_min{right - width, top}, bar_max{right, top + 36};
    // A layer of its own over the list: it lies over the message above, whose
    // pills and links would otherwise take the pointer from its buttons. Under
    // the pop-ups (pickers, menus) that may open over the list.
    const ui::AreaOptions layer{ui::Order::middle, false, false, std::nullopt, std::nullopt};
    const ui::Response shown = ui::area("hover_toolbar", bar_min, layer, [&] {
        ImGui::Dummy({width, 38});  // the shadow included
        auto& draw = *ImGui::GetWindowDrawList();
        draw.AddRectFilled({bar_min.x, bar_min.y + 2}, {bar_max.x, bar_max.y + 2}, IM_COL32(0, 0, 0, 80), 6);
        draw.AddRectFilled(bar_min, bar_max, ui::imgui(frame.palette.bg_primary), 6);
        draw.AddRect(bar_min, bar_max, ui::imgui(frame.palette.bg_tertiary), 6);
        const float below = bar_max.y + 2;
        const Id channel = frame.channel_id;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const ImVec2 b_min{bar_min.x + 2 + 32.0f * static_cast<float>(i), bar_min.y + 2};
            const ImVec2 b_max{b_min.x + 32, b_min.y + 32};
            // Keyed by the message and the position: a button keeps its hover while the toolbar stays.
            const std::string id = "toolbar" + message.id.to_string() + "_" + std::to_string(i);
            // The response is needed before anything is painted, since the hover patch has to lie
            // under the icon and the icon's size or colour depends on it.
            const ui::Response r = ui::interact(b_min, b_max, ImGui::GetID(id.c_str()), ui::Sense::click);
            const ToolbarButton& button = items[i];
            const ButtonFace face = face_of(button.item);
            if (r.hovered)
                draw.AddRectFilled({b_min.x + 2, b_min.y + 2}, {b_max.x - 2, b_max.y - 2}, ui::imgui(frame.palette.bg_hover), 4);
            ui::pointing_hand_on_hover(r);
            if (button.item == ToolbarItem::reaction)
                paint_reaction_emoji(draw, button.emoji, r.center(), r.hovered ? 22.0f : 20.0f, 48);
            else
                ui::paint_icon_glyph(draw, r.center(), face.glyph, 18,
                                     r.hovered ? frame.palette.interactive_hover : frame.palette.interactive_normal);
            ui::tooltip_text_on_hover(r, std::string(i18n::tr(face.tip)));
            if (!r.clicked) continue;
            switch (button.item) {
            case ToolbarItem::reaction:
                actions.push_back(ChatAction{ChatAction::ToggleReaction{button.emoji, channel, message.id}});
                break;
            case ToolbarItem::add_reaction:
                actions.push_back(ChatAction{ChatAction::OpenReactionPicker{channel, message.id, {b_min.x - 360, below}}});
                break;
            case ToolbarItem::reply: actions.push_back(ChatAction{ChatAction::Reply{channel, message.id}}); break;
            case ToolbarItem::forward: actions.push_back(ChatAction{ChatAction::Forward{channel, message.id}}); break;
            case ToolbarItem::edit: actions.push_back(ChatAction{ChatAction::StartEdit{channel, message.id}}); break;
            case ToolbarItem::more:
                actions.push_back(ChatAction{ChatAction::OpenMessageMenu{channel, message.id, {b_min.x - 200, below}}});
                break;
            }
        }
    });
    // The layer's id goes along with the place, because block_background compares it with the
    // window under the pointer.
    return ToolbarPlace{message.id, bar_min, bar_max, shown.id};
}

}  // namespace

// The cheap checks come first, and a mention of everyone counts even before the own user is known.
// A role mention needs the message's guild and the own member record in it; when either is unknown
// the answer is no.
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

// A channel that the store does not know allows reactions; otherwise the decision is left to the
// rule that the message menu uses.
bool reactions_allowed(const Store& store, Id channel_id) {
    const auto channel = store.channels.find(channel_id);
    if (channel == store.channels.end()) return true;
    return hosts::can_react(channel->second, store.my_channel_permissions(channel->second));
}

// Keys that lead to no emoji are dropped, so the result may be shorter than the input, though its
// order is kept. A key made of digits is looked up only as a custom emoji and never tried as a
// name.
std::vector<ReactionEmoji> reaction_emoji_of_keys(const Store& store, std::span<const std::string> keys) {
    std::vector<ReactionEmoji> out;
    for (const auto& key : keys) {
        if (const auto id = custom_key(key)) {
            if (auto custom = custom_emoji(store, *id)) out.push_back(std::move(*custom));
        } else if (auto text = emoji::from_name(key)) {
            out.push_back(ReactionEmoji::unicode(*text));
        }
    }
    return out;
}

std::vector<ToolbarButton> toolbar_items(const Store& store, const Message& message,
                                         std::span<const ReactionEmoji> quick_reactions) {
    if (message.pending || message.failed || message.deleted) return {{ToolbarItem::more, {}}};
    std::vector<ToolbarButton> items;
    if (reactions_allowed(store, message.channel_id)) {
        // first() may not be asked for more than the span holds, so a list of two reactions gives
        // two buttons and a list of five gives three.
        for (const auto& emoji : quick_reactions.first(std::min(kToolbarReactions, quick_reactions.size())))
            items.push_back({ToolbarItem::reaction, emoji});
        items.push_back({ToolbarItem::add_reaction, {}});
    }
    items.push_back({ToolbarItem::reply, {}});
    items.push_back({ToolbarItem::forward, {}});
    const bool own = store.me && store.me->id == message.author.id;
    const bool forward = message.message_reference &&
                         message.message_reference->type == discord::model::ReferenceType::forward &&
                         !message.message_snapshots.empty();
    // Editing is offered only for the user's own ordinary messages and replies; a poll or a
    // forwarded message goes without the button even when the user sent it.
    if (own && (message.type == kDefaultType || message.type == kReplyType) && !message.poll && !forward)
        items.push_back({ToolbarItem::edit, {}});
    items.push_back({ToolbarItem::more, {}});
    return items;
}

bool picked(const content::MessagePick* pick, Id channel_id, Id message_id) {
    return pick && pick->channel_id == channel_id && pick->picked.contains(message_id);
}

namespace {
// The key has no window or message in it, so the whole interface shares one record and each new
// hover replaces the one before.
ui::Id hovered_message_id() { return ImHashStr("hovered_message"); }
}  // namespace

void set_hovered_message(Id message_id, std::uint64_t pass) {
    ui::context().memory().insert_temp(hovered_message_id(), HoveredMessage{message_id, pass});
}

std::optional<HoveredMessage> hovered_message() {
    const auto* record = ui::context().memory().get<HoveredMessage>(hovered_message_id());
    return record ? std::optional(*record) : std::nullopt;
}

// A hover recorded in pass 10 still holds in pass 12 and has lapsed in pass 13. The slack lets a
// reader that runs before the block is drawn again still see it.
bool hover_is_fresh(const std::optional<HoveredMessage>& hovered, Id message_id, std::uint64_t pass) {
    return hovered && hovered->message_id == message_id && hovered->pass + 2 >= pass;
}

// To be called before the block's content is drawn, as the fill would otherwise cover it; the
// state it returns is meant for block_decorations.
BlockState block_background(const DecorationFrame& frame, const Message& message, const Block& block,
                            const std::optional<ToolbarPlace>& last_toolbar, std::vector<ChatAction>& actions) {
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    BlockState state{.selected = picked(frame.pick, frame.channel_id, message.id)};
    // While a menu is open no block is hovered, so neither the hover fill nor the toolbar shows.
    if (!frame.menu_open) {
        // On the toolbar (its own layer) only the toolbar's message is hovered;
        // a pop-up over the toolbar takes the pointer from both.
        const ImGuiWindow* under_pointer = ImGui::GetCurrentContext()->HoveredWindow;
        // This pass's toolbar is not drawn yet, so the one handed in by the caller is used. Off
        // the toolbar, the pointer must be inside both the block and the view, or the part of a
        // block scrolled out of sight would count as hovered.
        if (last_toolbar && under_pointer && under_pointer->ID == last_toolbar->layer)
            state.hovered = last_toolbar->message_id == message.id;
        else if (ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows))
            state.hovered = inside(pointer, block.min, block.max) && inside(pointer, frame.clip_min, frame.clip_max);
    }
    // The pass number is stored too, so that hover_is_fresh can tell a current hover from a
    // leftover one.
    if (state.hovered) set_hovered_message(message.id, ui::context().pass());
    if (frame.pick && frame.pick->active) {
        // Submitted before the row's own targets, so that the block takes the click.
        const std::string id = "pick_msg" + message.id.to_string();
        const ui::Response r = ui::interact(block.min, block.max, ImGui::GetID(id.c_str()), ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        if (r.clicked) actions.push_back(ChatAction{ChatAction::TogglePick{frame.channel_id, message.id}});
    }
    auto& draw = *ImGui::GetWindowDrawList();
    const bool mentioned = mentions_me(frame.store, message);
    // Only one fill is drawn, and the first that applies wins: selection, then deletion, then
    // mention, then hover.
    if (state.selected) draw.AddRectFilled(block.min, block.max, ui::imgui(ui::with_alpha(frame.palette.accent, 31)));
    else if (message.deleted && message.deleted_overlay) draw.AddRectFilled(block.min, block.max, ui::imgui(ui::with_alpha(frame.palette.danger, 38)));
    else if (mentioned) draw.AddRectFilled(block.min, block.max, ui::imgui(frame.palette.bg_mentioned));
    else if (state.hovered) draw.AddRectFilled(block.min, block.max, ui::imgui(frame.palette.bg_message_hover));
    // The bar is drawn apart from the fills, so a mention remains marked on a block that is also
    // selected or deleted.
    if (mentioned) draw.AddRectFilled(block.min, {block.min.x + 2, block.max.y}, ui::imgui(kMentionBar));
    return state;
}

// Returns a place only when a toolbar was drawn. The selection mark comes before the hover check
// because it shows on each block while picking is active, whereas all that follows needs the
// pointer on the block.
std::optional<ToolbarPlace> block_decorations(const DecorationFrame& frame, const Message& message, const Block& block,
                                              BlockState state, std::vector<ChatAction>& actions) {
    auto& draw = *ImGui::GetWindowDrawList();
    const bool picking = frame.pick && frame.pick->active;
    if (state.selected || picking) selection_mark(draw, frame, block, state.selected, state.hovered);
    if (!state.hovered) return std::nullopt;
    if (block.grouped && frame.clock)
        ui::paint_text(draw, {block.min.x + 36, block.min.y + 12}, ui::Align2::center_center(),
                       i18n::time_of_day(message.timestamp, *frame.clock), ui::default_font(10.5f),
                       frame.palette.text_muted);
    std::optional<ToolbarPlace> toolbar;
    // While messages are being picked a click on the block means a choice, so the toolbar stays
    // away.
    if (!state.selected && !picking) toolbar = hover_toolbar(frame, message, block, actions);
    // A secondary click on the message opens its menu, unless the author's own menu took it.
    const bool member_menu = std::ranges::any_of(
        actions, [](const ChatAction& a) { return std::holds_alternative<ChatAction::OpenMemberMenu>(a.value); });
    // The author's menu is found by searching the actions gathered so far, so the message's
    // content has to add its actions to the same list before this runs.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Right) && !member_menu) {
        const ImVec2 at = ImGui::GetIO().MousePos;
        actions.push_back(ChatAction{ChatAction::OpenMessageMenu{frame.channel_id, message.id, {at.x, at.y}}});
    }
    return toolbar;
}

// Draws a line from start towards corner, rounds the corner with a quarter circle and goes on
// level to end_x. With start (10, 0), corner (10, 20) and end_x 40, the arc's centre is (16, 14);
// the arc leaves the upright part at (10, 14), meets the level part at (16, 20), and the line ends
// at (40, 20).
void paint_connector(ImDrawList& draw, ImVec2 start, ImVec2 corner, float end_x, ondrel::Color32 colour) {
    constexpr float kRadius = 6;
    constexpr int kSteps = 6;  // five points between the arc's ends
    // The two signs mirror the arc, so the same formula serves a line that turns left or right and
    // one that comes from above or below.
    const float dx = end_x >= corner.x ? 1.0f : -1.0f;
    const float dy = corner.y >= start.y ? 1.0f : -1.0f;
    const ImVec2 centre{corner.x + kRadius * dx, corner.y - kRadius * dy};
    std::vector<ImVec2> points{start};
    // Both ends are included: k = 0 is where the upright part stops and k = 6 where the level part
    // begins, so the pieces join without a gap.
    for (int k = 0; k <= kSteps; ++k) {
        const float t = static_cast<float>(k) * std::numbers::pi_v<float> / 2 / kSteps;
        points.push_back({centre.x - kRadius * dx * std::cos(t), centre.y + kRadius * dy * std::sin(t)});
    }
    points.push_back({end_x, corner.y});
    draw.AddPolyline(points.data(), static_cast<int>(points.size()), ui::imgui(colour), 0, 2.0f);
}

}  // namespace kestrava::chat
