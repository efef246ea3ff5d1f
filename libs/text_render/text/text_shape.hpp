#pragma once
// Turning a laid-out galley at a position into painter primitives: its row
// meshes with atlas texture coordinates, and its emoji drawn as images.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "text_render/paint/mesh.hpp"
#include "text_render/text/layout_types.hpp"

namespace ondrel::text {

// Vertex colour standing for the shape's fallback colour.
inline constexpr Color32 kPlaceholderColor{64, 254, 0, 128};

struct TextShape {
    Pos2 pos;
    std::shared_ptr<const text_layout_types::Galley> galley;
    std::optional<Color32> override_text_color;
    float opacity_factor = 1.0f;
    Color32 fallback_color = Color32::from_rgb(128, 128, 128);
};

struct EmojiImage {
    TextureId texture;
    Rect rect;
    Color32 color;
};

// The emoji images over the shape's placeholders (only with an installed source).
std::vector<EmojiImage> emoji_images(const TextShape& shape, const Rect& clip);

// Where the shape's rows are drawn: its position on a whole pixel. The glyphs
// lie on whole pixels of the galley, so there each pixel samples its texels'
// centres (at a fraction of a pixel the text would be blurred across two).
Pos2 galley_origin(const TextShape& shape);

// The colour of a glyph-quad vertex after override, placeholder and opacity.
Color32 text_vertex_color(const TextShape& shape, Color32 color);

// Appends the shape's meshes, texel coordinates divided by the atlas size,
// followed by its emoji images, all clipped by `clip`.
void tessellate_text(const TextShape& shape, const Rect& clip, std::array<std::size_t, 2> atlas_size,
                     std::vector<ClippedPrimitive>& out);

}  // namespace ondrel::text
