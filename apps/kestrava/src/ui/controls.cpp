#include "ui/controls.hpp"

#include <algorithm>
#include <cmath>

#include "ui/glyphs.hpp"

namespace kestrava::ui {
namespace {

Color32 between(Color32 from, Color32 to, float t) {
    const auto lerp = [t](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t));
    };
    return {lerp(from.r, to.r), lerp(from.g, to.g), lerp(from.b, to.b), lerp(from.a, to.a)};
}

}  // namespace

void paint_switch(ImDrawList& list, ImVec2 min, ImVec2 max, float motion, bool on,
                  const style::ControlColours& colours, const SwitchLook& look) {
    const float t = std::clamp(motion, 0.0f, 1.0f);
    const float radius = (max.y - min.y) / 2;
    list.AddRectFilled(min, max, imgui(between(colours.outline, colours.on, t)), radius);
    const ImVec2 knob{(min.x + radius) * (1 - t) + (max.x - radius) * t, (min.y + max.y) / 2};
    list.AddCircleFilled(knob, look.knob_radius, imgui(colours.knob), 24);
    if (look.always_marked || switch_icons()) paint_toggle_glyph(list, on, on ? colours.on : colours.outline, knob);
}

void paint_slider_track(ImDrawList& list, float left, float right, float y, float filled_to,
                        const style::ControlColours& colours, float thickness) {
    const float half = thickness / 2;
    list.AddRectFilled({left, y - half}, {right, y + half}, imgui(colours.outline), half);
    const float end = std::clamp(filled_to, left, right);
    if (end > left) list.AddRectFilled({left, y - half}, {end, y + half}, imgui(colours.on), half);
}

void paint_slider_grab(ImDrawList& list, ImVec2 min, ImVec2 max, float rounding, const style::ControlColours& colours) {
    list.AddRectFilled(min, max, imgui(colours.knob), rounding);
    if (colours.knob_edge.a != 0)
        list.AddRect({min.x + 0.5f, min.y + 0.5f}, {max.x - 0.5f, max.y - 0.5f}, imgui(colours.knob_edge), rounding, 0, 1);
}

}  // namespace kestrava::ui
