#pragma once
// Opening and closing animations of layers, applied after the frame is laid
// out by rewriting each layer's finished shapes. Pop-ups may request an effect
// for their layer; every other layer gets the default zoom and fade. When a
// layer disappears its last shapes are animated out.

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <imgui/imgui.h>

#include "ui/layers.hpp"

namespace kestrava::ui::motion {

struct Effect {
    std::uint32_t kind = 0;  // 1 slide in from the offset, 2 zoom from 0.7 with a fade, 3 none
    ImVec2 offset{0, 0};
    std::uint64_t key = 0;   // what the layer shows; a new key restarts the animation
};

// One layer as finished this frame.
struct VisibleLayer {
    LayerId layer;
    std::optional<ImVec4> area_rect;  // none: the screen
    ImDrawList* shapes = nullptr;
    std::size_t shape_count = 0;  // its own and its child regions'
    std::vector<ImDrawList*> inner;  // its child regions' lists, moved and faded with it
};

// Copies are kept only of layers with fewer shapes than this.
inline constexpr std::size_t kMaxStoredShapes = 3001;

// The CSS ease-out curve (control points (0, 0) and (0.58, 1)) at progress p.
float bezier_ease_out(float p);
float quadratic_ease_out(float p);

class MotionState {
public:
    // A later request for the same layer in a frame replaces the earlier one.
    void request(LayerId layer, Effect effect) { requested_.emplace_back(key(layer), effect); }

    // The opening animations over the visible layers (in paint order), then
    // this frame's pictures of the closing ones; true while anything still moves.
    bool animate_layers(const std::vector<VisibleLayer>& visible, ImVec4 screen, double now, std::uint64_t pass);
    // A closing layer's picture of this frame, painted where the layer was:
    // directly above the layer it last lay on (none: under every layer).
    struct ClosingCopy {
        LayerId layer;
        std::optional<LayerId> above;
        const ImDrawList* shapes = nullptr;
    };
    std::vector<ClosingCopy> closing_copies() const;
    void end_frame() { requested_.clear(); }
    // Before the next frame's layout reuses the layers' lists: the shapes of
    // layers that stood still move into their copies (buffers exchanged, not copied).
    void take_held_shapes();
    void clear();
    // Whether the last animate_layers moved or faded anything.
    bool moving() const { return moving_; }

    std::size_t layer_count() const { return states_.size(); }
    std::size_t closing_count() const { return closing_.size(); }

private:
    using Key = std::pair<unsigned char, Id>;
    static Key key(LayerId l) { return {static_cast<unsigned char>(l.order), l.id}; }

    struct LayerState {
        double start = 0;
        Effect effect;
        ImVec4 rect{0, 0, 0, 0};
        std::uint64_t pass = 0;
        bool tooltip = false;
        ShapesCopy stored;
        std::optional<Key> below;  // the layer painted directly under it
        ImDrawList* untaken = nullptr;  // holds the shapes `stored` is still to take
        std::vector<ImDrawList*> untaken_inner;  // and its child regions', which are copied after them
    };
    struct Closing {
        Key layer;
        ShapesCopy stored;
        double start = 0;
        std::uint32_t kind = 0;
        ImVec4 rect{0, 0, 0, 0};
        bool tooltip = false;
        std::optional<Key> below;
        ShapesCopy painted;  // this frame's picture
    };
    bool paint_closing(ImVec4 screen, double now);
    static LayerId layer_of(Key key) { return {static_cast<Order>(key.first), key.second}; }
    static void keep_shapes(LayerState& state, const VisibleLayer& layer, bool moving);

    std::optional<Effect> requested(Key layer) const;

    std::vector<std::pair<Key, Effect>> requested_;  // this frame's, in order; kept buffer, no node per request
    std::map<Key, LayerState> states_;
    std::vector<Closing> closing_;
    bool moving_ = false;
};

// Requests an effect for the current window's layer; nothing unless layer animations run.
void spawn_effect(const Effect& effect);
// A layer shown this frame goes without its closing fade (a dialog opens in its place).
void close_at_once(LayerId layer);
// Once per frame after the layout and before ImGui::Render; asks for a repaint while something moves.
void paint_effects();
// Once per frame after ImGui::Render: the closing layers' pictures join the
// frame's lists, each in its layer's place in the paint order.
void place_closing(ImDrawData& frame);
// Once per frame before ImGui::NewFrame: MotionState::take_held_shapes.
void take_held_shapes();
// Whether a layer's opening or closing motion was drawn in the current context's last pass.
bool layers_moving();

}  // namespace kestrava::ui::motion
