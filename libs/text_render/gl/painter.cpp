/*
 * Draws a frame's clipped primitives (meshes, picture copies and paint callbacks) with OpenGL or
 * OpenGL ES and keeps the textures they use. A frame starts with a clear, which records the
 * colours now on the screen; then texture changes are uploaded, the meshes are gathered into one
 * vertex and one index buffer and split into runs by shader program, and the primitives are drawn
 * in order. The gathering pass and the drawing pass share the lists of runs and picture draws and
 * find their entries by counting, so both must count meshes and pictures alike. The first frame
 * draws with the glyph program, apart from video pictures, and cheaper programs are linked after
 * it. The GL context must be current throughout, and destroy must be called before the painter
 * goes away.
 */
#include "text_render/gl/painter.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <epoxy/gl.h>
#include <fmt/format.h>

#include "text_render/gl/shader_source.hpp"
#include "util/log.hpp"

namespace ondrel_gl {

namespace {

// Looked up on the first call and kept for the process, so the order in which static objects are
// set up plays no part.
spdlog::logger& gl_log() {
    static auto logger = util::log::logger("ondrel_gl");
    return *logger;
}

spdlog::logger& painter_log() {
    static auto logger = util::log::logger("ondrel_gl::painter");
    return *logger;
}

// Matching on numbers needs no header constant for the rarer codes. A code outside the list still
// appears in the log, since the caller prints the number beside the name.
const char* gl_error_name(GLenum code) {
    switch (code) {
        case 0x0500: return "GL_INVALID_ENUM";
        case 0x0501: return "GL_INVALID_VALUE";
        case 0x0502: return "GL_INVALID_OPERATION";
        case 0x0503: return "GL_STACK_OVERFLOW";
        case 0x0504: return "GL_STACK_UNDERFLOW";
        case 0x0505: return "GL_OUT_OF_MEMORY";
        case 0x0506: return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case 0x0507: return "GL_CONTEXT_LOST";
        case 0x8031: return "GL_TABLE_TOO_LARGE1";
        case 0x9242: return "CONTEXT_LOST_WEBGL";
        default: return "<unknown>";
    }
}

constexpr const char* kBugReport = " Please file a bug report in the project's issue tracker.";

}  // namespace

// The function is moved into shared ownership: copies of the primitive share it, and it lives
// until the last of them is gone. The ImGui bridge differs, wrapping a pointer it does not own.
ondrel::PaintCallback make_paint_callback(ondrel::Rect rect, CallbackFn fn) {
    return {rect, std::make_shared<const CallbackFn>(std::move(fn))};
}

// Takes one error flag from GL, which clears that flag. An error raised by earlier GL calls shows
// up at the next check that runs, so the logged place tells where it was noticed, not which call
// raised it. Nothing is returned: drawing goes on.
void check_for_gl_error_impl(const char* file, int line, std::string_view context) {
    const GLenum code = glGetError();
    if (code == GL_NO_ERROR) return;
    if (context.empty()) {
        gl_log().error("GL error, at {}:{}: {} (0x{:X}).{}", file, line, gl_error_name(code), code, kBugReport);
    } else {
        gl_log().error("GL error, at {}:{} ({}): {} (0x{:X}).{}", file, line, context, gl_error_name(code), code,
                       kBugReport);
    }
}

}  // namespace ondrel_gl

namespace ondrel_gl::shader_version {

// Reads the first "major.minor" in GL's shading language string. "OpenGL ES GLSL ES 3.00" is ES
// with 3 * 100 + 0 = 300 and gives Es300; "4.60" gives 460 and so Gl140; "1.30" gives 130, below
// 140, and so Gl120. Text without a digit leaves the version at 0, which picks the oldest dialect
// of its family.
ShaderVersion detect(std::string_view glsl) {
    const bool es = glsl.find(" ES ") != std::string_view::npos || glsl.starts_with("OpenGL ES");
    int major = 0, minor = 0;
    const auto digit = glsl.find_first_of("0123456789");
    if (digit != std::string_view::npos) {
        // A string_view need not end in a NUL, which sscanf relies on, so the rest of the text is
        // copied into a string first.
        std::sscanf(std::string(glsl.substr(digit)).c_str(), "%d.%d", &major, &minor);
    }
    const int version = major * 100 + minor;
    if (es) return version >= 300 ? ShaderVersion::Es300 : ShaderVersion::Es100;
    return version >= 140 ? ShaderVersion::Gl140 : ShaderVersion::Gl120;
}

}  // namespace ondrel_gl::shader_version

