// Stage 7's row mesh: backgrounds, one textured quad per visible glyph,
// underlines and strikethroughs, in that order.
#include <algorithm>
#include <cmath>

#include "text_render/paint/tessellator.hpp"
#include "text_render/text/layout_stages.hpp"

namespace ondrel::text::text_layout::detail {

namespace {

using text_layout_types::Stroke;

// Draws runs of neighbouring glyphs that share a value as one shape.
template <class Value, class Draw>
class RunMerger {
public:
    explicit RunMerger(Draw draw) : draw_(std::move(draw)) {}
    // An equal value only moves the end of the open run, so gaps between neighbours are covered
    // too. Glyphs must therefore come in rising x, and the caller must flush after the last one or
    // the final run is not drawn.
    void add(const Value& value, float start_x, float end_x) {
        if (is_open_ && value_ == value) {
            end_x_ = end_x;
            return;
        }
        flush();
        is_open_ = true;
        value_ = value;
        start_x_ = start_x;
        end_x_ = end_x;
    }
    // Does nothing when no run is open, so callers may flush at each undecorated glyph.
    void flush() {
        if (is_open_) draw_(value_, start_x_, end_x_);
        is_open_ = false;
    }

private:
    Draw draw_;
    bool is_open_ = false;
    Value value_{};
    float start_x_ = 0.0f;
    float end_x_ = 0.0f;
};

// The vertical extent is part of the comparison, so glyphs of one colour but different heights get
// separate rectangles.
struct Band {
    Color32 color;
    float top = 0.0f;
    float bottom = 0.0f;
    bool operator==(const Band&) const = default;
};

struct Line {
    Stroke stroke;
    float y = 0.0f;
    bool operator==(const Line&) const = default;
};

// Draws one kind of decoration per call, chosen by underline. Glyphs are expected in visual order,
// and one without a stroke ends the run so that no line crosses it.
void add_decoration_lines(mesh::Mesh& mesh, const LayoutJob& job, const std::vector<const Glyph*>& glyphs, float ppp,
                          bool underline) {
    auto draw = [&](const Line& line, float start_x, float end_x) {
        tessellator::add_line_segment(mesh, {start_x, line.y}, {end_x, line.y}, line.stroke.width, line.stroke.color,
                                      1.0f / ppp);
    };
    RunMerger<Line, decltype(draw)> merger(draw);
    for (const Glyph* g : glyphs) {
        const auto& format = job.sections[g->section_index].format;
        const Stroke& stroke = underline ? format.underline : format.strikethrough;
        if (stroke.is_empty()) {
            merger.flush();
            continue;
        }
        float y;
        if (underline) {
            const float baseline = g->pos.y - g->font_ascent + g->font_ascent;
            // The distance below the baseline grows with the font but is at least one point:
            // height 10 gives 1, height 20 gives 1.4.
            y = baseline + std::max(0.07f * g->font_height, 1.0f);
            // Moves the line's centre to the middle of a pixel row, so a line one pixel wide fills
            // that row instead of straddling two. At two pixels per point, 15.4 becomes
            // round(30.3) + 0.5 = 30.5 pixels, or 15.25 points.
            y = (std::round(y * ppp - 0.5f) + 0.5f) / ppp;
        } else {
            y = (g->pos.y - g->font_ascent) + g->line_height * 0.5f;
        }
        merger.add(Line{stroke, y}, g->pos.x, g->max_x());
    }
    merger.flush();
}

}  // namespace

// Later shapes cover earlier ones, so the order of the passes matters. The reserve counts glyph
// quads alone; decorations may grow the mesh beyond it.
RowVisuals tessellate_row(const LayoutJob& job, const Row& row, float ppp, DecorationSwitches switches) {
    RowVisuals visuals;
    mesh::Mesh& mesh = visuals.mesh;
    if (!row.glyphs.empty()) {
        mesh.reserve_triangles(2 * row.glyphs.size());
        mesh.reserve_vertices(4 * row.glyphs.size());
    }

    // Holds pointers into row.glyphs, valid for this call only, and stays empty when no section
    // has a decoration.
    std::vector<const Glyph*> decoration_order;
    if (switches.any()) {
        decoration_order.reserve(row.glyphs.size());
        for (const auto& g : row.glyphs) decoration_order.push_back(&g);
        // RunMerger needs rising x, which the stored order doesn't give in rows with right-to-left
        // text. strong_order also ranks NaN, so the comparison stays a valid ordering for the
        // sort; equal left edges are decided by the right edge.
        if (row.has_rtl()) {
            std::ranges::stable_sort(decoration_order, [](const Glyph* a, const Glyph* b) {
                if (const auto c = std::strong_order(a->pos.x, b->pos.x); c != 0) return c < 0;
                return std::strong_order(a->max_x(), b->max_x()) < 0;
            });
        }
    }

    if (switches.backgrounds) {
        auto draw = [&](const Band& band, float start_x, float end_x) {
            // The band reaches one point past the glyphs on each side.
            mesh.add_rect_with_uv({{start_x - 1.0f, band.top - 1.0f}, {end_x + 1.0f, band.bottom + 1.0f}}, Rect{},
                                  band.color);
        };
        RunMerger<Band, decltype(draw)> merger(draw);
        for (const Glyph* g : decoration_order) {
            const Color32 color = job.sections[g->section_index].format.background;
            if (color.is_transparent()) {
                merger.flush();
                continue;
            }
            const float top = g->pos.y - g->font_ascent;
            merger.add(Band{color, top, top + g->line_height}, g->pos.x, g->max_x());
        }
        merger.flush();
    }

    // From here to the end of the range lie glyph quads alone. tessellate_text uses the vertex
    // range to apply text colour overrides to them and not to the decorations.
    visuals.glyph_index_start = mesh.indices.size();
    visuals.glyph_vertex_range[0] = mesh.vertices.size();
    for (const auto& g : row.glyphs) {
        const auto& uv = g.uv_rect;
        if (uv.is_nothing()) continue;
        // Only the corner is rounded to a pixel; the size is taken as stored, so the quad keeps
        // the image's proportions.
        const Pos2 min{round_to_pixel(g.pos.x + uv.offset[0], ppp), round_to_pixel(g.pos.y + uv.offset[1], ppp)};
        const Pos2 max{min.x + uv.size[0], min.y + uv.size[1]};
        // The sign of v carries the grayscale flag, while its magnitude is still the texel row.
        // Dividing by the atlas height later keeps the sign.
        const float v_sign = uv.grayscale_only ? -1.0f : 1.0f;
        const Rect texels{{static_cast<float>(uv.min[0]), v_sign * static_cast<float>(uv.min[1])},
                          {static_cast<float>(uv.max[0]), v_sign * static_cast<float>(uv.max[1])}};
        const auto& format = job.sections[g.section_index].format;
        if (format.italics) {
            // Slants the quad by moving its top edge right by a quarter of its height, 4 for a
            // glyph 16 high, while the bottom edge stays. The vertices run top left, top right,
            // bottom left, bottom right, and both triangles share the diagonal between the middle
            // two.
            const float k = 0.25f * (max.y - min.y);
            const auto i = static_cast<std::uint32_t>(mesh.vertices.size());
            mesh.vertices.push_back({{min.x + k, min.y}, texels.min, format.color});
            mesh.vertices.push_back({{max.x + k, min.y}, {texels.max.x, texels.min.y}, format.color});
            mesh.vertices.push_back({{min.x, max.y}, {texels.min.x, texels.max.y}, format.color});
            mesh.vertices.push_back({{max.x, max.y}, texels.max, format.color});
            mesh.add_triangle(i, i + 1, i + 2);
            mesh.add_triangle(i + 2, i + 1, i + 3);
        } else {
            mesh.add_rect_with_uv({min, max}, texels, format.color);
        }
    }
    visuals.glyph_vertex_range[1] = mesh.vertices.size();

    if (switches.underlines) add_decoration_lines(mesh, job, decoration_order, ppp, true);
    if (switches.strikethroughs) add_decoration_lines(mesh, job, decoration_order, ppp, false);
    visuals.mesh_bounds = mesh.calc_bounds();
    return visuals;
}

}  // namespace ondrel::text::text_layout::detail
