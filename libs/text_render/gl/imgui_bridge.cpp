#include "text_render/gl/imgui_bridge.hpp"

#include <imgui/imgui.h>
// xxHash compiled in here with its vector code (the shared library takes the scalar path);
// no forced inlining, which unoptimised builds refuse. Its AVX2 code is compiled too,
// for processors that have it (the hash is the same either way), so its accumulator
// is aligned for AVX2's loads.
#define XXH_INLINE_ALL
#define XXH_NO_INLINE_HINTS 1
#define XXH_DISPATCH_AVX2 1
#define XXH_TARGET_AVX2 __attribute__((__target__("avx2")))
#define XXH_ACC_ALIGN 32
#include <immintrin.h>
#include <xxhash.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "text_render/text/emoji.hpp"
#include "text_render/text/packed_quads.hpp"

namespace ondrel_gl::imgui_bridge {

namespace {

using ondrel::Color32;
using ondrel::TextureId;

// Most vertices one PrimReserve may take with 16-bit indices (a multiple of 3).
constexpr std::size_t kMaxVerticesPerReserve = 65532;

// A vertex of a draw list not (yet) in the mesh being built.
constexpr std::uint32_t kUnused = UINT32_MAX;

// Recognises our own callbacks among ImGui's user callbacks.
void run_callback_marker(const ImDrawList*, const ImDrawCmd*) {}

Color32 from_imgui_color(ImU32 col, bool premultiplied) {
    const auto r = static_cast<std::uint8_t>(col >> IM_COL32_R_SHIFT);
    const auto g = static_cast<std::uint8_t>(col >> IM_COL32_G_SHIFT);
    const auto b = static_cast<std::uint8_t>(col >> IM_COL32_B_SHIFT);
    const auto a = static_cast<std::uint8_t>(col >> IM_COL32_A_SHIFT);
    if (premultiplied || a == 255) return Color32{r, g, b, a};
    return Color32::from_rgba_unmultiplied(r, g, b, a);
}

ImU32 packed_premultiplied(Color32 c) { return IM_COL32(c.r, c.g, c.b, c.a); }

// Most commands take their vertices in order: each index is either one seen
// before or one past the highest so far. Then the vertices are one run and
// renumbering is an offset. Fills `out` and returns the run [first, end), or
// clears `out` and returns none for any other order.
std::optional<std::pair<std::uint32_t, std::uint32_t>> sequential_indices(const ImDrawIdx* indices, unsigned count,
                                                                          std::uint32_t offset,
                                                                          std::vector<std::uint32_t>& out) {
    const std::uint32_t first = offset + indices[0];
    std::uint32_t end = first;
    for (unsigned k = 0; k < count; ++k) {
        const std::uint32_t source = offset + indices[k];
        if (source == end) {
            ++end;
        } else if (source < first || source > end) {
            out.clear();
            return std::nullopt;
        }
        out.push_back(source - first);
    }
    return std::pair{first, end};
}

}  // namespace

std::uint32_t to_imgui_color(Color32 c) {
    if (c.a == 0) return 0;
    auto unmultiply = [&](std::uint8_t v) { return static_cast<ImU32>(std::min(255, (v * 255 + c.a / 2) / c.a)); };
    return IM_COL32(unmultiply(c.r), unmultiply(c.g), unmultiply(c.b), c.a);
}

namespace {

// The top bit of an ImGui texture id marks a picture copy's.
constexpr std::uintptr_t kPictureCopyBit = std::uintptr_t{1} << (sizeof(std::uintptr_t) * 8 - 1);

bool is_picture_copy(void* id) { return (reinterpret_cast<std::uintptr_t>(id) & kPictureCopyBit) != 0; }

}  // namespace

void* to_imgui(TextureId id) {
    const std::uintptr_t value = (id.number << 1 | (id.kind == TextureId::Kind::user ? 1u : 0u)) + 1;
    return reinterpret_cast<void*>(value);
}

TextureId from_imgui(void* id) {
    const auto value = (reinterpret_cast<std::uintptr_t>(id) & ~kPictureCopyBit) - 1;
    return {(value & 1) ? TextureId::Kind::user : TextureId::Kind::managed, value >> 1};
}

void* to_imgui_picture_copy(TextureId id) {
    return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(to_imgui(id)) | kPictureCopyBit);
}

