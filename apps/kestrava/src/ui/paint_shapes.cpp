#include "ui/paint_shapes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <imgui/imgui_internal.h>

namespace kestrava::ui {

namespace {

std::array<ImVec2, 6> hexagon(float cx, float cy, float r) {
    std::array<ImVec2, 6> points{};
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>((-90.0 + 60.0 * i) * std::numbers::pi / 180.0);
        points[static_cast<std::size_t>(i)] = {cx + 0.9f * r * std::cos(a), cy + r * std::sin(a)};
    }
    return points;
}

}  // namespace

void paint_gradient_rect(ImDrawList& list, ImVec2 min, ImVec2 max, Color32 left, Color32 right, float radius) {
    const int first = list.VtxBuffer.Size;
    list.AddRectFilled(min, max, imgui(left), radius);
    ImGui::ShadeVertsLinearColorGradientKeepAlpha(&list, first, list.VtxBuffer.Size, min, {max.x, min.y}, imgui(left),
                                                  imgui(right));
}

void paint_sparkle(ImDrawList& list, Color32 colour, float cx, float cy, float r) {
    const float i = 0.28f * r;
    const ImVec2 points[] = {{cx, cy - r}, {cx + i, cy - i}, {cx + r, cy}, {cx + i, cy + i},
                             {cx, cy + r}, {cx - i, cy + i}, {cx - r, cy}, {cx - i, cy - i}};
    list.AddConvexPolyFilled(points, 8, imgui(colour));
}

void paint_hex_glyph(ImDrawList& list, Color32 colour, float cx, float cy, float size) {
    const auto outer = hexagon(cx, cy, size / 2);
    list.AddPolyline(outer.data(), 6, imgui(colour), ImDrawFlags_Closed, std::max(size / 9, 1.4f));
    const auto inner = hexagon(cx, cy, 0.42f * size / 2);
    list.AddConvexPolyFilled(inner.data(), 6, imgui(colour));
}

void color_swatch(Color32 straight) {
    constexpr float kSide = 18;
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::Dummy({kSide, kSide});
    ImGui::GetWindowDrawList()->AddRectFilled(min, {min.x + kSide, min.y + kSide}, imgui(Color32::from_rgba_unmultiplied(straight.r, straight.g, straight.b, straight.a)), 4);
}

}  // namespace kestrava::ui
