/*
 * Turns a pointer position into a drop, trying the rail's bounds first and then the rectangles
 * under the pointer. A dragged server is resolved by slot kind in drop_on_slot, while a dragged
 * folder looks at folder rectangles before server slots. A drop with position nowhere still
 * carries a target and an indicator, unlike an empty result, which means nothing was hit.
 * Autoscroll is worked out separately from y alone.
 */
#include "nav/rail_drag.hpp"

#include <algorithm>

namespace kestrava::nav {

namespace {

Rect4 icon_indicator(const Rect4& slot) {
    return {slot.centre_x() - 20, slot.top, slot.centre_x() + 20, slot.top + 40};
}

// The bottom edge is excluded, so where one slot ends at 80 and the next starts there, y = 80
// belongs to the next.
bool within(const Rect4& r, float y) { return r.top <= y && y < r.bottom; }

}  // namespace

RailDrop drop_on_slot(const RailDropTarget& target, float y, std::uint64_t dragged_server) {
    const float t = target.slot.top;
    RailDrop drop{.position = DropPosition::nowhere, .target = target.id, .indicator = icon_indicator(target.slot)};
    switch (target.kind) {
    case RailDropTarget::Kind::server:
        if (target.id != dragged_server) drop.position = y < t + 20 ? DropPosition::before_server : DropPosition::after_server;
        break;
    case RailDropTarget::Kind::closed_folder:
        // With the slot's top at 100, y = 109 lands before the folder, 110 to 130 inside it and
        // 131 after it.
        drop.position = y < t + 10   ? DropPosition::before_folder
                        : y > t + 30 ? DropPosition::after_folder
                                     : DropPosition::into_folder;
        break;
    case RailDropTarget::Kind::open_folder_header:
        // The upper 20 points place the server ahead of the whole folder. Below that it goes ahead
        // of the folder's first server, so the target changes from the folder's id to that
        // server's. If that first server is the dragged one, the position stays nowhere.
        if (y < t + 20) {
            drop.position = DropPosition::before_folder;
        } else if (target.first_server != dragged_server) {
            drop.position = DropPosition::before_server;
            drop.target = target.first_server;
        }
        break;
    }
    return drop;
}

std::optional<RailDrop> rail_drop(const RailDrag& drag, std::span<const RailDropTarget> targets,
                                  std::span<const FolderTarget> folders, Rect4 inner, float x, float y) {
    if (x < inner.left - 24 || x > inner.right + 24 || y < inner.top || y > inner.bottom) return std::nullopt;
    if (drag.kind == RailDragKind::server) {
        const auto found = std::ranges::find_if(targets, [&](const auto& t) { return within(t.slot, y); });
        if (found == targets.end()) return std::nullopt;
        return drop_on_slot(*found, y, drag.id);
    }
    if (const auto folder = std::ranges::find_if(folders, [&](const auto& f) { return within(f.hit, y); });
        folder != folders.end()) {
        if (folder->folder == drag.id) return RailDrop{DropPosition::nowhere, folder->folder, folder->indicator};
        return RailDrop{y >= folder->hit.centre_y() ? DropPosition::after_folder : DropPosition::before_folder,
                        folder->folder, folder->indicator};
    }
    const auto found = std::ranges::find_if(targets, [&](const auto& t) { return within(t.slot, y); });
    // A dragged folder over a slot of either folder kind gives no drop here; only plain server
    // slots accept it.
    if (found == targets.end() || found->kind != RailDropTarget::Kind::server) return std::nullopt;
    return RailDrop{y < found->slot.top + 20 ? DropPosition::before_server : DropPosition::after_server, found->id,
                    icon_indicator(found->slot)};
}

// The speed grows by a quarter point per point of depth into the end zone and stops growing at 10.
// At 30 points into the top zone the result is -7.5; negative values belong to the top end,
// positive ones to the bottom.
float rail_drag_autoscroll(float y, float top, float bottom) {
    if (y < top + 40) return -0.25f * std::min(top + 40 - y, 40.0f);
    if (y > bottom - 56) return 0.25f * std::min(y - (bottom - 56), 40.0f);
    return 0;
}

}  // namespace kestrava::nav
