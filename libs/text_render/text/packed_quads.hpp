#pragma once
// A galley's glyph quads packed one after the other, so drawing an unchanged
// text reads one short array instead of every row's vertices and indices.
// Only a galley whose rows hold glyph quads alone (no backgrounds, lines or
// slanted glyphs) can be packed; drawing from the pack gives the vertices and
// indices the rows' meshes give.

#include <vector>

#include "text_render/text/layout_types.hpp"

namespace ondrel::text {

// One glyph's quad as its row's mesh holds it: corners min, (max.x, min.y),
// (min.x, max.y) and max, texel coordinates likewise, one colour.
struct PackedQuad {
    Pos2 min, max;
    Pos2 uv_min, uv_max;
    Color32 color;
};

struct text_layout_types::PackedQuads {
    std::vector<PackedQuad> quads;  // every row's, in row order
};

// The galley's packed quads, made and kept in the galley on the first call;
// null when its rows hold anything but glyph quads.
const text_layout_types::PackedQuads* pack_quads(const text_layout_types::Galley& galley);

}  // namespace ondrel::text
