/*
 * Draws a round swatch in a click-sensing square and returns the response, leaving the reaction to
 * a click to the caller. A plain colour is an ordinary filled circle; a gradient is a hand-written
 * triangle mesh with a colour per vertex, which the renderer blends in between. One of three rings
 * then goes over the disc, with selection taking precedence over hover.
 */
#include "ui/gradient_swatch.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <cmath>
#include <string>

#include "style/controls.hpp"
#include "ui/colors.hpp"
#include "ui/glyphs.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "ui/translate.hpp"

namespace kestrava::ui::settings {

namespace {

constexpr float kDiscRadius = 22.0f;
constexpr int kRingVertices = 64;
constexpr int kRings = 4;

// A centre vertex and four rings of 64 vertices, each coloured where it lies,
// so the disc shows the gradient's own geometry over the swatch's square.
void paint_gradient_disc(ImDrawList& list, const Response& r, const style::Gradient& gradient) {
    const ImVec2 c = r.center();
    const ondrel::Rect box{{r.min.x, r.min.y}, {r.max.x, r.max.y}};
    // The atlas's white pixel leaves the vertex colours unchanged by the texture.
    const ImVec2 uv = ImGui::GetDrawListSharedData()->TexUvWhitePixel;
    const auto colour_at = [&](ImVec2 p) { return imgui(gradient.color_at(box, {p.x, p.y})); };
    // Must match the writes below exactly: 64 triangles round the centre plus 3 bands of 128 make
    // 448 triangles, so 1344 indices, over 1 + 4 × 64 = 257 vertices.
    list.PrimReserve(3 * kRingVertices * (1 + 2 * (kRings - 1)), 1 + kRingVertices * kRings);
    // Read after PrimReserve, which may start a new vertex offset and reset this index, and before
    // the first PrimWriteVtx, which advances it.
    const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    list.PrimWriteVtx(c, uv, colour_at(c));
    const float step = kDiscRadius / kRings;
    for (int ring = 1; ring <= kRings; ++ring)
        for (int k = 0; k < kRingVertices; ++k) {
            const float angle = 2.0f * IM_PI * static_cast<float>(k) / kRingVertices;
            const float radius = step * static_cast<float>(ring);
            const ImVec2 p{c.x + std::cos(angle) * radius, c.y + std::sin(angle) * radius};
            list.PrimWriteVtx(p, uv, colour_at(p));
        }
    const auto at = [base](int ring, int k) {
        // Rings count from 1, after the centre vertex. The modulo closes each ring: at(2, 64) is
        // at(2, 0), vertex base + 65.
        return static_cast<ImDrawIdx>(base + 1 + (ring - 1) * kRingVertices + (k % kRingVertices));
    };
    for (int k = 0; k < kRingVertices; ++k) {
        list.PrimWriteIdx(base);
        list.PrimWriteIdx(at(1, k));
        list.PrimWriteIdx(at(1, k + 1));
    }
    // Each cell between two neighbouring rings is a quad, split into two triangles along the same
    // diagonal.
    for (int ring = 1; ring < kRings; ++ring)
        for (int k = 0; k < kRingVertices; ++k) {
            list.PrimWriteIdx(at(ring, k));
            list.PrimWriteIdx(at(ring + 1, k));
            list.PrimWriteIdx(at(ring + 1, k + 1));
            list.PrimWriteIdx(at(ring, k));
            list.PrimWriteIdx(at(ring + 1, k + 1));
            list.PrimWriteIdx(at(ring, k + 1));
        }
}

}  // namespace

Response gradient_swatch(const style::Theme& theme, const style::Gradient* gradient, style::Colour plain, bool selected,
                         std::string_view tooltip) {
    const Response r = allocate({48, 48}, Sense::click);
    pointing_hand_on_hover(r);
    if (!tooltip.empty() && r.hovered) tooltip_text(tr(tooltip));
    // When clipped, the painting is skipped but the caller still gets its response.
    if (!r.visible) return r;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 c = r.center();
    if (gradient && !gradient->stops.empty()) paint_gradient_disc(list, r, *gradient);
    else list.AddCircleFilled(c, kDiscRadius, imgui(plain), kRingVertices);
    const style::ControlColours colours = style::control_colours(theme);
    if (selected) {
        // The check on a badge of its own: the swatch under it may be as light or dark as the check.
        list.AddCircle(c, 24.5f, imgui(colours.on), kRingVertices, 2.5f);
        list.AddCircleFilled(c, 11, imgui(colours.on), 24);
        paint_text(list, c, Align2::center_center(), std::string(kCheckGlyph), family_font("icons", 14), colours.knob);
    } else if (r.hovered) {
        list.AddCircle(c, 22.5f, imgui(theme.interactive_hover), kRingVertices, 1.5f);
    } else {
        // This ring and the hover ring run from 21.75 to 23.25 points, covering the disc's edge at
        // 22. The selected ring starts at 23.25 and so leaves a narrow gap round the disc.
        list.AddCircle(c, 22.5f, imgui(colours.outline), kRingVertices, 1.5f);
    }
    return r;
}

}  // namespace kestrava::ui::settings
