/*
 * Paints text through ImGui draw lists into an offscreen GL framebuffer and checks the pixels that
 * come back. A test builds a TextFrame, lays out text with its fonts, adds the galleys to an ImGui
 * draw list inside the callback given to frame(), and gets an image to count pixels in or compare.
 * Texture changes are collected after that callback has run, so glyphs and emoji first used in a
 * frame are uploaded with that same frame. Subpixel colour hangs on the global TEXT_LCD, which
 * each test sets to 1 before it paints.
 */
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/gl/painter.hpp"
#include "text_render/tests/gui/gl_context.hpp"
#include "text_render/tests/test_fonts.hpp"
#include "text_render/text/emoji.hpp"
#include "text_render/text/fonts.hpp"
#include "support/png_file.hpp"

namespace {

using namespace ondrel;
using namespace ondrel::text;
using ondrel_gl::painter::Painter;
namespace bridge = ondrel_gl::imgui_bridge;

// One frame of ImGui plus our text, painted into the offscreen framebuffer.
class TextFrame {
public:
    // The initialisers run in the order the members are declared, and depend on it: the painter
    // needs a current GL context, and the fonts need the painter's largest texture side.
    TextFrame(int width, int height, fonts::FontDefinitions definitions)
        : gl_(width, height),
          painter_(std::move(*Painter::create("", std::nullopt, false))),
          fonts_(1.0f, painter_->max_texture_side(), std::move(definitions)) {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {static_cast<float>(width), static_cast<float>(height)};
        // Lets ImGui give a command its own vertex offset once a list outgrows 16-bit indices.
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        // With no ini file, window places are neither loaded nor saved, so one run cannot move the
        // windows of the next.
        io.IniFilename = nullptr;
        // NewFrame() needs a built font atlas, so this comes before the first frame. The image
        // waits in textures_ and is uploaded by the first frame() call.
        bridge::install_imgui_font_texture(textures_);
    }
    // The painter frees its GL objects here in the body, while gl_ still exists; the members go
    // only afterwards.
    ~TextFrame() {
        painter_->destroy();
        ImGui::DestroyContext();
    }

    fonts::Fonts& fonts() { return fonts_; }
    textures::TextureManager& textures() { return textures_; }

    // Runs `build` inside an ImGui frame, then paints it and reads the pixels back.
    template <class Build>
    image::ColorImage frame(Build&& build) {
        // Must come before any layout of the frame: a full atlas is replaced here, and the galleys
        // built below have to point into the atlas that is uploaded.
        fonts_.begin_pass(1.0f, painter_->max_texture_side());
        ImGui::NewFrame();
        build();
        ImGui::Render();
        auto delta = textures_.take_delta();
        // The font atlas is not held by textures_, so its change, if there is one, joins the same
        // delta under its fixed id.
        if (auto atlas = fonts_.font_image_delta()) delta.set.emplace_back(TextureId::font_atlas(), std::move(*atlas));
        // The atlas size is read only now, since laying out text in build() can make the atlas
        // grow.
        const auto primitives = bridge::primitives_from_draw_data(*ImGui::GetDrawData(), fonts_.font_image_size());
        painter_->clear(gl_.size(), {0.0f, 0.0f, 0.0f, 1.0f});
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return an image.
        EXPECT_TRUE(painter_->paint_and_update_textures(gl_.size(), 1.0f, primitives, delta));
        return painter_->read_screen_rgba(gl_.size());
    }

private:
    // Declared first so that it is destroyed last, after the painter that draws through it.
    text_test::GlContext gl_;
    std::unique_ptr<Painter> painter_;
    fonts::Fonts fonts_;
    textures::TextureManager textures_;
};

// The three counts are independent: one pixel can be counted in all of them.
struct InkStats {
    int inked = 0;    // pixels brighter than the background
    int fringed = 0;  // pixels whose red and blue differ (LCD subpixel colour)
    int coloured = 0; // saturated pixels (emoji images)
};

// Counts over whole pixels, with the far edges left out: an area from 40 to 300 covers columns 40
// to 299. The area must lie inside the image and have no negative coordinates, as they are cast to
// unsigned.
InkStats ink_in(const image::ColorImage& image, Rect area, int background) {
    InkStats stats;
    for (auto y = static_cast<std::size_t>(area.min.y); y < static_cast<std::size_t>(area.max.y); ++y) {
        for (auto x = static_cast<std::size_t>(area.min.x); x < static_cast<std::size_t>(area.max.x); ++x) {
            const auto p = image.pixel(x, y);
            const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
            // Over a background of 0 a pixel counts from a brightest channel of 41, so faint edge
            // pixels are left out.
            stats.inked += hi > background + 40;
            stats.fringed += std::abs(p[0] - p[2]) > 12;
            // A grey pixel gives 0 here however bright it is, so white or grey text without
            // fringes adds nothing.
            stats.coloured += hi - lo > 80;
        }
    }
    return stats;
}

const fonts::FontId kText{22.0f, fonts::FontFamily::proportional()};

TextShape shape_at(Pos2 pos, std::shared_ptr<const text_layout_types::Galley> galley) {
    TextShape shape;
    shape.pos = pos;
    shape.galley = std::move(galley);
    return shape;
}

TEST(TextFrame, ImGuiWindowWithLcdTextThenGreyscale) {
    TextFrame frame(400, 240, fonts::FontDefinitions::builtin());
    ondrel_gl::painter::TEXT_LCD = 1;
    const Rect text_area{{40, 80}, {300, 120}};
    auto draw = [&](bool grey) {
        return frame.frame([&] {
            ImGui::SetNextWindowPos({20, 20});
            ImGui::SetNextWindowSize({340, 160});
            ImGui::Begin("Window");
            auto* list = ImGui::GetWindowDrawList();
            // The callback is a command in the draw list and acts on what follows it, so it has to
            // be added before the text. TEXT_LCD stays 1 for both images.
            if (grey) bridge::add_grayscale_text_callback(*list, true);
            const auto galley = frame.fonts().layout_no_wrap("Kestrava text", kText, Color32::white());
            bridge::add_text(*list, shape_at(text_area.min, galley));
            ImGui::End();
        });
    };
    const auto lcd = draw(false);
    EXPECT_EQ(lcd.pixel(5, 5), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));  // outside the window
    // The window covers x 20 to 360 and y 20 to 180, and the text area ends at y 120, so this
    // pixel is bare background.
    const auto window_bg = lcd.pixel(30, 160);
    EXPECT_GT(window_bg[0], 5);  // ImGui's window background over the clear colour
    const auto lcd_ink = ink_in(lcd, text_area, window_bg[0]);
    EXPECT_GT(lcd_ink.inked, 100);
    EXPECT_GT(lcd_ink.fringed, 20);

