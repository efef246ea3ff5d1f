#pragma once
// The frame the shell's floating windows share: a soft shadow below and a
// 1-point outline around a rounded fill, and the modal form of it centred
// over a dimmed, click-catching backdrop.

#include <functional>
#include <optional>
#include <string_view>

#include <imgui/imgui.h>

#include "style/theme.hpp"
#include "ui/modal.hpp"

namespace kestrava::overlays {

// A window's frame: shadow, fill and outline (ui::paint_panel paints it).
using FrameLook = ui::PanelLook;

struct Placement {
    ImVec2 pos{0, 0};
    ImVec2 pivot{0, 0};  // the point of the window placed at `pos`
    float width = 0.0f;
    std::optional<float> height;  // none: as tall as its content
    ImVec2 padding{8.0f, 8.0f};
};

struct WindowRect {
    ImVec2 min{0, 0};
    ImVec2 max{0, 0};
    bool contains(ImVec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
};

// A floating window `id` in front of the others, framed by `look`, kept on
// the screen; `content` draws its inside. Returns where it lies.
WindowRect framed_window(std::string_view id, const Placement& placement, const FrameLook& look,
                         const std::function<void()>& content);

// The height of a movable window's title row, below its top padding: the
// strip there is where the window is dragged.
inline constexpr float kTitleStripHeight = 28.0f;

struct MovableSizing {
    ImVec2 first_size{0, 0};  // when first shown, centred on the screen
    ImVec2 min_size{0, 0};
    ImVec2 padding{8.0f, 8.0f};
    ImU32 grip = 0;  // the colour of the resize grip's strokes
};

// A floating window `id` framed by `look` that the person moves by dragging
// its title row and resizes from its lower right corner, down to
// `min_size`; it keeps its place and size until the program ends. It stands
// in front beside the work: the keyboard and Escape are its own once a press
// lands in it, until a press elsewhere.
WindowRect movable_window(std::string_view id, const MovableSizing& sizing, const FrameLook& look,
                          const std::function<void()>& content);

struct ModalReport {
    bool pressed_outside = false;  // a click landed on the backdrop, outside the dialog
};

struct ModalOptions {
    float width = 440.0f;
    ImVec2 padding{20.0f, 18.0f};
    unsigned char backdrop_alpha = 170;
    std::optional<float> height;  // none: as tall as its content
};

// The one modal frame (ui::modal_dialog_frame) in the colours of `look`,
// with `content` inside the padding. Reports a click on the backdrop.
ModalReport modal_dialog(std::string_view id, const FrameLook& look, const ModalOptions& options,
                         const std::function<void()>& content);

// The dialog look of the theme: `bg_floating` with the `border` outline.
FrameLook floating_look(const style::Theme& theme);

}  // namespace kestrava::overlays
