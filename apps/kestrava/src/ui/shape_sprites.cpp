#include "ui/shape_sprites.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace kestrava::ui {

namespace {

constexpr int kCircleSide = 48;  // texels; the circle's radius is kCircleSide / 2 − 1

// Platform glyphs are drawn over ±kGlyphHalf points around their centre at
// kGlyphScale texels per point (sharp on 2× screens, averaged on 1×).
constexpr float kGlyphHalf = 7.0f;
constexpr int kGlyphScale = 2;
constexpr int kGlyphSide = static_cast<int>(2 * kGlyphHalf) * kGlyphScale;
constexpr float kGlyphStroke = 1.3f;

struct Uv {
    ImVec2 uv0, uv1;
};

// Status shapes are drawn at kStatusTexelsPerR texels per unit of the dot's
// radius, with one spare texel on each side.
constexpr float kStatusTexelsPerR = 16.0f;
constexpr int kStatusShapes = 5;

// A status shape's half extent in units of r (without the spare texel).
ImVec2 status_half_extent(StatusShape shape) {
    switch (shape) {
    case StatusShape::phone: return {0.72f, 1.55f};
    case StatusShape::phone_ring: return {0.72f + 2.5f / kStatusSpriteRadius, 1.55f + 2.5f / kStatusSpriteRadius};
    default: return {1.0f, 1.0f};
    }
}

struct StatusSprite {
    Uv uv;
    ImVec2 half;  // the quad's half extent in units of r, spare texel included
};

struct Sprites {
    const ImFontAtlas* atlas = nullptr;
    Uv circle;
    std::array<Uv, kPlatformGlyphKinds> glyphs;
    std::array<StatusSprite, kStatusShapes> status;
};

// One per atlas that has the sprites (a window, a test's second context).
std::vector<Sprites>& registry() {
    static std::vector<Sprites> all;
    return all;
}

const Sprites* sprites_of_current_atlas() {
    if (!ImGui::GetCurrentContext()) return nullptr;
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    for (const Sprites& s : registry())
        if (s.atlas == atlas) return &s;
    return nullptr;
}

bool atlas_is_current(const ImDrawList& list, const Sprites& s) {
    return !list._TextureIdStack.empty() && list._TextureIdStack.back() == s.atlas->TexID;
}

// A quad of the atlas, pushing the atlas as the texture when another one is current.
void paint_sprite(ImDrawList& list, const Sprites& s, const Uv& uv, ImVec2 min, ImVec2 max, ImU32 color) {
    const bool push = !atlas_is_current(list, s);
    if (push) list.PushTextureID(s.atlas->TexID);
    list.PrimReserve(6, 4);
    list.PrimRectUV(min, max, uv.uv0, uv.uv1, color);
    if (push) list.PopTextureID();
}

// Signed distances in points (negative inside).
float length(float x, float y) { return std::sqrt(x * x + y * y); }

float rounded_box(float x, float y, float half_w, float half_h, float r) {
    const float qx = std::abs(x) - half_w + r, qy = std::abs(y) - half_h + r;
    return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

float segment(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return length(x - ax - t * dx, y - ay - t * dy);
}

float stroke(float distance) { return std::abs(distance) - kGlyphStroke * 0.5f; }

float circle(float x, float y, float cx, float cy, float radius) { return length(x - cx, y - cy) - radius; }

// A rounded rectangle from (x0, y0) to (x1, y1).
float box(float x, float y, float x0, float y0, float x1, float y1, float rounding) {
    return rounded_box(x - (x0 + x1) * 0.5f, y - (y0 + y1) * 0.5f, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f, rounding);
}

float minus(float shape, float cut) { return std::max(shape, -cut); }

// The status shapes in units of r around the dot's centre.
float status_distance(StatusShape shape, float x, float y) {
    switch (shape) {
    case StatusShape::idle: return minus(circle(x, y, 0, 0, 1), circle(x, y, -0.45f, -0.45f, 0.62f));
    case StatusShape::dnd: return minus(circle(x, y, 0, 0, 1), box(x, y, -0.6f, -0.225f, 0.6f, 0.225f, 0.2f));
    case StatusShape::hollow: return minus(circle(x, y, 0, 0, 1), circle(x, y, 0, 0, 0.45f));
    case StatusShape::phone:
        return minus(box(x, y, -0.72f, -1.55f, 0.72f, 1.55f, 0.35f),
                     box(x, y, -0.72f + 0.28f, -1.55f + 0.30f, 0.72f - 0.28f, 1.55f - 0.62f, 0.08f));
    case StatusShape::phone_ring: {
        const ImVec2 h = status_half_extent(shape);
        return box(x, y, -h.x, -h.y, h.x, h.y, 0.6f);
    }
    }
    return 1.0f;
}

// A stroked rectangle as ImGui draws one: the path half a point inside the box.
float outlined_box(float x, float y, float x0, float y0, float x1, float y1, float rounding) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float hw = (x1 - x0) * 0.5f - 0.5f, hh = (y1 - y0) * 0.5f - 0.5f;
    return stroke(rounded_box(x - cx, y - cy, hw, hh, std::min({rounding, hw, hh})));
}

// The platform glyphs' shapes, in points around their centre.
float glyph_distance(int kind, float x, float y) {
    switch (kind) {
    case 0:
        return std::min({outlined_box(x, y, -5, -4.7f, 5, 2.3f, 1.5f), stroke(segment(x, y, 0, 2.3f, 0, 4.3f)),
                         stroke(segment(x, y, -2.8f, 4.3f, 2.8f, 4.3f))});
    case 1: return std::min(outlined_box(x, y, -3.25f, -5.25f, 3.25f, 5.25f, 1.5f), length(x, y - 3.45f) - 0.75f);
    case 2:
        return std::min({stroke(length(x, y) - 4.8f), stroke(segment(x, y, -4.8f, 0, 4.8f, 0)),
                         stroke(segment(x, y, 0, -4.8f, 0, 4.8f))});
    default:
        return std::min({outlined_box(x, y, -5.25f, -3.25f, 5.25f, 3.25f, 2.5f), length(x + 2.3f, y) - 0.85f,
                         length(x - 2.3f, y + 0.7f) - 0.7f, length(x - 2.3f, y - 0.9f) - 0.7f});
    }
}

// Fills a packed rectangle of the atlas with white at the coverage `coverage(x, y)`
// gives for each texel; returns its texture coordinates.
Uv rasterise(ImFontAtlas& atlas, int id, unsigned char* pixels, int width,
             const std::function<float(int, int)>& coverage) {
    const ImFontAtlasCustomRect* rect = atlas.GetCustomRectByIndex(id);
    for (int y = 0; y < rect->Height; ++y)
        for (int x = 0; x < rect->Width; ++x) {
            unsigned char* p = pixels + ((rect->Y + y) * width + rect->X + x) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(std::lround(std::clamp(coverage(x, y), 0.0f, 1.0f) * 255.0f));
        }
    Uv uv;
    atlas.CalcCustomRectUV(rect, &uv.uv0, &uv.uv1);
    return uv;
}

}  // namespace

