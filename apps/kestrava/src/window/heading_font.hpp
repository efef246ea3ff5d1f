#pragma once
// The heading face (the login screens' titles) in an ImGui atlas of its own,
// made when a title is first drawn: a start straight into an account builds
// and holds none of it, and ImGui's own atlas is half as tall.

#include <imgui/imgui.h>

#include <future>
#include <memory>
#include <optional>

#include "text_render/paint/textures.hpp"

namespace kestrava::window {

class HeadingFont {
public:
    // The texture goes into `textures`, which must outlive this.
    explicit HeadingFont(ondrel::textures::TextureManager& textures) : textures_(textures) {}
    ~HeadingFont();
    HeadingFont(const HeadingFont&) = delete;
    HeadingFont& operator=(const HeadingFont&) = delete;

    // The atlas built with its pixels premultiplied (any thread); nullptr when
    // the face cannot be read.
    static std::unique_ptr<ImFontAtlas> build_atlas();
    // An atlas being built ahead (a start that opens on a login screen), taken
    // by the first call of font().
    void build_ahead(std::future<std::unique_ptr<ImFontAtlas>> atlas) { ahead_ = std::move(atlas); }

    // Built (unless built ahead) and uploaded on the first call (any time,
    // inside a frame too: the atlas is not ImGui's own); nullptr when the face
    // cannot be read.
    ImFont* font();

private:
    ondrel::textures::TextureManager& textures_;
    std::future<std::unique_ptr<ImFontAtlas>> ahead_;
    std::unique_ptr<ImFontAtlas> atlas_;
    bool made_ = false;
    std::optional<ondrel::TextureId> texture_;
};

}  // namespace kestrava::window
