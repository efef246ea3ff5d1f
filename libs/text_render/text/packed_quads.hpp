#pragma once
// A galley's glyph quads packed one after the other, so drawing an unchanged
// text reads one short array instead of every row's vertices and indices.
// Only a galley whose rows hold glyph quads alone (no backgrounds, lines or
// slanted glyphs) at places the packed form holds exactly can be packed;
// drawing from the pack gives the vertices and indices the rows' meshes give.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "text_render/text/layout_types.hpp"

namespace ondrel::text {

// One glyph's quad as its row's mesh holds it: corners min, (max.x, min.y),
// (min.x, max.y) and max, texel coordinates likewise, one colour. Positions
// in eighths of a point; texel coordinates whole, each with its sign in the
// top bit (a glyph's v may be -0).
struct PackedQuad {
    std::int16_t min_x, min_y, max_x, max_y;
    std::uint16_t uv_min_x, uv_min_y, uv_max_x, uv_max_y;
    Color32 color;

    static float position(std::int16_t eighths) { return static_cast<float>(eighths) * 0.125f; }
    static float texel(std::uint16_t signed_whole) {
        const auto whole = static_cast<float>(signed_whole & 0x7fffu);
        return (signed_whole & 0x8000u) ? -whole : whole;
    }
    // The packed form of a mesh quad's corners, when it holds them exactly.
    static std::optional<PackedQuad> of(Pos2 min, Pos2 max, Pos2 uv_min, Pos2 uv_max, Color32 color);
};
static_assert(sizeof(PackedQuad) == 20);

// The quads of every row, in row order, in one allocation with their count.
class text_layout_types::PackedQuads {
public:
    static std::unique_ptr<const PackedQuads> of(std::span<const PackedQuad> quads);
    std::span<const PackedQuad> quads() const { return {reinterpret_cast<const PackedQuad*>(this + 1), count_}; }

    static void* operator new(std::size_t size, std::size_t quads) { return ::operator new(size + quads * sizeof(PackedQuad)); }
    static void operator delete(void* packed) { ::operator delete(packed); }

private:
    explicit PackedQuads(std::size_t count) noexcept : count_(count) {}
    std::size_t count_;
};
static_assert(sizeof(text_layout_types::PackedQuads) % alignof(PackedQuad) == 0);

// The galley's packed quads, made and kept in the galley on the first call;
// null when its rows hold anything else.
const text_layout_types::PackedQuads* pack_quads(const text_layout_types::Galley& galley);

}  // namespace ondrel::text
