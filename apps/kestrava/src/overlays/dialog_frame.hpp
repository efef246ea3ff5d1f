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