    const auto grey = draw(true);
    const auto grey_ink = ink_in(grey, text_area, window_bg[0]);
    EXPECT_GT(grey_ink.inked, 100);
    // The limit is zero, so a single subpixel-coloured pixel in the area fails the test.
    EXPECT_EQ(grey_ink.fringed, 0);
}

// The atlas starts narrow and grows by replacement: a text drawn from the first
// atlas and from its wider followers paints the same pixels but for one step in a
// few edge texels (a glyph's place in the atlas rounds its interpolated texture
// coordinates differently).
TEST(TextFrame, TextPaintsTheSameFromANarrowAndAWideAtlas) {
    TextFrame frame(400, 200, fonts::FontDefinitions::builtin());
    ondrel_gl::painter::TEXT_LCD = 1;
    const auto draw = [&] {
        return frame.frame([&] {
            auto* list = ImGui::GetForegroundDrawList();
            float y = 10.0f;
            for (const float size : {11.0f, 14.5f, 22.0f, 31.0f}) {
                const auto galley = frame.fonts().layout_no_wrap("Kestrava, quick brown fox 0123",
                                                                 {size, fonts::FontFamily::proportional()},
                                                                 Color32::white());
                bridge::add_text(*list, shape_at({10.3f, y}, galley));
                y += size * 1.4f;
            }
        });
    };
    const auto narrow = draw();
    EXPECT_EQ(frame.fonts().font_image_size()[0], 2048u);
    EXPECT_GT(ink_in(narrow, {{0, 0}, {400, 200}}, 0).inked, 500);
    for (const std::size_t width : {4096u, 8192u}) {
        // The strip of 8 by 8192 uses up the atlas without drawing a glyph, which makes the next
        // begin_pass() move to a wider one: 2048 to 4096, then 4096 to 8192.
        frame.fonts().with_lock([](fonts::FontsAndCache& fc) { fc.fonts.atlas()->atlas.allocate(8, 8192); });
        const auto wide = draw();  // its pass replaces the full atlas
        // Without this check the comparison could pass by painting twice from the same atlas.
        ASSERT_EQ(frame.fonts().font_image_size()[0], width);
        std::size_t differing = 0;
        int most = 0;
        for (std::size_t i = 0; i < narrow.rgba.size(); ++i) {
            const int step = std::abs(int{narrow.rgba[i]} - int{wide.rgba[i]});
            differing += step != 0;
            most = std::max(most, step);
        }
        EXPECT_LE(most, 1) << width << "-wide atlas";
        // The image has 400 * 200 * 4 = 320,000 bytes, so fewer than 160 of them may differ.
        // Channels are counted here, not pixels.
        EXPECT_LT(differing, narrow.rgba.size() / 2000) << width << "-wide atlas";
    }
}