namespace ondrel_gl::painter {

using ondrel::TextureId;
using shader_version::ShaderVersion;

namespace {

// Returned by set_texture and paint_primitives once destroy has run.
constexpr std::string_view kDestroyed = "the ondrel gl has already been destroyed!";

// glGetString gives null on an error, and a std::string must not be built from null, so that case
// becomes an empty string.
std::string gl_string(GLenum name) {
    const auto* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// The info log of a shader or program, read with the matching pair of calls.
template <class GetParameter, class GetLog>
std::string info_log(GLuint object, GetParameter get_parameter, GetLog get_log) {
    GLint length = 0;
    get_parameter(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing NUL, so a log of 10 characters gives an 11-byte string that
    // ends in that NUL. With no log the length is 0, and one byte is still set aside.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    get_log(object, length, nullptr, log.data());
    return log;
}

std::string shader_info_log(GLuint shader) { return info_log(shader, glGetShaderiv, glGetShaderInfoLog); }
std::string program_info_log(GLuint program) { return info_log(program, glGetProgramiv, glGetProgramInfoLog); }

// The caller owns the shader returned and must delete it. On failure nothing is left to delete and
// the error is the driver's log.
std::expected<GLuint, std::string> compile_shader(GLenum kind, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != 1) {
        // Read before the delete, since the log belongs to the shader object.
        auto log = shader_info_log(shader);
        glDeleteShader(shader);
        return std::unexpected(std::move(log));
    }
    return shader;
}

// Every program takes the vertex attributes at the same places, so one vertex layout serves all.
constexpr GLuint kPosTcLocation = 0, kSrgbaLocation = 1;
// a_pos_tc reads a vertex's position and texture coordinate as one four-float attribute.
static_assert(offsetof(ondrel::mesh::Vertex, uv) == offsetof(ondrel::mesh::Vertex, pos) + 2 * sizeof(float));

// Compiles both stages and links them; the error is the log of the first step that fails. The
// shaders are gone when this returns, whatever the outcome, so the caller owns just the program.
std::expected<GLuint, std::string> link_program(const std::string& vertex_text, const std::string& fragment_text) {
    auto vertex = compile_shader(GL_VERTEX_SHADER, vertex_text);
    if (!vertex) return std::unexpected(vertex.error());
    auto fragment = compile_shader(GL_FRAGMENT_SHADER, fragment_text);
    if (!fragment) {
        glDeleteShader(*vertex);
        return std::unexpected(fragment.error());
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, *vertex);
    glAttachShader(program, *fragment);
    // Attribute places take effect at the next link, so they are bound before glLinkProgram. Left
    // to the driver, they could differ from program to program, and the one vertex array would
    // feed colours into positions.
    glBindAttribLocation(program, kPosTcLocation, "a_pos_tc");
    glBindAttribLocation(program, kSrgbaLocation, "a_srgba");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // A deleted shader stays alive while attached to a program, so both are detached before they
    // are deleted. This runs before the link status is looked at, which covers a failed link too.
    glDetachShader(program, *vertex);
    glDetachShader(program, *fragment);
    glDeleteShader(*vertex);
    glDeleteShader(*fragment);
    if (linked != 1) {
        auto log = program_info_log(program);
        glDeleteProgram(program);
        return std::unexpected(std::move(log));
    }
    return program;
}

// Whether glReleaseShaderCompiler may be called: OpenGL 4.1, ES 2.0 or the extension.
bool can_release_shader_compiler() {
    // epoxy gives the version as major * 10 + minor, so 4.1 is 41 and ES 2.0 is 20; the threshold
    // follows the kind of context.
    return epoxy_gl_version() >= (epoxy_is_desktop_gl() ? 41 : 20) ||
           epoxy_has_gl_extension("GL_ARB_ES2_compatibility");
}

// For log lines, such as "Managed(0)" or "User(7)".
std::string texture_id_text(TextureId id) {
    return fmt::format("{}({})", id.kind == TextureId::Kind::managed ? "Managed" : "User", id.number);
}

GLint gl_filter(ondrel::image::TextureFilter filter) {
    return filter == ondrel::image::TextureFilter::nearest ? GL_NEAREST : GL_LINEAR;
}

// GL packs two choices into one value: the filter within a level, from the minification option,
// and the filter between levels, from the mipmap mode. Linear minification with nearest mipmaps
// gives GL_LINEAR_MIPMAP_NEAREST. The mipmap values need a full set of levels, which upload makes
// for the same modes.
GLint gl_min_filter(const ondrel::image::TextureOptions& o) {
    using ondrel::image::MipmapMode;
    using ondrel::image::TextureFilter;
    const bool nearest = o.minification == TextureFilter::nearest;
    switch (o.mipmap_mode) {
        case MipmapMode::none: return nearest ? GL_NEAREST : GL_LINEAR;
        case MipmapMode::nearest: return nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
        case MipmapMode::linear: return nearest ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    }
    // Reached by a value outside the enum alone; linear without mipmaps works for a texture that
    // has one level.
    return GL_LINEAR;
}

GLint gl_wrap(ondrel::image::TextureWrapMode mode) {
    switch (mode) {
        case ondrel::image::TextureWrapMode::clamp_to_edge: return GL_CLAMP_TO_EDGE;
        case ondrel::image::TextureWrapMode::repeat: return GL_REPEAT;
        case ondrel::image::TextureWrapMode::mirrored_repeat: return GL_MIRRORED_REPEAT;
    }
    return GL_CLAMP_TO_EDGE;
}

// A match anywhere in the name, with case counted: "sRGB" is found in "GL_EXT_texture_sRGB".
bool has_extension_containing(const std::vector<std::string>& extensions, std::string_view part) {
    return std::ranges::any_of(extensions, [&](const std::string& e) { return e.find(part) != std::string::npos; });
}

// From version 3.0 the names are read one at a time, because core profiles refuse the single long
// string. Older contexts have just that string, which is split at its spaces.
std::vector<std::string> supported_extensions() {
    std::vector<std::string> out;
    if (epoxy_gl_version() >= 30) {
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i) {
            const auto* name = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
            if (name) out.emplace_back(reinterpret_cast<const char*>(name));
        }
    } else {
        const std::string all = gl_string(GL_EXTENSIONS);
        std::size_t start = 0;
        while (start < all.size()) {
            // The last name has no space after it: find returns npos and min turns that into the
            // length. For "A B" the names are cut at 0 to 1 and 2 to 3, then start is 4 and the
            // loop ends. Two spaces in a row give an empty piece, which the next line drops.
            const auto end = std::min(all.find(' ', start), all.size());
            if (end > start) out.push_back(all.substr(start, end - start));
            start = end + 1;
        }
    }
    return out;
}

}  // namespace

// 0 means a texture other than the glyph atlas, 1 greyscale text, 2 and 3 the two LCD settings.
// text_lcd 0 gives 1, 1 gives 2, and 2 or more gives 3. Greyscale wins over the LCD setting, and
// so does a context without dual-source blending, which LCD text needs to blend each colour
// channel by its own coverage.
float u_font_value(bool is_font_atlas, bool dual_source, bool text_gray, std::uint8_t text_lcd) {
    if (!is_font_atlas) return 0.0f;
    if (!dual_source || text_gray) return 1.0f;
    return static_cast<float>(std::min<std::uint8_t>(text_lcd, 2)) + 1.0f;
}

// u_font is 0, 1, 2 or 3, so a threshold of 0.5 tells the atlas from other textures without
// comparing floats for equality. Infinity stands for "no glyph rows": no finite texture coordinate
// reaches it.
float u_glyph_rows_value(float u_font, float glyph_rows_v) {
    return u_font > 0.5f ? glyph_rows_v : std::numeric_limits<float>::infinity();
}

namespace {

// The version line, the switches as defines, the caller's prefix and what both stages share.
std::string shader_head(std::string_view declaration, std::string_view prefix, const ProgramSwitches& s) {
    // GLSL wants the #version line first, so the declaration leads. The defines come before the
    // caller's prefix and the common code, so both can test them.
    return fmt::format("{}\n#define NEW_SHADER_INTERFACE {}\n#define DUAL_SOURCE {}\n#define DITHERING {}\n"
                       "#define SRGB_TEXTURES {}\n#define TEXT_COVERAGE {}\n#define LCD_TEXT {}\n"
                       "#define CONSTANT_TEXEL {}\n#define PLAIN_PICTURE {}\n{}\n{}",
                       declaration, s.new_interface ? 1 : 0, s.dual_source ? 1 : 0, s.dithering ? 1 : 0,
                       s.srgb_textures ? 1 : 0, s.text_coverage ? 1 : 0, s.lcd_text ? 1 : 0, s.one_texel ? 1 : 0,
                       s.plain_picture ? 1 : 0, prefix, shader_source::kCommon);
}

}  // namespace

namespace {

// A colour image's size and bytes, owned or shared; none for the glyph atlas's coverage.
struct ColorTexels {
    // A view of the texels in RGBA or BGRA order, four bytes a texel. It owns nothing and is good
    // while the image it came from lives.
    std::array<std::size_t, 2> size;
    std::span<const std::uint8_t> bytes;
};
std::optional<ColorTexels> color_texels(const ondrel::image::ImageData& image) {
    if (const auto* owned = std::get_if<ondrel::image::ColorImage>(&image)) return ColorTexels{owned->size, owned->rgba};
    if (const auto* shared = std::get_if<ondrel::image::SharedColorImage>(&image)) {
        // A shared image without bytes gives an empty span. set_texture compares the span's length
        // with the size, so such an image is turned away unless it has no area.
        if (!shared->bytes) return ColorTexels{shared->size, {}};
        return ColorTexels{shared->size, *shared->bytes};
    }
    // Tells set_texture to read the image as a FontImage, the coverage of the glyph atlas.
    return std::nullopt;
}

}  // namespace

// Both stages start from the same head. The same switches must be passed for the two texts of one
// program, or their inputs and outputs may not match at the link.
std::string vertex_shader_text(std::string_view declaration, std::string_view prefix, const ProgramSwitches& s) {
    return shader_head(declaration, prefix, s) + shader_source::kVertex;
}

std::string fragment_shader_text(std::string_view declaration, std::string_view prefix, const ProgramSwitches& s) {
    return shader_head(declaration, prefix, s) + shader_source::kFragment;
}

// Three corners suffice: interpolated v stays between the corners' values, so if all of them lie
// short of the glyph rows, no pixel of the triangle reaches those rows. One corner at or beyond
// the limit makes the whole triangle a glyph one.
bool samples_no_glyph(const ondrel::mesh::Vertex& a, const ondrel::mesh::Vertex& b, const ondrel::mesh::Vertex& c,
                      float glyph_rows_v) {
    return std::abs(a.uv.y) < glyph_rows_v && std::abs(b.uv.y) < glyph_rows_v && std::abs(c.uv.y) < glyph_rows_v;
}

// Picks the cheapest program that draws the triangle correctly. The video case comes first because
// its texels are stored differently. The glyph test comes before the equal-coordinates test, since
// a triangle on the glyph rows needs the glyph program even if its corners share a texel. A plain
// rectangle of the atlas, with (0, 0) at each corner, passes both tests and gets one_texel.
TriangleProgram program_for(const ondrel::mesh::Vertex& a, const ondrel::mesh::Vertex& b,
                            const ondrel::mesh::Vertex& c, bool font_atlas, float glyph_rows_v, bool opaque_video) {
    if (opaque_video) {
        constexpr auto white = ondrel::Color32::white();
        // Opaque white at all corners leaves the texels as they are, so the picture can replace
        // what lies below it. A tint or a fade at a single corner sends the triangle to the
        // blending program.
        const bool inside = a.color == white && b.color == white && c.color == white;
        return inside ? TriangleProgram::picture : TriangleProgram::picture_edge;
    }
    if (font_atlas && !samples_no_glyph(a, b, c, glyph_rows_v)) return TriangleProgram::glyphs;
    if (a.uv == b.uv && b.uv == c.uv) return TriangleProgram::one_texel;
    return TriangleProgram::textured;
}

// Needs a current GL context. Builds what the first frame needs: the glyph program, the buffers,
// the vertex array where there is one, and a white texture for plain rectangles. The other
// programs wait until a frame calls for them. On failure the error holds the driver's log or a
// short reason.
std::expected<std::unique_ptr<Painter>, std::string> Painter::create(std::string_view shader_prefix,
                                                                     std::optional<ShaderVersion> dialect,
                                                                     bool dithering) {
    ONDREL_CHECK_GL_ERROR("before Painter::new");
    util::log::debug(painter_log(), "\nopengl version: {}\nopengl renderer: {}\nopengl vendor: {}", gl_string(GL_VERSION),
                     gl_string(GL_RENDERER), gl_string(GL_VENDOR));
    const int version = epoxy_gl_version();
    const bool desktop = epoxy_is_desktop_gl();
    // The version is major * 10 + minor, so 21 gives 2 and passes, while 15 gives 1 and is
    // refused. No painter exists yet, so there is nothing to mark as destroyed.
    if (version / 10 < 2) return std::unexpected(std::string("ondrel_gl requires opengl 2.0+. "));

    // From here on an early return must set destroyed_ or call destroy, or the destructor warns
    // about a leak.
    std::unique_ptr<Painter> p(new Painter());
    GLint max_side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_side);
    // A negative value cast to size_t would become huge and let every size through upload's check.
    // At 0, which is also what a failed query leaves, upload turns away every image that has a
    // side.
    p->max_texture_side_ = static_cast<std::size_t>(std::max(max_side, 0));

    p->dialect_ = dialect.value_or(shader_version::detect(gl_string(GL_SHADING_LANGUAGE_VERSION)));
    std::string declaration;
    switch (p->dialect_) {
        case ShaderVersion::Gl120: declaration = "#version 120"; break;
        case ShaderVersion::Gl140:
            // Dual-source blending is core from desktop OpenGL 3.3, whose shading language is 330,
            // so the switch and the #version line are settled together. A 3.1 context stays at 140
            // and blends with one source.
            p->dual_source_ = desktop && version >= 33;
            declaration = p->dual_source_ ? "#version 330" : "#version 140";
            break;
        case ShaderVersion::Es100: declaration = "#version 100"; break;
        case ShaderVersion::Es300: declaration = "#version 300 es"; break;
    }
    const bool new_interface = p->dialect_ == ShaderVersion::Gl140 || p->dialect_ == ShaderVersion::Es300;
    p->is_webgl_1_ = p->dialect_ == ShaderVersion::Es100;
    util::log::debug(painter_log(), "Shader header: {:?}.", declaration);

    const auto extensions = supported_extensions();
    util::log::trace(painter_log(), "OpenGL extensions: {}", fmt::join(extensions, " "));
    // sRGB textures are part of ES 3.0 itself, so a context of that dialect need not name an
    // extension for them.
    p->srgb_textures_ = p->dialect_ == ShaderVersion::Es300 || has_extension_containing(extensions, "sRGB");
    util::log::debug(painter_log(), "SRGB texture Support: {}", p->srgb_textures_);
    // Decides whether prepare_frame_state may name GL_FRAMEBUFFER_SRGB: a context that does not
    // know it would raise an error each time.
    p->supports_srgb_framebuffer_ = std::ranges::any_of(
        extensions, [](const std::string& e) { return e.ends_with("ARB_framebuffer_sRGB"); });
    util::log::debug(painter_log(), "SRGB framebuffer Support: {}", p->supports_srgb_framebuffer_);