void add_shape_sprites(ImFontAtlas& atlas) {
    const int circle_id = atlas.AddCustomRectRegular(kCircleSide, kCircleSide);
    std::array<int, kPlatformGlyphKinds> glyph_ids{};
    for (int& id : glyph_ids) id = atlas.AddCustomRectRegular(kGlyphSide, kGlyphSide);
    std::array<int, kStatusShapes> status_ids{};
    for (int k = 0; k < kStatusShapes; ++k) {
        const ImVec2 half = status_half_extent(static_cast<StatusShape>(k));
        status_ids[static_cast<std::size_t>(k)] =
            atlas.AddCustomRectRegular(static_cast<int>(std::ceil(2 * half.x * kStatusTexelsPerR)) + 2,
                                       static_cast<int>(std::ceil(2 * half.y * kStatusTexelsPerR)) + 2);
    }
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    const auto packed = [&](int id) {
        const ImFontAtlasCustomRect* rect = atlas.GetCustomRectByIndex(id);
        return rect && rect->IsPacked();
    };
    if (!pixels || !packed(circle_id) || !std::all_of(glyph_ids.begin(), glyph_ids.end(), packed) ||
        !std::all_of(status_ids.begin(), status_ids.end(), packed))
        return;

    Sprites s;
    s.atlas = &atlas;
    s.circle = rasterise(atlas, circle_id, pixels, width, [](int x, int y) {
        const float centre = kCircleSide * 0.5f, radius = centre - 1.0f;
        return radius - length(x + 0.5f - centre, y + 0.5f - centre) + 0.5f;
    });
    for (int kind = 0; kind < kPlatformGlyphKinds; ++kind)
        s.glyphs[static_cast<std::size_t>(kind)] = rasterise(atlas, glyph_ids[static_cast<std::size_t>(kind)], pixels,
                                                             width, [kind](int x, int y) {
            const float px = (x + 0.5f) / kGlyphScale - kGlyphHalf, py = (y + 0.5f) / kGlyphScale - kGlyphHalf;
            return 0.5f - glyph_distance(kind, px, py) * kGlyphScale;
        });
    for (int k = 0; k < kStatusShapes; ++k) {
        const auto shape = static_cast<StatusShape>(k);
        const ImFontAtlasCustomRect* rect = atlas.GetCustomRectByIndex(status_ids[static_cast<std::size_t>(k)]);
        const ImVec2 centre{rect->Width * 0.5f, rect->Height * 0.5f};
        StatusSprite& sprite = s.status[static_cast<std::size_t>(k)];
        sprite.half = {centre.x / kStatusTexelsPerR, centre.y / kStatusTexelsPerR};
        sprite.uv = rasterise(atlas, status_ids[static_cast<std::size_t>(k)], pixels, width, [&](int x, int y) {
            const float px = (x + 0.5f - centre.x) / kStatusTexelsPerR, py = (y + 0.5f - centre.y) / kStatusTexelsPerR;
            return 0.5f - status_distance(shape, px, py) * kStatusTexelsPerR;
        });
    }
    std::erase_if(registry(), [&](const Sprites& old) { return old.atlas == &atlas; });
    registry().push_back(s);
}

