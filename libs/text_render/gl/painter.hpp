#pragma once
// The OpenGL painter: draws the frame's clipped meshes and paint callbacks,
// keeps the OpenGL textures in step with the texture manager's changes, and
// draws glyph-atlas text greyscale or LCD subpixel antialiased.
//
// With a software renderer every program and every clear of part of the
// screen costs a shader compile at its first use (tens of milliseconds each),
// so the first frame a painter paints draws everything with the one program
// it cannot do without, the glyph program, and its backdrops as quads of that
// program. The cheaper fill programs are built for the next frame, at best
// between the frames (prepare_later_frames).

#include <array>
#include <atomic>
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "text_render/gl/backdrops.hpp"
#include "text_render/gl/covered_fills.hpp"
#include "text_render/paint/image.hpp"
#include "text_render/paint/mesh.hpp"
#include "text_render/paint/textures.hpp"

namespace ondrel_gl {

using CallbackFn = ondrel::GlCallbackFn;

// Wraps a callable into a paint callback the painter runs.
ondrel::PaintCallback make_paint_callback(ondrel::Rect rect, CallbackFn fn);

// Logs the pending OpenGL error, if any, with where it was noticed.
void check_for_gl_error_impl(const char* file, int line, std::string_view context);
#define ONDREL_CHECK_GL_ERROR(context) ::ondrel_gl::check_for_gl_error_impl(__FILE__, __LINE__, context)

}  // namespace ondrel_gl

namespace ondrel_gl::shader_version {

enum class ShaderVersion : std::uint8_t { Gl120, Gl140, Es100, Es300 };

// The dialect for a GL_SHADING_LANGUAGE_VERSION string.
ShaderVersion detect(std::string_view shading_language_version);

}  // namespace ondrel_gl::shader_version

