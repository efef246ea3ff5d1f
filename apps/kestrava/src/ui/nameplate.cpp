/*
 * Builds a row's nameplate as up to two meshes, a colour gradient and above it a picture aligned
 * to the right edge, both cut from the same rounded outline. paint_nameplate returns them in
 * painting order and add_shapes copies them into an ImGui draw list. Opacity is computed per
 * vertex and interpolated linearly in between, so the outline is first cut at each x where an
 * opacity ramp bends.
 */
#include "ui/nameplate.hpp"

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "discord/model/user.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "ui/colors.hpp"
#include "ui/image_loader.hpp"
#include "ui/shapes.hpp"

namespace kestrava::ui {

namespace {

using ondrel::Pos2;

// Seven points per corner, clockwise on screen from the top right. The order of the centres must
// match the angles: corner 0 sweeps from -90 degrees (up) to 0 (right). The radius is limited to
// half the shorter side, so a 200 by 32 row asking for 40 gets 16. The outline stays convex, which
// the triangle fans rely on.
std::vector<Pos2> rounded_rect(ImVec2 min, ImVec2 max, float radius) {
    radius = std::clamp(radius, 0.0f, std::min(max.x - min.x, max.y - min.y) * 0.5f);
    constexpr int kSteps = 6;
    const Pos2 centres[] = {{max.x - radius, min.y + radius}, {max.x - radius, max.y - radius},
                            {min.x + radius, max.y - radius}, {min.x + radius, min.y + radius}};
    std::vector<Pos2> out;
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= kSteps; ++i) {
            const float a = (corner - 1 + static_cast<float>(i) / kSteps) * std::numbers::pi_v<float> * 0.5f;
            out.push_back({centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)});
        }
    return out;
}

// The outline cut into vertical strips at the given x positions, each strip a triangle fan.
struct Strips {
    std::vector<Pos2> vertices;
    std::vector<std::uint32_t> indices;
};

// Cuts may come unsorted; those not strictly between left and right are dropped. Neighbouring
// strips each hold their own vertices along the shared cut.
Strips cut_into_strips(const std::vector<Pos2>& outline, std::vector<float> cuts, float left, float right, float keep_from) {
    std::vector<float> edges = {left};
    std::sort(cuts.begin(), cuts.end());
    for (float c : cuts)
        if (c > left && c < right) edges.push_back(c);
    edges.push_back(right);
    Strips out;
    for (std::size_t s = 0; s + 1 < edges.size(); ++s) {
        const auto strip = clip_polygon_at_x(clip_polygon_at_x(outline, edges[s], false), edges[s + 1], true);
        if (strip.size() < 3) continue;
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        out.vertices.insert(out.vertices.end(), strip.begin(), strip.end());
        for (std::uint32_t i = 1; i + 1 < strip.size(); ++i) {
            const Pos2 a = strip[0], b = strip[i], c = strip[i + 1];
            // A triangle reaching left of keep_from is dropped whole, so keep_from must also be
            // one of the cuts, or the part to its right is lost too. The 0.01 allows for rounding
            // at the cut.
            if (a.x < keep_from - 0.01f || b.x < keep_from - 0.01f || c.x < keep_from - 0.01f) continue;
            out.indices.insert(out.indices.end(), {base, base + i, base + i + 1});
        }
    }
    return out;
}

Color32 premultiplied(std::uint32_t rgb, float a) {
    const auto alpha = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
    return with_alpha(Color32::from_rgb(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                        static_cast<std::uint8_t>(rgb)),
                      alpha);
}

}  // namespace

