#pragma once
// The painting library's shapes as the painter consumes them: rectangles,
// colours, texture ids, triangle meshes and clipped primitives.

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <variant>
#include <vector>

namespace ondrel_gl::painter {
class Painter;
}

namespace ondrel {

struct Pos2 {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const Pos2&) const = default;
};

struct Rect {
    Pos2 min;
    Pos2 max;

    static constexpr Rect nothing() {
        constexpr float inf = std::numeric_limits<float>::infinity();
        return {{inf, inf}, {-inf, -inf}};
    }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    bool is_positive() const { return width() > 0.0f && height() > 0.0f; }
    bool intersects(const Rect& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    // Grows to include p; NaN coordinates are ignored.
    void extend_with(Pos2 p) {
        if (!std::isnan(p.x)) {
            min.x = std::min(min.x, p.x);
            max.x = std::max(max.x, p.x);
        }
        if (!std::isnan(p.y)) {
            min.y = std::min(min.y, p.y);
            max.y = std::max(max.y, p.y);
        }
    }
    // Empty (not positive) when they share nothing.
    Rect intersection_with(const Rect& o) const {
        return {{std::max(min.x, o.min.x), std::max(min.y, o.min.y)}, {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
    }
    Rect union_with(const Rect& o) const {
        return {{std::min(min.x, o.min.x), std::min(min.y, o.min.y)},
                {std::max(max.x, o.max.x), std::max(max.y, o.max.y)}};
    }
    Rect translate(Pos2 d) const { return {{min.x + d.x, min.y + d.y}, {max.x + d.x, max.y + d.y}}; }
    bool operator==(const Rect&) const = default;
};

// Premultiplied sRGB colour; all zero is transparent.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    static constexpr Color32 transparent() { return {}; }
    static constexpr Color32 white() { return {255, 255, 255, 255}; }
    static constexpr Color32 from_rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }
    // Premultiplies a straight-alpha colour.
    static Color32 from_rgba_unmultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    bool is_transparent() const { return r == 0 && g == 0 && b == 0 && a == 0; }
    bool operator==(const Color32&) const = default;
};

// A texture of the painter's texture manager: managed (allocated by the
// manager; managed 0 is the glyph atlas) or user (made by a backend).
struct TextureId {
    enum class Kind : std::uint8_t { managed, user };
    Kind kind = Kind::managed;
    std::uint64_t number = 0;

    static constexpr TextureId managed(std::uint64_t n) { return {Kind::managed, n}; }
    static constexpr TextureId user(std::uint64_t n) { return {Kind::user, n}; }
    static constexpr TextureId font_atlas() { return managed(0); }
    bool operator==(const TextureId&) const = default;
};

struct TextureIdHash {
    std::size_t operator()(const TextureId& id) const {
        return std::hash<std::uint64_t>{}(id.number * 2 + (id.kind == TextureId::Kind::user ? 1 : 0));
    }
};

}  // namespace ondrel

namespace ondrel::mesh {

// 20 bytes: position in points, texture coordinate, premultiplied sRGB colour.
struct Vertex {
    Pos2 pos;
    Pos2 uv;
    Color32 color;
};
static_assert(sizeof(Vertex) == 20);

struct Mesh {
    std::vector<std::uint32_t> indices;
    std::vector<Vertex> vertices;
    TextureId texture_id = TextureId::font_atlas();

    bool is_empty() const { return indices.empty() && vertices.empty(); }
    void reserve_triangles(std::size_t n) { indices.reserve(indices.size() + 3 * n); }
    void reserve_vertices(std::size_t n) { vertices.reserve(vertices.size() + n); }
    void add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices.insert(indices.end(), {a, b, c});
    }
    // Two triangles for an axis-aligned rectangle with the texel rectangle `uv`.
    void add_rect_with_uv(const Rect& rect, const Rect& uv, Color32 color);
    // Appends another mesh of the same texture.
    void append(const Mesh& other);
    // Moves every vertex by `delta`.
    void translate(Pos2 delta);
    Rect calc_bounds() const;
};

}  // namespace ondrel::mesh

namespace ondrel {

// Where a paint callback draws: its rectangle and clip in points plus the screen.
struct PaintCallbackInfo {
    Rect viewport;
    Rect clip_rect;
    float pixels_per_point = 1.0f;
    std::uint32_t screen_size_px[2] = {0, 0};

    // The viewport in whole pixels, y counted from the bottom as OpenGL does.
    struct PixelRect {
        std::int32_t left, from_bottom, width, height;
    };
    PixelRect viewport_in_pixels() const;
};

// The one kind of paint callback the OpenGL painter runs (ondrel_gl::CallbackFn).
using GlCallbackFn = std::function<void(const PaintCallbackInfo&, ondrel_gl::painter::Painter&)>;

// A callback the painter runs in painting order; a null `callback` stands for a
// callback of a kind the OpenGL painter does not know.
struct PaintCallback {
    Rect rect;
    std::shared_ptr<const GlCallbackFn> callback;
};

// A part of a picture's texture (`uv`, fractions of its size) shown over
// `rect` (points). Where its texels meet the screen's pixels one to one the
// painter copies them, else it draws the part as a textured rectangle.
struct PictureCopy {
    TextureId texture;
    Rect rect;
    Rect uv;
};

struct ClippedPrimitive {
    Rect clip_rect;
    std::variant<mesh::Mesh, PaintCallback, PictureCopy> primitive;
};

}  // namespace ondrel