namespace ondrel_gl::painter {

// 0 greyscale, 1 LCD red-left, 2 LCD blue-left (values above 2 act as 2). Set
// once at start-up, before the painter is made (its glyph program has the LCD
// filter only when it is on), read by the painter only.
inline std::atomic<std::uint8_t> TEXT_LCD{0};
// While set, text is greyscale whatever TEXT_LCD says; cleared at the start of
// every paint_primitives and switched by paint callbacks in painting order.
inline std::atomic<bool> TEXT_GRAY{false};

// The shader's u_font for a mesh: 0 for any texture but the atlas, else 1
// (greyscale) or TEXT_LCD + 1 when dual-source blending is on and text is not
// switched to grey.
float u_font_value(bool is_font_atlas, bool dual_source, bool text_gray, std::uint8_t text_lcd);
// The greyscale glyph program's u_glyph_rows for a u_font value: where the
// glyph rows begin (`glyph_rows_v` in texture space) when it marks glyphs,
// else infinity (no texture coordinate reaches it).
float u_glyph_rows_value(float u_font, float glyph_rows_v);

// Which of the painter's programs draws a triangle, from the dearest to the
// cheapest to rasterise in software: the glyph filter; a texture sample a
// pixel; one texture sample a vertex, for a triangle whose pixels all sample
// one point (a solid fill on a white texel). On an opaque video texture:
// `picture_edge`, a texture sample a pixel with the texels as they are (the
// antialiased rim), and `picture`, the texel alone and unblended, for the
// triangles inside the picture's shape (all three vertices opaque white).
enum class TriangleProgram : std::uint8_t { glyphs, textured, one_texel, picture_edge, picture };

// The shader texts of one program for a dialect and its switches. Vertex:
// `one_texel` samples the texture a vertex. Fragment: without `text_coverage`
// no glyph filter; without `lcd_text` the filter for greyscale text only (a
// smaller program, so a software renderer compiles it sooner); with
// `one_texel` no texture sample.
struct ProgramSwitches {
    bool new_interface = true;
    bool dual_source = false;
    bool dithering = false;
    bool srgb_textures = false;
    bool text_coverage = true;
    bool lcd_text = true;
    bool one_texel = false;
    bool plain_picture = false;
};
std::string vertex_shader_text(std::string_view declaration, std::string_view prefix, const ProgramSwitches& switches);
std::string fragment_shader_text(std::string_view declaration, std::string_view prefix,
                                 const ProgramSwitches& switches);

// Whether a triangle's texture coordinates all lie above the atlas's glyph
// rows (`glyph_rows_v` in texture space), so none of its pixels sample a glyph.
bool samples_no_glyph(const ondrel::mesh::Vertex& a, const ondrel::mesh::Vertex& b, const ondrel::mesh::Vertex& c,
                      float glyph_rows_v);

// The program for a triangle of a mesh on the glyph atlas (`font_atlas`), on
// an opaque video texture (`opaque_video`) or on any other texture: glyph rows
// need the glyph filter; three equal texture coordinates need one sample.
TriangleProgram program_for(const ondrel::mesh::Vertex& a, const ondrel::mesh::Vertex& b,
                            const ondrel::mesh::Vertex& c, bool font_atlas, float glyph_rows_v,
                            bool opaque_video = false);

class Painter {
public:
    // Needs a current OpenGL context of version 2.0 or later.
    static std::expected<std::unique_ptr<Painter>, std::string> create(
        std::string_view shader_prefix, std::optional<shader_version::ShaderVersion> dialect, bool dithering);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    std::expected<void, std::string> paint_and_update_textures(std::array<std::uint32_t, 2> screen_size_px,
                                                               float pixels_per_point,
                                                               std::span<const ondrel::ClippedPrimitive> primitives,
                                                               const ondrel::textures::TexturesDelta& textures_delta);
    std::expected<void, std::string> paint_primitives(std::array<std::uint32_t, 2> screen_size_px,
                                                      float pixels_per_point,
                                                      std::span<const ondrel::ClippedPrimitive> primitives);
    std::expected<void, std::string> set_texture(ondrel::TextureId id, const ondrel::image::ImageDelta& delta);
    void free_texture(ondrel::TextureId id);
    ondrel::image::ColorImage read_screen_rgba(std::array<std::uint32_t, 2> screen_size_px) const;
    // Clears the screen, beginning a frame: the fills of the next paint that
    // would only repeat what this frame's clears gave their pixels are left out.
    void clear(std::array<std::uint32_t, 2> screen_size_px, std::array<float, 4> clear_color);
    // Clears one rectangle (x, y, width, height in pixels, top-left origin):
    // far cheaper than drawing it where rasterising is done in software, once
    // the first frame is painted (before, an opaque quad).
    void clear_rect(std::array<std::uint32_t, 2> screen_size_px, std::array<std::int32_t, 4> rect_px,
                    std::array<float, 4> clear_color);
    // clear, then clear_rect for each backdrop in turn. Before the first frame
    // is painted (backdrops are quads then) the screen is cleared to the
    // largest backdrop's colour instead, when it shares no pixel with another,
    // and only the rest is drawn: the same pixels.
    void clear_with_backdrops(std::array<std::uint32_t, 2> screen_size_px, std::array<float, 4> clear_color,
                              std::span<const backdrops::Backdrop> backdrops);
    // The same within `part` alone, beginning a frame painted only there
    // (once the first frame is painted).
    void clear_part_with_backdrops(std::array<std::uint32_t, 2> screen_size_px, backdrops::PixelRect part,
                                   std::array<float, 4> clear_color, std::span<const backdrops::Backdrop> backdrops);
    // A point of `texture` that holds opaque white, where meshes draw their
    // plain fills (ImGui's white pixel).
    void set_white_texel(ondrel::TextureId texture, ondrel::Pos2 uv) { covered_fills_.set_white_texel({texture, uv}); }
    void destroy();

