#pragma once
// Dear ImGui meets the text stack and the painter here: texture ids, our text
// added to ImGui draw lists, paint callbacks, and ImGui's draw data turned
// into the painter's clipped primitives.

#include <array>
#include <optional>
#include <string>
#include <cstdint>
#include <memory>
#include <vector>

#include "text_render/gl/painter.hpp"
#include "text_render/paint/mesh.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/text/text_shape.hpp"

#include <imgui/imgui.h>

namespace ondrel_gl::imgui_bridge {

// ImGui's vertex colour (straight alpha, IM_COL32 packing) of a premultiplied
// colour: the one conversion for everything drawn through ImGui's draw lists.
std::uint32_t to_imgui_color(ondrel::Color32 c);

// ImGui's texture id for one of ours (never null) and back.
void* to_imgui(ondrel::TextureId id);
ondrel::TextureId from_imgui(void* id);
// ImGui's texture id for a picture's texture whose rectangles added with
// ImDrawList::AddImage become picture copies (ondrel::PictureCopy), which the
// painter copies to the screen where texels and pixels meet one to one.
void* to_imgui_picture_copy(ondrel::TextureId id);

// Whether the RGBA pixels of ImGui's font atlas are straight (as ImGui makes
// them) or already premultiplied by premultiply_imgui_font_pixels.
enum class FontPixels { straight, premultiplied };

// Premultiplies the atlas's RGBA pixels where they are (any thread; builds
// the atlas first if need be), so that installing them only copies them.
void premultiply_imgui_font_pixels(ImFontAtlas& atlas);

// Uploads ImGui's own font atlas through the texture manager and tells ImGui its id.
ondrel::TextureId install_imgui_font_texture(ondrel::textures::TextureManager& textures,
                                             FontPixels pixels = FontPixels::straight);
// The same for any built atlas, under `name`.
ondrel::TextureId install_font_atlas_texture(ondrel::textures::TextureManager& textures, ImFontAtlas& atlas,
                                             std::string name, FontPixels pixels);

// Adds a galley's meshes (atlas texel coordinates, premultiplied colours) and
// its emoji images to a draw list, clipped by the list's current clip rectangle.
void add_text(ImDrawList& list, const ondrel::text::TextShape& shape);

// Adds a paint callback over the list's clip rectangle; `fn` must outlive the frame.
void add_paint_callback(ImDrawList& list, const CallbackFn& fn);

// Adds the shared screen-wide callback that turns greyscale text on (true) or
// off (false) for everything painted after it in this frame.
void add_grayscale_text_callback(ImDrawList& list, bool grayscale);
// The switch itself, one for each state.
const CallbackFn& grayscale_text_callback(bool grayscale);
// Whether a paint callback is one of those two switches, which draw nothing themselves.
bool is_grayscale_text_callback(const ondrel::PaintCallback& callback);

// The frame's draw data as clipped primitives in points; meshes of the glyph
// atlas get their texel coordinates divided by the atlas size.
std::vector<ondrel::ClippedPrimitive> primitives_from_draw_data(const ImDrawData& draw_data,
                                                                std::array<std::size_t, 2> atlas_size);

// A digest (128 bits) of the last frame's draw data, to tell whether the
// next frame's would give the same primitives without turning them again:
// the same when every list's vertices, indices and commands, the origin and
// the atlas size hash as the last frame's did. Only the new frame's draw
// data is read (it is fresh in the cache), no copy of the last.
class DrawDataDigest {
public:
    // True when the draw data hash to the digest kept last; keeps theirs.
    bool same_as_last(const ImDrawData& draw_data, std::array<std::size_t, 2> atlas_size);

private:
    struct Digest {
        std::uint64_t low = 0, high = 0;
        bool operator==(const Digest&) const = default;
    };
    std::optional<Digest> kept_;
    std::vector<std::uint64_t> words_;  // the lists' sizes and commands, reused from frame to frame
};

}  // namespace ondrel_gl::imgui_bridge
