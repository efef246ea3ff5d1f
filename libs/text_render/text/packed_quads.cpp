/*
 * Packs a galley's quads into one block if each of them can be restored bit for bit, and handles
 * the atomic slot that owns the block. pack_quads returns kept quads at once; otherwise it checks
 * and converts the rows, copies the result behind a header and offers it to the slot. One
 * unsuitable quad rejects the whole galley. The meshes must not change once packed, since kept
 * quads are handed out without another look at them.
 */
#include "text_render/text/packed_quads.hpp"

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace ondrel::text {

namespace text_layout_types {

PackedQuadsSlot& PackedQuadsSlot::operator=(const PackedQuadsSlot&) noexcept {
    // The target drops its own quads and takes none from the source, so pointers got from it
    // earlier are dead after the assignment.
    delete packed_.exchange(nullptr, std::memory_order_acq_rel);
    return *this;
}

PackedQuadsSlot::~PackedQuadsSlot() { delete packed_.load(std::memory_order_acquire); }

const PackedQuads* PackedQuadsSlot::keep(std::unique_ptr<const PackedQuads> made) const {
    const PackedQuads* expected = nullptr;
    // If another thread stored first, the exchange fails and writes that thread's pointer into
    // expected; made then frees its own block on return.
    if (packed_.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel)) return made.release();
    return expected;
}

std::unique_ptr<const PackedQuads> PackedQuads::of(std::span<const PackedQuad> quads) {
    // The count is passed twice: to operator new, which adds 20 bytes a quad, and to the
    // constructor, which stores it.
    auto* packed = new (quads.size()) PackedQuads(quads.size());
    if (!quads.empty()) std::memcpy(static_cast<void*>(packed + 1), quads.data(), quads.size_bytes());
    return std::unique_ptr<const PackedQuads>(packed);
}

}  // namespace text_layout_types

namespace {

using text_layout_types::Galley;
using text_layout_types::PackedQuads;

// Unlike ==, this tells 0 from -0 and finds a NaN equal to itself.
bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool same_bits(Pos2 a, Pos2 b) { return same_bits(a.x, b.x) && same_bits(a.y, b.y); }

std::optional<std::int16_t> packed_position(float points) {
    const float eighths = points * 8.0f;
    // Also turns away NaN, and must precede the cast, which is undefined for values out of range.
    if (!(std::abs(eighths) <= 32767.0f)) return std::nullopt;
    const auto packed = static_cast<std::int16_t>(eighths);
    // The cast cuts off fractions and this finds out: 1.25 becomes 10 and returns as 1.25, but 1.3
    // also becomes 10 and is refused.
    if (!same_bits(PackedQuad::position(packed), points)) return std::nullopt;
    return packed;
}

std::optional<std::uint16_t> packed_texel(float texel) {
    if (!(std::abs(texel) <= 32767.0f)) return std::nullopt;
    const auto whole = static_cast<std::uint16_t>(std::abs(texel));
    // The sign is read from the float itself, so -0 is stored as 0x8000 and comes back as -0.
    const auto packed = static_cast<std::uint16_t>(whole | (std::signbit(texel) ? 0x8000u : 0u));
    if (!same_bits(PackedQuad::texel(packed), texel)) return std::nullopt;
    return packed;
}

// The indices a quad's two triangles take, as Mesh::add_rect_with_uv adds them.
constexpr std::uint32_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

// The quad whose four vertices start at `v`, when they are one the packed form holds.
std::optional<PackedQuad> quad_at(const mesh::Vertex* v) {
    // Vertices 0 and 3 are the only ones stored, so 1 and 2 must be exactly what those two imply.
    const bool corners = same_bits(v[1].pos, {v[3].pos.x, v[0].pos.y}) && same_bits(v[2].pos, {v[0].pos.x, v[3].pos.y}) &&
                         same_bits(v[1].uv, {v[3].uv.x, v[0].uv.y}) && same_bits(v[2].uv, {v[0].uv.x, v[3].uv.y});
    const bool one_colour = v[1].color == v[0].color && v[2].color == v[0].color && v[3].color == v[0].color;
    if (!corners || !one_colour) return std::nullopt;
    return PackedQuad::of(v[0].pos, v[3].pos, v[0].uv, v[3].uv, v[0].color);
}

std::optional<std::vector<PackedQuad>> packed_rows(const Galley& galley) {
    std::vector<PackedQuad> packed;
    for (const auto& row : galley.rows) {
        const auto& mesh = row.visuals.mesh;
        const std::size_t quads = mesh.vertices.size() / 4;
        // Four vertices and six indices a quad, with the glyph range spanning the entire mesh;
        // vertices outside that range rule the row out.
        const bool glyphs_only = mesh.vertices.size() % 4 == 0 && mesh.indices.size() == 6 * quads &&
                                 row.visuals.glyph_vertex_range[0] == 0 &&
                                 row.visuals.glyph_vertex_range[1] == mesh.vertices.size();
        if (!glyphs_only) return std::nullopt;
        for (std::size_t q = 0; q < quads; ++q) {
            // Indices are not stored, so they must follow the fixed pattern: quad 2 needs 8, 9,
            // 10, 10, 9, 11.
            for (std::size_t k = 0; k < 6; ++k)
                if (mesh.indices[6 * q + k] != 4 * q + kQuadIndices[k]) return std::nullopt;
            const auto quad = quad_at(&mesh.vertices[4 * q]);
            if (!quad) return std::nullopt;
            packed.push_back(*quad);
        }
    }
    return packed;
}

}  // namespace

std::optional<PackedQuad> PackedQuad::of(Pos2 min, Pos2 max, Pos2 uv_min, Pos2 uv_max, Color32 color) {
    const auto x0 = packed_position(min.x), y0 = packed_position(min.y);
    const auto x1 = packed_position(max.x), y1 = packed_position(max.y);
    const auto u0 = packed_texel(uv_min.x), v0 = packed_texel(uv_min.y);
    const auto u1 = packed_texel(uv_max.x), v1 = packed_texel(uv_max.y);
    if (!x0 || !y0 || !x1 || !y1 || !u0 || !v0 || !u1 || !v1) return std::nullopt;
    return PackedQuad{*x0, *y0, *x1, *y1, *u0, *v0, *u1, *v1, color};
}

const PackedQuads* pack_quads(const Galley& galley) {
    if (const PackedQuads* kept = galley.packed_quads.get()) return kept;
    // A refusal is not remembered, so such a galley is checked again on each call. A galley
    // without quads does get a pack, with a count of 0.
    const auto packed = packed_rows(galley);
    if (!packed) return nullptr;
    return galley.packed_quads.keep(PackedQuads::of(*packed));
}

}  // namespace ondrel::text