// The same text at the same place looks the same wherever its glyphs lie in
// the atlas: other text laid out first (the glyphs further right and down, the
// atlas grown) changes no pixel, with the text at whole pixels or at fractions.
TEST(TextFrame, TextLooksTheSameWhereverItsGlyphsLieInTheAtlas) {
    ondrel_gl::painter::TEXT_LCD = 1;
    const std::string sample = "Voice Channels: search Crab Harbor";
    const Pos2 places[] = {{12.0f, 10.0f}, {12.5f, 40.5f}, {12.25f, 69.75f}};
    std::string others;
    // Every printable ASCII character but the space, 94 glyphs for each size.
    for (char c = '!'; c <= '~'; ++c) others += c;
    auto draw = [&](int sizes_of_others) {
        // A new TextFrame for each image starts with an empty atlas, so only the other text laid
        // out below decides where the sample's glyphs land.
        TextFrame frame(420, 100, fonts::FontDefinitions::builtin());
        // Sizes run up from 9. With 12 of them they reach 20 and include the sample's own size 15,
        // so its glyphs are then already in the atlas, placed among the others.
        for (int size = 0; size < sizes_of_others; ++size) {
            frame.fonts().layout_no_wrap(others, {9.0f + static_cast<float>(size), fonts::FontFamily::proportional()},
                                         Color32::white());
        }
        return frame.frame([&] {
            const auto galley = frame.fonts().layout_no_wrap(sample, {15.0f, fonts::FontFamily::proportional()},
                                                             Color32::from_rgb(220, 221, 222));
            for (const Pos2 at : places) bridge::add_text(*ImGui::GetBackgroundDrawList(), shape_at(at, galley));
        });
    };
    const auto alone = draw(0);
    for (const int sizes_of_others : {1, 3, 12}) {
        const auto after_others = draw(sizes_of_others);
        for (const Pos2 at : places) {
            int differing = 0;
            // Each place is checked over 30 rows and the full width: 10 to 39, 40 to 69 and 69 to
            // 98, all within the height of 100.
            for (auto y = static_cast<std::size_t>(at.y); y < static_cast<std::size_t>(at.y) + 30; ++y)
                for (std::size_t x = 0; x < alone.width(); ++x) differing += alone.pixel(x, y) != after_others.pixel(x, y);
            EXPECT_EQ(differing, 0) << "at " << at.x << ", " << at.y << " after " << sizes_of_others
                                    << " sizes of other text";
        }
    }
}

// Draws emoji from the system's colour emoji font into textures of the manager.
class ColourEmojiSource {
public:
    // If the font cannot be opened, face_ and shaper_ stay null and each lookup then gives no
    // texture instead of failing.
    explicit ColourEmojiSource(textures::TextureManager& textures) : textures_(textures) {
        FT_Init_FreeType(&library_);
        FT_New_Face(library_, "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", 0, &face_);
        // A bitmap font has only fixed sizes, and one must be selected before a glyph can be
        // loaded. It comes before the shaper is made because HarfBuzz takes its scale from the
        // face's current size.
        if (face_ && face_->num_fixed_sizes > 0) FT_Select_Size(face_, 0);
        if (face_) shaper_ = hb_ft_font_create_referenced(face_);
    }
    // Released in reverse order of creation: the shaper holds a reference to the face, and the
    // face belongs to the library.
    ~ColourEmojiSource() {
        if (shaper_) hb_font_destroy(shaper_);
        if (face_) FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }

