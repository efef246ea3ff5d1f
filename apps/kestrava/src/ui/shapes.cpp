#include "ui/shapes.hpp"

#include <array>

namespace kestrava::ui {

namespace {

// One corner of the outline, from (0, 0.436363) to (0.436363, 0), in the unit square.
constexpr std::array<ondrel::Pos2, 19> kCorner = {{
    {0.0f, 0.436363f},      {0.000138f, 0.366086f}, {0.001101f, 0.306918f}, {0.003716f, 0.257237f},
    {0.008808f, 0.215422f}, {0.017202f, 0.179854f}, {0.029726f, 0.148912f}, {0.044069f, 0.12408f},
    {0.060843f, 0.101015f}, {0.07988f, 0.07988f},   {0.101015f, 0.060843f}, {0.124081f, 0.044069f},
    {0.148912f, 0.029726f}, {0.179854f, 0.017202f}, {0.215422f, 0.008808f}, {0.257237f, 0.003716f},
    {0.306918f, 0.001101f}, {0.366086f, 0.000138f}, {0.436363f, 0.0f},
}};

}  // namespace

std::vector<ondrel::Pos2> outline_points(const ondrel::Rect& rect) {
    std::vector<ondrel::Pos2> unit;
    unit.reserve(kCorner.size() * 4);
    for (const auto& p : kCorner) unit.push_back(p);
    for (auto it = kCorner.rbegin(); it != kCorner.rend(); ++it) unit.push_back({1.0f - it->x, it->y});
    for (const auto& p : kCorner) unit.push_back({1.0f - p.x, 1.0f - p.y});
    for (auto it = kCorner.rbegin(); it != kCorner.rend(); ++it) unit.push_back({it->x, 1.0f - it->y});
    for (auto& p : unit) p = {rect.min.x + p.x * rect.width(), rect.min.y + p.y * rect.height()};
    return unit;
}

std::vector<ondrel::Pos2> clip_polygon_at_x(const std::vector<ondrel::Pos2>& points, float x, bool keep_left) {
    std::vector<ondrel::Pos2> out;
    const auto kept = [&](const ondrel::Pos2& p) { return keep_left ? p.x <= x : p.x >= x; };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const ondrel::Pos2 a = points[i], b = points[(i + 1) % points.size()];
        if (kept(a)) out.push_back(a);
        const bool crosses = (a.x < x && b.x > x) || (a.x > x && b.x < x);
        if (crosses) {
            const float t = (x - a.x) / (b.x - a.x);
            out.push_back({x, a.y + (b.y - a.y) * t});
        }
    }
    return out;
}

}  // namespace kestrava::ui