    // Without LCD text the first frame's program is the smaller greyscale one.
    p->switches_ = {.new_interface = new_interface,
                    .dual_source = p->dual_source_,
                    .dithering = dithering,
                    .srgb_textures = p->srgb_textures_,
                    .lcd_text = p->dual_source_ && TEXT_LCD.load(std::memory_order_relaxed) != 0};
    // Declaration and prefix are kept because the LCD, fill and picture programs are linked after
    // create has returned, from the same text.
    p->declaration_ = declaration;
    p->shader_prefix_ = shader_prefix;
    if (auto linked = p->link_glyph_program(); !linked) {
        // No buffer or texture has been made yet and link_program cleans up after itself, so
        // marking the painter destroyed is enough to keep the destructor quiet.
        p->destroyed_ = true;
        return std::unexpected(std::move(linked.error()));
    }
    glGenBuffers(1, &p->vbo_);
    p->a_pos_tc_ = glGetAttribLocation(p->program_, "a_pos_tc");
    p->a_srgba_ = glGetAttribLocation(p->program_, "a_srgba");
    // GL reports a missing name as -1. The glyph uniforms may be missing and are kept as
    // optionals, but drawing cannot do without these four: bind_vertex_layout casts the attribute
    // places to unsigned, where -1 would be a huge index.
    if (p->u_screen_size_ < 0 || p->u_sampler_ < 0 || p->a_pos_tc_ < 0 || p->a_srgba_ < 0) {
        std::fputs("ondrel_gl: the painter's shader lacks a required uniform or attribute\n", stderr);
        std::abort();
    }
    // OpenGL 3.0 and OpenGL ES 3.0 blit between framebuffers.
    p->can_copy_texels_ = version >= 30;
    // Without vertex array objects the attributes are set up again in each prepare_frame_state and
    // switched off by unbind_vertex_layout.
    p->has_vao_ = version >= 30 || epoxy_has_gl_extension("GL_ARB_vertex_array_object") ||
                  epoxy_has_gl_extension("GL_OES_vertex_array_object");
    if (p->has_vao_) {
        glGenVertexArrays(1, &p->vao_);
        glBindVertexArray(p->vao_);
        // glVertexAttribPointer records the buffer bound at that moment in the vertex array, so
        // vbo_ must be bound before the layout is set. Later glBufferData calls refill the same
        // buffer and leave the recorded layout valid.
        glBindBuffer(GL_ARRAY_BUFFER, p->vbo_);
        p->bind_vertex_layout();
        glBindVertexArray(0);
    }
    glGenBuffers(1, &p->element_array_buffer_);
    glGenTextures(1, &p->white_texture_);
    // upload works on whichever texture is bound, so the bind has to come first.
    glBindTexture(GL_TEXTURE_2D, p->white_texture_);
    // Sampled as the atlas is, so the first frame's backdrops need no program variant of their own.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    p->upload(1, 1, white, ondrel::image::ImageDelta{});
    // A name of 0 means GL made no buffer. destroy frees what was made and marks the painter, so
    // the destructor does not warn.
    if (p->vbo_ == 0 || p->element_array_buffer_ == 0) {
        p->destroy();
        return std::unexpected(std::string("ondrel_gl: failed to create a buffer"));
    }
    p->can_release_shader_compiler_ = can_release_shader_compiler();
    ONDREL_CHECK_GL_ERROR("after Painter::new");
    return p;
}

// Links the glyph program from the current switches_ and looks up its uniforms again, since
// locations belong to one program and may change with a new link. Used by create and again when
// LCD text is first asked for.
std::expected<void, std::string> Painter::link_glyph_program() {
    auto program = link_program(vertex_shader_text(declaration_, shader_prefix_, switches_),
                                fragment_shader_text(declaration_, shader_prefix_, switches_));
    if (!program) return std::unexpected(std::move(program.error()));
    // Deleted once the new program is there: after a failed link the painter still has the old one
    // and its locations, and keeps drawing with them.
    if (program_) glDeleteProgram(program_);
    program_ = *program;
    u_screen_size_ = glGetUniformLocation(program_, "u_screen_size");
    u_sampler_ = glGetUniformLocation(program_, "u_sampler");
    // A uniform that the compiler dropped as unused has location -1 and is stored as none, which
    // set_glyph_uniforms skips.
    const auto uniform = [this](const char* name) -> std::optional<std::int32_t> {
        const GLint location = glGetUniformLocation(program_, name);
        return location >= 0 ? std::optional<std::int32_t>(location) : std::nullopt;
    };
    u_font_ = uniform("u_font");
    u_font_texel_ = uniform("u_font_texel");
    u_glyph_rows_ = uniform("u_glyph_rows");
    u_atlas_texels_ = uniform("u_atlas_texels");
    return {};
}

// Moves the painter to LCD text the first time it is wanted. The step is one way: once lcd_text is
// set and linked, setting TEXT_LCD back to 0 changes the uniforms but not the program. A failed
// link is remembered, or each frame would compile and fail again.
void Painter::take_lcd_filter_when_asked() {
    if (switches_.lcd_text || lcd_link_failed_ || !dual_source_ || TEXT_LCD.load(std::memory_order_relaxed) == 0)
        return;
    // Set before the link, because link_glyph_program builds its text from switches_. The failure
    // branch puts it back, so programs linked later match the glyph program still in use.
    switches_.lcd_text = true;
    if (auto linked = link_glyph_program(); !linked) {
        switches_.lcd_text = false;
        lcd_link_failed_ = true;
        painter_log().warn("ondrel_gl: the LCD glyph program failed, text stays greyscale: {}", linked.error());
        return;
    }
    drop_programs_of_one_blend_source();
}

// Blending now takes a second source, which the programs built before do not
// write: they are built again when next needed.
void Painter::drop_programs_of_one_blend_source() {
    // Setting the entry to empty matters as much as the delete: an id of 0 is how available() and
    // prepare_frame_state know that a program is not there.
    for (FillProgram* fill : {&textured_program_, &one_texel_program_, &picture_edge_program_, &picture_program_}) {
        if (fill->id) glDeleteProgram(fill->id);
        *fill = {};
    }
    // With the flags down, paint_primitives builds the programs again in the same call, right
    // after this: the fill programs if a frame has been painted before, the picture ones if the
    // frame shows video.
    fill_programs_built_ = false;
    picture_programs_built_ = false;
}

// glUniform acts on the program in use, so the glyph program must be current. The glyph rows start
// 24 texels down: in an atlas 512 high that is v = 24 / 512 = 0.046875. The sizes come from the
// last whole atlas given to set_texture.
void Painter::set_glyph_uniforms(float u_font) const {
    const float glyph_rows_v = 24.0f / static_cast<float>(font_texture_size_[1]);
    if (u_font_) glUniform1f(*u_font_, u_font);
    if (u_font_texel_) glUniform2f(*u_font_texel_, 1.0f / static_cast<float>(font_texture_size_[0]), glyph_rows_v);
    if (u_glyph_rows_) glUniform1f(*u_glyph_rows_, u_glyph_rows_value(u_font, glyph_rows_v));
    if (u_atlas_texels_) {
        const auto width = static_cast<float>(font_texture_size_[0]), height = static_cast<float>(font_texture_size_[1]);
        glUniform4f(*u_atlas_texels_, width, height, 1.0f / width, 1.0f / height);
    }
}

// A program that fails leaves its triangles to the next dearer one.
Painter::FillProgram Painter::link_fill_program(ProgramSwitches switches, std::string_view name) const {
    // These programs get triangles that touch no glyph, so the text code is left out whatever the
    // caller's switches say. A failure gives an empty entry with id 0.
    switches.text_coverage = false;
    auto fill = link_program(vertex_shader_text(declaration_, shader_prefix_, switches),
                             fragment_shader_text(declaration_, shader_prefix_, switches));
    if (!fill) {
        painter_log().warn("ondrel_gl: the {} program failed: {}", name, fill.error());
        return {};
    }
    return {*fill, glGetUniformLocation(*fill, "u_screen_size"), glGetUniformLocation(*fill, "u_sampler")};
}

void Painter::build_fill_programs() {
    // Set before the links, so programs that fail are not tried again each frame.
    fill_programs_built_ = true;
    textured_program_ = link_fill_program(switches_, "textured");
    // The one-texel program is linked just where vertex shaders can sample a texture, which some
    // contexts cannot. Elsewhere its id stays 0 and available() sends its triangles to the
    // textured program.
    GLint vertex_texture_units = 0;
    glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &vertex_texture_units);
    if (vertex_texture_units > 0) {
        ProgramSwitches one_texel = switches_;
        one_texel.one_texel = true;
        one_texel_program_ = link_fill_program(one_texel, "one-texel");
    }
    release_shader_compiler();
}

void Painter::build_picture_programs() {
    picture_programs_built_ = true;
    ProgramSwitches edge = switches_;
    // Matches the storage: upload gives video textures a format without sRGB, so the shader must
    // not take them for sRGB ones.
    edge.srgb_textures = false;
    picture_edge_program_ = link_fill_program(edge, "picture edge");
    // One output and no blending, dithering or colour conversion: the least work a pixel.
    picture_program_ = link_fill_program({.new_interface = switches_.new_interface, .plain_picture = true}, "picture");
    release_shader_compiler();
}

// Mesa keeps the compiler's built-in function library (about 6 MB) from the
// process's first compile to its end; the next compile builds it again.
// Released once the first frame is drawn and after each later set of programs.
void Painter::release_shader_compiler() const {
    if (can_release_shader_compiler_) glReleaseShaderCompiler();
}

// The list behind the per-frame uniforms and destroy. A new program must be added here and to
// drop_programs_of_one_blend_source, which has a list of its own. The glyph program is kept apart
// because it is handled by name.
std::array<const Painter::FillProgram*, 4> Painter::fill_programs() const {
    return {&textured_program_, &one_texel_program_, &picture_edge_program_, &picture_program_};
}

// Frees nothing: GL calls need the right context to be current, which a destructor cannot count
// on. Hence the explicit destroy.
Painter::~Painter() {
    if (!destroyed_) {
        painter_log().warn("You forgot to call destroy() on the ondrel gl painter. Resources will leak!");
    }
}

void Painter::bind_vertex_layout() const {
    constexpr GLsizei stride = sizeof(ondrel::mesh::Vertex);
    glEnableVertexAttribArray(static_cast<GLuint>(a_pos_tc_));
    // Four floats, x, y, u and v, in one attribute. The pointer argument is a byte offset into the
    // buffer bound to GL_ARRAY_BUFFER, so vbo_ must be bound.
    glVertexAttribPointer(static_cast<GLuint>(a_pos_tc_), 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ondrel::mesh::Vertex, pos)));
    glEnableVertexAttribArray(static_cast<GLuint>(a_srgba_));
    // The colour follows the four floats, 4 * 4 = 16 bytes in. With GL_FALSE the bytes are not
    // scaled, so the shader receives 0 to 255 and not 0 to 1.
    glVertexAttribPointer(static_cast<GLuint>(a_srgba_), 4, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                          reinterpret_cast<void*>(16));
}

