#include "profiles/gradient.hpp"

#include <algorithm>

#include <imgui/imgui_internal.h>

#include "ui/colors.hpp"

namespace kestrava::ui::profile {

namespace {

ImDrawFlags corner_flags(const Corners& r) {
    ImDrawFlags flags = 0;
    if (r.nw > 0) flags |= ImDrawFlags_RoundCornersTopLeft;
    if (r.ne > 0) flags |= ImDrawFlags_RoundCornersTopRight;
    if (r.sw > 0) flags |= ImDrawFlags_RoundCornersBottomLeft;
    if (r.se > 0) flags |= ImDrawFlags_RoundCornersBottomRight;
    return flags ? flags : ImDrawFlags_RoundCornersNone;
}

float largest(const Corners& r) { return std::max({r.nw, r.ne, r.sw, r.se}); }

}  // namespace

void gradient_fill(ImDrawList& list, ImVec2 min, ImVec2 max, Corners radii, style::Colour top, style::Colour bottom,
                   float inset) {
    const ImU32 a = ui::imgui(top), b = ui::imgui(bottom);
    const float rb = std::max(radii.sw, radii.se);
    list.AddRectFilled(min, max, a, largest(radii), corner_flags(radii));
    const Corners band{0, 0, radii.sw, radii.se};
    list.AddRectFilled({min.x, max.y - std::max(2.0f * rb, 1.0f)}, max, b, rb, corner_flags(band));
    const float y_bottom = max.y - rb;
    const float y_top = std::min(min.y + inset, y_bottom);
    const ImVec2 uv = list._Data->TexUvWhitePixel;
    list.PrimReserve(6, 4);
    const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    list.PrimWriteVtx({min.x, y_top}, uv, a);
    list.PrimWriteVtx({max.x, y_top}, uv, a);
    list.PrimWriteVtx({min.x, y_bottom}, uv, b);
    list.PrimWriteVtx({max.x, y_bottom}, uv, b);
    for (const int i : {0, 1, 2, 1, 2, 3}) list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
}

void themed_card(ImDrawList& list, ImVec2 min, ImVec2 max, float radius, float border, style::Colour primary,
                 style::Colour accent, style::Colour card_primary, style::Colour card_accent) {
    if (border > 0) gradient_fill(list, min, max, {radius, radius, radius, radius}, primary, accent, 0);
    const float inner = std::max(radius - border, 0.0f);
    gradient_fill(list, {min.x + border, min.y + border}, {max.x - border, max.y - border}, {inner, inner, inner, inner},
                  card_primary, card_accent, 0);
}

}  // namespace kestrava::ui::profile