std::vector<NameplateShape> paint_nameplate(const NameplateInput& row, const discord::model::User& user, ImVec4 clip) {
    std::vector<NameplateShape> shapes;
    const auto url = user.nameplate_url();
    if (!url) return shapes;
    // Rows outside the clip return before load_image is called for them.
    if (row.max.x < clip.x || row.min.x > clip.z || row.max.y < clip.y || row.min.y > clip.w) return shapes;
    const float width = std::max(row.max.x - row.min.x, 1.0f), height = row.max.y - row.min.y;
    const bool fades = row.fade && row.kind == NameplateRow::dm_row;
    // Opacity factor of a fading row: 0.3 up to fade_x - 5, rising to 1 at fade_x + 45; at fade_x
    // + 20 it is 0.65.
    const auto factor = [&](float x) {
        return fades ? std::clamp((x - (row.fade_x - 5.0f)) / 50.0f, 0.0f, 1.0f) * 0.7f + 0.3f : 1.0f;
    };
    const auto outline = rounded_rect(row.min, row.max, row.corner_radius);
    std::vector<float> fade_cuts;
    if (fades) fade_cuts = {row.fade_x - 5.0f, row.fade_x + 45.0f};

    if (const auto colour = user.nameplate_color()) {
        std::vector<float> cuts = fade_cuts;
        // The account panel has a single straight ramp; the other rows bend at 20% and 50% of the
        // width.
        if (row.kind != NameplateRow::account_panel) {
            cuts.push_back(row.min.x + 0.2f * width);
            cuts.push_back(row.min.x + 0.5f * width);
        }
        const Strips strips = cut_into_strips(outline, cuts, row.min.x, row.max.x, -INFINITY);
        const auto alpha = [&](float x) {
            const float t = std::clamp((x - row.min.x) / width, 0.0f, 1.0f);
            float a = 0.0f;
            if (row.kind == NameplateRow::account_panel) {
                const float end = row.hovered ? 77.0f / 255.0f : 0.4f;
                a = (1 - t) * 26.0f / 255.0f + t * end;
            } else if (t < 0.2f) {
                a = t / 0.2f * 20.0f / 255.0f;
            } else if (t < 0.5f) {
                a = 20.0f / 255.0f;
            } else {
                // Second half of the row: s runs from 0 to 1. A selected row at t = 0.75 has s =
                // 0.5 and gets (10 + 64) / 255. Selection wins over hovering, which changes this
                // end value only for member rows.
                const float s = 2 * (t - 0.5f);
                const float end = row.selected ? 128.0f / 255.0f
                                  : (row.hovered && row.kind == NameplateRow::member_row) ? 77.0f / 255.0f
                                                                                           : 0.2f;
                a = (1 - s) * 20.0f / 255.0f + s * end;
            }
            return a * factor(x);
        };
        NameplateShape gradient;
        for (const Pos2& p : strips.vertices) gradient.mesh.vertices.push_back({p, {0, 0}, premultiplied(*colour, alpha(p.x))});
        gradient.mesh.indices = strips.indices;
        shapes.push_back(std::move(gradient));
    }

    const ImageResult picture = load_image(*url, {width, height});
    // Until the picture is ready, the gradient alone is returned.
    if (picture.state != ImageState::ready) return shapes;
    // Scaled to the row's height and aligned right: a 400 by 100 picture in a 40 high row is 160
    // wide. One wider than the row gets a left edge outside it and is cropped there.
    const float left = row.max.x - std::max(picture.size.x, 1.0f) / std::max(picture.size.y, 1.0f) * height;
    const float drawn_from = std::max(left, row.min.x);
    // Also keeps the texture coordinate divisors above zero: a row of no height has left equal to
    // row.max.x and ends here.
    if (row.max.x - drawn_from <= 0.5f) return shapes;
    std::vector<float> cuts = fade_cuts;
    cuts.push_back(drawn_from);
    const Strips strips = cut_into_strips(outline, cuts, row.min.x, row.max.x, drawn_from);
    const float p = [&] {
        switch (row.kind) {
        case NameplateRow::account_panel: return 0.4f;
        case NameplateRow::dm_row: return row.selected ? 0.9f : row.hovered ? 0.4f : 0.6f;
        case NameplateRow::member_row: return row.selected ? 0.9f : 0.6f;
        }
        return 0.6f;
    }();
    NameplateShape image;
    image.textured = true;
    image.mesh.texture_id = picture.texture;
    for (const Pos2& v : strips.vertices) {
        const auto byte = static_cast<std::uint8_t>(std::lround(std::clamp(p * factor(v.x), 0.0f, 1.0f) * 255.0f));
        // u is measured from the uncropped left edge, so cropping does not squeeze the picture:
        // 300 wide in a 240 wide row starts at u = 0.2.
        image.mesh.vertices.push_back({v, {(v.x - left) / (row.max.x - left), (v.y - row.min.y) / height}, {byte, byte, byte, byte}});
    }
    image.mesh.indices = strips.indices;
    if (!image.mesh.indices.empty()) shapes.push_back(std::move(image));
    return shapes;
}

void add_shapes(ImDrawList& list, const std::vector<NameplateShape>& shapes) {
    // The untextured gradient samples the atlas's white pixel, so its vertex colours show
    // unchanged.
    const ImVec2 white = ImGui::GetDrawListSharedData()->TexUvWhitePixel;
    for (const NameplateShape& shape : shapes) {
        if (shape.textured) list.PushTextureID(ondrel_gl::imgui_bridge::to_imgui(shape.mesh.texture_id));
        list.PrimReserve(static_cast<int>(shape.mesh.indices.size()), static_cast<int>(shape.mesh.vertices.size()));
        // Read after PrimReserve, which may start a new vertex offset and reset the counter, and
        // before PrimWriteVtx advances it. Mesh indices count from 0 and are shifted by this base.
        const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
        for (const auto& v : shape.mesh.vertices)
            list.PrimWriteVtx({v.pos.x, v.pos.y}, shape.textured ? ImVec2{v.uv.x, v.uv.y} : white, imgui(v.color));
        for (const auto i : shape.mesh.indices) list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        if (shape.textured) list.PopTextureID();
    }
}

}  // namespace kestrava::ui