// Leaves no attribute switched on for other code that draws in this context. With a vertex array
// the bind to 0 must come before the element buffer is unbound, as the callers do, or our vertex
// array would lose its element buffer.
void Painter::unbind_vertex_layout() const {
    if (has_vao_) {
        glBindVertexArray(0);
    } else {
        glDisableVertexAttribArray(static_cast<GLuint>(a_pos_tc_));
        glDisableVertexAttribArray(static_cast<GLuint>(a_srgba_));
    }
}

// Sets the GL state that the draws here rely on, assuming nothing about what was set before; that
// is why it runs again after each paint callback. It leaves the glyph program in use and the
// scissor test on. The shaders get the screen in points: 1920 pixels at ppp 2 are 960.
void Painter::prepare_frame_state(std::array<std::uint32_t, 2> screen, float ppp) const {
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    // Colours are premultiplied: the source is added whole and what lies below is scaled by one
    // minus its alpha, or by one minus a value for each channel with a second source. Alpha adds
    // up as src * (1 - dst) + dst: 0.5 over 1.0 stays 1.0 and 0.5 over 0.5 gives 0.75.
    glBlendFuncSeparate(GL_ONE, blends_second_source() ? GL_ONE_MINUS_SRC1_COLOR : GL_ONE_MINUS_SRC_ALPHA,
                        GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    // With this on, GL would encode the shader's output once more for sRGB framebuffers and
    // brighten it.
    if (supports_srgb_framebuffer_) glDisable(GL_FRAMEBUFFER_SRGB);
    glViewport(0, 0, static_cast<GLsizei>(screen[0]), static_cast<GLsizei>(screen[1]));
    const float width = static_cast<float>(screen[0]) / ppp, height = static_cast<float>(screen[1]) / ppp;
    for (const FillProgram* fill : fill_programs()) {
        if (!fill->id) continue;
        // A uniform is set on the program in use, so each one is made current in turn. Programs
        // not built yet have id 0 and are passed over.
        glUseProgram(fill->id);
        glUniform2f(fill->u_screen_size, width, height);
        glUniform1i(fill->u_sampler, 0);
    }
    glUseProgram(program_);
    glUniform2f(u_screen_size_, width, height);
    glUniform1i(u_sampler_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (has_vao_) glBindVertexArray(vao_);
    else bind_vertex_layout();
    // The element buffer binding is part of the vertex array, so it comes after the vertex array
    // is bound; done earlier it would land on another one.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, element_array_buffer_);
}

// The order is textures to set, drawing, textures to free: a primitive of this frame may use one
// that the same delta frees. The first failure returns at once, leaving the uploads already done
// in place and freeing nothing.
std::expected<void, std::string> Painter::paint_and_update_textures(
    std::array<std::uint32_t, 2> screen, float ppp, std::span<const ondrel::ClippedPrimitive> primitives,
    const ondrel::textures::TexturesDelta& delta) {
    for (const auto& [id, image_delta] : delta.set) {
        if (auto r = set_texture(id, image_delta); !r) return r;
    }
    // A software renderer makes mipmaps by drawing each level, a scene of its
    // own: finished before the frame's draws, the frame bins into the first
    // free scene, whose bins release_shown_frame hands back after the swap
    // (they would stay in a later one until a frame needs that many scenes).
    if (std::exchange(mipmaps_made_, false)) glFinish();
    if (auto r = paint_primitives(screen, ppp, primitives); !r) return r;
    for (const auto id : delta.free) free_texture(id);
    return {};
}

namespace {

// The scissor a clip rectangle (points) is drawn with, in pixels from the top left.
ondrel::Rect scissor_px(const ondrel::Rect& clip, float ppp, std::array<std::uint32_t, 2> screen) {
    // Edges are rounded to whole pixels and held within the screen. A clip from 10.3 to 20.6
    // points at ppp 2 is 20.6 to 41.2, so pixels 21 to 41.
    const auto clamp_px = [](float v, float lo, float hi) { return std::clamp(std::round(v), lo, hi); };
    const float w = static_cast<float>(screen[0]), h = static_cast<float>(screen[1]);
    const float min_x = clamp_px(clip.min.x * ppp, 0.0f, w), min_y = clamp_px(clip.min.y * ppp, 0.0f, h);
    // The lower limit of the far edge is the near edge, so a width or height cannot be negative,
    // which glScissor refuses. On a screen 100 wide a clip from 150 to 200 becomes 100 to 100, an
    // empty scissor.
    return {{min_x, min_y}, {clamp_px(clip.max.x * ppp, min_x, w), clamp_px(clip.max.y * ppp, min_y, h)}};
}

ondrel::Rect whole_screen(std::array<std::uint32_t, 2> screen) {
    return {{0, 0}, {static_cast<float>(screen[0]), static_cast<float>(screen[1])}};
}

// From left, top, width and height to two corners: {10, 20, 30, 40} becomes (10, 20) to (40, 60).
ondrel::Rect as_rect(const backdrops::PixelRect& r) {
    const auto x = static_cast<float>(r[0]), y = static_cast<float>(r[1]);
    return {{x, y}, {x + static_cast<float>(r[2]), y + static_cast<float>(r[3])}};
}

// A clear colour in the bytes the framebuffer keeps.
ondrel::Color32 stored_colour(std::array<float, 4> color) {
    // Rounds to the nearest byte after limiting the range: 0.5 is 127.5 and becomes 128, and 1.7
    // becomes 255.
    const auto channel = [](float c) { return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
    return {channel(color[0]), channel(color[1]), channel(color[2]), channel(color[3])};
}

}  // namespace

// Turns the frame's primitives into buffers and draw lists. Each mesh adds one entry to mesh_runs_
// and each picture copy one to picture_draws_, in frame order, and paint_primitives relies on that
// when it counts through them. Runs after the programs are built, because available() decides here
// which program each triangle gets.
void Painter::upload_frame_geometry(std::array<std::uint32_t, 2> screen,
                                    std::span<const ondrel::ClippedPrimitive> primitives, float ppp) {
    frame_vertices_.clear();
    frame_indices_.clear();
    runs_.clear();
    mesh_runs_.clear();
    picture_draws_.clear();
    pictures_copied_ = 0;
    runs_drawn_ = 0;
    fills_left_out_ = 0;
    frame_takes_copies_ = false;
    if (can_copy_texels_ && std::ranges::any_of(primitives, [](const ondrel::ClippedPrimitive& primitive) {
            return std::holds_alternative<ondrel::PictureCopy>(primitive.primitive);
        })) {
        // Multisampled framebuffers take no blit.
        GLint sample_buffers = 0;
        glGetIntegerv(GL_SAMPLE_BUFFERS, &sample_buffers);
        frame_takes_copies_ = sample_buffers == 0;
    }
    // One texel short of the glyph rows (24 down), so no rounding in the interpolation crosses into them.
    const float glyph_rows_v = 23.0f / static_cast<float>(font_texture_size_[1]);
    const bool tracks_fills = covered_fills_.active();
    for (const auto& primitive : primitives) {
        const ondrel::Rect scissor = scissor_px(primitive.clip_rect, ppp, screen);
        const auto* mesh = std::get_if<ondrel::mesh::Mesh>(&primitive.primitive);
        // A picture or a paint callback may draw anywhere in its scissor.
        if (!mesh && tracks_fills) covered_fills_.drawn(scissor);
        if (const auto* copy = std::get_if<ondrel::PictureCopy>(&primitive.primitive)) {
            // A picture that cannot be copied texel for texel becomes two ordinary triangles with
            // a run of its own. The entry in picture_draws_ is made either way.
            if (auto draw = copy_rectangles(*copy, ppp)) {
                picture_draws_.push_back(*draw);
            } else {
                const std::size_t first_run = runs_.size();
                add_picture_rectangle(*copy, glyph_rows_v);
                const MeshRuns runs{.first = first_run, .end = runs_.size(), .stacked = false, .clip = std::nullopt};
                picture_draws_.push_back({.copy = false, .source = {}, .target = {}, .runs = runs});
            }
            continue;
        }
        // Paint callbacks add no entry to the lists, and paint_primitives moves neither counter
        // for them.
        if (!mesh) continue;
        // Taken before the mesh's vertices are appended: a mesh's indices count from its own first
        // vertex, and adding base makes them count from the frame's.
        const auto base = static_cast<std::uint32_t>(frame_vertices_.size());
        const auto first_run = runs_.size();
        const bool atlas = mesh->texture_id == TextureId::font_atlas();
        const bool opaque_video = opaque_videos_.contains(mesh->texture_id);
        frame_vertices_.insert(frame_vertices_.end(), mesh->vertices.begin(), mesh->vertices.end());
        // How many of the mesh's first indices need no drawing, as covered_fills_ finds them on
        // the colours already there. A rectangle takes six indices, hence the division below. The
        // vertices are kept all the same, so that base plus an index still points at the right
        // one.
        const std::size_t left_out = tracks_fills ? covered_fills_.leading_fill_indices(*mesh, scissor, ppp) : 0;
        fills_left_out_ += left_out / 6;
        ondrel::Rect bounds = ondrel::Rect::nothing();
        // Starts after the fills left out. The i + 2 bound ignores one or two indices at the end
        // that make no full triangle.
        for (std::size_t i = left_out; i + 2 < mesh->indices.size(); i += 3) {
            const auto a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
            const std::size_t vertex_count = mesh->vertices.size();
            // An index beyond the mesh would reach another mesh's vertices or the memory past the
            // buffer, so the triangle is skipped.
            if (a >= vertex_count || b >= vertex_count || c >= vertex_count) continue;
            if (tracks_fills)
                for (const auto v : {a, b, c})
                    bounds.extend_with({mesh->vertices[v].pos.x * ppp, mesh->vertices[v].pos.y * ppp});
            const TriangleProgram program = available(program_for(mesh->vertices[a], mesh->vertices[b],
                                                                  mesh->vertices[c], atlas, glyph_rows_v, opaque_video));
            // Neighbouring triangles with the same program share a run, which keeps their drawing
            // order. Programs one_texel, one_texel, glyphs make two runs of 6 and 3 indices. The
            // first test keeps a mesh from adding to the previous mesh's run, which may have
            // another texture.
            if (runs_.size() == first_run || runs_.back().program != program)
                runs_.push_back({static_cast<std::uint32_t>(frame_indices_.size()), 0, program});
            frame_indices_.insert(frame_indices_.end(), {base + a, base + b, base + c});
            runs_.back().count += 3;
        }
        // Added even if no triangle was kept: first equals end then, and the entry still holds the
        // mesh's place in the count.
        mesh_runs_.push_back({.first = first_run, .end = runs_.size(), .stacked = false, .clip = std::nullopt});
        if (tracks_fills) covered_fills_.drawn(bounds.intersection_with(scissor));
    }
    // Appends merged indices and runs, so it has to come before the index buffer is uploaded.
    stack_meshes_apart(primitives, ppp);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame_vertices_.size() * sizeof(ondrel::mesh::Vertex)),
                 frame_vertices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, element_array_buffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame_indices_.size() * sizeof(std::uint32_t)),
                 frame_indices_.data(), GL_STREAM_DRAW);
}

