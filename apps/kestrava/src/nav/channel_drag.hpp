#pragma once
// Dragging channels and categories in a server's list: the drop target under
// the pointer, the automatic scroll near the edges, the new order applied to
// the store at once with the body the service takes, and its undo.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "discord/model/id.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::nav {

using discord::model::Id;

// A press moved this far (points) starts a drag.
inline constexpr float kDragThreshold = 6.0f;
bool drag_moved(float from_x, float from_y, float to_x, float to_y);

struct ChannelDropTarget {
    float left = 0, top = 0, right = 0, bottom = 0;
    Id id;
    bool is_category = false;
    float centre() const { return (top + bottom) / 2; }
    bool operator==(const ChannelDropTarget&) const = default;
};

// The target nearest the pointer's y: for a category, whole zones (a header
// and its channels) within 8 points; for a channel, rows within 6 points.
std::optional<ChannelDropTarget> channel_drop_target(std::span<const ChannelDropTarget> targets, Id dragged,
                                                     bool dragging_category, float y);
// Where the insertion line goes for a target.
float insertion_line_y(const ChannelDropTarget& target, bool dragging_category, float y);
// The list's scroll this frame (negative: towards its beginning), at most 18 points.
float drag_autoscroll(float y, float clip_top, float clip_bottom);

struct ReorderUndoEntry {
    Id channel;
    std::int32_t position = 0;
    std::optional<Id> parent;
};

struct Reorder {
    boost::json::value body;  // the array of {"id", "position"[, "parent_id", "lock_permissions"]}
    std::vector<ReorderUndoEntry> undo;
};
// Renumbers the dragged row's sibling group with the dragged row at its new
// place, changes the store at once, and gives the body and the undo list;
// none when the dragged row is not one of the server's.
std::optional<Reorder> reorder_channels(Store& store, Id guild_id, Id dragged, Id target, bool target_is_category,
                                        bool after);
// Puts positions and parents back where the store still holds the channels.
void undo_reorder(Store& store, std::span<const ReorderUndoEntry> undo);

}  // namespace kestrava::nav
