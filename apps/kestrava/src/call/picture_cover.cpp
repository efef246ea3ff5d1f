#include "call/picture_cover.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include <imgui/imgui_internal.h>

namespace kestrava::call_ui {

namespace {
bool covered_edges_left_out = true;
}  // namespace

void set_leaving_out_covered_edges(bool on) { covered_edges_left_out = on; }

PictureParts picture_parts(ImVec2 min, ImVec2 max, float rounding, float scale) {
    const float w = max.x - min.x, h = max.y - min.y;
    // As ImGui limits a rounded rectangle's rounding.
    const float r = std::min({rounding, w * 0.5f - 1, h * 0.5f - 1});
    return {r, std::ceil((r + 1) * scale) / scale};
}

bool copies_fit(ImVec2 min, ImVec2 max, const PictureParts& parts) {
    return parts.one_copy() || (2 * parts.corner_side <= max.x - min.x && 2 * parts.corner_side <= max.y - min.y);
}

void snap_to_pixels(ImVec2& min, ImVec2& max, float scale) {
    const auto snap = [scale](float points) { return std::round(points * scale) / scale; };
    if (const ImVec2 on_min{snap(min.x), snap(min.y)}, on_max{snap(max.x), snap(max.y)};
        on_max.x > on_min.x && on_max.y > on_min.y)
        min = on_min, max = on_max;
}

std::optional<PictureCover> PictureCover::of(ImVec2 min, ImVec2 max, float rounding, float scale) {
    const PictureParts parts = picture_parts(min, max, rounding, scale);
    if (!copies_fit(min, max, parts)) return std::nullopt;
    PictureCover cover;
    cover.scale_ = scale;
    cover.x0_ = min.x * scale, cover.y0_ = min.y * scale, cover.x1_ = max.x * scale, cover.y1_ = max.y * scale;
    if (!parts.one_copy()) {
        cover.rounding_ = parts.rounding * scale;
        cover.corner_side_ = parts.corner_side * scale;
        // ImGui's fringe is a point wide, half of it inside the shape's edge.
        cover.half_fringe_ = 0.5f * scale;
    }
    return cover;
}

bool PictureCover::covers(float x, float y) const {
    if (!(x > x0_ && x < x1_ && y > y0_ && y < y1_)) return false;
    // How far in from the nearest upright and the nearest level edge.
    const float u = std::min(x - x0_, x1_ - x), v = std::min(y - y0_, y1_ - y);
    if (corner_side_ <= 0 || u >= corner_side_ || v >= corner_side_) return true;  // copied
    // In a corner's square: past its arc (whose fringe's inner end may lean a
    // quarter of the fringe along the edge) and half the fringe inside the edge.
    const bool past_arc = u >= rounding_ + 0.5f * half_fringe_ || v >= rounding_ + 0.5f * half_fringe_;
    return past_arc && u >= half_fringe_ && v >= half_fringe_;
}

std::vector<std::pair<ImVec2, ImVec2>> PictureCover::corner_squares() const {
    if (corner_side_ <= 0) return {};
    const float x0 = x0_ / scale_, y0 = y0_ / scale_, x1 = x1_ / scale_, y1 = y1_ / scale_;
    const float side = corner_side_ / scale_;
    return {{{x0, y0}, {x0 + side, y0 + side}},
            {{x1 - side, y0}, {x1, y0 + side}},
            {{x0, y1 - side}, {x0 + side, y1}},
            {{x1 - side, y1 - side}, {x1, y1}}};
}

void add_convex_part(ImDrawList& list, std::span<const ImDrawVert> polygon, ImVec2 box_min, ImVec2 box_max) {
    if (polygon.size() < 3) return;
    // Sutherland–Hodgman against the box's four sides; a point made on a side
    // takes the colour and texture point all the polygon's vertices share.
    std::vector<ImVec2> part;
    for (const ImDrawVert& v : polygon) part.push_back(v.pos);
    const auto clip = [&part](auto inside, auto cross) {
        std::vector<ImVec2> kept;
        for (std::size_t i = 0; i < part.size(); ++i) {
            const ImVec2 a = part[i], b = part[(i + 1) % part.size()];
            if (inside(a)) kept.push_back(a);
            if (inside(a) != inside(b)) kept.push_back(cross(a, b));
        }
        part = std::move(kept);
    };
    const auto at_x = [](float x) {
        return [x](ImVec2 a, ImVec2 b) { return ImVec2{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    const auto at_y = [](float y) {
        return [y](ImVec2 a, ImVec2 b) { return ImVec2{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    clip([&](ImVec2 p) { return p.x >= box_min.x; }, at_x(box_min.x));
    clip([&](ImVec2 p) { return p.x <= box_max.x; }, at_x(box_max.x));
    clip([&](ImVec2 p) { return p.y >= box_min.y; }, at_y(box_min.y));
    clip([&](ImVec2 p) { return p.y <= box_max.y; }, at_y(box_max.y));
    if (part.size() < 3) return;
    const auto count = static_cast<int>(part.size());
    list.PrimReserve(3 * (count - 2), count);
    const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    for (const ImVec2& p : part) list.PrimWriteVtx(p, polygon.front().uv, polygon.front().col);
    for (int i = 1; i + 1 < count; ++i) {
        list.PrimWriteIdx(base);
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    }
}

float fill_zero_margin(const ImDrawList& list, float scale) {
    // Over the fringe the alpha falls to 0; this near its end it rounds to 0.
    return (list.Flags & ImDrawListFlags_AntiAliasedFill) != 0 ? scale / 1024 : 0.0f;
}

float stroke_zero_margin(const ImDrawList& list, float thickness, float scale) {
    if ((list.Flags & ImDrawListFlags_AntiAliasedLines) == 0) return 0.0f;
    const bool from_texture = (list.Flags & ImDrawListFlags_AntiAliasedLinesUseTex) != 0 && thickness >= 1 &&
                              std::floor(thickness) == thickness && thickness < IM_DRAWLIST_TEX_LINES_WIDTH_MAX;
    // The line texture's outer texel (a point wide) is transparent, and so is
    // every texel past it: a pixel up to half a texel in from the stroke's
    // outer edge (a hair more, which the filter's weights do not see) samples
    // nothing else.
    return from_texture ? (0.5f + 1.0f / 1024) * scale : scale / 1024;
}

namespace {

// One axis of a triangle's bounds in pixels: the centres of the pixels it may reach.
struct PixelSpan {
    float lo, hi;
    // The rasteriser puts vertices on a grid of subpixels (a 256th at least):
    // a bound that far from a pixel centre may reach it.
    static constexpr float kSnap = 1.0f / 128;
    // The first and last pixel centre within [lo, hi], none if first > last.
    float first() const { return std::ceil(lo - 0.5f - kSnap) + 0.5f; }
    float last() const { return std::floor(hi - 0.5f + kSnap) + 0.5f; }
};

// Whether a triangle lying along one line (`across`: its span across that
// line, `along`: along it, as (across, along) ↔ pixel coordinates through
// `at`) paints only pixels the cover paints over or pixels within the margin
// of its outer side.
template <class At>
bool paints_only_covered(PixelSpan across, PixelSpan along, float outer, float zero_margin, const PictureCover& cover, At at) {
    if (along.first() > along.last()) return true;
    for (float c = across.first(); c <= across.last(); c += 1) {
        if (std::abs(c - outer) < zero_margin) continue;
        // The covered pixels of one row are one stretch: its ends decide.
        if (!cover.covers(at(c, along.first())[0], at(c, along.first())[1]) ||
            !cover.covers(at(c, along.last())[0], at(c, along.last())[1]))
            return false;
    }
    return true;
}

// Within a hundredth of a pixel of one of the span's ends.
bool at_an_end(float v, PixelSpan span) { return std::abs(v - span.lo) < 0.01f || std::abs(v - span.hi) < 0.01f; }

bool leaves_nothing_seen(const std::array<ImVec2, 3>& points, const PictureCover& cover, ImVec2 inside,
                         float zero_margin) {
    PixelSpan x{points[0].x, points[0].x}, y{points[0].y, points[0].y};
    for (const ImVec2& p : points) {
        x = {std::min(x.lo, p.x), std::max(x.hi, p.x)};
        y = {std::min(y.lo, p.y), std::max(y.hi, p.y)};
    }
    // A band no wider than a thick stroke with its fringes.
    constexpr float kThin = 8;
    const bool level = y.hi - y.lo <= kThin &&
                       std::ranges::all_of(points, [&](const ImVec2& p) { return at_an_end(p.y, y); });
    const bool upright = x.hi - x.lo <= kThin &&
                         std::ranges::all_of(points, [&](const ImVec2& p) { return at_an_end(p.x, x); });
    if (level && (inside.y > y.hi || inside.y < y.lo)) {
        const float outer = inside.y > y.hi ? y.lo : y.hi;
        return paints_only_covered(y, x, outer, zero_margin, cover,
                                   [](float across, float along) { return std::array{along, across}; });
    }
    if (upright && (inside.x > x.hi || inside.x < x.lo)) {
        const float outer = inside.x > x.hi ? x.lo : x.hi;
        return paints_only_covered(x, y, outer, zero_margin, cover,
                                   [](float across, float along) { return std::array{across, along}; });
    }
    return false;
}

}  // namespace

void leave_out_covered_edges(ImDrawList& list, int first_index, const PictureCover& cover, ImVec2 inside,
                             float zero_margin, float scale) {
    if (list.CmdBuffer.empty() || !covered_edges_left_out) return;
    ImDrawCmd& command = list.CmdBuffer.back();
    const int end = list.IdxBuffer.Size;
    if (command.UserCallback || static_cast<int>(command.IdxOffset) > first_index || (end - first_index) % 3 != 0)
        return;
    const ImDrawVert* vertices = list.VtxBuffer.Data + command.VtxOffset;
    ImDrawIdx* indices = list.IdxBuffer.Data;
    const ImVec2 inside_px{inside.x * scale, inside.y * scale};
    int kept = first_index;
    for (int i = first_index; i < end; i += 3) {
        std::array<ImVec2, 3> points;
        for (int k = 0; k < 3; ++k) {
            const ImVec2 p = vertices[indices[i + k]].pos;
            points[static_cast<std::size_t>(k)] = {p.x * scale, p.y * scale};
        }
        if (leaves_nothing_seen(points, cover, inside_px, zero_margin)) continue;
        std::copy(indices + i, indices + i + 3, indices + kept);
        kept += 3;
    }
    command.ElemCount -= static_cast<unsigned>(end - kept);
    list.IdxBuffer.resize(kept);
    list._IdxWritePtr = list.IdxBuffer.Data + list.IdxBuffer.Size;
}

}  // namespace kestrava::call_ui
