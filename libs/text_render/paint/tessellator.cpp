/*
 * Turns a line segment into a strip of triangles whose colour fades to transparent at both long
 * edges, so the blending of vertex colours does the antialiasing. A line wider than the feather
 * keeps a solid core; a thinner one has only a centre line, dimmed by gamma_multiply.
 */
#include "text_render/paint/tessellator.hpp"

#include <cmath>

namespace ondrel::tessellator {

// Alpha is scaled along with the colours, so the result stays premultiplied. A factor above 1
// could pass 255 and wrap in the cast.
Color32 gamma_multiply(Color32 c, float factor) {
    auto mul = [factor](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(static_cast<float>(v) * factor)); };
    return {mul(c.r), mul(c.g), mul(c.b), mul(c.a)};
}

void add_line_segment(mesh::Mesh& mesh, Pos2 a, Pos2 b, float width, Color32 color, float feather) {
    // Written as a negation so that a NaN width is turned away too.
    if (!(width > 0.0f)) return;
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::hypot(dx, dy);
    // Coinciding ends have no direction, and the normal below would divide by zero.
    if (!(len > 0.0f)) return;
    const Pos2 normal{-dy / len, dx / len};
    auto at = [&](Pos2 p, float d) { return Pos2{p.x + normal.x * d, p.y + normal.y * d}; };
    const Pos2 uv{0.0f, 0.0f};
    const Color32 clear = Color32::transparent();
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());

    if (width > feather) {
        // Per end: outer edge (clear), inner edge (solid), inner edge, outer edge.
        const float inner = (width - feather) * 0.5f, outer = (width + feather) * 0.5f;
        for (const Pos2 p : {a, b}) {
            mesh.vertices.push_back({at(p, outer), uv, clear});
            mesh.vertices.push_back({at(p, inner), uv, color});
            mesh.vertices.push_back({at(p, -inner), uv, color});
            mesh.vertices.push_back({at(p, -outer), uv, clear});
        }
        // Vertices base + i and base + 4 + i are the same edge at a and b; each pass joins two
        // neighbouring edges with two triangles.
        for (std::uint32_t i = 0; i < 3; ++i) {
            mesh.add_triangle(base + i, base + i + 1, base + 4 + i);
            mesh.add_triangle(base + i + 1, base + 5 + i, base + 4 + i);
        }
    } else {
        // Thinner than the feather: a faded centre line.
        const Color32 faded = gamma_multiply(color, width / feather);
        for (const Pos2 p : {a, b}) {
            mesh.vertices.push_back({at(p, feather), uv, clear});
            mesh.vertices.push_back({p, uv, faded});
            mesh.vertices.push_back({at(p, -feather), uv, clear});
        }
        for (std::uint32_t i = 0; i < 2; ++i) {
            mesh.add_triangle(base + i, base + i + 1, base + 3 + i);
            mesh.add_triangle(base + i + 1, base + 4 + i, base + 3 + i);
        }
    }
}

}  // namespace ondrel::tessellator
