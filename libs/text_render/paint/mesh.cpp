/*
 * Appends rectangles and whole meshes to indexed triangle meshes, moves and measures them, and
 * does the premultiplying and pixel rounding used when painting. An index is a position in its own
 * mesh's vertex vector, so the vertex count is read before new vertices go in.
 */
#include "text_render/paint/mesh.hpp"

namespace ondrel {

Color32 Color32::from_rgba_unmultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    if (a == 255) return {r, g, b, 255};
    if (a == 0) return {};
    // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. No channel can
    // exceed the alpha, as 255 maps to exactly `a`.
    auto mul = [a](std::uint8_t c) { return static_cast<std::uint8_t>((c * a + 127) / 255); };
    return {mul(r), mul(g), mul(b), a};
}

PaintCallbackInfo::PixelRect PaintCallbackInfo::viewport_in_pixels() const {
    // Edges are rounded rather than sizes, so viewports that share an edge in points share it in
    // pixels too.
    const auto left = static_cast<std::int32_t>(std::lround(viewport.min.x * pixels_per_point));
    const auto top = static_cast<std::int32_t>(std::lround(viewport.min.y * pixels_per_point));
    const auto right = static_cast<std::int32_t>(std::lround(viewport.max.x * pixels_per_point));
    const auto bottom = static_cast<std::int32_t>(std::lround(viewport.max.y * pixels_per_point));
    return {left, static_cast<std::int32_t>(screen_size_px[1]) - bottom, right - left, bottom - top};
}

}  // namespace ondrel

namespace ondrel::mesh {

void Mesh::add_rect_with_uv(const Rect& rect, const Rect& uv, Color32 color) {
    const auto i = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({rect.min, uv.min, color});
    vertices.push_back({{rect.max.x, rect.min.y}, {uv.max.x, uv.min.y}, color});
    vertices.push_back({{rect.min.x, rect.max.y}, {uv.min.x, uv.max.y}, color});
    vertices.push_back({rect.max, uv.max, color});
    add_triangle(i, i + 1, i + 2);
    add_triangle(i + 2, i + 1, i + 3);
}

void Mesh::append(const Mesh& other) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    indices.reserve(indices.size() + other.indices.size());
    // Shifts the indices past the vertices already here: with 4 present, index 2 becomes 6.
    for (auto index : other.indices) indices.push_back(base + index);
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
}

void Mesh::translate(Pos2 delta) {
    for (auto& v : vertices) {
        v.pos.x += delta.x;
        v.pos.y += delta.y;
    }
}

// An empty mesh gives the inverted infinite rectangle, which is not positive.
Rect Mesh::calc_bounds() const {
    Rect bounds = Rect::nothing();
    for (const auto& v : vertices) bounds.extend_with(v.pos);
    return bounds;
}

}  // namespace ondrel::mesh
