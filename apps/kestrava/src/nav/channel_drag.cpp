/*
 * Turns a pointer position over the channel list into a drop target, and a finished drop into new
 * positions in the store. channel_drop_target picks a row or zone and insertion_line_y places the
 * marker for it, both from their arguments alone. reorder_channels then renumbers one sibling
 * group in place, building the request body and the undo list in the same pass. That list holds
 * the values from before the change, so undo_reorder can write them back to the channels that
 * still exist.
 */
#include "nav/channel_drag.hpp"

#include <algorithm>
#include <cmath>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "nav/channel_list_model.hpp"
#include "store/store.hpp"

namespace kestrava::nav {

namespace {

using discord::model::Channel;
using discord::model::ChannelType;

// Equal positions fall back to the id, because std::ranges::sort is not stable and channels
// sharing a position must still come out in one fixed order.
bool sorted_before(const Channel* a, const Channel* b) {
    return a->position != b->position ? a->position < b->position : a->id < b->id;
}

}  // namespace

bool drag_moved(float from_x, float from_y, float to_x, float to_y) {
    // Straight-line distance, and exactly 6 points is not yet a drag: a move of (3, 4) is 5 points
    // and stays a press, (5, 5) is about 7.07 and starts one.
    return std::hypot(to_x - from_x, to_y - from_y) > kDragThreshold;
}

std::optional<ChannelDropTarget> channel_drop_target(std::span<const ChannelDropTarget> targets, Id dragged,
                                                     bool dragging_category, float y) {
    std::vector<ChannelDropTarget> candidates;
    if (dragging_category) {
        std::vector<ChannelDropTarget> zones;
        for (const auto& target : targets) {
            if (target.is_category)
                zones.push_back(target);
            else if (!zones.empty()) {
                // Rows widen the zone opened last, so the targets must come in list order with
                // each category ahead of its channels. Rows before the first category belong to no
                // zone and are left out.
                auto& zone = zones.back();
                zone.left = std::min(zone.left, target.left);
                zone.right = std::max(zone.right, target.right);
                zone.top = std::min(zone.top, target.top);
                zone.bottom = std::max(zone.bottom, target.bottom);
            }
        }
        for (const auto& zone : zones)
            if (zone.id != dragged && zone.top - 8 <= y && y <= zone.bottom + 8) candidates.push_back(zone);
    } else {
        for (const auto& target : targets)
            if (target.id != dragged && target.top - 6 <= y && y <= target.bottom + 6) candidates.push_back(target);
    }
    std::optional<ChannelDropTarget> best;
    // Reaches overlap, so several candidates are normal. With rows at 0–34 and 34–68 and y = 36,
    // both are in reach; the centres 17 and 51 lie 19 and 15 away, and the second wins. On a tie
    // the earlier one stays.
    for (const auto& candidate : candidates)
        if (!best || std::fabs(candidate.centre() - y) < std::fabs(best->centre() - y)) best = candidate;
    return best;
}

float insertion_line_y(const ChannelDropTarget& target, bool dragging_category, float y) {
    // A channel dropped on a category header becomes its first channel whichever half of the
    // header was hit, so the line is always below the header.
    if (target.is_category && !dragging_category) return target.bottom + 1;
    return y > target.centre() ? target.bottom + 1 : target.top - 1;
}

float drag_autoscroll(float y, float clip_top, float clip_bottom) {
    // The speed grows with the depth into the edge band: with clip_top = 100 and y = 120 the depth
    // is 20 and the step is -7. The cap of 18 is reached a little over 51 points deep, which
    // includes a pointer beyond the list.
    if (y < clip_top + 40) return -std::min((clip_top + 40 - y) * 0.35f, 18.0f);
    if (y > clip_bottom - 30) return std::min((y - (clip_bottom - 30)) * 0.35f, 18.0f);
    return 0;
}

std::optional<Reorder> reorder_channels(Store& store, Id guild_id, Id dragged, Id target, bool target_is_category,
                                        bool after) {
    const auto guild = store.guilds.find(guild_id);
    if (guild == store.guilds.end()) return std::nullopt;
    // These point into store.channels, so nothing may be added to or removed from that map until
    // the function returns. Ids without a channel record are skipped.
    std::vector<Channel*> records;
    for (const Id id : guild->second.channel_ids)
        if (const auto found = store.channels.find(id); found != store.channels.end()) records.push_back(&found->second);
    const auto dragged_at = std::ranges::find_if(records, [&](const Channel* c) { return c->id == dragged; });
    if (dragged_at == records.end()) return std::nullopt;
    Channel* moving = *dragged_at;
    const bool category = moving->type == ChannelType::guild_category;
    const Channel* target_record = nullptr;
    if (const auto found = store.channels.find(target); found != store.channels.end()) target_record = &found->second;

    std::optional<Id> parent;
    std::vector<Channel*> siblings;
    std::size_t index = 0;
    // Gives siblings.size() when the id is not among the siblings; the callers read that as "put
    // it at the end".
    const auto position_of = [&](Id id) {
        return static_cast<std::size_t>(
            std::ranges::find_if(siblings, [&](const Channel* c) { return c->id == id; }) - siblings.begin());
    };
    if (category) {
        for (Channel* c : records)
            if (c->type == ChannelType::guild_category && c->id != dragged) siblings.push_back(c);
        std::ranges::sort(siblings, sorted_before);
        const std::size_t at = position_of(target);
        // The dragged row is already left out of the siblings, so no shift is needed. With
        // siblings A, B, C and target B, the index is 1 before it and 2 after it.
        index = at < siblings.size() ? at + (after ? 1 : 0) : siblings.size();
    } else {
        // The parent stays empty when the target is a channel outside any category or is unknown
        // to the store, which moves the dragged channel to the top level.
        if (target_is_category)
            parent = target;
        else if (target_record)
            parent = target_record->parent_id;
        // Voice-like channels and the others are numbered as separate groups under the same
        // parent, so only the dragged channel's own kind is renumbered.
        const bool voice = is_voice_like(moving->type);
        for (Channel* c : records)
            if (c->type != ChannelType::guild_category && c->id != dragged && c->parent_id == parent &&
                is_voice_like(c->type) == voice)
                siblings.push_back(c);
        std::ranges::sort(siblings, sorted_before);
        if (target_is_category) {
            index = 0;
        } else if (target_record && is_voice_like(target_record->type) == voice) {
            const std::size_t at = position_of(target);
            index = at < siblings.size() ? at + (after ? 1 : 0) : siblings.size();
        } else {
            // A target of the other kind is not among the siblings and gives no index: a
            // voice-like channel goes to the front of its group, another channel to the end of its
            // own.
            index = voice ? 0 : siblings.size();
        }
    }
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), moving);

    Reorder reorder;
    boost::json::array body;
    for (std::size_t j = 0; j < siblings.size(); ++j) {
        Channel* c = siblings[j];
        // Must be recorded before the position below is overwritten, and before the parent changes
        // after the loop. Dragging C before A in A0, B1, C2 sends C0, A1, B2 and keeps C2, A0, B1
        // for the undo.
        reorder.undo.push_back({c->id, c->position, c->parent_id});
        // Keys in alphabetical order, as the service's own client writes them.
        boost::json::object entry{{"id", c->id.to_string()}};
        // Only the moved channel names its parent, with an explicit null when it leaves its
        // category; its siblings send just a position.
        if (c == moving && !category) {
            entry["lock_permissions"] = false;
            entry["parent_id"] = parent ? boost::json::value(parent->to_string()) : boost::json::value(nullptr);
        }
        entry["position"] = j;
        body.push_back(std::move(entry));
        c->position = static_cast<std::int32_t>(j);
    }
    if (!category) moving->parent_id = parent;
    reorder.body = std::move(body);
    store.note_change(Domain::guilds);
    return reorder;
}

void undo_reorder(Store& store, std::span<const ReorderUndoEntry> undo) {
    for (const auto& entry : undo) {
        // A channel can disappear between the reorder and its undo; its entry is skipped and the
        // rest are still restored.
        const auto found = store.channels.find(entry.channel);
        if (found == store.channels.end()) continue;
        found->second.position = entry.position;
        found->second.parent_id = entry.parent;
    }
    if (!undo.empty()) store.note_change(Domain::guilds);
}

}  // namespace kestrava::nav