namespace {

// A mesh's vertices' bounds in pixels.
ondrel::Rect pixel_bounds(const ondrel::mesh::Mesh& mesh, float ppp) {
    // Takes in all vertices, whether or not a drawn triangle uses them. The bounds can then be
    // larger than what is drawn, which at worst keeps two meshes from being merged.
    ondrel::Rect bounds = ondrel::Rect::nothing();
    for (const auto& v : mesh.vertices) {
        bounds.min = {std::min(bounds.min.x, v.pos.x * ppp), std::min(bounds.min.y, v.pos.y * ppp)};
        bounds.max = {std::max(bounds.max.x, v.pos.x * ppp), std::max(bounds.max.y, v.pos.y * ppp)};
    }
    return bounds;
}

// Whether `bounds` (pixels) lie within the scissor a clip rectangle (points) is drawn with.
bool within_scissor(const ondrel::Rect& bounds, const ondrel::Rect& clip, float ppp) {
    // Rounds the edges as scissor_px does, without the limit to the screen. A mesh that its own
    // scissor does not cut looks the same under a wider one, which is what merging gives it.
    return bounds.min.x >= std::round(clip.min.x * ppp) && bounds.min.y >= std::round(clip.min.y * ppp) &&
           bounds.max.x <= std::round(clip.max.x * ppp) && bounds.max.y <= std::round(clip.max.y * ppp);
}

// A new mesh is compared with each member of the stack, so this bounds the cost at 31 comparisons.
constexpr std::size_t kMostStacked = 32;

// Apart: a gap between them along one axis at least.
bool apart(const ondrel::Rect& a, const ondrel::Rect& b) {
    // Rectangles that touch do not count as apart: with one ending at 10 and the next starting at
    // 10 the answer is false.
    return a.max.x < b.min.x || b.max.x < a.min.x || a.max.y < b.min.y || b.max.y < a.min.y;
}

}  // namespace

// Merges neighbouring meshes that share a texture and a sequence of programs but no pixels, to
// save draw calls. Three windows with a fill run and a glyph run each take two draws instead of
// six. Drawing all fills before all glyphs is allowed because the meshes lie apart, so none can
// cover another. The first mesh's entry in mesh_runs_ takes the merged runs and the others are
// marked as stacked, to be skipped.
void Painter::stack_meshes_apart(std::span<const ondrel::ClippedPrimitive> primitives, float ppp) {
    // A mesh's bounds are found only once another could join it.
    struct Member {
        // Place in mesh_runs_, counted over meshes alone.
        std::size_t mesh;
        const ondrel::mesh::Mesh* vertices;
        ondrel::Rect clip;
        std::optional<ondrel::Rect> bounds;
    };
    std::vector<Member> stack;
    // Run r of one mesh is joined with run r of the others, so the number of runs and the program
    // of each must agree.
    const auto same_programs = [&](std::size_t a, std::size_t b) {
        const MeshRuns &x = mesh_runs_[a], &y = mesh_runs_[b];
        if (x.end - x.first != y.end - y.first) return false;
        for (std::size_t r = 0; r < x.end - x.first; ++r)
            if (runs_[x.first + r].program != runs_[y.first + r].program) return false;
        return true;
    };
    // Finds the member's bounds: whether they lie within its scissor.
    const auto fits = [&](Member& member) {
        // Worked out once and kept. Both the first member and the newcomer pass through here
        // before the newcomer joins, so each member of a stack of two or more has its bounds when
        // they are compared.
        if (!member.bounds) member.bounds = pixel_bounds(*member.vertices, ppp);
        return within_scissor(*member.bounds, member.clip, ppp);
    };
    // The stack's run r is run r of each of its meshes, their indices one after another.
    const auto close = [&] {
        // A stack of one changes nothing: the mesh keeps its own runs.
        if (stack.size() >= 2) {
            MeshRuns merged{.first = runs_.size(), .end = 0, .stacked = false, .clip = stack.front().clip};
            const MeshRuns pattern = mesh_runs_[stack.front().mesh];
            // Gathered apart and appended at the end, because a vector cannot insert a range of
            // itself. For that reason run.first_index below adds what has been gathered so far to
            // the current size.
            std::vector<std::uint32_t> indices;
            for (std::size_t r = 0; r < pattern.end - pattern.first; ++r) {
                DrawRun run{static_cast<std::uint32_t>(frame_indices_.size() + indices.size()), 0,
                            runs_[pattern.first + r].program};
                for (const Member& member : stack) {
                    const DrawRun& own = runs_[mesh_runs_[member.mesh].first + r];
                    indices.insert(indices.end(), frame_indices_.begin() + own.first_index,
                                   frame_indices_.begin() + own.first_index + own.count);
                    run.count += own.count;
                }
                runs_.push_back(run);
            }
            frame_indices_.insert(frame_indices_.end(), indices.begin(), indices.end());
            merged.end = runs_.size();
            for (const Member& member : stack) {
                // The merged draw uses one scissor around all the members' clips. That shows
                // nothing extra, as each member was found to lie within its own.
                merged.clip->min = {std::min(merged.clip->min.x, member.clip.min.x),
                                    std::min(merged.clip->min.y, member.clip.min.y)};
                merged.clip->max = {std::max(merged.clip->max.x, member.clip.max.x),
                                    std::max(merged.clip->max.y, member.clip.max.y)};
                mesh_runs_[member.mesh].stacked = true;
            }
            // After the loop, which has marked the first mesh as stacked too: this overwrites its
            // entry with one that is drawn.
            mesh_runs_[stack.front().mesh] = merged;
        }
        stack.clear();
    };
    std::size_t mesh_index = 0;
    for (const auto& primitive : primitives) {
        const auto* mesh = std::get_if<ondrel::mesh::Mesh>(&primitive.primitive);
        if (!mesh) {
            // A picture or a callback has to be drawn between the meshes around it, so no stack
            // reaches across one.
            close();
            continue;
        }
        // The counter moves for each mesh, with or without runs, in step with the entries of
        // mesh_runs_.
        Member member{mesh_index++, mesh, primitive.clip_rect, std::nullopt};
        if (mesh_runs_[member.mesh].end == mesh_runs_[member.mesh].first) {
            close();
            continue;
        }
        // At most kMostStacked, so that checking a new one against all stays cheap.
        const bool joins =
            !stack.empty() && stack.size() < kMostStacked && mesh->texture_id == stack.front().vertices->texture_id &&
            same_programs(stack.front().mesh, member.mesh) && fits(stack.front()) && fits(member) &&
            std::ranges::all_of(stack, [&](const Member& m) { return apart(*m.bounds, *member.bounds); });
        // A mesh that cannot join closes the stack before it and starts the next.
        if (!joins) close();
        stack.push_back(member);
    }
    close();
}

// Finds the whole-pixel rectangles of a plain copy, or none if the picture has to be drawn as
// triangles. A 1280x720 video with uv 0 to 1, placed at (100, 50) at ppp 1 and 1280x720 in size,
// gives source {0, 0, 1280, 720} and target {100, 50, 1380, 770}.
std::optional<Painter::PictureDraw> Painter::copy_rectangles(const ondrel::PictureCopy& copy, float ppp) const {
    const auto video = opaque_videos_.find(copy.texture);
    if (!frame_takes_copies_ || video == opaque_videos_.end()) return std::nullopt;
    // A whole number within a thousandth of a pixel.
    const auto whole = [](float v, std::int32_t& out) {
        // 99.9996 is taken as 100, absorbing float error from the scaling; 99.5 is refused.
        const float rounded = std::round(v);
        out = static_cast<std::int32_t>(rounded);
        return std::abs(v - rounded) < 1e-3f;
    };
    const auto [width, height] = video->second;
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    PictureDraw draw{.copy = true, .source = {}, .target = {}, .runs = {}};
    // These names refer to the elements of draw, so filling them below fills the result.
    auto& [sx0, sy0, sx1, sy1] = draw.source;
    auto& [tx0, ty0, tx1, ty1] = draw.target;
    const bool aligned = whole(copy.uv.min.x * w, sx0) && whole(copy.uv.min.y * h, sy0) &&
                         whole(copy.uv.max.x * w, sx1) && whole(copy.uv.max.y * h, sy1) &&
                         whole(copy.rect.min.x * ppp, tx0) && whole(copy.rect.min.y * ppp, ty0) &&
                         whole(copy.rect.max.x * ppp, tx1) && whole(copy.rect.max.y * ppp, ty1);
    // Equal sizes mean no scaling. The source must also run forwards, which leaves mirrored and
    // empty pictures to the triangles.
    const bool one_to_one = sx1 - sx0 == tx1 - tx0 && sy1 - sy0 == ty1 - ty0 && sx1 > sx0 && sy1 > sy0;
    // Just the source has to lie within the texture. The target may leave the screen, as
    // paint_picture cuts both rectangles to the clip.
    const bool inside = sx0 >= 0 && sy0 >= 0 && sx1 <= static_cast<std::int32_t>(width) &&
                        sy1 <= static_cast<std::int32_t>(height);
    if (!aligned || !one_to_one || !inside) return std::nullopt;
    return draw;
}

