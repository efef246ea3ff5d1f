#include "ui/colors.hpp"

#include <algorithm>
#include <cmath>

#include <imgui/imgui.h>

#include "text_render/gl/imgui_bridge.hpp"

namespace kestrava::ui {

namespace {

std::uint8_t round_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

}  // namespace

std::uint32_t imgui(Color32 c) { return ondrel_gl::imgui_bridge::to_imgui_color(c); }

Color32 with_alpha(Color32 opaque, std::uint8_t alpha) {
    auto scale = [&](std::uint8_t v) { return static_cast<std::uint8_t>((v * alpha + 127) / 255); };
    return {scale(opaque.r), scale(opaque.g), scale(opaque.b), alpha};
}

Color32 dimmed(Color32 c, float f) { return {round_byte(c.r * f), round_byte(c.g * f), round_byte(c.b * f), round_byte(c.a * f)}; }

Color32 darkened(Color32 c, float f) {
    auto scale = [&](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v * f, 0.0f, 255.0f)); };
    return {scale(c.r), scale(c.g), scale(c.b), c.a};
}

Color32 faded(Color32 c, float opacity) { return dimmed(c, std::clamp(opacity, 0.0f, 1.0f)); }

void fade_to_30_percent(ImDrawList& list, int first) {
    for (int i = first; i < list.VtxBuffer.Size; ++i) {
        ImU32& c = list.VtxBuffer[i].col;
        const ImU32 alpha = ((c >> IM_COL32_A_SHIFT) & 0xFF) * 3 / 10;
        c = (c & ~IM_COL32_A_MASK) | (alpha << IM_COL32_A_SHIFT);
    }
}

}  // namespace kestrava::ui
