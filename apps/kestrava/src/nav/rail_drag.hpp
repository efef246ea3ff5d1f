#pragma once
// Dragging servers and folders on the rail: where a drop lands (a drop
// position with its target and the indicator's rectangle) and the automatic
// scroll near the rail's ends.

#include <cstdint>
#include <optional>
#include <span>

namespace kestrava::nav {

// Where a server or folder moves in the server list; the settings codec's numbers.
enum class DropPosition : std::int8_t {
    nowhere = -1,
    first = 0,
    last = 1,
    into_folder = 2,
    before_folder = 3,
    after_folder = 4,
    before_server = 5,
    after_server = 6,
};

struct Rect4 {
    float left = 0, top = 0, right = 0, bottom = 0;
    float centre_x() const { return (left + right) / 2; }
    float centre_y() const { return (top + bottom) / 2; }
    bool operator==(const Rect4&) const = default;
};

enum class RailDragKind : std::uint8_t { server, folder };
struct RailDrag {
    RailDragKind kind = RailDragKind::server;
    std::uint64_t id = 0;
    bool operator==(const RailDrag&) const = default;
};

// A slot that servers can be dropped on.
struct RailDropTarget {
    enum class Kind : std::uint8_t { server = 0, closed_folder = 1, open_folder_header = 2 };
    Rect4 slot;
    Kind kind = Kind::server;
    std::uint64_t id = 0;            // the server or the folder
    std::uint64_t first_server = 0;  // an open folder's first server
};
// A folder's rectangle that folders can be dropped beside.
struct FolderTarget {
    Rect4 hit;
    Rect4 indicator;
    std::uint64_t folder = 0;
};

struct RailDrop {
    DropPosition position = DropPosition::nowhere;
    std::uint64_t target = 0;
    Rect4 indicator;
    bool operator==(const RailDrop&) const = default;
};

// The drop on one slot at the pointer's y while dragging a server.
RailDrop drop_on_slot(const RailDropTarget& target, float y, std::uint64_t dragged_server);
// The drop under the pointer; none when it lies outside the rail (grown by 24
// points at the sides) or over no target.
std::optional<RailDrop> rail_drop(const RailDrag& drag, std::span<const RailDropTarget> targets,
                                  std::span<const FolderTarget> folders, Rect4 inner, float x, float y);
// The rail's scroll while dragging near its ends.
float rail_drag_autoscroll(float y, float top, float bottom);

}  // namespace kestrava::nav