namespace {

void premultiply_rgba(std::uint8_t* pixels, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; i += 4) {
        const Color32 c = Color32::from_rgba_unmultiplied(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]);
        pixels[i] = c.r, pixels[i + 1] = c.g, pixels[i + 2] = c.b, pixels[i + 3] = c.a;
    }
}

}  // namespace

void premultiply_imgui_font_pixels(ImFontAtlas& atlas) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    premultiply_rgba(pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
}

TextureId install_imgui_font_texture(ondrel::textures::TextureManager& textures, FontPixels font_pixels) {
    return install_font_atlas_texture(textures, *ImGui::GetIO().Fonts, "imgui font atlas", font_pixels);
}

TextureId install_font_atlas_texture(ondrel::textures::TextureManager& textures, ImFontAtlas& atlas, std::string name,
                                     FontPixels font_pixels) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    ondrel::image::ColorImage image;
    image.size = {static_cast<std::size_t>(width), static_cast<std::size_t>(height)};
    image.rgba.assign(pixels, pixels + image.size[0] * image.size[1] * 4);
    if (font_pixels == FontPixels::straight) premultiply_rgba(image.rgba.data(), image.rgba.size());
    const TextureId id = textures.alloc(std::move(name), std::move(image));
    atlas.SetTexID(to_imgui(id));
    return id;
}