    // Returns the texture for a whole sequence, or nothing if the font has no colour bitmap for
    // it. The lock is held throughout, since the face, its glyph slot and the cache are shared by
    // all calls.
    std::optional<TextureId> operator()(const std::string& sequence) {
        std::lock_guard lock(mutex_);
        if (auto it = cache_.find(sequence); it != cache_.end()) return it->second;
        std::optional<TextureId> id;
        const auto glyph = ligature_glyph(sequence);
        if (glyph && FT_Load_Glyph(face_, *glyph, FT_LOAD_COLOR) == 0 &&
            face_->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
            const auto& bitmap = face_->glyph->bitmap;
            image::ColorImage image;
            image.size = {bitmap.width, bitmap.rows};
            image.rgba.resize(image.size[0] * image.size[1] * 4);
            for (std::size_t y = 0; y < bitmap.rows; ++y) {
                // Rows are pitch bytes apart, which can be more than width * 4, while the image is
                // packed tightly.
                const auto* row = bitmap.buffer + y * static_cast<std::size_t>(bitmap.pitch);
                for (std::size_t x = 0; x < bitmap.width; ++x) {
                    auto* out = &image.rgba[(y * bitmap.width + x) * 4];
                    // FreeType stores blue, green, red, alpha with the colour already multiplied
                    // by alpha, so only the order changes: bytes 10, 20, 30, 40 become 30, 20, 10,
                    // 40.
                    out[0] = row[x * 4 + 2], out[1] = row[x * 4 + 1], out[2] = row[x * 4], out[3] = row[x * 4 + 3];
                }
            }
            id = textures_.alloc("emoji " + sequence, std::move(image));
        }
        // A miss is kept too, so a sequence without a glyph is shaped only once.
        cache_.emplace(sequence, id);
        return id;
    }

private:
    // The font's one glyph for a whole sequence (flags, families, keycaps), if any.
    std::optional<unsigned> ligature_glyph(const std::string& sequence) {
        if (!shaper_) return std::nullopt;
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf8(buffer, sequence.data(), static_cast<int>(sequence.size()), 0, -1);
        // Sets the script, direction and language, which shaping needs and the plain UTF-8 text
        // does not carry.
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(shaper_, buffer, nullptr, 0);
        unsigned count = 0;
        const auto* infos = hb_buffer_get_glyph_infos(buffer, &count);
        std::optional<unsigned> glyph;
        // After shaping, codepoint holds a glyph index, and 0 is the font's missing glyph. The
        // infos belong to the buffer, so the index is copied out before the buffer is destroyed.
        if (count >= 1 && infos[0].codepoint != 0) glyph = infos[0].codepoint;
        hb_buffer_destroy(buffer);
        return glyph;
    }

    // Not owned: the manager must outlive each call that draws a new emoji.
    textures::TextureManager& textures_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    hb_font_t* shaper_ = nullptr;
    std::mutex mutex_;
    std::map<std::string, std::optional<TextureId>> cache_;
};

TEST(TextFrame, ScriptSamplesForPeopleToLookAt) {
    TextFrame frame(760, 330, text_test::definitions_with_fallbacks());
    ondrel_gl::painter::TEXT_LCD = 1;
    // Shared because the callable given to set_source() must be copyable, and a class holding a
    // mutex is not.
    auto emoji = std::make_shared<ColourEmojiSource>(frame.textures());
    emoji::set_source([emoji](const std::string& text) { return (*emoji)(text); });

    const std::vector<std::string> paragraphs = {
        "Latin: The quick brown fox jumps over the lazy dog. AV To Wa ffi 0123",
        "Arabic: مرحبا بكم في كيسترافا، نص عربي مشكول للتجربة",
        "Hebrew: שלום עולם, זהו טקסט בעברית עם מספרים 123",
        "Japanese: 日本語のテキストを表示します。改行も正しく動作します。",
        "Emoji: 😀 👍🏽 👨‍👩‍👧 🇫🇷 ❤️ #️⃣ 🎉 done",
    };
    std::vector<Rect> bands;
    const auto image = frame.frame([&] {
        auto* list = ImGui::GetBackgroundDrawList();
        float y = 12.0f;
        for (const auto& text : paragraphs) {
            // Wrapping at 740 from x 10 leaves a margin of 10 on both sides of the 760 wide image.
            const auto galley = frame.fonts().layout(text, {20.0f, fonts::FontFamily::proportional()},
                                                     Color32::from_rgb(235, 235, 235), 740.0f);
            bridge::add_text(*list, shape_at({10.0f, y}, galley));
            // The galley's rectangle is relative to its own origin, so it is moved to where the
            // text was drawn before its pixels are counted.
            bands.push_back(galley->rect.translate({10.0f, y}));
            y += galley->rect.height() + 30.0f;
        }
    });

    // Written beside the test binary, whatever the working directory is.
    const auto path = std::filesystem::canonical("/proc/self/exe").parent_path() / "text_render_script_samples.png";
    ASSERT_TRUE(test_support::write_png(path.c_str(), static_cast<int>(image.width()), static_cast<int>(image.height()),
                                        image.rgba.data(), static_cast<int>(image.width() * 4)));
    std::printf("script samples written to %s\n", path.c_str());
    for (std::size_t i = 0; i < bands.size(); ++i) EXPECT_GT(ink_in(image, bands[i], 0).inked, 300) << paragraphs[i];
    // The last paragraph is the emoji one, and its plain text is grey, so the saturated pixels
    // must come from the images.
    EXPECT_GT(ink_in(image, bands.back(), 0).coloured, 200);  // the emoji are colour images
}

}  // namespace
