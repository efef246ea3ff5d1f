#pragma once
// Layers on ImGui windows: every area is a window placed in one of four
// orders (background, middle, foreground, tooltip), drawn in that order.
// Background and middle windows are the shell's panels, in the order they are
// made. The foreground is the stack of what stands in front of them (every
// window, dialog, pop-up and menu, and any window that joined no order): what
// opened last lies on top, whoever opened it, and a sub-layer lies above its
// parent; it takes the pointer. Which layer has the keyboard and Escape is
// ui/keyboard_owner.hpp's rule. Also the copy of a layer's finished shapes,
// which may be rewritten after layout.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <imgui/imgui.h>

#include "ui/keyboard_owner.hpp"
#include "ui/popup_place.hpp"
#include "ui/response.hpp"

namespace kestrava::ui {

// An area's place in the window's paint order: background areas under every
// window; a middle area over the windows made before it in the frame and under
// those made after it; foreground areas (pop-ups) over those, in the order
// they opened; tooltips over all.
enum class Order : unsigned char { background, middle, foreground, tooltip };

struct LayerId {
    Order order = Order::middle;
    Id id = 0;  // the ImGui window's id
    bool operator==(const LayerId&) const = default;
};

struct AreaOptions {
    Order order = Order::foreground;
    bool movable = false;
    bool constrain_to_screen = true;
    // Paints directly above this layer (a list opened from a button in a foreground window).
    std::optional<LayerId> sublayer_of;
    // Placed at its anchor inside the window (by its size in the last frame)
    // instead of at the position given; hidden in the frame it appears, whose
    // layout only measures it.
    std::optional<PopupAnchor> anchor;
    // The point of the area placed at its position ({0.5, 0.5}: centred on it).
    ImVec2 pivot{0, 0};
    // When it takes the keyboard and Escape from the layers under it.
    Keyboard keyboard = Keyboard::from_opening;
};

// A floating area with its top-left at `pos`, running `content` inside.
// The response covers the area's rectangle.
Response area(std::string_view id, ImVec2 pos, const AreaOptions& options, const std::function<void()>& content);
// A foreground area at a fixed position (the pop-ups of drop-downs and menus).
Response popup_area(std::string_view id, ImVec2 pos, const std::function<void()>& content);
// A foreground pop-up placed inside the window at `anchor`.
Response popup_area(std::string_view id, const PopupAnchor& anchor, const std::function<void()>& content);

// The layer the current ImGui window belongs to.
LayerId current_layer();
// The current window, made with ImGui::Begin rather than `area`, joins this
// frame's layers in `order` (a shell panel joins the middle one). A window
// that joins none stands in front, taking the keyboard as it opens.
void join_layers(Order order, Keyboard keyboard = Keyboard::from_opening);

// Whether keys miss the current window's layer, as the last pass stacked the
// layers (keys_miss): its text edits then take none. A layer new in this
// pass, and code outside every window, are missed by none.
// A shell panel told so whose cover is gone when the pass's layers are
// ordered (a pop-up that closed itself as the last pass drew it) gets the
// text typed in the pass in the next one.
bool keyboard_covered();
// The same for the layer of the area or window named `id`.
bool keyboard_covered(std::string_view id);
// How many layers that hold the keyboard (pop-ups, menus, dialogs; not
// tooltips) have opened in front so far, as the orderings found them.
std::uint64_t layers_opened();
// The rectangle an area had in the last frame, if it was shown.
std::optional<ImVec4> previous_area_rect(std::string_view id);

// Puts the frame's layers into their paint order; the shell calls it once
// after laying out the frame, before ImGui::Render.
void order_layers();

// A layer that stood in front of the shell's panels when the last pass
// ordered them: a foreground or tooltip area, or one of ImGui's own pop-ups.
struct FrontLayer {
    LayerId layer;
    Keyboard keyboard = Keyboard::from_opening;
    std::uint64_t opened = 0;  // the ordering it opened in: layers that opened together share it
};
// Those layers bottom to top: what a person has in front, for window tests.
std::vector<FrontLayer> front_layers();

// A layer as finished this frame, for effects applied after layout.
struct LayerShapes {
    LayerId layer;
    ImVec4 rect{0, 0, 0, 0};
    ImDrawList* shapes = nullptr;
    // The lists of its child regions, painted after its own in this order.
    std::vector<ImDrawList*> inner;
};
// The layers drawn this frame, in paint order.
std::vector<LayerShapes> visible_layers();

// A deep copy of a draw list's finished shapes (made and freed by ImGui's allocator).
struct DrawListDeleter {
    void operator()(ImDrawList* list) const;
};
using ShapesCopy = std::unique_ptr<ImDrawList, DrawListDeleter>;
ShapesCopy clone_shapes(const ImDrawList& list);
// The same copy into `copy`, reusing its buffers when it holds one.
void copy_shapes(const ImDrawList& list, ShapesCopy& copy);
// Moves a list's finished shapes into `copy` by exchanging their buffers: the
// list keeps the copy's old ones and must be reset before it is drawn into.
void take_shapes(ImDrawList& list, ShapesCopy& copy);
// One copy in `copy` of `list`'s shapes followed by those of `after`.
void merge_shapes(const ImDrawList& list, std::span<ImDrawList* const> after, ShapesCopy& copy);
// Appends `copy`'s shapes to `list` (both with the same shared data), mapped by
// p ↦ p × scale + translate with their opacity multiplied by `opacity`.
void append_transformed(ImDrawList& list, const ImDrawList& copy, float scale, ImVec2 translate, float opacity);
// Rewrites a list's shapes in place the same way (clip rectangles included).
void transform_shapes(ImDrawList& list, float scale, ImVec2 translate, float opacity);
// The shapes painted into `list` from vertex `first` on, their opacity multiplied by `factor`.
void shape_with_opacity(ImDrawList& list, int first, float factor);

}  // namespace kestrava::ui
