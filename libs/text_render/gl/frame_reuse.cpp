#include "text_render/gl/frame_reuse.hpp"

#include <cstring>
#include <type_traits>

#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/gl/painter.hpp"

namespace ondrel_gl::frame_reuse {

namespace {

// Byte for byte: a changed coordinate is a change even where it compares
// equal as a number (0 and -0), and costs far less than shading it.
template <class T>
bool same_bytes(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T>
bool same_elements(const std::vector<T>& a, const std::vector<T>& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

static_assert(sizeof(ondrel::mesh::Vertex) == 20 && sizeof(ondrel::Rect) == 16, "no padding to compare");

bool same_mesh(const ondrel::mesh::Mesh& a, const ondrel::mesh::Mesh& b) {
    return a.texture_id == b.texture_id && same_elements(a.indices, b.indices) &&
           same_elements(a.vertices, b.vertices);
}

// Only the grey-text switches are known to draw the same every time.
bool same_callback(const ondrel::PaintCallback& a, const ondrel::PaintCallback& b) {
    return imgui_bridge::is_grayscale_text_callback(b) && a.callback == b.callback && same_bytes(a.rect, b.rect);
}

bool same_picture_copy(const ondrel::PictureCopy& a, const ondrel::PictureCopy& b) {
    return a.texture == b.texture && same_bytes(a.rect, b.rect) && same_bytes(a.uv, b.uv);
}

bool same_primitive(const ondrel::ClippedPrimitive& a, const ondrel::ClippedPrimitive& b) {
    if (!same_bytes(a.clip_rect, b.clip_rect) || a.primitive.index() != b.primitive.index()) return false;
    if (const auto* mesh = std::get_if<ondrel::mesh::Mesh>(&a.primitive))
        return same_mesh(*mesh, std::get<ondrel::mesh::Mesh>(b.primitive));
    if (const auto* copy = std::get_if<ondrel::PictureCopy>(&a.primitive))
        return same_picture_copy(*copy, std::get<ondrel::PictureCopy>(b.primitive));
    return same_callback(std::get<ondrel::PaintCallback>(a.primitive), std::get<ondrel::PaintCallback>(b.primitive));
}

bool runs_only_known_callbacks(const Frame& frame) {
    for (const auto& primitive : frame.primitives) {
        const auto* callback = std::get_if<ondrel::PaintCallback>(&primitive.primitive);
        if (callback && !imgui_bridge::is_grayscale_text_callback(*callback)) return false;
    }
    return true;
}

std::expected<void, std::string> paint(painter::Painter& painter, const Frame& frame,
                                       const ondrel::textures::TexturesDelta& delta) {
    painter.clear_with_backdrops(frame.screen_size_px, frame.clear_colour, frame.backdrops);
    return painter.paint_and_update_textures(frame.screen_size_px, frame.pixels_per_point, frame.primitives, delta);
}

}  // namespace

bool FrameReuse::same_setting_as_last(const painter::Painter& painter, const Frame& frame) const {
    if (!last_reusable_ || &painter != last_painter_ || painter.texture_changes() != last_texture_changes_ ||
        !frame.textures_delta.is_empty() || painter::TEXT_LCD.load(std::memory_order_relaxed) != last_text_lcd_)
        return false;
    if (frame.screen_size_px != last_.screen_size_px || !same_bytes(frame.pixels_per_point, last_.pixels_per_point) ||
        !same_bytes(frame.clear_colour, last_.clear_colour) || frame.backdrops.size() != last_.backdrops.size())
        return false;
    for (std::size_t i = 0; i < frame.backdrops.size(); ++i)
        if (!same_bytes(frame.backdrops[i], last_.backdrops[i])) return false;
    return true;
}

bool FrameReuse::same_as_last(const painter::Painter& painter, const Frame& frame) const {
    if (!same_setting_as_last(painter, frame) || frame.primitives.size() != last_.primitives.size()) return false;
    for (std::size_t i = 0; i < frame.primitives.size(); ++i)
        if (!same_primitive(last_.primitives[i], frame.primitives[i])) return false;
    return true;
}

std::expected<Drawn, std::string> FrameReuse::draw(painter::Painter& painter, Frame frame) {
    if (same_as_last(painter, frame)) {
        ++reused_;
        return Drawn::unchanged;
    }
    return paint_and_keep(painter, std::move(frame));
}

std::expected<Drawn, std::string> FrameReuse::draw_with_last_primitives(painter::Painter& painter, Frame frame) {
    if (!last_reusable_) return std::unexpected(std::string("no primitives kept"));
    if (same_setting_as_last(painter, frame)) {
        ++reused_;
        return Drawn::unchanged;
    }
    frame.primitives = std::move(last_.primitives);
    return paint_and_keep(painter, std::move(frame));
}

std::expected<Drawn, std::string> FrameReuse::paint_and_keep(painter::Painter& painter, Frame frame) {
    ++painted_;
    const auto painted = paint(painter, frame, frame.textures_delta);
    last_ = std::move(frame);
    last_.textures_delta = {};
    last_reusable_ = painted.has_value() && runs_only_known_callbacks(last_);
    // Other callbacks' functions need not outlive their frame: keep no pointer to them.
    if (!last_reusable_) last_.primitives.clear();
    last_painter_ = &painter;
    last_texture_changes_ = painter.texture_changes();
    last_text_lcd_ = painter::TEXT_LCD.load(std::memory_order_relaxed);
    if (!painted) return std::unexpected(painted.error());
    return Drawn::painted;
}

std::expected<void, std::string> FrameReuse::paint_last(painter::Painter& painter) const {
    if (!last_reusable_ || &painter != last_painter_) return std::unexpected(std::string("no frame to paint again"));
    return paint(painter, last_, {});
}

void FrameReuse::forget() {
    last_reusable_ = false;
    last_.primitives.clear();
}

}  // namespace ondrel_gl::frame_reuse