    std::size_t max_texture_side() const { return max_texture_side_; }
    // After the first frame: builds the fill programs and has the driver
    // compile them and its clear of part of the screen, drawing nothing but
    // one pixel of the back buffer (which a swap left undefined). Does nothing
    // before the first frame or once done.
    void prepare_later_frames(std::array<std::uint32_t, 2> screen_size_px);
    // A software renderer keeps the bins of the frame on the screen until it
    // begins its next scene; this begins it with a triangle without area
    // (through the textured program, or the glyph program before the fill
    // programs are built), so they go back right after the swap.
    void release_shown_frame(std::array<std::uint32_t, 2> screen_size_px) const;
    // Whether the fill programs draw their triangles (from the second frame on).
    bool fill_programs_built() const { return fill_programs_built_; }
    bool dual_source() const { return dual_source_; }
    // Whether the glyph program has the LCD filter: built so when dual-source
    // blending is on and TEXT_LCD was set at the start, or when a paint finds it set.
    bool glyph_program_has_lcd() const { return switches_.lcd_text; }
    shader_version::ShaderVersion dialect() const { return dialect_; }
    std::array<std::uint32_t, 2> font_texture_size() const { return font_texture_size_; }
    bool has_texture(ondrel::TextureId id) const { return textures_.contains(id); }
    // Counts the textures set and freed: while it stays, every texture holds what it held.
    std::uint64_t texture_changes() const { return texture_changes_; }
    // The picture copies the last painted frame copied (the others it drew as rectangles).
    std::size_t pictures_copied() const { return pictures_copied_; }
    // The runs of triangles the last painted frame drew, each by one program in one draw call.
    std::size_t runs_drawn() const { return runs_drawn_; }
    // The fills the last painted frame left out, its clears having given their pixels that colour.
    std::size_t fills_left_out() const { return fills_left_out_; }

private:
    Painter() = default;
    void prepare_frame_state(std::array<std::uint32_t, 2> screen_size_px, float pixels_per_point) const;
    void bind_vertex_layout() const;
    void unbind_vertex_layout() const;
    // A stretch of the frame's index buffer drawn by one program.
    struct DrawRun {
        std::uint32_t first_index = 0;
        std::uint32_t count = 0;
        TriangleProgram program = TriangleProgram::glyphs;
    };
    // A program without the glyph filter; 0 when it failed to build.
    struct FillProgram {
        std::uint32_t id = 0;
        std::int32_t u_screen_size = -1, u_sampler = -1;
    };
    // The program that draws `wanted` here: the next dearer one where a program is missing.
    TriangleProgram available(TriangleProgram wanted) const;
    void build_fill_programs();
    // The two programs of opaque video textures, built at the first frame that draws one.
    void build_picture_programs();
    FillProgram link_fill_program(ProgramSwitches switches, std::string_view name) const;
    // Links the glyph program for switches_ and finds its uniforms; the old one goes.
    std::expected<void, std::string> link_glyph_program();
    // TEXT_LCD set after the painter was made: the glyph program takes the LCD filter.
    void take_lcd_filter_when_asked();
    void drop_programs_of_one_blend_source();
    // Dual-source blending, which only the LCD filter needs: the programs write a second colour.
    bool blends_second_source() const { return dual_source_ && switches_.lcd_text; }
    // Sets the glyph program's uniforms that tell glyphs from other texels for `u_font`.
    void set_glyph_uniforms(float u_font) const;
    // After the programs are linked: what the shader compiler keeps between compiles goes.
    void release_shader_compiler() const;
    std::array<const FillProgram*, 4> fill_programs() const;
    // A triangle without area on the white texel through each of `programs`
    // (0 skipped): the driver compiles and begins a scene, no pixel is drawn.
    void draw_triangle_without_area(std::array<std::uint32_t, 2> screen_size_px,
                                    std::initializer_list<std::uint32_t> programs) const;
    // An opaque rectangle on the white texel, by the cheapest program built.
    void draw_backdrop_quad(std::array<std::uint32_t, 2> screen_size_px, std::array<std::int32_t, 4> rect_px,
                            std::array<float, 4> clear_color) const;
    std::uint32_t program_id(TriangleProgram program) const;
    struct MeshRuns {
        std::size_t first = 0, end = 0;  // in runs_
        // Drawn with the meshes before it (stacked), or with these stacked
        // after it within `clip`, the bounds of their clip rectangles.
        bool stacked = false;
        std::optional<ondrel::Rect> clip;
    };
    // How a picture copy is drawn: copied from texels `source` (x0, y0, x1,
    // y1, row 0 the picture's top) to pixels `target` (top-left origin), or
    // as a textured rectangle (`runs`).
    struct PictureDraw {
        bool copy = false;
        std::array<std::int32_t, 4> source{}, target{};
        MeshRuns runs;
    };
    // All meshes' vertices and indices in one upload, split into runs; a
    // picture copy that cannot be copied adds its rectangle.
    void upload_frame_geometry(std::array<std::uint32_t, 2> screen_size_px,
                               std::span<const ondrel::ClippedPrimitive> primitives, float pixels_per_point);
    // Meshes one after another on one texture whose triangles lie apart and
    // within their clip rectangles, each with the same programs in the same
    // order (the call grid's tiles): drawn as one, each run of all of them at
    // once, so a program is changed once a run instead of once a mesh.
    void stack_meshes_apart(std::span<const ondrel::ClippedPrimitive> primitives, float pixels_per_point);
    // Where the copy's texels meet the screen's pixels one to one.
    std::optional<PictureDraw> copy_rectangles(const ondrel::PictureCopy& copy, float pixels_per_point) const;
    void add_picture_rectangle(const ondrel::PictureCopy& copy, float glyph_rows_v);
    void paint_mesh(const ondrel::mesh::Mesh& mesh, MeshRuns runs, TriangleProgram& current) const;
    void paint_runs(ondrel::TextureId texture, MeshRuns runs, TriangleProgram& current) const;
    void paint_picture(const ondrel::PictureCopy& copy, const PictureDraw& draw,
                       std::array<std::int32_t, 4> clip_px, std::uint32_t screen_height, TriangleProgram& current);
    void use_program(TriangleProgram program, TriangleProgram& current) const;
    // Texels are stored as sRGB where the driver can, but for an opaque `video`
    // picture's; a BGRA image's (TextureOptions::bgra) in that order.
    void upload(std::uint32_t width, std::uint32_t height, const std::uint8_t* rgba,
                const ondrel::image::ImageDelta& delta, bool video = false);
    bool draws_opaque_video(std::span<const ondrel::ClippedPrimitive> primitives) const;
    void copy_texels(std::uint32_t texture, std::array<std::int32_t, 4> source, std::array<std::int32_t, 4> target,
                     std::uint32_t screen_height);