bool has_shape_sprites() { return sprites_of_current_atlas() != nullptr; }

void paint_circle(ImDrawList& list, ImVec2 c, float r, ImU32 color) {
    const Sprites* s = sprites_of_current_atlas();
    // Under another texture a tessellated circle costs less than a texture switch.
    if (!s || !atlas_is_current(list, *s)) {
        list.AddCircleFilled(c, r, color);
        return;
    }
    // The sprite's circle fills its quad but for one texel on each side.
    const float grow = r / (kCircleSide * 0.5f - 1.0f) * (kCircleSide * 0.5f);
    paint_sprite(list, *s, s->circle, {c.x - grow, c.y - grow}, {c.x + grow, c.y + grow}, color);
}

bool paint_platform_sprite(ImDrawList& list, ImVec2 c, unsigned char kind, ImU32 color) {
    const Sprites* s = sprites_of_current_atlas();
    if (!s) return false;
    const Uv& uv = s->glyphs[std::min<std::size_t>(kind, kPlatformGlyphKinds - 1)];
    paint_sprite(list, *s, uv, {c.x - kGlyphHalf, c.y - kGlyphHalf}, {c.x + kGlyphHalf, c.y + kGlyphHalf}, color);
    return true;
}

bool paint_status_sprite(ImDrawList& list, StatusShape shape, ImVec2 c, float r, ImU32 color) {
    const Sprites* s = sprites_of_current_atlas();
    if (!s) return false;
    if (shape == StatusShape::phone_ring && std::abs(r - kStatusSpriteRadius) > 0.01f) return false;
    const StatusSprite& sprite = s->status[static_cast<std::size_t>(shape)];
    const ImVec2 half{sprite.half.x * r, sprite.half.y * r};
    paint_sprite(list, *s, sprite.uv, {c.x - half.x, c.y - half.y}, {c.x + half.x, c.y + half.y}, color);
    return true;
}

}  // namespace kestrava::ui
