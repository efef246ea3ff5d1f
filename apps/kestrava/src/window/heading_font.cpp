#include "window/heading_font.hpp"

#include <utility>

#include "style/builtin_fonts.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "window/theme.hpp"

namespace kestrava::window {

namespace bridge = ondrel_gl::imgui_bridge;

HeadingFont::~HeadingFont() {
    if (texture_) textures_.free(*texture_);
}

std::unique_ptr<ImFontAtlas> HeadingFont::build_atlas() {
    auto atlas = std::make_unique<ImFontAtlas>();
    ImFontConfig config;
    // Read in place while the atlas builds, forgotten once built (below), so
    // the atlas never frees the program's embedded data.
    config.FontDataOwnedByAtlas = true;
    // The titles are fixed texts: Latin-1 holds them.
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0};
    const auto face = style::embedded::inter_semibold();
    const ImFont* font = atlas->AddFontFromMemoryTTF(const_cast<unsigned char*>(face.data()),
                                                     static_cast<int>(face.size()), kHeadingSize, &config, ranges);
    bridge::premultiply_imgui_font_pixels(*atlas);
    for (ImFontConfig& input : atlas->ConfigData) input.FontData = nullptr;
    if (!font || !atlas->IsBuilt()) return nullptr;
    return atlas;
}

ImFont* HeadingFont::font() {
    if (std::exchange(made_, true)) return atlas_ ? atlas_->Fonts[0] : nullptr;
    atlas_ = ahead_.valid() ? ahead_.get() : build_atlas();
    if (!atlas_) return nullptr;
    texture_ = bridge::install_font_atlas_texture(textures_, *atlas_, "imgui heading atlas",
                                                  bridge::FontPixels::premultiplied);
    atlas_->ClearTexData();  // the texture manager holds the pixels now
    return atlas_->Fonts[0];
}

}  // namespace kestrava::window
