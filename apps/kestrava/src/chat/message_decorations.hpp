#pragma once
// What the list draws around a message row: the mention and hover
// backgrounds with the mention bar, the time beside a grouped message, and
// the hover toolbar whose buttons become actions.

#include <optional>
#include <vector>

#include <imgui/imgui.h>

#include "content/chat_action.hpp"
#include "discord/model/message.hpp"
#include "store/store.hpp"
#include "ui/palette.hpp"

namespace kestrava::chat {

// Whether the message pings the user: @everyone, the user, or one of their roles in the message's server.
bool mentions_me(const Store& store, const discord::model::Message& message);

enum class ToolbarItem : std::uint8_t { add_reaction, reply, forward, edit, more };

// The toolbar's buttons: only "more" for a pending or failed message.
std::vector<ToolbarItem> toolbar_items(const Store& store, const discord::model::Message& message);

// The toolbar shown in the last frame: hovering it keeps its message hovered.
struct ToolbarPlace {
    discord::model::Id message_id;
    ImVec2 min, max;
};

struct DecorationFrame {
    const Store& store;
    const ui::Palette& palette;
    discord::model::Id channel_id;
    ImVec2 clip_min, clip_max;  // the list's visible rectangle on screen
    bool menu_open = false;     // the message menu is open: nothing is hovered
};

// Paints the block's background behind the row (screen rectangle of the
// block); returns whether the message is hovered.
bool block_background(const DecorationFrame& frame, const discord::model::Message& message, ImVec2 min, ImVec2 max,
                      const std::optional<ToolbarPlace>& last_toolbar);

// Over a hovered block: the toolbar and the secondary click's menu; the
// toolbar's place is returned for the next frame.
ToolbarPlace hover_decorations(const DecorationFrame& frame, const discord::model::Message& message, ImVec2 min,
                               ImVec2 max, std::vector<content::ChatAction>& actions);

}  // namespace kestrava::chat
