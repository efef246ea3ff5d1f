#pragma once
// Small fixed shapes as textured quads: a filled circle and the platform
// glyphs are rasterised once into ImGui's own font atlas, so each costs 4
// vertices instead of tessellated paths with anti-aliased fringes, and shares
// the draw command of ImGui's other shapes. Circles are tessellated without
// the sprites or while another texture is current.

#include <imgui/imgui.h>

namespace kestrava::ui {

// Adds the sprites to an atlas and builds it; call before the atlas's texture
// is uploaded (before ImGui's first frame).
void add_shape_sprites(ImFontAtlas& atlas);

// Whether the current context's atlas has the sprites.
bool has_shape_sprites();

// A filled circle in a straight ImGui colour.
void paint_circle(ImDrawList& list, ImVec2 centre, float radius, ImU32 color);

// Platform glyph kinds: 0 desktop, 1 mobile, 2 web, 3 console.
inline constexpr int kPlatformGlyphKinds = 4;
// The outline glyph of a platform kind (3 and above: console) in a 12 × 12
// point box centred on `centre`; false when the atlas has no sprites.
bool paint_platform_sprite(ImDrawList& list, ImVec2 centre, unsigned char kind, ImU32 color);

// The presence dot's shapes in one colour, their cut-outs left transparent
// (the ring painted under them shows through).
enum class StatusShape {
    idle,        // the dot less its crescent cut
    dnd,         // the dot less its bar
    hollow,      // the dot less its centre (offline and the rest)
    phone,       // the phone's body less its screen
    phone_ring,  // the body grown by 2.5 points, at the reference radius only
};
// The radius the phone's ring is drawn for (its margin is 2.5 points, not a
// share of r).
inline constexpr float kStatusSpriteRadius = 5.0f;
// Paints `shape` for a dot of radius `r` centred on `centre`; false when the
// atlas has no sprites, or for the phone ring at another radius.
bool paint_status_sprite(ImDrawList& list, StatusShape shape, ImVec2 centre, float r, ImU32 color);

}  // namespace kestrava::ui
