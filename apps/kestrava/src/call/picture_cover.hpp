#pragma once
// What an opaque camera picture paints over. A picture drawn at its own size
// is copied onto the screen but for its four rounded corners, which are drawn
// sampled, each over a square one pixel wider than the rounding: every pixel
// of the copies, and every pixel of a corner square at least half the fringe
// inside the picture's straight edges, is the picture's alone, whatever was
// painted before. The straight stretches of the tile's rims and outlines
// under such a picture then change no pixel and are left out of the list
// (long thin triangles, which a software renderer shades block by block).

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <imgui/imgui.h>

namespace kestrava::call_ui {

// A video picture's parts over [min, max] (points, on whole pixels): the
// rounding its corners take and the side of their squares, both in points.
struct PictureParts {
    float rounding = 0;
    float corner_side = 0;
    // No corner is rounded: the whole picture is one copy.
    bool one_copy() const { return rounding <= 0; }
};
PictureParts picture_parts(ImVec2 min, ImVec2 max, float rounding, float scale);
// Whether the corners' squares leave room for the copies between them.
bool copies_fit(ImVec2 min, ImVec2 max, const PictureParts& parts);

// [min, max] on whole pixels where that leaves it a pixel at least.
void snap_to_pixels(ImVec2& min, ImVec2& max, float scale);

// The pixels an opaque picture over [min, max] (points, on whole pixels)
// paints whatever lies under them; none where it is one rounded picture.
class PictureCover {
public:
    static std::optional<PictureCover> of(ImVec2 min, ImVec2 max, float rounding, float scale);
    // Whether the pixel with its centre at (x, y) (pixels) is the picture's alone.
    bool covers(float x, float y) const;
    // The squares of its rounded corners (points), where its rims blend over
    // what lies under them; none for a picture copied whole.
    std::vector<std::pair<ImVec2, ImVec2>> corner_squares() const;

private:
    float x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;  // pixels
    float rounding_ = 0, corner_side_ = 0, half_fringe_ = 0, scale_ = 1;
};

// How far in from a shape's outer edge (pixels) its fringe adds nothing to a
// pixel: a filled shape's or a stroke's fringe ends in a transparent colour,
// a stroke drawn from the atlas's line texture in a transparent texel.
float fill_zero_margin(const ImDrawList& list, float scale);
float stroke_zero_margin(const ImDrawList& list, float thickness, float scale);

// Takes out of the list's last command the triangles added since
// `first_index` that lie along one line (a straight edge's fringe or
// stroke) and that paint nothing the cover does not paint over: every pixel
// they reach is covered or within `zero_margin` of their outer side, the one
// away from `inside` (a point within the shape).
void leave_out_covered_edges(ImDrawList& list, int first_index, const PictureCover& cover, ImVec2 inside,
                             float zero_margin, float scale);
// Adds the part of a convex polygon (its vertices in order, all of one
// colour and texture point) within [box_min, box_max] (points) as a fan: its
// pixels there are the polygon's, whatever triangles it was drawn with, as
// long as the box's sides cut only its upright and level edges.
void add_convex_part(ImDrawList& list, std::span<const ImDrawVert> polygon, ImVec2 box_min, ImVec2 box_max);

// On by default; off, every edge is painted (for comparing the two).
void set_leaving_out_covered_edges(bool on);

}  // namespace kestrava::call_ui
