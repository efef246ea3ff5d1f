#pragma once
// The painted controls in the theme's control colours (style/controls.hpp): a
// switch, a slider's track and grab. The widgets that show one paint it
// through here, so that it stands out in every theme.

#include <imgui/imgui.h>

#include "style/controls.hpp"
#include "ui/colors.hpp"

namespace kestrava::ui {

// A switch's pill in [min, max], its knob `motion` of the way from the left
// end (0, off) to the right (1, on), with the on or off mark in the knob while
// the switch icons are shown (always, when told).
struct SwitchLook {
    float knob_radius = 8;
    bool always_marked = false;
};
void paint_switch(ImDrawList& list, ImVec2 min, ImVec2 max, float motion, bool on,
                  const style::ControlColours& colours, const SwitchLook& look = {});

// A slider's track from `left` to `right`, `thickness` high around `y`, in the
// `on` colour up to `filled_to`.
void paint_slider_track(ImDrawList& list, float left, float right, float y, float filled_to,
                        const style::ControlColours& colours, float thickness = 8);
// A slider's grab in [min, max] (a disc when `rounding` is half its width),
// edged where the page beside it would not show it.
void paint_slider_grab(ImDrawList& list, ImVec2 min, ImVec2 max, float rounding, const style::ControlColours& colours);

}  // namespace kestrava::ui