// Adds the rectangle as two white triangles from the top-left corner clockwise. One program serves
// both: the fourth corner repeats coordinates and colour found among the first three, so the
// second triangle would get the same answer.
void Painter::add_picture_rectangle(const ondrel::PictureCopy& copy, float glyph_rows_v) {
    const auto white = ondrel::Color32::white();
    const ondrel::mesh::Vertex corners[4] = {{copy.rect.min, copy.uv.min, white},
                                             {{copy.rect.max.x, copy.rect.min.y}, {copy.uv.max.x, copy.uv.min.y}, white},
                                             {copy.rect.max, copy.uv.max, white},
                                             {{copy.rect.min.x, copy.rect.max.y}, {copy.uv.min.x, copy.uv.max.y}, white}};
    const auto base = static_cast<std::uint32_t>(frame_vertices_.size());
    frame_vertices_.insert(frame_vertices_.end(), std::begin(corners), std::end(corners));
    const TriangleProgram program = available(program_for(corners[0], corners[1], corners[2],
                                                          copy.texture == TextureId::font_atlas(), glyph_rows_v,
                                                          opaque_videos_.contains(copy.texture)));
    // Pushed before the six indices, so that the current size is where they start.
    runs_.push_back({static_cast<std::uint32_t>(frame_indices_.size()), 6, program});
    frame_indices_.insert(frame_indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Painter::paint_picture(const ondrel::PictureCopy& copy, const PictureDraw& draw,
                            std::array<std::int32_t, 4> clip, std::uint32_t screen_height, TriangleProgram& current) {
    if (!draw.copy) return paint_runs(copy.texture, draw.runs, current);
    const auto texture = textures_.find(copy.texture);
    if (texture == textures_.end()) return;
    // The scissor's cut, made on both rectangles.
    auto source = draw.source, target = draw.target;
    // How far the target sticks out of the clip on each side. With no scaling the same number of
    // texels comes off the source: a target from 90 to 290 with a clip starting at 100 loses 10,
    // so source 0 to 200 becomes 10 to 200 and target 100 to 290.
    const std::int32_t left = std::max(clip[0] - target[0], 0), top = std::max(clip[1] - target[1], 0);
    const std::int32_t right = std::max(target[2] - clip[2], 0), bottom = std::max(target[3] - clip[3], 0);
    source = {source[0] + left, source[1] + top, source[2] - right, source[3] - bottom};
    target = {target[0] + left, target[1] + top, target[2] - right, target[3] - bottom};
    ++pictures_copied_;
    // Nothing is left to show. It must not go on to the blit, where crossed edges mean a mirrored
    // copy.
    if (target[2] <= target[0] || target[3] <= target[1]) return;
    copy_texels(texture->second, source, target, screen_height);
}

// Copies texels into the framebuffer now bound for drawing, without a shader. Program, vertex
// array and blending stay untouched, so the caller's record of the current program holds. The
// framebuffer object is made on first use and freed in destroy.
void Painter::copy_texels(std::uint32_t texture, std::array<std::int32_t, 4> source,
                          std::array<std::int32_t, 4> target, std::uint32_t screen_height) {
    GLint read_framebuffer = 0;
    // The host may have its own framebuffer bound for reading; it is remembered here and bound
    // again at the end.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_framebuffer);
    if (!copy_framebuffer_) glGenFramebuffers(1, &copy_framebuffer_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, copy_framebuffer_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // The blit obeys the scissor test, which the caller's cut stands for. Texel
    // row 0 is the picture's top and the frame's rows count from its bottom,
    // so the target is given upside down.
    glDisable(GL_SCISSOR_TEST);
    const auto h = static_cast<std::int32_t>(screen_height);
    // With a screen 1080 high, target rows 50 to 770 are given as 1030 and 310: the larger first,
    // which turns the picture the right way up.
    glBlitFramebuffer(source[0], source[1], source[2], source[3], target[0], h - target[1], target[2], h - target[3],
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glEnable(GL_SCISSOR_TEST);
    // A texture attached to a framebuffer that is not bound outlives its own deletion, so it is
    // taken off before the framebuffer is let go.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_framebuffer));
}

// Draws one frame into the bound framebuffer. The first steps depend on their order: the LCD
// switch may drop programs, the builds put them back, and the geometry is sorted by the programs
// that then exist.
std::expected<void, std::string> Painter::paint_primitives(std::array<std::uint32_t, 2> screen, float ppp,
                                                           std::span<const ondrel::ClippedPrimitive> primitives) {
    if (destroyed_) return std::unexpected(std::string(kDestroyed));
    take_lcd_filter_when_asked();
    // Left until the second frame, so the first does not wait for programs it can do without.
    // prepare_later_frames may have built them in between.
    if (first_frame_painted_ && !fill_programs_built_) build_fill_programs();
    if (!picture_programs_built_ && draws_opaque_video(primitives)) build_picture_programs();
    prepare_frame_state(screen, ppp);
    upload_frame_geometry(screen, primitives, ppp);
    // Greyscale text lasts for one frame at most: each frame starts with it off, and a paint
    // callback may turn it on for what follows.
    TEXT_GRAY.store(false, std::memory_order_relaxed);
    TriangleProgram current = TriangleProgram::glyphs;  // as prepare_frame_state leaves it

    std::size_t mesh_index = 0, picture_index = 0;
    for (const auto& primitive : primitives) {
        const auto* mesh = std::get_if<ondrel::mesh::Mesh>(&primitive.primitive);
        // Counts in step with upload_frame_geometry. The counter has to move before the skip
        // below, or the later meshes would take their neighbours' runs.
        const MeshRuns* runs = mesh ? &mesh_runs_[mesh_index++] : nullptr;
        // Already drawn with the first mesh of its stack.
        if (runs && runs->stacked) continue;
        const auto& clip = runs && runs->clip ? *runs->clip : primitive.clip_rect;
        const ondrel::Rect scissor = scissor_px(clip, ppp, screen);
        const float min_x = scissor.min.x, min_y = scissor.min.y, max_x = scissor.max.x, max_y = scissor.max.y;
        const float h = static_cast<float>(screen[1]);
        // GL counts scissor rows from the bottom. With a screen 1080 high, rows 50 to 770 from the
        // top start at 1080 - 770 = 310 and are 720 high.
        glScissor(static_cast<GLint>(min_x), static_cast<GLint>(h - max_y), static_cast<GLsizei>(max_x - min_x),
                  static_cast<GLsizei>(max_y - min_y));

        if (mesh) {
            paint_mesh(*mesh, *runs, current);
            continue;
        }
        if (const auto* copy = std::get_if<ondrel::PictureCopy>(&primitive.primitive)) {
            const std::array<std::int32_t, 4> clip_px{static_cast<std::int32_t>(min_x), static_cast<std::int32_t>(min_y),
                                                      static_cast<std::int32_t>(max_x), static_cast<std::int32_t>(max_y)};
            paint_picture(*copy, picture_draws_[picture_index++], clip_px, screen[1], current);
            continue;
        }
        const auto& callback = std::get<ondrel::PaintCallback>(primitive.primitive);
        // Skipped before the viewport is touched, so nothing has to be put back.
        if (!callback.rect.is_positive()) continue;
        ondrel::PaintCallbackInfo info{callback.rect, clip, ppp, {screen[0], screen[1]}};
        const auto vp = info.viewport_in_pixels();
        // The callback gets a viewport that covers its own rectangle, not the screen.
        glViewport(vp.left, vp.from_bottom, vp.width, vp.height);
        if (callback.callback) {
            (*callback.callback)(info, *this);
        } else {
            // Happens for ImGui callbacks other than the bridge's own: primitives_from_draw_data
            // leaves their function empty.
            painter_log().warn("Warning: Unsupported render callback. Expected ondrel_gl::CallbackFn");
        }
        // A callback may change GL state and the program in use, so all of it is set again, and
        // current follows the glyph program that this leaves bound.
        prepare_frame_state(screen, ppp);
        current = TriangleProgram::glyphs;
    }

    // Before the element buffer is unbound: that binding belongs to the vertex array while one is
    // bound.
    unbind_vertex_layout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    if (!first_frame_painted_) {
        // The first frame compiles variants of the linked programs only. Its
        // draws go to the driver first, so a software renderer rasterises them
        // while the compiler's library is freed, instead of after.
        glFlush();
        release_shader_compiler();
    }
    first_frame_painted_ = true;
    // The record of what lies on the screen holds for one frame; the next clear begins a new one.
    covered_fills_.end();
    ONDREL_CHECK_GL_ERROR("paint_primitives");
    return {};
}

// Lets the picture programs wait for a frame that shows video, as a copy or as a mesh. With no
// video texture the primitives are not looked at.
bool Painter::draws_opaque_video(std::span<const ondrel::ClippedPrimitive> primitives) const {
    return !opaque_videos_.empty() && std::ranges::any_of(primitives, [&](const ondrel::ClippedPrimitive& primitive) {
        if (const auto* copy = std::get_if<ondrel::PictureCopy>(&primitive.primitive))
            return opaque_videos_.contains(copy->texture);
        const auto* mesh = std::get_if<ondrel::mesh::Mesh>(&primitive.primitive);
        return mesh && opaque_videos_.contains(mesh->texture_id);
    });
}

// Steps down to a program that exists: picture, picture_edge, textured, glyphs, with one_texel
// also going to textured. The glyph program ends the chain because create fails without it. In the
// first frame one_texel and textured both give glyphs.
TriangleProgram Painter::available(TriangleProgram wanted) const {
    // Video texels are not sRGB: the other programs would convert them again.
    if (wanted == TriangleProgram::picture) {
        if (picture_program_.id) return wanted;
        wanted = TriangleProgram::picture_edge;
    }
    if (wanted == TriangleProgram::picture_edge) {
        if (picture_edge_program_.id) return wanted;
        wanted = TriangleProgram::textured;
    }
    if (!fill_programs_built_) return TriangleProgram::glyphs;
    if (wanted == TriangleProgram::one_texel && !one_texel_program_.id) wanted = TriangleProgram::textured;
    if (wanted == TriangleProgram::textured && !textured_program_.id) wanted = TriangleProgram::glyphs;
    return wanted;
}

// The id can be 0 for a program that was not built, so the argument should have been through
// available().
std::uint32_t Painter::program_id(TriangleProgram program) const {
    switch (program) {
        case TriangleProgram::glyphs: return program_;
        case TriangleProgram::textured: return textured_program_.id;
        case TriangleProgram::one_texel: return one_texel_program_.id;
        case TriangleProgram::picture_edge: return picture_edge_program_.id;
        case TriangleProgram::picture: return picture_program_.id;
    }
    return program_;
}

// Saves a GL call when the program does not change. That works as long as current names the
// program GL really has bound, so code that binds another one must update it.
void Painter::use_program(TriangleProgram program, TriangleProgram& current) const {
    if (current == program) return;
    glUseProgram(program_id(program));
    current = program;
}

void Painter::paint_mesh(const ondrel::mesh::Mesh& mesh, MeshRuns runs, TriangleProgram& current) const {
    paint_runs(mesh.texture_id, runs, current);
}

// Draws a range of runs with one texture. A texture that is not known costs a warning and these
// runs; the rest of the frame goes on.
void Painter::paint_runs(TextureId texture, MeshRuns runs, TriangleProgram& current) const {
    const auto it = textures_.find(texture);
    if (it == textures_.end()) {
        painter_log().warn("Failed to find texture {}", texture_id_text(texture));
        return;
    }
    glBindTexture(GL_TEXTURE_2D, it->second);
    for (std::size_t r = runs.first; r < runs.end; ++r) {
        const DrawRun& run = runs_[r];
        use_program(run.program, current);
        if (run.program == TriangleProgram::glyphs) {
            // Set for each glyph run, since a paint callback may have switched greyscale text
            // since the last one, and the same program serves textures other than the atlas.
            set_glyph_uniforms(u_font_value(texture == ondrel::TextureId::font_atlas(), dual_source_,
                                            TEXT_GRAY.load(std::memory_order_relaxed),
                                            TEXT_LCD.load(std::memory_order_relaxed)));
        }
        // An opaque picture's inside replaces what is under it, as its blend would.
        const bool unblended = run.program == TriangleProgram::picture;
        if (unblended) glDisable(GL_BLEND);
        ++runs_drawn_;
        // The last argument is a byte offset into the bound element buffer: a run whose first
        // index is 6 starts at 6 * 4 = 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::uintptr_t>(run.first_index) * sizeof(std::uint32_t)));
        if (unblended) glEnable(GL_BLEND);
    }
}

// Takes a whole image or a part of one. A new id gets its GL texture here; a known one keeps its
// name, so draws by id need no change. Colour images and glyph coverage go separate ways below.
std::expected<void, std::string> Painter::set_texture(TextureId id, const ondrel::image::ImageDelta& delta) {
    if (destroyed_) return std::unexpected(std::string(kDestroyed));
    ++texture_changes_;
    auto [it, inserted] = textures_.try_emplace(id, 0);
    if (inserted) glGenTextures(1, &it->second);
    glBindTexture(GL_TEXTURE_2D, it->second);

    if (const auto color = color_texels(delta.image)) {
        const auto [width, height] = color->size;
        // GL gets a bare pointer and reads width * height * 4 bytes from it, so the count must
        // match beforehand.
        if (width * height * 4 != color->bytes.size()) {
            return std::unexpected(std::string("Mismatch between texture size and texel count"));
        }
        // Just a whole image decides whether the texture is video, and at what size; a part
        // follows what was decided before. copy_rectangles uses the size to turn uv into texels.
        if (delta.is_whole()) {
            if (delta.options.opaque_video)
                opaque_videos_[id] = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
            else opaque_videos_.erase(id);
        }
        const bool video = opaque_videos_.contains(id);
        const auto w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
        if (!delta.is_whole()) {
            upload(w, h, color->bytes.data(), delta, video);
            return {};
        }
        const Storage wanted{w, h, delta.options.bgra, video};
        const auto kept = storage_.find(id);
        // A whole image with the same size, byte order and kind as the last is written into the
        // storage already there, as the frames of a video are. A change from 1280x720 to 1920x1080
        // takes new storage.
        if (kept != storage_.end() && kept->second == wanted) {
            // The position {0, 0} is what makes upload overwrite texels instead of allocating. The
            // image in this delta stays empty because the bytes are passed separately.
            ondrel::image::ImageDelta in_place{ondrel::image::SharedColorImage{}, delta.options, std::array<std::size_t, 2>{0, 0}};
            upload(w, h, color->bytes.data(), in_place, video);
            return {};
        }
        storage_[id] = wanted;
        upload(w, h, color->bytes.data(), delta, video);
        return {};
    }
    // The two colour kinds were handled above, so the image must be a FontImage.
    const auto& font = std::get<ondrel::image::FontImage>(delta.image);
    if (font.width() * font.height() != font.pixels.size()) {
        return std::unexpected(std::string("Mismatch between texture size and texel count"));
    }
    std::vector<std::uint8_t> rgba(font.pixels.size() * 4);
    for (std::size_t i = 0; i < font.pixels.size(); ++i) {
        const auto b = font.pixels[i];
        // Coverage becomes premultiplied white: 128 gives (128, 128, 128, 128).
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = rgba[i * 4 + 3] = b;
    }
    if (id == TextureId::font_atlas() && delta.is_whole()) {
        // The size turns the fixed rows of the atlas into texture coordinates, in
        // set_glyph_uniforms and upload_frame_geometry. A part of the atlas leaves it alone, as
        // its own size says nothing about the whole.
        font_texture_size_ = {static_cast<std::uint32_t>(font.width()), static_cast<std::uint32_t>(font.height())};
    }
    opaque_videos_.erase(id);
    // storage_ describes colour images. If an old entry stayed, a later colour image of that size
    // would be written into storage made for glyphs.
    if (delta.is_whole()) storage_.erase(id);
    upload(static_cast<std::uint32_t>(font.width()), static_cast<std::uint32_t>(font.height()), rgba.data(), delta);
    return {};
}

// Works on the texture bound to GL_TEXTURE_2D, so the caller binds it first. A position in the
// delta means writing into existing storage, none means allocating. An image beyond the GL limit
// is logged and dropped, and the texture keeps what it had.
void Painter::upload(std::uint32_t width, std::uint32_t height, const std::uint8_t* rgba,
                     const ondrel::image::ImageDelta& delta, bool video) {
    if (width > max_texture_side_ || height > max_texture_side_) {
        painter_log().error("Got a texture image of size {}x{}, but the maximum supported texture side is only {}",
                            width, height, max_texture_side_);
        return;
    }
    const auto& o = delta.options;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, gl_filter(o.magnification));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, gl_min_filter(o));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, gl_wrap(o.wrap_mode));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, gl_wrap(o.wrap_mode));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Video texels go in without sRGB decoding, to reach the screen with the values they came
    // with.
    const bool srgb = srgb_textures_ && !video;
    // OpenGL ES takes no BGRA data: such an image is put in RGBA order first.
    std::vector<std::uint8_t> reordered;
    const bool bgra = o.bgra && epoxy_is_desktop_gl();
    if (o.bgra && !bgra) {
        // std::size_t{width} makes the whole product 64-bit on 64-bit platforms; in 32 bits a very
        // large image would wrap.
        reordered.assign(rgba, rgba + std::size_t{width} * height * 4);
        for (std::size_t i = 0; i < reordered.size(); i += 4) std::swap(reordered[i], reordered[i + 2]);
        // reordered is declared outside this block because GL reads from it further down.
        rgba = reordered.data();
    }
    if (delta.pos) {
        // WebGL 1 and ES 2.0 want the data format to equal the internal one, so an sRGB texture
        // names the sRGB format here too. Elsewhere plain RGBA or BGRA describes the data.
        const GLenum format = bgra ? GL_BGRA : is_webgl_1_ ? (srgb ? GL_SRGB_ALPHA_EXT : GL_RGBA) : GL_RGBA;
        glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>((*delta.pos)[0]), static_cast<GLint>((*delta.pos)[1]),
                        static_cast<GLsizei>(width), static_cast<GLsizei>(height), format, GL_UNSIGNED_BYTE, rgba);
    } else if (bgra && !srgb) {
        // An unsized internal format lets the driver keep the texels in the
        // data's order, the one a window's pixels have, so a copy to the
        // window is a plain copy of rows.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, rgba);
    } else {
        GLint internal = srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
        GLenum format = bgra ? GL_BGRA : GL_RGBA;
        if (is_webgl_1_) {
            // Without sized formats in this dialect, the internal format and the data format are
            // the same constant.
            internal = srgb ? GL_SRGB_ALPHA_EXT : GL_RGBA;
            format = static_cast<GLenum>(internal);
        }
        glTexImage2D(GL_TEXTURE_2D, 0, internal, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, format,
                     GL_UNSIGNED_BYTE, rgba);
    }
    if (o.mipmap_mode != ondrel::image::MipmapMode::none) {
        if (!is_webgl_1_) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, -0.5f);
        // Smaller levels are derived from level 0, so they are made again after a partial update
        // as well. The bias before it picks levels half a step sharper.
        glGenerateMipmap(GL_TEXTURE_2D);
        mipmaps_made_ = true;
    }
    ONDREL_CHECK_GL_ERROR("set_texture");
}

