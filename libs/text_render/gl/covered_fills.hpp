#pragma once
// Opaque fills a frame need not draw. A mesh that begins with a rectangle in
// one opaque colour on a texel known to be opaque white (a window's or a
// panel's background) changes no pixel when the frame's clears already gave
// every pixel it covers that colour and nothing drawn before it reaches
// them. With a software renderer each such pixel would cost a run of the
// fragment program, and the pages' panels lie on backdrops of their own
// colour (on the demo's friends page, over a third of a frame's fragments).

#include <cstddef>
#include <optional>
#include <vector>

#include "text_render/paint/mesh.hpp"

namespace ondrel_gl::covered_fills {

// A point of a texture that holds opaque white (premultiplied 255s).
struct WhiteTexel {
    ondrel::TextureId texture;
    ondrel::Pos2 uv;
};

class CoveredFills {
public:
    void set_white_texel(WhiteTexel texel) { white_ = texel; }

    // A frame begins: the whole screen (pixels) cleared to `colour`.
    void begin(const ondrel::Rect& screen_px, ondrel::Color32 colour);
    // A rectangle of the screen cleared to an opaque colour after begin.
    void cleared(const ondrel::Rect& rect_px, ondrel::Color32 colour);
    // Whether this frame's fills can be told apart: begun, and the white texel known.
    bool active() const { return active_ && white_.has_value(); }

    // How many of the mesh's first indices draw such fills (six a rectangle),
    // drawn within `scissor_px`. Pixels are points times `pixels_per_point`.
    std::size_t leading_fill_indices(const ondrel::mesh::Mesh& mesh, const ondrel::Rect& scissor_px,
                                     float pixels_per_point) const;
    // The frame drew within `area_px` (what a mesh drew after its fills, a
    // picture, a paint callback's scissor): a later fill there is drawn.
    void drawn(const ondrel::Rect& area_px);
    // The frame is painted: the next one's clears are not known yet.
    void end();

private:
    struct Clear {
        ondrel::Rect rect;
        ondrel::Color32 colour;
    };
    // The pixels the rectangle at `first` (its six indices) fills, or none
    // when those triangles are not an opaque fill on the white texel.
    std::optional<ondrel::Rect> fill_at(const ondrel::mesh::Mesh& mesh, std::size_t first, float pixels_per_point,
                                        ondrel::Color32& colour) const;
    // Whether every pixel of `area` holds `colour` from the clears alone.
    bool cleared_to(const ondrel::Rect& area, ondrel::Color32 colour) const;

    std::optional<WhiteTexel> white_;
    std::vector<Clear> clears_;
    std::vector<ondrel::Rect> drawn_;
    bool active_ = false;
};

}  // namespace ondrel_gl::covered_fills