namespace {

// True when none of the galley's vertices at `pos` can reach the clip rectangle.
bool galley_clipped_out(const ondrel::text::text_layout_types::Galley& galley, ondrel::Pos2 pos, const ImVec4& clip) {
    const ondrel::Rect& bounds = galley.mesh_bounds;
    return bounds.max.x + pos.x < clip.x || bounds.min.x + pos.x > clip.z || bounds.max.y + pos.y < clip.y ||
           bounds.min.y + pos.y > clip.w;
}

// Writes a run of a row's vertices at `out`, moved by `offset`, each in `colour_of` its source colour.
template <class ColourOf>
ImDrawVert* write_text_vertices(ImDrawVert* out, const ondrel::mesh::Vertex* first, const ondrel::mesh::Vertex* last,
                                ImVec2 offset, ColourOf&& colour_of) {
    for (const ondrel::mesh::Vertex* v = first; v != last; ++v, ++out) {
        out->pos = {v->pos.x + offset.x, v->pos.y + offset.y};
        out->uv = {v->uv.x, v->uv.y};
        out->col = packed_premultiplied(colour_of(v->color));
    }
    return out;
}

void add_glyph_meshes(ImDrawList& list, const ondrel::text::TextShape& shape) {
    list.PushTextureID(to_imgui(TextureId::font_atlas()));
    const ondrel::Pos2 origin = ondrel::text::galley_origin(shape);
    const ImVec2 offset{origin.x, origin.y};
    for (const auto& row : shape.galley->rows) {
        const auto& mesh = row.visuals.mesh;
        const std::size_t count = mesh.vertices.size();
        const std::size_t glyphs_begin = std::min(row.visuals.glyph_vertex_range[0], count);
        const std::size_t glyphs_end = std::clamp(row.visuals.glyph_vertex_range[1], glyphs_begin, count);
        // A row's glyphs mostly share one colour: each colour is worked out once.
        Color32 glyph_source{}, glyph_color = ondrel::text::text_vertex_color(shape, glyph_source);
        const auto own_colour = [](Color32 c) { return c; };
        const auto glyph_colour = [&](Color32 c) {
            if (c != glyph_source) {
                glyph_source = c;
                glyph_color = ondrel::text::text_vertex_color(shape, c);
            }
            return glyph_color;
        };
        if (count <= kMaxVerticesPerReserve) {
            if (mesh.indices.empty()) continue;
            list.PrimReserve(static_cast<int>(mesh.indices.size()), static_cast<int>(count));
            const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
            const ondrel::mesh::Vertex* vertices = mesh.vertices.data();
            ImDrawVert* out = list._VtxWritePtr;
            out = write_text_vertices(out, vertices, vertices + glyphs_begin, offset, own_colour);
            out = write_text_vertices(out, vertices + glyphs_begin, vertices + glyphs_end, offset, glyph_colour);
            out = write_text_vertices(out, vertices + glyphs_end, vertices + count, offset, own_colour);
            list._VtxWritePtr = out;
            list._VtxCurrentIdx += static_cast<unsigned>(count);
            ImDrawIdx* index_out = list._IdxWritePtr;
            for (const auto index : mesh.indices) *index_out++ = static_cast<ImDrawIdx>(base + index);
            list._IdxWritePtr = index_out;
            continue;
        }
        // Beyond 16-bit indices: unshared triangles in chunks, each its own command.
        for (std::size_t first = 0; first < mesh.indices.size(); first += kMaxVerticesPerReserve) {
            const std::size_t chunk = std::min(kMaxVerticesPerReserve, mesh.indices.size() - first);
            list.PrimReserve(static_cast<int>(chunk), static_cast<int>(chunk));
            const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
            for (std::size_t k = 0; k < chunk; ++k) {
                const std::size_t i = mesh.indices[first + k];
                const auto& v = mesh.vertices[i];
                const bool glyph = i >= glyphs_begin && i < glyphs_end;
                list.PrimWriteVtx({v.pos.x + offset.x, v.pos.y + offset.y}, {v.uv.x, v.uv.y},
                                  packed_premultiplied(glyph ? glyph_colour(v.color) : v.color));
                list.PrimWriteIdx(static_cast<ImDrawIdx>(base + k));
            }
        }
    }
    list.PopTextureID();
}

// add_glyph_meshes for a galley whose quads are packed: the same vertices and
// indices, read from one array. All rows in one reservation, which splits the
// list's commands as the rows' reservations would while the quads fit in the
// 16-bit indices left (the caller checks).
void add_packed_quads(ImDrawList& list, const ondrel::text::TextShape& shape,
                      std::span<const ondrel::text::PackedQuad> quads) {
    using ondrel::text::PackedQuad;
    list.PushTextureID(to_imgui(TextureId::font_atlas()));
    if (!quads.empty()) {
        const ondrel::Pos2 origin = ondrel::text::galley_origin(shape);
        list.PrimReserve(static_cast<int>(6 * quads.size()), static_cast<int>(4 * quads.size()));
        auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
        ImDrawVert* out = list._VtxWritePtr;
        ImDrawIdx* index_out = list._IdxWritePtr;
        Color32 source = quads.front().color, colour = ondrel::text::text_vertex_color(shape, source);
        for (const auto& quad : quads) {
            if (quad.color != source) {
                source = quad.color;
                colour = ondrel::text::text_vertex_color(shape, source);
            }
            const ImU32 col = packed_premultiplied(colour);
            const float x0 = PackedQuad::position(quad.min_x) + origin.x, y0 = PackedQuad::position(quad.min_y) + origin.y;
            const float x1 = PackedQuad::position(quad.max_x) + origin.x, y1 = PackedQuad::position(quad.max_y) + origin.y;
            const float u0 = PackedQuad::texel(quad.uv_min_x), v0 = PackedQuad::texel(quad.uv_min_y);
            const float u1 = PackedQuad::texel(quad.uv_max_x), v1 = PackedQuad::texel(quad.uv_max_y);
            out[0] = {{x0, y0}, {u0, v0}, col};
            out[1] = {{x1, y0}, {u1, v0}, col};
            out[2] = {{x0, y1}, {u0, v1}, col};
            out[3] = {{x1, y1}, {u1, v1}, col};
            out += 4;
            index_out[0] = base, index_out[1] = static_cast<ImDrawIdx>(base + 1);
            index_out[2] = static_cast<ImDrawIdx>(base + 2), index_out[3] = static_cast<ImDrawIdx>(base + 2);
            index_out[4] = static_cast<ImDrawIdx>(base + 1), index_out[5] = static_cast<ImDrawIdx>(base + 3);
            index_out += 6;
            base = static_cast<ImDrawIdx>(base + 4);
        }
        list._VtxWritePtr = out;
        list._IdxWritePtr = index_out;
        list._VtxCurrentIdx += static_cast<unsigned>(4 * quads.size());
    }
    list.PopTextureID();
}

// Whether the packed quads fit where add_glyph_meshes would reserve each row without starting a new command.
bool packed_quads_fit(const ImDrawList& list, std::size_t quads) {
    const std::size_t vertices = 4 * quads;
    return vertices <= kMaxVerticesPerReserve && (sizeof(ImDrawIdx) > 2 || list._VtxCurrentIdx + vertices < (1u << 16));
}

}  // namespace

