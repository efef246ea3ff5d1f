// One sample panel in each built-in theme, with interface text in Brazilian
// Portuguese, Japanese, Korean and Thai through the program's font definitions;
// written as a PNG beside the test for people to look at.
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include <filesystem>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "style/fonts.hpp"
#include "style/theme.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/gl/painter.hpp"
#include "text_render/tests/gui/gl_context.hpp"
#include "text_render/text/fonts.hpp"
#include "support/png_file.hpp"

namespace {

using namespace ondrel;
using kestrava::style::Colour;
using kestrava::style::Theme;
using ondrel_gl::painter::Painter;
using text::fonts::FontFamily;
using text::fonts::FontId;
namespace bridge = ondrel_gl::imgui_bridge;

// One sample panel; four fill a 920 × 600 image in a 2 × 2 grid. The pixel probes at the end use
// offsets inside this size, so changing the layout means checking them too.
constexpr int kPanelWidth = 460, kPanelHeight = 300;

// Theme colours carry premultiplied alpha, but ImGui blends straight alpha, so each channel is
// divided back: (19, 18, 17, 31) becomes (156, 148, 139, 31). The cap at 255 covers a channel
// larger than its alpha.
ImU32 straight(Colour c) {
    // Alpha 0 would divide by zero below.
    if (c.a == 0) return 0;
    auto ch = [&](std::uint8_t v) { return static_cast<ImU32>(std::min(255, v * 255 / c.a)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), c.a);
}

// A piece of text and the rectangle it covers in whole-image coordinates, kept so that the
// finished pixels can be checked there.
struct Line {
    std::string text;
    Rect area;
};

// Draws one theme's panel at `origin`; returns the placed lines of text.
std::vector<Line> draw_panel(ImDrawList& list, text::fonts::Fonts& fonts, const Theme& theme, std::string_view name,
                             Pos2 origin, const std::vector<std::string>& lines) {
    const ImVec2 o{origin.x, origin.y};
    // Coordinates here and in text_at are relative to the panel's corner; adding the origin places
    // them in the shared draw list.
    auto rect = [&](float x0, float y0, float x1, float y1, Colour c, float rounding = 0.0f) {
        list.AddRectFilled({o.x + x0, o.y + y0}, {o.x + x1, o.y + y1}, straight(c), rounding);
    };
    std::vector<Line> placed;
    // Text is laid out by the program's Fonts and added as a shape through the bridge, not by
    // ImGui's own text calls. The galley's rectangle is relative to the shape's position, so it is
    // translated before being recorded.
    auto text_at = [&](float x, float y, const std::string& s, Colour c, const FontId& font) {
        const auto galley = fonts.layout_no_wrap(s, font, c);
        text::TextShape shape;
        shape.pos = {o.x + x, o.y + y};
        shape.galley = galley;
        bridge::add_text(list, shape);
        placed.push_back({s, galley->rect.translate(shape.pos)});
    };
    const FontId body{15.0f, FontFamily::proportional()};
    const FontId heading{17.0f, FontFamily::name("strong")};

    // Later shapes cover earlier ones, so every background has to be added before the text that
    // sits on it.
    rect(0, 0, 70, kPanelHeight, theme.bg_tertiary);                        // server rail
    for (int i = 0; i < 4; ++i) rect(14, 14.0f + i * 52, 56, 56.0f + i * 52, i == 0 ? theme.accent : theme.bg_floating, 14);
    rect(70, 0, 200, kPanelHeight, theme.bg_secondary);                     // channel column
    text_at(84, 12, std::string(name), theme.header_primary, heading);
    const char* channels[]{"# geral", "# 日本語", "# 한국어", "# ไทย"};
    for (int i = 0; i < 4; ++i) {
        // The selected row's background spans y 74 to 100 and goes in before its label.
        if (i == 1) rect(76, 44.0f + i * 30, 194, 70.0f + i * 30, theme.bg_selected, 4);
        text_at(86, 48.0f + i * 30, channels[i], i == 1 ? theme.interactive_active : theme.interactive_normal, body);
    }
    rect(70, kPanelHeight - 44, 200, kPanelHeight, theme.bg_secondary_alt);  // user panel
    text_at(84, kPanelHeight - 34, "kestrava", theme.text_muted, body);
    rect(200, 0, kPanelWidth, kPanelHeight, theme.bg_primary);              // chat
    rect(200, 40, kPanelWidth, 41, theme.border);
    text_at(214, 12, "Kestrava", theme.header_primary, heading);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only the first line sits on the mention colour, y 50 to 80. The three script lines start
        // at y 116, 146 and 176, directly on bg_primary, which the ink check relies on.
        if (i == 0) rect(200, 50, kPanelWidth, 80, theme.bg_mentioned);
        text_at(214, 56.0f + static_cast<float>(i) * 30.0f, lines[i], theme.text_normal, body);
    }
    text_at(214, 212, "https://kestrava.example", theme.text_link, body);
    rect(214, kPanelHeight - 50, kPanelWidth - 14, kPanelHeight - 14, theme.input_bg, 8);
    rect(kPanelWidth - 96, kPanelHeight - 46, kPanelWidth - 20, kPanelHeight - 18, theme.accent, 4);
    text_at(kPanelWidth - 84, kPanelHeight - 41, "Enviar", Colour::white(), body);
    return placed;
}

