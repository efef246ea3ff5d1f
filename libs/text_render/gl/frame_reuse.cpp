#include "text_render/gl/frame_reuse.hpp"

#include <cstring>
#include <optional>
#include <type_traits>

#include <epoxy/gl.h>

#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/gl/painter.hpp"
#include "util/log.hpp"

namespace ondrel_gl::frame_reuse {

namespace {

spdlog::logger& frame_reuse_log() {
    static auto logger = util::log::logger("ondrel_gl::frame_reuse");
    return *logger;
}

bool has_framebuffer_blit() {
    if (!epoxy_is_desktop_gl()) return epoxy_gl_version() >= 30;
    return epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_framebuffer_object");
}

// The colour attachment of the bound draw framebuffer that frames land on.
GLenum screen_colour_attachment(GLint screen_framebuffer) {
    if (screen_framebuffer != 0) return GL_COLOR_ATTACHMENT0;
    if (!epoxy_is_desktop_gl()) return GL_BACK;
    GLint draw_buffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &draw_buffer);
    return draw_buffer == GL_FRONT || draw_buffer == GL_FRONT_LEFT ? GL_FRONT_LEFT : GL_BACK_LEFT;
}

// A target format whose pixels, blending and copy come out as the screen's
// would; none for screens it cannot match (multisampled, not 8 bits a channel).
std::optional<GLenum> matching_target_format(GLint screen_framebuffer) {
    const GLenum attachment = screen_colour_attachment(screen_framebuffer);
    GLint red = 0, green = 0, blue = 0, alpha = 0, encoding = GL_LINEAR, sample_buffers = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &red);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE, &green);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, &blue);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING,
                                          &encoding);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sample_buffers);
    if (glGetError() != GL_NO_ERROR) return std::nullopt;
    if (red != 8 || green != 8 || blue != 8 || (alpha != 0 && alpha != 8) || sample_buffers != 0) return std::nullopt;
    // Without an alpha channel on the screen the target's alpha is never seen.
    return encoding == GL_SRGB ? GL_SRGB8_ALPHA8 : GL_RGBA8;
}

// Appends the frame's bytes (`record`) or compares them with a recording
// (`compare`), so what is compared and what is kept cannot drift apart.
class FrameBytes {
public:
    static FrameBytes record(std::vector<std::byte>& out) { return FrameBytes(&out, nullptr); }
    static FrameBytes compare(const std::vector<std::byte>& recorded) { return FrameBytes(nullptr, &recorded); }

    // False once the bytes differ from the recording.
    bool add(const void* data, std::size_t size) {
        if (out_) {
            const auto* bytes = static_cast<const std::byte*>(data);
            out_->insert(out_->end(), bytes, bytes + size);
            return true;
        }
        if (at_ + size > recorded_->size() || (size && std::memcmp(recorded_->data() + at_, data, size) != 0))
            return false;
        at_ += size;
        return true;
    }
    template <class T>
    bool add_value(const T& value) {
        static_assert(std::has_unique_object_representations_v<T> || std::is_floating_point_v<T>);
        return add(&value, sizeof value);
    }
    bool at_end() const { return out_ || at_ == recorded_->size(); }

private:
    FrameBytes(std::vector<std::byte>* out, const std::vector<std::byte>* recorded) : out_(out), recorded_(recorded) {}
    std::vector<std::byte>* out_;
    const std::vector<std::byte>* recorded_;
    std::size_t at_ = 0;
};

bool add_rect(FrameBytes& bytes, const ondrel::Rect& rect) {
    return bytes.add_value(rect.min.x) && bytes.add_value(rect.min.y) && bytes.add_value(rect.max.x) &&
           bytes.add_value(rect.max.y);
}

bool add_mesh(FrameBytes& bytes, const ondrel::mesh::Mesh& mesh) {
    static_assert(sizeof(ondrel::mesh::Vertex) == 20);  // two positions and a colour, no padding
    const std::uint64_t texture[2] = {static_cast<std::uint64_t>(mesh.texture_id.kind), mesh.texture_id.number};
    const std::uint64_t counts[2] = {mesh.indices.size(), mesh.vertices.size()};
    return bytes.add(texture, sizeof texture) && bytes.add(counts, sizeof counts) &&
           bytes.add(mesh.indices.data(), mesh.indices.size() * sizeof(std::uint32_t)) &&
           bytes.add(mesh.vertices.data(), mesh.vertices.size() * sizeof(ondrel::mesh::Vertex));
}

