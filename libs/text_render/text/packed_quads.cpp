#include "text_render/text/packed_quads.hpp"

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>

namespace ondrel::text {

namespace text_layout_types {

PackedQuadsSlot& PackedQuadsSlot::operator=(const PackedQuadsSlot&) noexcept {
    delete packed_.exchange(nullptr, std::memory_order_acq_rel);
    return *this;
}

PackedQuadsSlot::~PackedQuadsSlot() { delete packed_.load(std::memory_order_acquire); }

const PackedQuads* PackedQuadsSlot::keep(std::unique_ptr<const PackedQuads> made) const {
    const PackedQuads* expected = nullptr;
    if (packed_.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel)) return made.release();
    return expected;
}

}  // namespace text_layout_types

namespace {

using text_layout_types::Galley;
using text_layout_types::PackedQuads;

bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool same_bits(Pos2 a, Pos2 b) { return same_bits(a.x, b.x) && same_bits(a.y, b.y); }

// The quad whose four vertices start at `v`, when they are one (see PackedQuad).
std::optional<PackedQuad> quad_at(const mesh::Vertex* v) {
    const PackedQuad quad{v[0].pos, v[3].pos, v[0].uv, v[3].uv, v[0].color};
    const bool corners = same_bits(v[1].pos, {quad.max.x, quad.min.y}) && same_bits(v[2].pos, {quad.min.x, quad.max.y}) &&
                         same_bits(v[1].uv, {quad.uv_max.x, quad.uv_min.y}) &&
                         same_bits(v[2].uv, {quad.uv_min.x, quad.uv_max.y});
    const bool one_colour = v[1].color == quad.color && v[2].color == quad.color && v[3].color == quad.color;
    if (!corners || !one_colour) return std::nullopt;
    return quad;
}

// The indices a quad's two triangles take, as Mesh::add_rect_with_uv adds them.
constexpr std::uint32_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

std::unique_ptr<PackedQuads> packed_rows(const Galley& galley) {
    auto packed = std::make_unique<PackedQuads>();
    for (const auto& row : galley.rows) {
        const auto& mesh = row.visuals.mesh;
        const std::size_t quads = mesh.vertices.size() / 4;
        const bool glyphs_only = mesh.vertices.size() % 4 == 0 && mesh.indices.size() == 6 * quads &&
                                 row.visuals.glyph_vertex_range[0] == 0 &&
                                 row.visuals.glyph_vertex_range[1] == mesh.vertices.size();
        if (!glyphs_only) return nullptr;
        for (std::size_t q = 0; q < quads; ++q) {
            for (std::size_t k = 0; k < 6; ++k)
                if (mesh.indices[6 * q + k] != 4 * q + kQuadIndices[k]) return nullptr;
            const auto quad = quad_at(&mesh.vertices[4 * q]);
            if (!quad) return nullptr;
            packed->quads.push_back(*quad);
        }
    }
    return packed;
}

}  // namespace

const PackedQuads* pack_quads(const Galley& galley) {
    if (const PackedQuads* kept = galley.packed_quads.get()) return kept;
    auto packed = packed_rows(galley);
    if (!packed) return nullptr;
    return galley.packed_quads.keep(std::move(packed));
}

}  // namespace ondrel::text
