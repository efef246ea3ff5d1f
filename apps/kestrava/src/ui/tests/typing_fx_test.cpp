#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/typing_fx.hpp"

namespace kestrava::typing_fx {
namespace {

constexpr double kNever = std::numeric_limits<double>::lowest();

TypingFx typed(std::string_view first, double at_first, std::string_view then, double at_then) {
    TypingFx fx;
    fx.update(first, at_first);
    fx.update(then, at_then);
    return fx;
}

TEST(TypingFx, OnlyInsertedOrReplacedLettersAreBornNow) {
    TypingFx fx;
    fx.update("héllo", 5.0);  // first sight: nothing is new, nothing moves
    EXPECT_EQ(fx.births, std::vector<double>(5, kNever));
    EXPECT_EQ(fx.last_change, 0.0);
    fx.update("héllo", 6.0);
    EXPECT_EQ(fx.last_change, 0.0);

    // Typing in the middle.
    const TypingFx inserted = typed("hello", 1.0, "helxlo", 2.0);
    EXPECT_EQ(inserted.births, (std::vector<double>{kNever, kNever, kNever, 2.0, kNever, kNever}));
    EXPECT_EQ(inserted.edit_end, 4u);
    EXPECT_EQ(inserted.last_change, 2.0);

    // A selected word replaced by one letter: only that letter is new.
    const TypingFx replaced = typed("say hello now", 1.0, "say X now", 3.0);
    EXPECT_EQ(replaced.births[4], 3.0);
    EXPECT_EQ(std::count(replaced.births.begin(), replaced.births.end(), 3.0), 1);
    EXPECT_EQ(replaced.edit_end, 5u);

    // Deleting gives no new births, only the change time and the edit end.
    const TypingFx deleted = typed("abc", 1.0, "ac", 4.0);
    EXPECT_EQ(deleted.births, (std::vector<double>{kNever, kNever}));
    EXPECT_EQ(deleted.edit_end, 1u);
    EXPECT_EQ(deleted.last_change, 4.0);

    // Repeated letters: prefix and suffix never overlap.
    const TypingFx doubled = typed("aa", 1.0, "aaa", 2.0);
    EXPECT_EQ(doubled.births, (std::vector<double>{kNever, kNever, 2.0}));
}

TypingFxFrame frame_at(const TypingFx& fx, double now, std::uint8_t animation) {
    TypingFxFrame frame;
    frame.now = now;
    frame.state = &fx;
    frame.animation = animation;
    frame.animate = true;
    return frame;
}

TEST(TypingFx, PopGrowsFromAThirdAndSettles) {
    TypingFx fx;
    fx.update("", 0.5);
    fx.update("a", 10.0);
    fx.update("ab", 10.1);
    const Motion at_birth = glyph_motion(frame_at(fx, 10.1, 5), 1);
    EXPECT_FLOAT_EQ(at_birth.scale, 0.35f);
    EXPECT_FLOAT_EQ(at_birth.opacity, 0.0f);
    // A third of the way the letter is opaque and past its size.
    const Motion later = glyph_motion(frame_at(fx, 10.1 + 0.28 * 0.5, 5), 1);
    EXPECT_FLOAT_EQ(later.opacity, 1.0f);
    EXPECT_GT(later.scale, 1.0f);
    EXPECT_FLOAT_EQ(glyph_motion(frame_at(fx, 10.1 + 0.28, 5), 1).scale, 1.0f);
    // "a" was typed 0.1 s earlier: it is further along; a letter past the list never moves.
    EXPECT_GT(glyph_motion(frame_at(fx, 10.1, 5), 0).scale, 0.35f);
    EXPECT_FLOAT_EQ(glyph_motion(frame_at(fx, 10.1, 5), 7).scale, 1.0f);
    // Pop and drop end 0.4 s after the last change.
    EXPECT_FLOAT_EQ(glyph_motion(frame_at(fx, 10.55, 6), 1).dy, 0.0f);
    EXPECT_FLOAT_EQ(glyph_motion(frame_at(fx, 10.1, 6), 1).dy, -16.0f);
}

TEST(TypingFx, MotionRestsAfterItsTimeAndWithoutAnimation) {
    const TypingFx fx = typed("hello", 1.0, "hello!", 100.0);
    // Bounce: the envelope is 1 for 0.15 s, then fades; nothing after 1.4 s.
    const double t = 100.1;
    const float tf = static_cast<float>(std::fmod(t, 1000.0));
    EXPECT_FLOAT_EQ(glyph_motion(frame_at(fx, t, 1), 2).dy, -5.0f * std::abs(std::sin(13.0f * tf - 1.1f)));
    const double faded = 100.5;
    const float ff = static_cast<float>(std::fmod(faded, 1000.0));
    EXPECT_NEAR(glyph_motion(frame_at(fx, faded, 1), 2).dy,
                -5.0f * std::abs(std::sin(13.0f * ff - 1.1f)) * std::exp(-4.0f * 0.35f), 1e-4);
    for (std::uint8_t animation = 1; animation <= 6; ++animation)
        EXPECT_FLOAT_EQ(glyph_motion(frame_at(fx, 101.4, animation), 2).dy, 0.0f) << int(animation);
    // Reduced Motion or an unfocused window: nothing moves.
    TypingFxFrame still = frame_at(fx, t, 1);
    still.animate = false;
    EXPECT_FLOAT_EQ(glyph_motion(still, 2).dy, 0.0f);
    EXPECT_EQ(redraw_rule(frame_at(fx, t, 1), false, true, true), Redraw::now);
    EXPECT_EQ(redraw_rule(frame_at(fx, 101.5, 1), false, true, true), Redraw::none);
    TypingFxFrame colours = frame_at(fx, 101.5, 0);
    colours.colour_mode = 3;
    EXPECT_EQ(redraw_rule(colours, false, true, true), Redraw::soon);
    EXPECT_EQ(redraw_rule(colours, false, true, false), Redraw::none);
}

TEST(TypingFx, ShakeIsDeterministicPerLetterAndTick) {
    const auto a = shake_jitter(3, 12.5f), b = shake_jitter(3, 12.5f);
    EXPECT_EQ(a, b);
    EXPECT_NE(shake_jitter(4, 12.5f), a);
    EXPECT_EQ(shake_jitter(3, 12.5f + 0.01f), a);  // same 1/32 s tick
    EXPECT_NE(shake_jitter(3, 12.5f + 1.0f / 16), a);
    // Letter 0 at tick 0: h = 0, x = k × 0x2C1B3C6D.
    const std::uint32_t x1 = 1u * 0x2C1B3C6Du, x2 = 2u * 0x2C1B3C6Du;
    const auto jitter = [](std::uint32_t x) { return static_cast<float>((x ^ (x >> 12)) & 0xFFFFu) / 32767.5f - 1.0f; };
    EXPECT_FLOAT_EQ(shake_jitter(0, 0.0f).first, jitter(x1));
    EXPECT_FLOAT_EQ(shake_jitter(0, 0.0f).second, jitter(x2));
    EXPECT_EQ(shake_jitter(0, -5.0f), shake_jitter(0, 0.0f));  // negative ticks count as 0
    for (std::size_t i = 0; i < 50; ++i) {
        const auto [j1, j2] = shake_jitter(i, 7.3f);
        EXPECT_GE(j1, -1.0f);
        EXPECT_LE(j1, 1.0f);
        EXPECT_GE(j2, -1.0f);
        EXPECT_LE(j2, 1.0f);
    }
}

TEST(TypingFx, ColoursBlendAndTheSrgbTransfer) {
    struct Case {
        float linear;
        std::uint8_t byte;
    };
    for (const Case c : {Case{0.0f, 0}, {0.002f, 7}, {0.0031308f, 10}, {0.5f, 188}, {1.0f, 255}, {1.5f, 255}})
        EXPECT_EQ(linear_to_srgb_byte(c.linear), c.byte) << c.linear;
    EXPECT_EQ(blend({0, 100, 255}, {255, 0, 0}, 0.5f), (Rgb{128, 50, 128}));  // halves round away from zero
    EXPECT_EQ(rainbow(0.0f), (Rgb{255, 166, 166}));  // red sector: (1, 0.38, 0.38)
    EXPECT_EQ(rainbow(0.5f), (Rgb{166, 255, 255}));

    TypingFx fx;
    fx.update("abc", 1.0);
    TypingFxFrame frame = frame_at(fx, 50.0, 0);
    frame.animate = false;
    frame.colour_a = {10, 20, 30};
    frame.colour_b = {210, 220, 230};
    const ui::Color32 fallback = ui::Color32::from_rgb(1, 2, 3);
    EXPECT_EQ(vertex_colour(frame, 100, fallback), fallback);
    frame.colour_mode = 1;  // solid, even with the animation off
    EXPECT_EQ(vertex_colour(frame, 100, fallback), ui::Color32::from_rgb(10, 20, 30));
    frame.colour_mode = 2;  // a to b over 320 px and back by 640
    EXPECT_EQ(vertex_colour(frame, 320, fallback), ui::Color32::from_rgb(210, 220, 230));
    EXPECT_EQ(vertex_colour(frame, 640, fallback), ui::Color32::from_rgb(10, 20, 30));
    EXPECT_EQ(vertex_colour(frame, 160, fallback), ui::Color32::from_rgb(110, 120, 130));
    // Without animation the moving colours stand at time 0: pulse is colour a.
    frame.colour_mode = 3;
    frame.colour_animation = 2;
    EXPECT_EQ(vertex_colour(frame, 0, fallback), ui::Color32::from_rgb(10, 20, 30));
    frame.colour_animation = 0;
    EXPECT_EQ(vertex_colour(frame, 0, fallback), ui::Color32::from_rgb(255, 166, 166));
}

// A row of "a b" with a background before the glyphs and an underline after.
ui::Galley two_letter_row() {
    ui::Galley galley;
    auto& row = galley.rows.emplace_back();
    const auto glyph = [](float x, bool ink) {
        ondrel::text::text_layout_types::Glyph g;
        g.pos = {x, 10};
        g.advance_width = 8;
        if (ink) g.uv_rect.max = {1, 1};
        return g;
    };
    row.glyphs = {glyph(0, true), glyph(8, false), glyph(16, true)};
    auto& mesh = row.visuals.mesh;
    const ui::Color32 ink = ui::Color32::from_rgb(200, 200, 200);
    mesh.add_rect_with_uv({{0, 0}, {24, 12}}, {}, ink);       // background
    mesh.add_rect_with_uv({{0, 2}, {8, 12}}, {}, ink);        // "a"
    mesh.add_rect_with_uv({{16, 2}, {24, 12}}, {}, ink);      // "b"
    mesh.add_rect_with_uv({{0, 12}, {24, 13}}, {}, ink);      // underline
    row.visuals.glyph_vertex_range[0] = 4;
    row.visuals.glyph_vertex_range[1] = 12;
    row.visuals.mesh_bounds = {{0, 0}, {24, 13}};
    return galley;
}

TEST(TypingFx, TheCopyMovesGlyphsAndHidesEverythingElse) {
    const ui::Galley galley = two_letter_row();
    TypingFx fx;
    fx.update("a b", 1.0);
    fx.update("a bc", 2.0);  // "c" is past the glyphs drawn: no matter
    TypingFxFrame frame = frame_at(fx, 2.0, 2);
    frame.colour_a = {9, 8, 7};
    frame.colour_mode = 1;
    const ui::GalleyPtr copy = effect_galley(frame, galley, {{0, 1}}, ui::Color32::white());
    const auto& out = copy->rows[0].visuals.mesh.vertices;
    const auto& in = galley.rows[0].visuals.mesh.vertices;
    for (std::size_t v : {0u, 1u, 2u, 3u, 12u, 13u, 14u, 15u}) EXPECT_TRUE(out[v].color.is_transparent()) << v;
    // "a" lies in a token: invisible. "b" is character 2, coloured a and moved by the wave.
    for (std::size_t v = 4; v < 8; ++v) EXPECT_TRUE(out[v].color.is_transparent());
    const Motion m = glyph_motion(frame, 2);
    ASSERT_NE(m.dy, 0.0f);
    for (std::size_t v = 8; v < 12; ++v) {
        EXPECT_EQ(out[v].color, ui::Color32::from_rgb(9, 8, 7));
        EXPECT_FLOAT_EQ(out[v].pos.y, in[v].pos.y + m.dy);
    }
    EXPECT_LE(copy->rows[0].visuals.mesh_bounds.min.y, -std::ceil(std::abs(m.dy)) + 0.001f);
    // The field's own layout stays as it was.
    EXPECT_EQ(galley.rows[0].visuals.mesh.vertices[8].color, ui::Color32::from_rgb(200, 200, 200));
}

}  // namespace
}  // namespace kestrava::typing_fx
