#pragma once
// Draws each frame into an off-screen colour target and copies that to the
// screen, so a frame that would draw exactly what the last one drew is shown
// again by the copy alone instead of filling every pixel anew (with a software
// renderer nearly all of an idle frame's cost). Where framebuffer objects or
// blits are missing, frames are drawn straight onto the screen as before.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "text_render/paint/mesh.hpp"
#include "text_render/paint/textures.hpp"

namespace ondrel_gl::painter {
class Painter;
}

namespace ondrel_gl::frame_reuse {

// A rectangle cleared to an opaque colour before the meshes (pixels: x, y,
// width, height, top-left origin).
struct Backdrop {
    std::array<std::int32_t, 4> rect_px{};
    std::array<float, 4> colour{};
};

// Everything one frame draws.
struct Frame {
    std::array<std::uint32_t, 2> screen_size_px{1, 1};
    float pixels_per_point = 1.0f;
    std::array<float, 4> clear_colour{};
    std::span<const Backdrop> backdrops;
    std::span<const ondrel::ClippedPrimitive> primitives;
    const ondrel::textures::TexturesDelta* textures_delta = nullptr;  // none: no change
};

class FrameReuse {
public:
    FrameReuse();
    ~FrameReuse();
    FrameReuse(const FrameReuse&) = delete;
    FrameReuse& operator=(const FrameReuse&) = delete;

    // Puts `frame` on the framebuffer bound now: painted into the target and
    // copied, or only copied when it equals the last frame painted. Needs the
    // painter's context current.
    std::expected<void, std::string> draw(painter::Painter& painter, const Frame& frame);
    // The next frame is painted whatever it holds (the target's pixels are no
    // longer trusted, e.g. after a lost context).
    void forget();
    // Frees the target; needs the context current.
    void destroy();

    // Frames shown again by the copy alone, and frames painted.
    std::uint64_t reused_frames() const { return reused_; }
    std::uint64_t painted_frames() const { return painted_; }
    // Whether frames go through the off-screen target (known after the first draw).
    bool uses_target() const;

private:
    struct Target;
    bool same_as_last(const painter::Painter& painter, const Frame& frame) const;
    void remember(const painter::Painter& painter, const Frame& frame);
    std::expected<void, std::string> paint(painter::Painter& painter, const Frame& frame) const;

    std::unique_ptr<Target> target_;
    // The last painted frame as bytes; empty when it may not be shown again.
    std::vector<std::byte> last_frame_;
    std::uint64_t last_texture_changes_ = 0;
    std::uint64_t reused_ = 0, painted_ = 0;
};

}  // namespace ondrel_gl::frame_reuse
