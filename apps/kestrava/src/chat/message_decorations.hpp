#pragma once
// What the list draws around a message row: the selected, mention and hover
// backgrounds with the mention bar, the time beside a grouped message, the
// hover toolbar whose buttons become actions, the selection marks of the
// picking mode, and the connector lines that tie a reply's or a thread's
// preview to the avatar column.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <imgui/imgui.h>

#include "content/chat_action.hpp"
#include "content/message_actions.hpp"
#include "discord/model/message.hpp"
#include "i18n/dates.hpp"
#include "store/store.hpp"
#include "ui/palette.hpp"

namespace kestrava::chat {

// Whether the message pings the user: @everyone, the user, or one of their roles in the message's server.
bool mentions_me(const Store& store, const discord::model::Message& message);

// Whether the toolbar offers reactions in the channel (one the store lacks allows them).
bool reactions_allowed(const Store& store, discord::model::Id channel_id);

// The emoji of frequent-reaction keys (a standard emoji's name, or a custom
// emoji's id); custom emoji the store does not know are left out.
std::vector<discord::model::ReactionEmoji> reaction_emoji_of_keys(const Store& store,
                                                                  std::span<const std::string> keys);

enum class ToolbarItem : std::uint8_t { reaction, add_reaction, reply, forward, edit, more };

struct ToolbarButton {
    ToolbarItem item = ToolbarItem::more;
    discord::model::ReactionEmoji emoji;  // a reaction button's emoji
    bool operator==(const ToolbarButton&) const = default;
};

// The toolbar's buttons: only "more" for a pending or failed message; the
// quick reactions first where reactions are allowed.
std::vector<ToolbarButton> toolbar_items(const Store& store, const discord::model::Message& message,
                                         std::span<const discord::model::ReactionEmoji> quick_reactions = {});

// The toolbar shown in the last frame: hovering it keeps its message hovered.
struct ToolbarPlace {
    discord::model::Id message_id;
    ImVec2 min, max;
    ImGuiID layer = 0;  // the toolbar's own window
};

struct DecorationFrame {
    const Store& store;
    const ui::Palette& palette;
    discord::model::Id channel_id;
    ImVec2 clip_min, clip_max;  // the list's visible rectangle on screen
    bool menu_open = false;     // the message menu is open: nothing is hovered
    const i18n::Clock* clock = nullptr;                              // for the time beside grouped messages
    // The user's most used reactions, most used first; asked only for a toolbar being drawn.
    std::function<std::vector<discord::model::ReactionEmoji>()> quick_reactions;
    const content::MessagePick* pick = nullptr;                      // the picking mode and the picked messages
};

// A message's block on screen: its day separator or spacing and its row.
struct Block {
    ImVec2 min, max;
    bool grouped = false;  // continues its group: no header
};

struct BlockState {
    bool hovered = false;
    bool selected = false;
};

// The message last hovered and the GUI pass in which it was: the row
// animates its author's avatar while the record is fresh.
struct HoveredMessage {
    discord::model::Id message_id;
    std::uint64_t pass = 0;
};
void set_hovered_message(discord::model::Id message_id, std::uint64_t pass);
std::optional<HoveredMessage> hovered_message();
// The record names the message and is at most two passes old.
bool hover_is_fresh(const std::optional<HoveredMessage>& hovered, discord::model::Id message_id, std::uint64_t pass);

// Whether the message is picked in the selection of this channel.
bool picked(const content::MessagePick* pick, discord::model::Id channel_id, discord::model::Id message_id);

// Paints the block's background behind the row and, while picking, makes the
// whole block the click that picks the message.
BlockState block_background(const DecorationFrame& frame, const discord::model::Message& message, const Block& block,
                            const std::optional<ToolbarPlace>& last_toolbar, std::vector<content::ChatAction>& actions);

// After the row: the time beside a grouped message, the toolbar and the
// secondary click's menu while hovered, and the selection mark; returns the
// toolbar's place for the next frame.
std::optional<ToolbarPlace> block_decorations(const DecorationFrame& frame, const discord::model::Message& message,
                                              const Block& block, BlockState state,
                                              std::vector<content::ChatAction>& actions);

// The connector line: down (or up) from `start` to the height of `corner`,
// bending through a quarter circle of radius 6 into a level line that ends at `end_x`.
void paint_connector(ImDrawList& draw, ImVec2 start, ImVec2 corner, float end_x, ondrel::Color32 colour);

}  // namespace kestrava::chat