// Pixels in the area that differ clearly from the background colour.
int inked(const image::ColorImage& image, Rect area, Colour background) {
    int count = 0;
    for (auto y = static_cast<std::size_t>(area.min.y); y < static_cast<std::size_t>(area.max.y); ++y)
        for (auto x = static_cast<std::size_t>(area.min.x); x < static_cast<std::size_t>(area.max.x); ++x) {
            const auto p = image.pixel(x, y);
            // The three channel differences are summed: 30 in each gives 90 and is not counted,
            // one more is. Faint edge pixels therefore drop out.
            count += std::abs(p[0] - background.r) + std::abs(p[1] - background.g) + std::abs(p[2] - background.b) > 90;
        }
    return count;
}

TEST(ThemeSamples, EachBuiltInThemeWithFourScripts) {
    const int width = 2 * kPanelWidth, height = 2 * kPanelHeight;
    // Declared first so that it is destroyed last: the painter needs a live GL context from
    // creation to destroy().
    text_test::GlContext gl(width, height);
    auto painter = std::move(*Painter::create("", std::nullopt, false));
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {static_cast<float>(width), static_cast<float>(height)};
    // Tells ImGui that the renderer honours a vertex offset per draw command, so one list may pass
    // 65,536 vertices with 16-bit indices.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    // Keeps ImGui from writing its settings file into the working directory.
    io.IniFilename = nullptr;
    textures::TextureManager textures;
    bridge::install_imgui_font_texture(textures);

    // The program's fonts, as start-up installs them.
    std::optional<text::fonts::Fonts> fonts;
    // Fonts is built inside the callback from the definitions install_fonts hands over, hence the
    // optional. The assertion below confirms that the callback ran before install_fonts returned.
    kestrava::style::FontTarget target{[&](text::fonts::FontDefinitions defs) {
                                           fonts.emplace(1.0f, painter->max_texture_side(), std::move(defs));
                                       },
                                       [] {}};
    kestrava::style::FontState state;
    kestrava::style::install_fonts(target, state);
    ASSERT_TRUE(fonts);

    kestrava::i18n::set_language("pt-BR");
    kestrava::i18n::set_24_hour(true);
    // A fixed "now" of 16 December keeps the first line at "Ontem" (yesterday) whatever day the
    // test runs.
    const auto clock = kestrava::i18n::Clock{nullptr, *kestrava::i18n::parse_rfc3339("2026-12-16T12:00:00Z")};
    // These must be formatted while pt-BR and the 24-hour clock are set. 1797365040 is 20:04 UTC
    // on 15 December 2026, of which 'D' prints the date alone. The last three prefixes are matched
    // again by the ink check.
    const std::vector<std::string> lines{
        kestrava::i18n::message_timestamp("2026-12-15T15:04:00Z", clock),
        kestrava::i18n::markup_timestamp(1797365040, 'D', clock) + " · ação",
        "日本語: メッセージを送信しました",
        "한국어: 메시지를 보냈습니다",
        "ภาษาไทย: ส่งข้อความแล้ว",
    };
    // The strings are finished, so changing the settings no longer touches them. Doing it here
    // also comes before the later assertions, which can leave the test early.
    kestrava::i18n::set_language("xx");
    kestrava::i18n::set_24_hour(false);
    EXPECT_EQ(lines[0], "Ontem às 15:04");
    EXPECT_EQ(lines[1], "15 de dezembro de 2026 · ação");

    // The index in this table also fixes the panel's place in the grid and its entry in placed.
    const std::pair<const char*, Theme> themes[]{{"dark", Theme::from_name("dark")},
                                                 {"ash", Theme::from_name("ash")},
                                                 {"onyx", Theme::from_name("onyx")},
                                                 {"light", Theme::from_name("light")}};
    std::vector<std::vector<Line>> placed;
    fonts->begin_pass(1.0f, painter->max_texture_side());
    ImGui::NewFrame();
    for (std::size_t i = 0; i < 4; ++i) {
        // Each turn overwrites the ImGui style of the one before; the panel itself takes its
        // colours straight from the theme passed to it.
        themes[i].second.apply_to_visuals(*context);
        // Index 3, light, lands at (460, 300). The background draw list needs no window and spans
        // the whole display.
        const Pos2 origin{static_cast<float>((i % 2) * kPanelWidth), static_cast<float>((i / 2) * kPanelHeight)};
        placed.push_back(draw_panel(*ImGui::GetBackgroundDrawList(), *fonts, themes[i].second, themes[i].first, origin, lines));
    }
    ImGui::Render();
    auto delta = textures.take_delta();
    // Collected after all the layouts, so glyphs they needed can go up in the same paint call as
    // ImGui's own font texture.
    if (auto atlas = fonts->font_image_delta()) delta.set.emplace_back(TextureId::font_atlas(), std::move(*atlas));
    const auto primitives = bridge::primitives_from_draw_data(*ImGui::GetDrawData(), fonts->font_image_size());
    // Declared outside the block because the pixel checks outlive it.
    image::ColorImage image;
    {
#ifdef __SANITIZE_ADDRESS__
        // The first draw in this binary leaves two 56-byte blocks that the leak checker
        // reports without a stack beyond its own allocator (so from code without frame
        // pointers: the GL driver's); an empty frame does it too, so they are not ours.
        __lsan::ScopedDisabler mesa_first_draw;
#endif
        painter->clear(gl.size(), {0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_TRUE(painter->paint_and_update_textures(gl.size(), 1.0f, primitives, delta));
        image = painter->read_screen_rgba(gl.size());
    }

    // Resolving the running binary puts the picture beside it, whatever the working directory.
    const auto path = std::filesystem::canonical("/proc/self/exe").parent_path() / "style_theme_samples.png";
    // Written before the colour checks, so a failed check still leaves a picture to look at. The
    // last argument is the row length in bytes, four per pixel.
    ASSERT_TRUE(test_support::write_png(path.c_str(), width, height, image.rgba.data(), width * 4));
    std::printf("theme samples written to %s\n", path.c_str());

    for (std::size_t i = 0; i < 4; ++i) {
        const auto& theme = themes[i].second;
        const std::size_t x0 = (i % 2) * kPanelWidth, y0 = (i / 2) * kPanelHeight;
        // Ten pixels in from the right edge, at the height of the Japanese line; a longer text
        // there could reach this point and break the exact match.
        const auto chat = image.pixel(x0 + kPanelWidth - 10, y0 + 120);
        EXPECT_EQ((std::array<std::uint8_t, 3>{chat[0], chat[1], chat[2]}),
                  (std::array<std::uint8_t, 3>{theme.bg_primary.r, theme.bg_primary.g, theme.bg_primary.b}))
            << themes[i].first;
        // Left of the rail's squares, which start at x 14, and below the last one, which ends at y
        // 212.
        const auto rail = image.pixel(x0 + 4, y0 + 250);
        EXPECT_EQ(rail[0], theme.bg_tertiary.r) << themes[i].first;
        // Every script line is drawn with ink, on the theme's own background.
        const auto& lines_placed = placed[i];
        for (const auto& line : lines_placed) {
            // Matching the start of the text leaves out the channel labels, which begin with "# "
            // and lie on other backgrounds.
            const bool script_line = line.text.starts_with("日本語") || line.text.starts_with("한국어") ||
                                     line.text.starts_with("ภาษาไทย");
            if (script_line) {
                EXPECT_GT(inked(image, line.area, theme.bg_primary), 80) << themes[i].first << ": " << line.text;
            }
        }
    }
    // Releases the painter's GL objects while the context still exists.
    painter->destroy();
    ImGui::DestroyContext(context);
}

}  // namespace