void add_text(ImDrawList& list, const ondrel::text::TextShape& shape) {
    if (!shape.galley) return;
    const ImVec4 clip = list._ClipRectStack.back();
    const ondrel::Rect clip_rect{{clip.x, clip.y}, {clip.z, clip.w}};
    // Text wholly outside the clip rectangle would be cut away by the scissor: it is left out.
    if (!galley_clipped_out(*shape.galley, ondrel::text::galley_origin(shape), clip)) {
        const auto* packed = shape.galley->packed_quads.get();
        if (packed && packed_quads_fit(list, packed->quads().size())) add_packed_quads(list, shape, packed->quads());
        else add_glyph_meshes(list, shape);
    }
    for (const auto& image : ondrel::text::emoji_images(shape, clip_rect)) {
        list.AddImage(to_imgui(image.texture), {image.rect.min.x, image.rect.min.y},
                      {image.rect.max.x, image.rect.max.y}, {0, 0}, {1, 1}, to_imgui_color(image.color));
    }
}

void add_paint_callback(ImDrawList& list, const CallbackFn& fn) {
    list.AddCallback(run_callback_marker, const_cast<CallbackFn*>(&fn));
}

namespace {

const CallbackFn grayscale_text_on = [](const ondrel::PaintCallbackInfo&, painter::Painter&) {
    painter::TEXT_GRAY.store(true, std::memory_order_relaxed);
};
const CallbackFn grayscale_text_off = [](const ondrel::PaintCallbackInfo&, painter::Painter&) {
    painter::TEXT_GRAY.store(false, std::memory_order_relaxed);
};

}  // namespace

const CallbackFn& grayscale_text_callback(bool grayscale) {
    return grayscale ? grayscale_text_on : grayscale_text_off;
}

void add_grayscale_text_callback(ImDrawList& list, bool grayscale) {
    add_paint_callback(list, grayscale_text_callback(grayscale));
}

bool is_grayscale_text_callback(const ondrel::PaintCallback& callback) {
    return callback.callback.get() == &grayscale_text_on || callback.callback.get() == &grayscale_text_off;
}

namespace {

// The rectangles of a picture copy's command, as ImDrawList::AddImage writes
// them (four vertices a rectangle from its top-left corner clockwise, indices
// 0 1 2 0 2 3): a picture copy each in opaque white, else a mesh of its
// texture (a faded picture). False, with nothing added, for any other shape.
bool add_picture_copies(const ImDrawList& list, const ImDrawCmd& cmd, ImVec2 origin, const ondrel::Rect& clip,
                        std::vector<ondrel::ClippedPrimitive>& out) {
    const ImDrawIdx* indices = list.IdxBuffer.Data + cmd.IdxOffset;
    if (cmd.ElemCount % 6 != 0) return false;
    for (unsigned k = 0; k < cmd.ElemCount; k += 6) {
        const ImDrawIdx* quad = indices + k;
        const bool rectangle_order = quad[1] == quad[0] + 1 && quad[2] == quad[0] + 2 && quad[3] == quad[0] &&
                                     quad[4] == quad[0] + 2 && quad[5] == quad[0] + 3;
        if (!rectangle_order || cmd.VtxOffset + quad[0] + 3u >= static_cast<unsigned>(list.VtxBuffer.Size)) return false;
    }
    const TextureId texture = from_imgui(cmd.TextureId);
    const auto at = [&](const ImDrawVert& v) { return ondrel::Pos2{v.pos.x - origin.x, v.pos.y - origin.y}; };
    for (unsigned k = 0; k < cmd.ElemCount; k += 6) {
        const ImDrawVert* corners = list.VtxBuffer.Data + cmd.VtxOffset + indices[k];
        if (std::all_of(corners, corners + 4, [](const ImDrawVert& v) { return v.col == IM_COL32_WHITE; })) {
            out.push_back({clip, ondrel::PictureCopy{texture, {at(corners[0]), at(corners[2])},
                                                     {{corners[0].uv.x, corners[0].uv.y}, {corners[2].uv.x, corners[2].uv.y}}}});
            continue;
        }
        ondrel::mesh::Mesh mesh;
        mesh.texture_id = texture;
        for (int v = 0; v < 4; ++v)
            mesh.vertices.push_back({at(corners[v]), {corners[v].uv.x, corners[v].uv.y}, from_imgui_color(corners[v].col, false)});
        mesh.indices = {0, 1, 2, 0, 2, 3};
        out.push_back({clip, std::move(mesh)});
    }
    return true;
}

}  // namespace

