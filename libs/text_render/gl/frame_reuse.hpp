#pragma once
// Leaves the last presented frame on the screen when the next frame would
// draw exactly what it drew, instead of filling every pixel anew (with a
// software renderer nearly all of an idle frame's cost). A frame is the same
// when its size, scale, clear colour, backdrops and clipped primitives are
// byte for byte the last painted frame's, no texture changed since, and it
// runs no paint callback but the grey-text switches.

#include <array>
#include <cstdint>
#include <span>
#include <expected>
#include <optional>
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
using PixelRect = backdrops::PixelRect;

// Where two frames' primitives differ, in pixels: `area` when only there,
// else `whole` (a primitive added or taken away, or more than a quarter of
// the screen).
struct Difference {
    bool any = false;
    bool whole = false;
    ondrel::Rect area = ondrel::Rect::nothing();
};
Difference difference(std::span<const ondrel::ClippedPrimitive> last, std::span<const ondrel::ClippedPrimitive> next,
                      float pixels_per_point, std::array<std::uint32_t, 2> screen_size_px);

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

    // Whether the framebuffer still holds the last frame painted, its present
    // having copied it out instead of swapping it away: a frame that differs
    // from it in a small part is then painted in that part alone.
    void set_framebuffer_kept(bool kept) { framebuffer_kept_ = kept; }
    // Where the last painted frame differed from the one before, when that was
    // a small part of the screen (none: most of it, or not known).
    std::optional<PixelRect> last_change() const { return last_change_; }
    // Whether the last frame was painted in that part alone.
    bool painted_in_part() const { return painted_in_part_; }

    // Frames left on the screen unchanged, and frames painted.
    std::uint64_t reused_frames() const { return reused_; }
    std::uint64_t painted_frames() const { return painted_; }

private:
    // All but the primitives.
    bool same_setting_as_last(const painter::Painter& painter, const Frame& frame) const;
    // Paints all of `frame`, or only the part `change` when the framebuffer holds the last frame.
    std::expected<Drawn, std::string> paint_and_keep(painter::Painter& painter, Frame frame,
                                                     std::optional<PixelRect> change = std::nullopt);

    Frame last_;
    // Whether `last_` may stand for the next frame: it was painted whole and
    // runs no callback that may draw differently next time.
    bool last_reusable_ = false;
    const painter::Painter* last_painter_ = nullptr;
    std::uint64_t last_texture_changes_ = 0;
    std::uint8_t last_text_lcd_ = 0;
    std::uint64_t reused_ = 0, painted_ = 0;
    bool framebuffer_kept_ = false;
    std::optional<PixelRect> last_change_;
    bool painted_in_part_ = false;
};

}  // namespace ondrel_gl::frame_reuse