    std::uint32_t program_ = 0;
    FillProgram textured_program_, one_texel_program_;
    FillProgram picture_edge_program_, picture_program_;
    bool picture_programs_built_ = false;
    // The opaque video textures and their sizes in texels.
    std::unordered_map<ondrel::TextureId, std::array<std::uint32_t, 2>, ondrel::TextureIdHash> opaque_videos_;
    // Whether texels can be copied to the frame (glBlitFramebuffer), and the
    // framebuffer a copied texture is read through (made at the first copy).
    bool can_copy_texels_ = false;
    bool frame_takes_copies_ = false;  // this frame's framebuffer is not multisampled
    std::uint32_t copy_framebuffer_ = 0;
    std::vector<PictureDraw> picture_draws_;
    std::size_t pictures_copied_ = 0;
    mutable std::size_t runs_drawn_ = 0;
    covered_fills::CoveredFills covered_fills_;
    std::size_t fills_left_out_ = 0;
    // What the fill programs are built from, after the first frame.
    std::string declaration_, shader_prefix_;
    ProgramSwitches switches_;
    bool fill_programs_built_ = false;
    bool can_release_shader_compiler_ = false;
    bool lcd_link_failed_ = false;
    bool first_frame_painted_ = false;
    std::uint32_t white_texture_ = 0;  // one white texel, for the first frame's backdrops
    std::vector<ondrel::mesh::Vertex> frame_vertices_;
    std::vector<std::uint32_t> frame_indices_;
    std::vector<DrawRun> runs_;
    std::vector<MeshRuns> mesh_runs_;
    std::int32_t u_screen_size_ = -1;
    std::int32_t u_sampler_ = -1;
    std::optional<std::int32_t> u_font_;
    std::optional<std::int32_t> u_font_texel_;
    std::optional<std::int32_t> u_glyph_rows_;
    std::int32_t a_pos_tc_ = -1, a_srgba_ = -1;
    std::optional<std::int32_t> u_atlas_texels_;
    std::uint32_t vao_ = 0;
    bool has_vao_ = false;
    std::uint32_t vbo_ = 0;
    std::uint32_t element_array_buffer_ = 0;
    std::unordered_map<ondrel::TextureId, std::uint32_t, ondrel::TextureIdHash> textures_;
    // What a colour texture's storage was made for: a whole image of the same
    // size and kind replaces its texels in place instead of remaking it.
    struct Storage {
        std::uint32_t width = 0, height = 0;
        bool bgra = false, video = false;
        bool operator==(const Storage&) const = default;
    };
    std::unordered_map<ondrel::TextureId, Storage, ondrel::TextureIdHash> storage_;
    std::size_t max_texture_side_ = 0;
    std::array<std::uint32_t, 2> font_texture_size_{1, 1};
    shader_version::ShaderVersion dialect_ = shader_version::ShaderVersion::Gl140;
    bool dual_source_ = false;
    bool is_webgl_1_ = false;
    bool srgb_textures_ = false;
    bool supports_srgb_framebuffer_ = false;
    bool destroyed_ = false;
    std::uint64_t texture_changes_ = 0;
    // A texture's mipmaps were made since the frame's textures were last set.
    bool mipmaps_made_ = false;
};

}  // namespace ondrel_gl::painter