// Writes or compares everything that decides the frame's pixels; false when it
// differs, or when the frame runs a paint callback that may draw anything
// (such a frame is never shown again).
bool add_frame(FrameBytes& bytes, const painter::Painter& painter, const Frame& frame) {
    const std::uintptr_t painter_address = reinterpret_cast<std::uintptr_t>(&painter);
    const std::uint8_t text_lcd = painter::TEXT_LCD.load(std::memory_order_relaxed);
    const std::uint64_t counts[2] = {frame.backdrops.size(), frame.primitives.size()};
    if (!bytes.add_value(painter_address) || !bytes.add(frame.screen_size_px.data(), sizeof frame.screen_size_px) ||
        !bytes.add_value(frame.pixels_per_point) || !bytes.add(frame.clear_colour.data(), sizeof frame.clear_colour) ||
        !bytes.add_value(text_lcd) || !bytes.add(counts, sizeof counts))
        return false;
    for (const auto& backdrop : frame.backdrops) {
        if (!bytes.add(backdrop.rect_px.data(), sizeof backdrop.rect_px) ||
            !bytes.add(backdrop.colour.data(), sizeof backdrop.colour))
            return false;
    }
    for (const auto& primitive : frame.primitives) {
        const std::uint8_t kind = primitive.primitive.index() == 0 ? 0 : 1;
        if (!add_rect(bytes, primitive.clip_rect) || !bytes.add_value(kind)) return false;
        if (const auto* mesh = std::get_if<ondrel::mesh::Mesh>(&primitive.primitive)) {
            if (!add_mesh(bytes, *mesh)) return false;
            continue;
        }
        const auto& callback = std::get<ondrel::PaintCallback>(primitive.primitive);
        if (!imgui_bridge::is_grayscale_text_callback(callback)) return false;
        const std::uintptr_t which = reinterpret_cast<std::uintptr_t>(callback.callback.get());
        if (!add_rect(bytes, callback.rect) || !bytes.add_value(which)) return false;
    }
    return bytes.at_end();
}

bool delta_is_empty(const Frame& frame) { return !frame.textures_delta || frame.textures_delta->is_empty(); }

}  // namespace

// The off-screen colour target of the screen's size and format.
struct FrameReuse::Target {
    bool checked = false;  // whether the context was asked what it supports
    bool usable = false;
    GLuint framebuffer = 0, colour = 0;
    std::array<std::uint32_t, 2> size{0, 0};
    GLenum format = GL_RGBA8;

    // The framebuffer bound now (the screen), with the target made or resized
    // to `wanted`; none when frames cannot go through a target.
    std::optional<GLint> prepare(std::array<std::uint32_t, 2> wanted) {
        if (checked && !usable) return std::nullopt;
        if (!checked) {
            checked = true;
            if (!has_framebuffer_blit()) return std::nullopt;
        }
        GLint screen = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screen);
        if (!usable) {
            const auto matched = matching_target_format(screen);
            if (!matched) {
                frame_reuse_log().info("frames are drawn straight onto the screen: no matching off-screen target");
                return std::nullopt;
            }
            format = *matched;
            glGenFramebuffers(1, &framebuffer);
            glGenRenderbuffers(1, &colour);
            usable = true;
        }
        if (size == wanted) return screen;
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, format, static_cast<GLsizei>(wanted[0]), static_cast<GLsizei>(wanted[1]));
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
        if (!complete || glGetError() != GL_NO_ERROR) {
            frame_reuse_log().warn("frames are drawn straight onto the screen: the off-screen target of {}x{} failed",
                                   wanted[0], wanted[1]);
            release();
            return std::nullopt;
        }
        size = wanted;
        return screen;
    }
    void copy_to(GLint screen_framebuffer) const {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(screen_framebuffer));
        glDisable(GL_SCISSOR_TEST);  // a blit is clipped by the scissor
        if (epoxy_is_desktop_gl()) glDisable(GL_FRAMEBUFFER_SRGB);
        const auto w = static_cast<GLint>(size[0]), h = static_cast<GLint>(size[1]);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    void release() {
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (colour) glDeleteRenderbuffers(1, &colour);
        framebuffer = colour = 0;
        usable = false;
        size = {0, 0};
    }
};

FrameReuse::FrameReuse() : target_(std::make_unique<Target>()) {}

FrameReuse::~FrameReuse() = default;

bool FrameReuse::uses_target() const { return target_->usable; }

void FrameReuse::forget() { last_frame_.clear(); }

void FrameReuse::destroy() {
    target_->release();
    forget();
}

bool FrameReuse::same_as_last(const painter::Painter& painter, const Frame& frame) const {
    if (last_frame_.empty() || !delta_is_empty(frame) || painter.texture_changes() != last_texture_changes_)
        return false;
    auto bytes = FrameBytes::compare(last_frame_);
    return add_frame(bytes, painter, frame);
}

void FrameReuse::remember(const painter::Painter& painter, const Frame& frame) {
    last_frame_.clear();
    auto bytes = FrameBytes::record(last_frame_);
    if (!add_frame(bytes, painter, frame)) last_frame_.clear();
    last_texture_changes_ = painter.texture_changes();
}

std::expected<void, std::string> FrameReuse::paint(painter::Painter& painter, const Frame& frame) const {
    painter.clear(frame.screen_size_px, frame.clear_colour);
    for (const auto& backdrop : frame.backdrops) painter.clear_rect(frame.screen_size_px, backdrop.rect_px, backdrop.colour);
    static const ondrel::textures::TexturesDelta no_change;
    return painter.paint_and_update_textures(frame.screen_size_px, frame.pixels_per_point, frame.primitives,
                                             frame.textures_delta ? *frame.textures_delta : no_change);
}

std::expected<void, std::string> FrameReuse::draw(painter::Painter& painter, const Frame& frame) {
    const auto screen = target_->prepare(frame.screen_size_px);
    if (!screen) {
        forget();
        ++painted_;
        return paint(painter, frame);
    }
    std::expected<void, std::string> painted;
    if (same_as_last(painter, frame)) {
        ++reused_;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, target_->framebuffer);
        painter.set_target_framebuffer(target_->framebuffer);
        painted = paint(painter, frame);
        painter.set_target_framebuffer(std::nullopt);
        ++painted_;
        if (painted) remember(painter, frame);
        else forget();
    }
    target_->copy_to(*screen);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(*screen));
    return painted;
}

}  // namespace ondrel_gl::frame_reuse
