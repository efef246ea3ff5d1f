// The login screens' heading face: made on its first use (or taken from a build
// begun ahead) into a texture of its own, once; the login drawing takes it from
// the window's source and stands the text face in without one.
#include "window/heading_font.hpp"

#include <gtest/gtest.h>

#include <future>

#include "login/draw_text.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "window/theme.hpp"

namespace {

using kestrava::window::HeadingFont;
namespace bridge = ondrel_gl::imgui_bridge;

TEST(HeadingFont, MadeOnceIntoATextureOfItsOwnOnFirstUse) {
    ondrel::textures::TextureManager textures;
    const std::size_t others = textures.num_allocated();
    {
        HeadingFont heading(textures);
        EXPECT_EQ(textures.num_allocated(), others);  // nothing made before it is asked for
        ImFont* font = heading.font();
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->FontSize, kestrava::window::kHeadingSize);
        EXPECT_NE(font->FindGlyphNoFallback(U'é'), nullptr);
        ASSERT_EQ(textures.num_allocated(), others + 1);
        const auto id = bridge::from_imgui(font->ContainerAtlas->TexID);
        EXPECT_EQ(textures.size(id)[0], static_cast<std::size_t>(font->ContainerAtlas->TexWidth));
        EXPECT_EQ(font->ContainerAtlas->TexPixelsRGBA32, nullptr);  // the texture manager holds the pixels
        EXPECT_EQ(heading.font(), font);
        EXPECT_EQ(textures.num_allocated(), others + 1);
    }
    EXPECT_EQ(textures.num_allocated(), others);  // its texture goes with it
}

TEST(HeadingFont, TakesTheAtlasBuiltAhead) {
    ondrel::textures::TextureManager textures;
    HeadingFont heading(textures);
    auto ahead = HeadingFont::build_atlas();
    ASSERT_NE(ahead, nullptr);
    const ImFontAtlas* built = ahead.get();
    std::promise<std::unique_ptr<ImFontAtlas>> handed;
    handed.set_value(std::move(ahead));
    heading.build_ahead(handed.get_future());
    ASSERT_NE(heading.font(), nullptr);
    EXPECT_EQ(heading.font()->ContainerAtlas, built);
}

TEST(HeadingFont, TheLoginDrawingTakesItFromTheSourceOrStandsTheTextFaceIn) {
    ImFontAtlas shared;
    shared.AddFontDefault();
    ImGuiContext* context = ImGui::CreateContext(&shared);
    ondrel::textures::TextureManager textures;
    HeadingFont heading(textures);
    namespace login = kestrava::login;
    EXPECT_EQ(login::font_of(login::Face::display), shared.Fonts[0]);
    login::set_display_font_source([&] { return heading.font(); });
    EXPECT_EQ(login::font_of(login::Face::display), heading.font());
    EXPECT_EQ(login::font_of(login::Face::regular), shared.Fonts[0]);
    login::set_display_font_source(nullptr);
    EXPECT_EQ(login::font_of(login::Face::display), shared.Fonts[0]);
    ImGui::DestroyContext(context);
}

}  // namespace
