/*
 * Copies a galley's prebuilt row meshes to the shape's position, recolours them and appends them
 * to the painter's list, then lays emoji images over their placeholder glyphs. The galley itself
 * is only read, so one layout can be drawn with different positions, colours and opacities. All
 * rows go into a single text mesh, which is pushed before the emoji so that these are painted on
 * top. Images are batched into one mesh while texture and clip stay the same.
 */
#include "text_render/text/text_shape.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "text_render/paint/tessellator.hpp"
#include "text_render/text/emoji.hpp"
#include "text_render/text/unicode.hpp"
#include "util/utf8.hpp"

namespace ondrel::text {

namespace {

// Rounds to the nearest physical pixel: 10.3 at two pixels per point is 20.6, rounded to 21,
// giving 10.5. ppp must not be zero.
float round_to_pixel(float v, float ppp) { return std::round(v * ppp) / ppp; }

// Backgrounds and strokes keep their colour; only the opacity applies.
Color32 decoration_color(const TextShape& shape, Color32 color) {
    // Opacity above 1 changes nothing, and a negative one counts as 0.
    if (shape.opacity_factor < 1.0f) color = tessellator::gamma_multiply(color, std::max(shape.opacity_factor, 0.0f));
    return color;
}

}  // namespace

Pos2 galley_origin(const TextShape& shape) {
    // A shape without a galley is rounded to whole points.
    const float ppp = shape.galley ? shape.galley->pixels_per_point : 1.0f;
    return {round_to_pixel(shape.pos.x, ppp), round_to_pixel(shape.pos.y, ppp)};
}

// An override replaces every colour, the placeholder included; otherwise only an exact match with
// the placeholder takes the fallback. Opacity comes last, so it dims whichever colour was chosen.
Color32 text_vertex_color(const TextShape& shape, Color32 color) {
    if (shape.override_text_color) color = *shape.override_text_color;
    else if (color == kPlaceholderColor) color = shape.fallback_color;
    if (shape.opacity_factor < 1.0f) color = tessellator::gamma_multiply(color, std::max(shape.opacity_factor, 0.0f));
    return color;
}

// Finds emoji by scanning each row for wide glyphs without an image and asking emoji_len how many
// characters belong to the sequence starting there. Returns nothing at once when no source is
// installed or the galley can't hold emoji.
std::vector<EmojiImage> emoji_images(const TextShape& shape, const Rect& clip) {
    std::vector<EmojiImage> out;
    const emoji::EmojiSource* source = emoji::source();
    if (!source || !shape.galley || !shape.galley->may_hold_emoji) return out;
    const auto& galley = *shape.galley;
    const float ppp = galley.pixels_per_point;
    for (const auto& row : galley.rows) {
        if (std::ranges::none_of(row.glyphs, [](const auto& g) { return text_layout_types::may_belong_to_emoji(g.chr); })) continue;
        std::vector<char32_t> chars;
        chars.reserve(row.glyphs.size());
        // One entry per glyph, so an index or length in chars is equally valid in row.glyphs.
        for (const auto& g : row.glyphs) chars.push_back(g.chr);
        for (std::size_t m = 0; m < row.glyphs.size();) {
            const auto& g = row.glyphs[m];
            const bool candidate = g.uv_rect.is_nothing() && g.advance_width > 4.0f;
            const auto n = candidate ? emoji::emoji_len(chars, m) : std::nullopt;
            if (!n) {
                ++m;
                continue;
            }
            std::string text;
            for (std::size_t k = m; k < m + *n; ++k) util::utf8_append(text, chars[k]);
            // Steps past the whole sequence before any of the checks below can skip it, so the
            // loop always advances.
            m += *n;

            // Leaves one point free on each side: an advance of 18 gives a square of 16, starting
            // one point to the right and centred on the row's height.
            const float size = g.advance_width - 2.0f;
            const float centre_y = shape.pos.y + (row.rect.min.y + row.rect.max.y) * 0.5f;
            const Pos2 min{round_to_pixel(g.pos.x + shape.pos.x + 1.0f, ppp), round_to_pixel(centre_y - size / 2.0f, ppp)};
            const Rect rect{min, {min.x + size, min.y + size}};
            if (!rect.intersects(clip)) continue;
            Color32 color = shape.override_text_color.value_or(galley.job->sections[g.section_index].format.color);
            if (!shape.override_text_color && color == kPlaceholderColor) color = shape.fallback_color;
            // Only the text colour's alpha affects the image. Alpha 128 at opacity 0.5 gives 64 in
            // all four channels, which fades the picture without tinting it.
            const float alpha = static_cast<float>(color.a) / 255.0f * std::min(shape.opacity_factor, 1.0f);
            if (!(alpha > 0.0f)) continue;
            // The source is asked last, so emoji that are clipped away or fully transparent
            // request no texture.
            const auto texture = (*source)(text);
            if (!texture) continue;
            const auto a = static_cast<std::uint8_t>(std::clamp(alpha * 255.0f + 0.5f, 0.0f, 255.0f));
            out.push_back({*texture, rect, {a, a, a, a}});
        }
    }
    return out;
}

void tessellate_text(const TextShape& shape, const Rect& clip, std::array<std::size_t, 2> atlas_size,
                     std::vector<ClippedPrimitive>& out) {
    if (!shape.galley) return;
    mesh::Mesh text_mesh;
    // The stored meshes hold texel coordinates, which makes them independent of the atlas size;
    // the division happens at each draw. Both dimensions must be nonzero.
    const float inv_w = 1.0f / static_cast<float>(atlas_size[0]);
    const float inv_h = 1.0f / static_cast<float>(atlas_size[1]);
    const Pos2 origin = galley_origin(shape);
    for (const auto& row : shape.galley->rows) {
        // Row indices count from the row's own first vertex. If 40 vertices are already present,
        // index 3 becomes 43.
        const auto base = static_cast<std::uint32_t>(text_mesh.vertices.size());
        const auto& vertices = row.visuals.mesh.vertices;
        const auto [glyphs_begin, glyphs_end] = row.visuals.glyph_vertex_range;
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            auto v = vertices[i];
            v.pos = {v.pos.x + origin.x, v.pos.y + origin.y};
            v.uv = {v.uv.x * inv_w, v.uv.y * inv_h};
            const bool glyph = i >= glyphs_begin && i < glyphs_end;
            v.color = glyph ? text_vertex_color(shape, v.color) : decoration_color(shape, v.color);
            text_mesh.vertices.push_back(v);
        }
        for (auto index : row.visuals.mesh.indices) text_mesh.indices.push_back(base + index);
    }
    if (!text_mesh.is_empty()) out.push_back({clip, std::move(text_mesh)});

    for (const auto& image : emoji_images(shape, clip)) {
        auto* previous = out.empty() ? nullptr : std::get_if<mesh::Mesh>(&out.back().primitive);
        // The last primitive is extended only if it is a mesh with the same clip and texture.
        // Otherwise a new one is pushed and the pointer fetched again, because the push may move
        // the vector's elements.
        if (!previous || !(out.back().clip_rect == clip) || !(previous->texture_id == image.texture)) {
            mesh::Mesh fresh;
            fresh.texture_id = image.texture;
            out.push_back({clip, std::move(fresh)});
            previous = &std::get<mesh::Mesh>(out.back().primitive);
        }
        previous->add_rect_with_uv(image.rect, {{0, 0}, {1, 1}}, image.color);
    }
}

}  // namespace ondrel::text