std::vector<ondrel::ClippedPrimitive> primitives_from_draw_data(const ImDrawData& draw_data,
                                                                std::array<std::size_t, 2> atlas_size) {
    std::vector<ondrel::ClippedPrimitive> out;
    std::size_t commands = 0;
    for (int l = 0; l < draw_data.CmdListsCount; ++l) commands += static_cast<std::size_t>(draw_data.CmdLists[l]->CmdBuffer.Size);
    out.reserve(commands);
    const ImVec2 origin = draw_data.DisplayPos;
    const float inv_w = 1.0f / static_cast<float>(atlas_size[0]);
    const float inv_h = 1.0f / static_cast<float>(atlas_size[1]);
    // A command's indices may point anywhere in its list's vertex buffer (draw
    // lists split into channels and merged interleave their vertices), so each
    // mesh takes only the vertices its indices use, renumbered in first-use order.
    // Kept between frames: a fresh table each frame would cost page faults.
    // Every command puts back the entries it used, so the table is all
    // kUnused between commands and only grows, never refilled.
    thread_local std::vector<std::uint32_t> renumbered, sources;
    for (int l = 0; l < draw_data.CmdListsCount; ++l) {
        const ImDrawList& list = *draw_data.CmdLists[l];
        if (renumbered.size() < static_cast<std::size_t>(list.VtxBuffer.Size))
            renumbered.resize(static_cast<std::size_t>(list.VtxBuffer.Size), kUnused);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            const ondrel::Rect clip{{cmd.ClipRect.x - origin.x, cmd.ClipRect.y - origin.y},
                                    {cmd.ClipRect.z - origin.x, cmd.ClipRect.w - origin.y}};
            if (cmd.UserCallback) {
                if (cmd.UserCallback == ImDrawCallback_ResetRenderState) continue;
                ondrel::PaintCallback callback{clip, nullptr};
                if (cmd.UserCallback == run_callback_marker) {
                    const auto* fn = static_cast<const CallbackFn*>(cmd.UserCallbackData);
                    callback.callback = std::shared_ptr<const CallbackFn>(std::shared_ptr<void>(), fn);
                }
                out.push_back({clip, std::move(callback)});
                continue;
            }
            if (cmd.ElemCount == 0) continue;
            if (is_picture_copy(cmd.TextureId) && add_picture_copies(list, cmd, origin, clip, out)) continue;
            const TextureId texture = from_imgui(cmd.TextureId);
            const bool atlas = texture == TextureId::font_atlas();
            const ImDrawIdx* indices = list.IdxBuffer.Data + cmd.IdxOffset;
            ondrel::mesh::Mesh mesh;
            mesh.texture_id = texture;
            // Filled by appending: value-initialised buffers would be written twice.
            mesh.indices.reserve(cmd.ElemCount);
            const float u_scale = atlas ? inv_w : 1.0f, v_scale = atlas ? inv_h : 1.0f;
            auto add_vertex = [&](std::uint32_t source) {
                const ImDrawVert& v = list.VtxBuffer.Data[source];
                mesh.vertices.push_back({{v.pos.x - origin.x, v.pos.y - origin.y},
                                         {v.uv.x * u_scale, v.uv.y * v_scale},
                                         from_imgui_color(v.col, atlas)});
            };
            if (const auto range = sequential_indices(indices, cmd.ElemCount, cmd.VtxOffset, mesh.indices)) {
                mesh.vertices.reserve(range->second - range->first);
                for (std::uint32_t source = range->first; source < range->second; ++source) add_vertex(source);
                out.push_back({clip, std::move(mesh)});
                continue;
            }
            sources.clear();
            for (unsigned k = 0; k < cmd.ElemCount; ++k) {
                const std::uint32_t source = cmd.VtxOffset + indices[k];
                std::uint32_t& target = renumbered[source];
                if (target == kUnused) {
                    target = static_cast<std::uint32_t>(sources.size());
                    sources.push_back(source);
                }
                mesh.indices.push_back(target);
            }
            mesh.vertices.reserve(sources.size());
            for (const std::uint32_t source : sources) {
                add_vertex(source);
                renumbered[source] = kUnused;  // a later command may use this vertex too
            }
            out.push_back({clip, std::move(mesh)});
        }
    }
    return out;
}

