#pragma once
// Leaves the last presented frame on the screen when the next frame would
// draw exactly what it drew, instead of filling every pixel anew (with a
// software renderer nearly all of an idle frame's cost). A frame is the same
// when its size, scale, clear colour, backdrops and clipped primitives are
// byte for byte the last painted frame's, no texture changed since, and it
// runs no paint callback but the grey-text switches.

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "text_render/gl/backdrops.hpp"
#include "text_render/paint/mesh.hpp"
#include "text_render/paint/textures.hpp"

namespace ondrel_gl::painter {
class Painter;
}

namespace ondrel_gl::frame_reuse {

using Backdrop = backdrops::Backdrop;

// Everything one frame draws.
struct Frame {
    std::array<std::uint32_t, 2> screen_size_px{1, 1};
    float pixels_per_point = 1.0f;
    std::array<float, 4> clear_colour{};
    std::vector<Backdrop> backdrops;
    std::vector<ondrel::ClippedPrimitive> primitives;
    ondrel::textures::TexturesDelta textures_delta;
};

enum class Drawn : std::uint8_t {
    painted,    // the framebuffer holds the frame: present it
    unchanged,  // nothing was drawn: the screen already shows the frame
};

class FrameReuse {
public:
    // Paints `frame` onto the bound framebuffer, unless it equals the last
    // frame painted. Needs the painter's context current.
    std::expected<Drawn, std::string> draw(painter::Painter& painter, Frame frame);
    // The same for a frame whose primitives are the last painted frame's,
    // which the caller knows from their source: `frame`'s own are ignored.
    // Needs holds_primitives().
    std::expected<Drawn, std::string> draw_with_last_primitives(painter::Painter& painter, Frame frame);
    // Whether the last painted frame's primitives are kept for that.
    bool holds_primitives() const { return last_reusable_; }
    // Paints the last frame again, for reading the screen back after an
    // unchanged frame (the framebuffer's pixels are not kept past a swap).
    std::expected<void, std::string> paint_last(painter::Painter& painter) const;
    // The next frame is painted whatever it holds (after an expose, say).
    void forget();

    // Frames left on the screen unchanged, and frames painted.
    std::uint64_t reused_frames() const { return reused_; }
    std::uint64_t painted_frames() const { return painted_; }

private:
    bool same_as_last(const painter::Painter& painter, const Frame& frame) const;
    // All but the primitives.
    bool same_setting_as_last(const painter::Painter& painter, const Frame& frame) const;
    std::expected<Drawn, std::string> paint_and_keep(painter::Painter& painter, Frame frame);

    Frame last_;
    // Whether `last_` may stand for the next frame: it was painted whole and
    // runs no callback that may draw differently next time.
    bool last_reusable_ = false;
    const painter::Painter* last_painter_ = nullptr;
    std::uint64_t last_texture_changes_ = 0;
    std::uint8_t last_text_lcd_ = 0;
    std::uint64_t reused_ = 0, painted_ = 0;
};

}  // namespace ondrel_gl::frame_reuse