// An unknown id is ignored. All three tables forget the id, so if it is used again it starts as a
// new texture, without an old size or video mark.
void Painter::free_texture(TextureId id) {
    const auto it = textures_.find(id);
    if (it == textures_.end()) return;
    ++texture_changes_;
    glDeleteTextures(1, &it->second);
    textures_.erase(it);
    opaque_videos_.erase(id);
    storage_.erase(id);
}

// Reads back the framebuffer bound for reading. GL gives the bottom row first and images here
// start at the top, so rows are swapped: of three rows, row 0 comes from row 2.
ondrel::image::ColorImage Painter::read_screen_rgba(std::array<std::uint32_t, 2> screen) const {
    const std::size_t w = screen[0], h = screen[1];
    std::vector<std::uint8_t> bottom_up(w * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE,
                 bottom_up.data());
    ondrel::image::ColorImage image;
    image.size = {w, h};
    image.rgba.resize(w * h * 4);
    for (std::size_t row = 0; row < h; ++row) {
        std::copy_n(bottom_up.data() + (h - 1 - row) * w * 4, w * 4, image.rgba.data() + row * w * 4);
    }
    return image;
}

// Starts a frame: fills the screen and begins the record of colours that upload_frame_geometry
// checks fills against. The scissor test goes off first because glClear obeys it.
void Painter::clear(std::array<std::uint32_t, 2> screen, std::array<float, 4> color) {
    // A dithered fill differs from a clear of its colour: each is drawn then.
    if (switches_.dithering) covered_fills_.end();
    else covered_fills_.begin(whole_screen(screen), stored_colour(color));
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, static_cast<GLsizei>(screen[0]), static_cast<GLsizei>(screen[1]));
    glClearColor(color[0], color[1], color[2], color[3]);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Painter::clear_with_backdrops(std::array<std::uint32_t, 2> screen, std::array<float, 4> color,
                                   std::span<const backdrops::Backdrop> backdrops) {
    // A backdrop that takes the clear is sought in the first frame alone, without dithering and
    // with an opaque clear colour. Otherwise the plain order applies: clear the screen, then each
    // backdrop over it.
    const auto lone = first_frame_painted_ || switches_.dithering || color[3] < 1.0f
                          ? std::nullopt
                          : backdrops::largest_lone_backdrop(backdrops);
    if (!lone) {
        clear(screen, color);
        for (const auto& backdrop : backdrops) clear_rect(screen, backdrop.rect_px, backdrop.colour);
        return;
    }
    // Its pixels take the whole clear, which costs no shading.
    clear(screen, backdrops[*lone].colour);
    // The screen now has the backdrop's colour everywhere, so the area outside the backdrops gets
    // the clear colour as quads, and the other backdrops follow in their order.
    for (const auto& rect : backdrops::outside_backdrops(screen, backdrops)) draw_backdrop_quad(screen, rect, color);
    for (std::size_t i = 0; i < backdrops.size(); ++i)
        if (i != *lone) clear_rect(screen, backdrops[i].rect_px, backdrops[i].colour);
    // What the frame's fills lie on: as the plain order clears it.
    covered_fills_.begin(whole_screen(screen), stored_colour(color));
    // The calls above recorded the lone backdrop's colour for the whole screen, so the record is
    // begun again with the clear colour and then gets every backdrop, the lone one too.
    for (const auto& backdrop : backdrops) covered_fills_.cleared(as_rect(backdrop.rect_px), stored_colour(backdrop.colour));
}