namespace {

static_assert(sizeof(ImDrawVert) == 20, "vertices without padding, hashed as bytes");

std::uint64_t pointer_word(const void* p) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)); }

std::uint64_t float_pair_word(float a, float b) {
    std::uint32_t x = 0, y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return std::uint64_t{x} << 32 | y;
}

// A command field by field: its padding bytes are not part of it.
void add_command_words(std::vector<std::uint64_t>& words, const ImDrawCmd& cmd) {
    words.insert(words.end(), {float_pair_word(cmd.ClipRect.x, cmd.ClipRect.y),
                               float_pair_word(cmd.ClipRect.z, cmd.ClipRect.w), pointer_word(cmd.TextureId),
                               std::uint64_t{cmd.VtxOffset} << 32 | cmd.IdxOffset, cmd.ElemCount,
                               pointer_word(reinterpret_cast<const void*>(cmd.UserCallback)),
                               pointer_word(cmd.UserCallbackData)});
}

// A frame's vertices and indices are most of what the digest reads: AVX2 hashes
// them with half the instructions of SSE2.
[[gnu::target("avx2"), gnu::flatten]] void hash_draw_bytes_avx2(XXH3_state_t& state, const void* bytes, std::size_t size) {
    XXH3_update(&state, static_cast<const xxh_u8*>(bytes), size, XXH3_accumulate_512_avx2, XXH3_scrambleAcc_avx2);
}

void hash_draw_bytes(XXH3_state_t& state, const void* bytes, std::size_t size) {
    static const bool has_avx2 = __builtin_cpu_supports("avx2");
    if (has_avx2) hash_draw_bytes_avx2(state, bytes, size);
    else XXH3_128bits_update(&state, bytes, size);
}

}  // namespace

bool DrawDataDigest::same_as_last(const ImDrawData& draw_data, std::array<std::size_t, 2> atlas_size) {
    words_.clear();
    words_.insert(words_.end(), {float_pair_word(draw_data.DisplayPos.x, draw_data.DisplayPos.y), atlas_size[0],
                                 atlas_size[1], static_cast<std::uint64_t>(draw_data.CmdListsCount)});
    XXH3_state_t state;
    XXH3_INITSTATE(&state);
    XXH3_128bits_reset(&state);
    for (int l = 0; l < draw_data.CmdListsCount; ++l) {
        const ImDrawList& list = *draw_data.CmdLists[l];
        words_.insert(words_.end(), {static_cast<std::uint64_t>(list.VtxBuffer.Size),
                                     static_cast<std::uint64_t>(list.IdxBuffer.Size),
                                     static_cast<std::uint64_t>(list.CmdBuffer.Size)});
        for (const ImDrawCmd& cmd : list.CmdBuffer) add_command_words(words_, cmd);
        hash_draw_bytes(state, list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert));
        hash_draw_bytes(state, list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
    }
    // The sizes and commands last: they tell where each list's bytes end.
    hash_draw_bytes(state, words_.data(), words_.size() * sizeof(std::uint64_t));
    const XXH128_hash_t hash = XXH3_128bits_digest(&state);
    const Digest digest{hash.low64, hash.high64};
    const bool same = kept_ == digest;
    kept_ = digest;
    return same;
}

}  // namespace ondrel_gl::imgui_bridge
