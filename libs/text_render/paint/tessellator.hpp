#pragma once
// Stroking of an open two-point path into a mesh with an antialiasing feather.

#include "text_render/paint/mesh.hpp"

namespace ondrel::tessellator {

// Adds the line a–b stroked `width` wide (centred on the path) in `color`,
// with a feather of `feather` points on both edges; texel (0, 0) everywhere.
void add_line_segment(mesh::Mesh& mesh, Pos2 a, Pos2 b, float width, Color32 color, float feather);

// Scales a premultiplied colour by a factor 0…1.
Color32 gamma_multiply(Color32 color, float factor);

}  // namespace ondrel::tessellator