void Painter::clear_part_with_backdrops(std::array<std::uint32_t, 2> screen, backdrops::PixelRect part,
                                        std::array<float, 4> color, std::span<const backdrops::Backdrop> backdrops) {
    // Where a backdrop and the part overlap. {10, 10, 50, 50} within {40, 0, 100, 100} gives {40,
    // 10, 20, 50}. Without overlap the width or height comes out at zero or below, which
    // clear_rect and the loop below both skip.
    const auto cut = [&](const backdrops::PixelRect& r) {
        const std::int32_t x0 = std::max(r[0], part[0]), y0 = std::max(r[1], part[1]);
        const std::int32_t x1 = std::min(r[0] + r[2], part[0] + part[2]), y1 = std::min(r[1] + r[3], part[1] + part[3]);
        return backdrops::PixelRect{x0, y0, x1 - x0, y1 - y0};
    };
    // A software renderer finishes every draw before a clear of part of the
    // screen: for a small part, quads cost far less. Dithering would speckle them.
    if (switches_.dithering) {
        // Dithered fills do not match a cleared colour byte for byte, so no record is kept and
        // each fill is drawn.
        covered_fills_.end();
        clear_rect(screen, part, color);
        for (const auto& backdrop : backdrops) clear_rect(screen, cut(backdrop.rect_px), backdrop.colour);
        return;
    }
    covered_fills_.begin(as_rect(part), stored_colour(color));
    // The part's own colour goes down first and the backdrops over it; the record is made in the
    // same order.
    draw_backdrop_quad(screen, part, color);
    for (const auto& backdrop : backdrops) {
        const auto rect = cut(backdrop.rect_px);
        if (rect[2] <= 0 || rect[3] <= 0) continue;
        draw_backdrop_quad(screen, rect, backdrop.colour);
        covered_fills_.cleared(as_rect(rect), stored_colour(backdrop.colour));
    }
}

// Clears one rectangle given in pixels from the top left. The colour is noted before the choice
// between quad and clear, so both ways leave the same record.
void Painter::clear_rect(std::array<std::uint32_t, 2> screen, std::array<std::int32_t, 4> rect,
                         std::array<float, 4> color) {
    if (rect[2] <= 0 || rect[3] <= 0) return;
    covered_fills_.cleared(as_rect(rect), stored_colour(color));
    // Dithering would speckle the quad; the clear stays exact.
    if (!first_frame_painted_ && !switches_.dithering) {
        // The first frame draws the rectangle with the glyph program, which is linked by then, in
        // place of a clear of part of the screen.
        draw_backdrop_quad(screen, rect, color);
        return;
    }
    glViewport(0, 0, static_cast<GLsizei>(screen[0]), static_cast<GLsizei>(screen[1]));
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom: rect y 50 and height 720 on a screen 1080 high start at 1080
    // - 50 - 720 = 310.
    glScissor(rect[0], static_cast<GLint>(screen[1]) - rect[1] - rect[3], rect[2], rect[3]);
    glClearColor(color[0], color[1], color[2], color[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// Puts each program through a draw that touches no pixel, since three equal points enclose no
// area. The driver still has to take the draw, which is the use of it. Vertex and index buffers
// are overwritten, so it cannot come between upload_frame_geometry and its draws. The scissor test
// stays on for the caller to switch off.
void Painter::draw_triangle_without_area(std::array<std::uint32_t, 2> screen,
                                         std::initializer_list<std::uint32_t> programs) const {
    prepare_frame_state(screen, 1.0f);
    const ondrel::mesh::Vertex point{{0, 0}, {0, 0}, ondrel::Color32::white()};
    const ondrel::mesh::Vertex triangle[3] = {point, point, point};
    const std::uint32_t indices[3] = {0, 1, 2};
    glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_2D, white_texture_);
    for (const std::uint32_t program : programs) {
        // An id of 0 is a program that failed or was not built.
        if (!program) continue;
        glUseProgram(program);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    }
    unbind_vertex_layout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void Painter::release_shown_frame(std::array<std::uint32_t, 2> screen) const {
    if (destroyed_ || !program_) return;
    // The textured program when it exists, the glyph program until then.
    draw_triangle_without_area(screen, {fill_programs_built_ && textured_program_.id ? textured_program_.id : program_});
    glDisable(GL_SCISSOR_TEST);
    ONDREL_CHECK_GL_ERROR("release_shown_frame");
}

// Builds the fill programs between the first frame and the second, so the second does not have to.
// Before the first frame, or once they are built, it does nothing.
void Painter::prepare_later_frames(std::array<std::uint32_t, 2> screen) {
    if (destroyed_ || !first_frame_painted_ || fill_programs_built_) return;
    build_fill_programs();
    // Its vertices are shaded and the fill programs compiled.
    draw_triangle_without_area(screen, {textured_program_.id, one_texel_program_.id});
    // The clear covers one pixel, the bottom-left one, and turns it opaque black, so this call
    // belongs where the framebuffer's contents are to be painted again. The scissor test is still
    // on from the draw above.
    glScissor(0, 0, 1, 1);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    ONDREL_CHECK_GL_ERROR("prepare_later_frames");
}

// Fills a rectangle, given in pixels from the top left, with one colour. It replaces the contents
// of the shared vertex and index buffers, so it must run before upload_frame_geometry and not
// during a frame's draws.
void Painter::draw_backdrop_quad(std::array<std::uint32_t, 2> screen, std::array<std::int32_t, 4> rect,
                                 std::array<float, 4> color) const {
    prepare_frame_state(screen, 1.0f);  // positions in pixels
    glScissor(rect[0], static_cast<GLint>(screen[1]) - rect[1] - rect[3], rect[2], rect[3]);
    // Rounded to bytes as the record of fills does it, so the two agree on the colour.
    const ondrel::Color32 colour = stored_colour(color);
    const auto x0 = static_cast<float>(rect[0]), y0 = static_cast<float>(rect[1]);
    const float x1 = x0 + static_cast<float>(rect[2]), y1 = y0 + static_cast<float>(rect[3]);
    const ondrel::mesh::Vertex quad[4] = {
        {{x0, y0}, {0, 0}, colour}, {{x1, y0}, {0, 0}, colour}, {{x1, y1}, {0, 0}, colour}, {{x0, y1}, {0, 0}, colour}};
    const std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_2D, white_texture_);
    // The cheapest program there is, unblended: the rectangle's colour
    // replaces what is there, as a clear would. On the glyph program (the first
    // frame) an opaque one is drawn blended as the meshes are, which gives the
    // same pixels, so the frame needs no variant of its own for the quads (a
    // software renderer compiles the blend into each variant).
    const TriangleProgram program = available(TriangleProgram::one_texel);
    // A u_font of 0 says that the white texture is not the glyph atlas.
    if (program == TriangleProgram::glyphs) set_glyph_uniforms(0.0f);
    else glUseProgram(program_id(program));
    // A see-through colour has to replace what is there, as a clear would; blended, an alpha of
    // 128 would mix with it. With alpha 255 blending gives the colour itself, so the glyph program
    // can leave it on.
    const bool unblended = program != TriangleProgram::glyphs || colour.a < 255;
    if (unblended) glDisable(GL_BLEND);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    if (unblended) glEnable(GL_BLEND);
    glUseProgram(program_);
    unbind_vertex_layout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
}

// Needs the painter's context to be current. A second call does nothing, and names still at 0 are
// passed over, so create can call it on a painter that is half built. Afterwards set_texture and
// paint_primitives return an error.
void Painter::destroy() {
    if (destroyed_) return;
    if (white_texture_) glDeleteTextures(1, &white_texture_);
    if (copy_framebuffer_) glDeleteFramebuffers(1, &copy_framebuffer_);
    if (program_) glDeleteProgram(program_);
    for (const FillProgram* fill : fill_programs())
        if (fill->id) glDeleteProgram(fill->id);
    for (auto& [id, name] : textures_) glDeleteTextures(1, &name);
    textures_.clear();
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (element_array_buffer_) glDeleteBuffers(1, &element_array_buffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    destroyed_ = true;
}

}  // namespace ondrel_gl::painter
