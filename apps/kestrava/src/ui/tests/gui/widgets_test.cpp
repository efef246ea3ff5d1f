// Sizes, colours and shapes of the small widgets, in real frames.
#include <gtest/gtest.h>

#include "discord/model/user.hpp"
#include "ui/avatar.hpp"
#include "ui/buttons.hpp"
#include "ui/chips.hpp"
#include "ui/context.hpp"
#include "ui/display_name.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/image_loader.hpp"
#include "ui/person.hpp"
#include "ui/plugin_switch_row.hpp"
#include "ui/text.hpp"
#include "ui/texture_batches.hpp"
#include "ui/tests/gui/gui_fixture.hpp"

namespace kestrava::ui {
namespace {

class Widgets : public ::testing::Test {
protected:
    Widgets() : gui_(400, 300) {}
    ~Widgets() override {
        set_image_loader(nullptr);
        set_round_avatar_loader(nullptr);
    }
    test::GuiFrame gui_;
    Palette palette_;
    std::vector<ImDrawVert> vertices_;
};

TEST(PluginChoice, TheButtonShowsTheMatchingLabelOrTheStoredValueItself) {
    const std::vector<PluginChoiceOption> options{{"cozy", "Cozy"}, {"compact", "Compact"}};
    EXPECT_EQ(plugin_choice_text(options, "compact"), "Compact");
    EXPECT_EQ(plugin_choice_text(options, "roomy"), "roomy") << "no option matches: the raw value";
    EXPECT_EQ(plugin_choice_text(options, "Cozy"), "Cozy") << "values compare exactly";
    EXPECT_EQ(plugin_choice_text({}, ""), "");
}

TEST_F(Widgets, ButtonSizesAndFills) {
    Response empty, long_label, disabled;
    gui_.pointer({20, 20}, false);
    gui_.frame([&] {
        empty = button(palette_, ButtonKind::primary, "", true);
        long_label = button(palette_, ButtonKind::secondary, "A much longer label than that", true);
        disabled = button(palette_, ButtonKind::danger, "No", false);
    });
    EXPECT_FLOAT_EQ(empty.width(), 64.0f);
    EXPECT_FLOAT_EQ(empty.height(), 36.0f);
    EXPECT_GT(long_label.width(), 64.0f);
    EXPECT_FALSE(disabled.clicked);
    const Color32 accent = palette_.accent;
    EXPECT_EQ(button_fill(palette_, ButtonKind::primary, true, true),
              (Color32{static_cast<std::uint8_t>(accent.r * 0.82f), static_cast<std::uint8_t>(accent.g * 0.82f),
                       static_cast<std::uint8_t>(accent.b * 0.82f), 255}));
    EXPECT_EQ(button_fill(palette_, ButtonKind::success, true, false), Color32::from_rgb(0x24, 0x80, 0x46));
    EXPECT_EQ(button_fill(palette_, ButtonKind::success, false, true), (Color32{18, 64, 35, 128}));
    EXPECT_EQ(button_fill(palette_, ButtonKind::secondary, true, false), warm_gray(31));
    const std::tuple<bool, Density, float> heights[] = {{true, Density::spacious, 42}, {false, Density::compact, 28},
                                                        {true, Density::normal, 36}, {false, Density::normal, 34}};
    for (const auto& [icon, density, h] : heights) EXPECT_FLOAT_EQ(menu_item_height(icon, density), h);
}

// The closing row of a dialog ends at the row's right edge whatever its labels.
TEST_F(Widgets, DialogButtonsEndAtTheRightEdgeOfTheirRow) {
    for (const std::string_view confirm : {"Save", "Schedule", "Create Group DM"}) {
        float left = 0, confirm_left = 0, right = 0, wanted = 0;
        gui_.frame([&] {
            ImGui::SetCursorPosX(24);
            left = ImGui::GetCursorScreenPos().x;
            dialog_buttons(palette_, ButtonKind::primary, confirm, 320);
            confirm_left = ImGui::GetItemRectMin().x;
            right = ImGui::GetItemRectMax().x;
            wanted = button_width(confirm);
        });
        EXPECT_FLOAT_EQ(right, left + 320) << confirm;
        EXPECT_FLOAT_EQ(right - confirm_left, wanted) << confirm;
    }
}

// A dialog's title row is hover-only; its close button lies over it.
TEST_F(Widgets, AButtonOverAHoverOnlyRowTakesTheClick) {
    Response row, close;
    const auto step = [&] {
        gui_.frame([&] {
            row = allocate({300, 36}, Sense::hover);
            close = interact({row.max.x - 24, row.min.y + 6}, {row.max.x, row.min.y + 30}, ImGui::GetID("close"),
                             Sense::click);
        });
    };
    step();
    gui_.pointer(close.center(), false);
    step();
    EXPECT_TRUE(row.hovered);
    EXPECT_TRUE(close.hovered);
    gui_.pointer(close.center(), true);
    step();
    gui_.pointer(close.center(), false);
    step();
    EXPECT_TRUE(close.clicked);
}

TEST_F(Widgets, SwitchFlipsAtOnceAndItsKnobSlides) {
    bool value = false;
    Response r;
    const auto step = [&] { gui_.frame([&] { r = check_toggle(value, palette_); }); };
    step();
    EXPECT_FLOAT_EQ(r.width(), 40.0f);
    gui_.pointer(r.center(), true);
    step();
    gui_.pointer(r.center(), false);
    step();
    EXPECT_TRUE(value);
    EXPECT_TRUE(r.changed);
    step();
    EXPECT_FALSE(r.changed);
}

TEST_F(Widgets, PluginSwitchStoresABooleanOnlyWhenFlipped) {
    using Stored = std::variant<bool, double, std::string>;
    Stored stored = std::string("yes");
    bool state = false;
    ImVec2 at{};
    const auto step = [&] {
        gui_.frame([&] {
            at = ImGui::GetCursorScreenPos();
            plugin_switch_row(state, palette_, stored, "Show hidden things");
        });
    };
    step();
    step();
    EXPECT_EQ(stored, Stored(std::string("yes"))) << "no change, the text stays";
    gui_.pointer({at.x + 20, at.y + 10}, true);
    step();
    gui_.pointer({at.x + 20, at.y + 10}, false);
    step();
    EXPECT_TRUE(state);
    EXPECT_EQ(stored, Stored(true));
}

TEST_F(Widgets, ChipsAndTags) {
    float plain = 0, with_image = 0;
    std::pair<bool, float> tag_none, tag_bot;
    discord::model::User nobody, bot, system;
    bot.bot = true;
    system.system = true;
    system.bot = true;
    gui_.frame([&] {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        plain = paint_chip(list, "", std::nullopt, 10, 50, palette_);
        with_image = paint_chip(list, "", std::string("https://x/i.png"), 10, 80, palette_);
        tag_none = paint_app_tag(list, nobody, palette_, 10, 120);
        tag_bot = paint_app_tag(list, bot, palette_, 10, 140);
    });
    EXPECT_FLOAT_EQ(plain, 9.0f);
    EXPECT_FLOAT_EQ(with_image, 24.0f);
    EXPECT_EQ(tag_none, std::make_pair(false, 10.0f));
    EXPECT_TRUE(tag_bot.first);
    EXPECT_EQ(tag_kind(bot), TagKind::app);
    bot.public_flags = 1 << 16;
    EXPECT_EQ(tag_kind(bot), TagKind::verified_app);
    EXPECT_EQ(tag_kind(system), TagKind::official);
}

TEST_F(Widgets, PlatformStripWidth) {
    float none = -1, three = -1;
    gui_.frame([&] {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        none = platform_dots(list, {}, true, palette_.text_muted, {10, 10});
        three = platform_dots(list, {{0, "Desktop", "online"}, {1, "Mobile", "idle"}, {9, "Console", "dnd"}}, true,
                              palette_.text_muted, {10, 30});
    });
    EXPECT_EQ(none, 0.0f);
    EXPECT_EQ(three, 3 * 12.0f + 2 * 3.0f);
}

TEST_F(Widgets, RailIconWaitsForItsImageAndSnapsToPixels) {
    bool drawn = true;
    const auto draw = [&](ImVec2 min) {
        ImDrawList* list = nullptr;
        int first = 0;
        gui_.frame([&] {
            list = ImGui::GetWindowDrawList();
            first = list->VtxBuffer.Size;
            drawn = paint_rail_icon(*list, min, {min.x + 48, min.y + 48}, "https://cdn/icons/1/a.png");
            vertices_.assign(list->VtxBuffer.begin() + first, list->VtxBuffer.end());
        });
    };
    draw({10.3f, 20.6f});
    EXPECT_FALSE(drawn) << "pending: nothing drawn";
    set_image_loader([](std::string_view, ImVec2 size) { return ImageResult{ImageState::ready, {}, size}; });
    draw({10.3f, 20.6f});
    ASSERT_TRUE(drawn);
    ASSERT_EQ(vertices_.size(), 1u + 2 * 76);
    EXPECT_FLOAT_EQ(vertices_[0].pos.x, 10.0f + 24.0f) << "the centre of the snapped rectangle";
    EXPECT_FLOAT_EQ(vertices_[0].pos.y, 21.0f + 24.0f);
    // At one pixel per point the soft edge is one point wide, from opaque to transparent.
    const ImDrawVert& inner = vertices_[1];
    const ImDrawVert& outer = vertices_[2];
    EXPECT_NEAR(std::hypot(outer.pos.x - inner.pos.x, outer.pos.y - inner.pos.y), 1.0f, 1e-3);
    EXPECT_EQ(inner.col >> IM_COL32_A_SHIFT, 255u);
    EXPECT_EQ(outer.col >> IM_COL32_A_SHIFT, 0u);
}

// A solid-colour texture of the widget context, served for every image.
void serve_solid_image(Color32 colour) {
    ondrel::image::ColorImage image;
    image.size = {8, 8};
    for (int i = 0; i < 64; ++i) image.rgba.insert(image.rgba.end(), {colour.r, colour.g, colour.b, colour.a});
    const ondrel::TextureId texture = context().textures().alloc("solid", std::move(image));
    set_image_loader([texture](std::string_view, ImVec2 size) { return ImageResult{ImageState::ready, texture, size}; });
}

bool near(std::array<std::uint8_t, 4> pixel, Color32 c, int tolerance = 6) {
    return std::abs(pixel[0] - c.r) <= tolerance && std::abs(pixel[1] - c.g) <= tolerance &&
           std::abs(pixel[2] - c.b) <= tolerance;
}

// Rows of avatar, dot, name and glyph: batched, a few draw commands in all and
// the dot still over the avatar; unbatched, several commands per row.
TEST_F(Widgets, TextureBatchGroupsRowsByTextureAndKeepsDotsOverAvatars) {
    const Color32 blue = Color32::from_rgb(0x20, 0x40, 0xf0);
    gui_.frame([&] { serve_solid_image(blue); });
    const std::optional<std::string> url = "https://cdn/avatars/1/a.png";
    const auto rows = [&](ImDrawList& list) {
        for (int i = 0; i < 6; ++i) {
            const float top = 10.0f + 44.0f * static_cast<float>(i);
            {
                TextureBatch::Into fill(list, TextureBatch::Pass::backgrounds);
                list.AddRectFilled({0, top}, {200, top + 44}, imgui(Color32::from_rgb(0x10, 0x60, 0x10)));
            }
            avatar(list, {10, top}, {42, top + 32}, url, "Name");
            paint_status_dot(list, "online", Color32::from_rgb(0x10, 0x10, 0x10), {37, top + 27}, 5.0f);
            const ImVec4 name = paint_text(list, {50, top + 16}, Align2::left_center(), "Member " + std::to_string(i),
                                           default_font(15.0f), Color32::white());
            paint_platform_glyph(list, {name.z + 6, top + 10}, {name.z + 18, top + 22}, 0, Color32::white());
        }
    };
    int batched = 0, unbatched = 0, nested = 0;
    Response card;
    const auto image = gui_.frame(
        [&] {
            ImDrawList& list = *ImGui::GetWindowDrawList();
            int before = list.CmdBuffer.Size;
            rows(list);
            unbatched = list.CmdBuffer.Size - before;
            before = list.CmdBuffer.Size;
            {
                TextureBatch batch(list);
                TextureBatch inner(list);  // a second batch on the same list changes nothing
                rows(list);
            }
            batched = list.CmdBuffer.Size - before;
            {
                // A hover card splits the list itself, inside the batch.
                TextureBatch batch(list);
                ImGui::SetCursorScreenPos({200, 200});
                card = hover_card(palette_, [&] { label("Inside", default_font(14.0f), Color32::white()); });
            }
            before = list.CmdBuffer.Size;
            {
                TextureBatch::Into text(list, TextureBatch::Pass::text);  // no batch open: painting as usual
                rows(list);
            }
            nested = list.CmdBuffer.Size - before;
        },
        true);
    EXPECT_GE(unbatched, 6 * 3);
    EXPECT_LE(batched, 4);
    EXPECT_EQ(nested, unbatched);
    EXPECT_TRUE(near(image.pixel(20, 20), blue)) << "the avatar over its row's fill";
    EXPECT_TRUE(near(image.pixel(8, 20), Color32::from_rgb(0x10, 0x60, 0x10))) << "the row's fill";
    EXPECT_TRUE(near(image.pixel(37, 37), status_color("online"))) << "the dot over it";
    int inked = 0;
    for (auto y = static_cast<std::size_t>(card.min.y); y < static_cast<std::size_t>(card.max.y); ++y)
        for (auto x = static_cast<std::size_t>(card.min.x); x < static_cast<std::size_t>(card.max.x); ++x)
            inked += image.pixel(x, y)[0] > 180;
    EXPECT_GT(card.width(), 20.0f);
    EXPECT_GT(inked, 20) << "the card's text";
}

// The badge row: its image, 8 points, then the label; without an image the label alone.
TEST_F(Widgets, BadgeItemRowPlacesTheLabelAfterItsImage) {
    set_image_loader([](std::string_view, ImVec2 size) { return ImageResult{ImageState::ready, {}, size}; });
    BadgeItem item{"Quest Badge", "Completed", "gold", "https://cdn/default.png", {}};
    float start = 0, with_image = 0, without_image = 0;
    gui_.frame([&] {
        start = ImGui::GetCursorScreenPos().x;
        badge_item_row(item, palette_);
        with_image = ImGui::GetItemRectMin().x;
        item.default_image_url.reset();
        badge_item_row(item, palette_);
        without_image = ImGui::GetItemRectMin().x;
    });
    EXPECT_FLOAT_EQ(with_image - start, 20.0f + 8.0f);
    EXPECT_FLOAT_EQ(without_image, start);
}

// A platform glyph is one quad of the atlas: hollow where the desktop screen
// is, inked along its outline.
TEST_F(Widgets, PlatformGlyphIsOneSpriteWithItsOutline) {
    std::size_t vertices = 0;
    const auto image = gui_.frame(
        [&] {
            ImDrawList& list = *ImGui::GetWindowDrawList();
            const int first = list.VtxBuffer.Size;
            paint_platform_glyph(list, {100, 100}, {112, 112}, 0, Color32::white());
            vertices = static_cast<std::size_t>(list.VtxBuffer.Size - first);
        },
        true);
    EXPECT_EQ(vertices, 4u);
    const Color32 background = Color32::from_rgb(0x1a, 0x1a, 0x1a);  // the frame's clear colour
    EXPECT_TRUE(near(image.pixel(105, 104), background, 20)) << "inside the screen";
    EXPECT_GT(image.pixel(101, 104)[0], 150) << "its left edge";
    EXPECT_GT(image.pixel(105, 110)[0], 150) << "its foot";
}

// Each presence dot: its colour where the dot is, the background in its ring
// and cut-outs; the round ones and the phone at the usual radius are two
// quads, the phone at another radius is drawn as shapes.
TEST_F(Widgets, StatusDotsShowTheirCutOuts) {
    const Color32 bg = Color32::from_rgb(0x10, 0x60, 0x10);
    struct Case {
        const char* status;
        float r;
        std::vector<ImVec2> dot, cut;  // offsets in units of r
        bool two_quads;
    };
    const Case cases[] = {
        {"online", 10, {{0, 0}, {0.6f, 0}}, {{1.12f, 0}}, true},
        {"idle", 10, {{0.5f, 0.5f}, {0.6f, -0.2f}}, {{-0.45f, -0.45f}, {0, -1.12f}}, true},
        {"dnd", 10, {{0, 0.6f}, {0, -0.6f}}, {{0, 0}, {0.45f, 0}}, true},
        {"offline", 10, {{0.7f, 0}, {0, -0.7f}}, {{0, 0}, {1.12f, 0}}, true},
        {"mobile", 5, {{0, 1.3f}, {-0.6f, 0}}, {{0, 0}, {0, -0.9f}, {0.9f, 0}}, true},
        {"mobile", 8, {{0, 1.3f}, {-0.6f, 0}}, {{0, 0}, {0, -0.9f}, {0.85f, 0}}, false},
    };
    for (const Case& c : cases) {
        const ImVec2 centre{100.5f, 100.5f};
        int vertices = 0;
        const auto image = gui_.frame(
            [&] {
                ImDrawList& list = *ImGui::GetWindowDrawList();
                const int first = list.VtxBuffer.Size;
                paint_status_dot(list, c.status, bg, centre, c.r);
                vertices = list.VtxBuffer.Size - first;
            },
            true);
        const auto at = [&](ImVec2 o) {
            return image.pixel(static_cast<std::size_t>(centre.x + o.x * c.r), static_cast<std::size_t>(centre.y + o.y * c.r));
        };
        for (const ImVec2& o : c.dot)
            EXPECT_TRUE(near(at(o), status_color(c.status), 12)) << c.status << " r " << c.r << " dot at " << o.x << "," << o.y;
        for (const ImVec2& o : c.cut)
            EXPECT_TRUE(near(at(o), bg, 12)) << c.status << " r " << c.r << " background at " << o.x << "," << o.y;
        if (c.two_quads) {
            EXPECT_EQ(vertices, 8) << c.status;
        }
    }
}

// Styled names are kept across passes: the same name paints the same, a new
// style or colour paints anew, and a rebuilt font set lays it out again.
TEST_F(Widgets, StyledNamesFollowTheirStyleAndTheFontSet) {
    const discord::model::DisplayNameStyle red_blue{0, 8, {0xff0000, 0x0000ff}};
    const discord::model::DisplayNameStyle green_blue{0, 8, {0x00ff00, 0x0000ff}};
    const discord::model::DisplayNameStyle gradient{0, 2, {0xff0000, 0x0000ff}};
    const auto paint = [&](const discord::model::DisplayNameStyle* style, Color32 colour) {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const int first = list.VtxBuffer.Size;
        paint_display_name(list, Align2::left_top(), "Wide name", default_font(15.0f), {10, 10}, style, colour);
        return std::vector<ImDrawVert>(list.VtxBuffer.Data + first, list.VtxBuffer.Data + list.VtxBuffer.Size);
    };
    const auto colours = [](const std::vector<ImDrawVert>& v) {
        std::vector<ImU32> out;
        for (const ImDrawVert& x : v) out.push_back(x.col);
        return out;
    };
    const auto uvs = [](const std::vector<ImDrawVert>& v) {
        std::vector<float> out;
        for (const ImDrawVert& x : v) out.push_back(x.uv.x), out.push_back(x.uv.y);
        return out;
    };
    std::vector<ImDrawVert> first, again, green, plain_white, plain_grey, faded, rebuilt;
    gui_.frame([&] { first = paint(&red_blue, Color32::white()); });
    gui_.frame([&] {
        again = paint(&red_blue, Color32::white());
        green = paint(&green_blue, Color32::white());
        plain_white = paint(nullptr, Color32::white());
        plain_grey = paint(nullptr, Color32::from_rgb(0x80, 0x80, 0x80));
        faded = paint(&gradient, Color32::white());
        gui_.context().fonts().begin_pass(2.0f, 4096);
        rebuilt = paint(&red_blue, Color32::white());
    });
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(colours(again), colours(first));
    EXPECT_EQ(uvs(again), uvs(first));
    EXPECT_NE(colours(green), colours(first));
    EXPECT_NE(colours(plain_grey), colours(plain_white));
    EXPECT_NE(uvs(rebuilt), uvs(first)) << "glyphs of the rebuilt atlas";
    // The gradient runs from red at the left to blue at the right.
    const auto opaque_end = [&](bool left) {
        const ImDrawVert* pick = nullptr;
        for (const ImDrawVert& v : faded)
            if ((v.col >> IM_COL32_A_SHIFT & 0xff) == 255 && (!pick || (left ? v.pos.x < pick->pos.x : v.pos.x > pick->pos.x)))
                pick = &v;
        return pick;
    };
    ASSERT_TRUE(opaque_end(true) && opaque_end(false));
    const ImU32 left = opaque_end(true)->col, right = opaque_end(false)->col;
    EXPECT_GT(left >> IM_COL32_R_SHIFT & 0xff, left >> IM_COL32_B_SHIFT & 0xff);
    EXPECT_GT(right >> IM_COL32_B_SHIFT & 0xff, right >> IM_COL32_R_SHIFT & 0xff);
}

// An avatar whose texture comes cut round is one quad, round on screen; while
// the round loader has nothing ready the plain image is cut by a mesh.
TEST_F(Widgets, RoundAvatarTextureIsOneQuad) {
    const Color32 red = Color32::from_rgb(0xe0, 0x20, 0x20);
    ondrel::image::ColorImage solid;
    solid.size = {64, 64};
    for (int i = 0; i < 64 * 64; ++i) solid.rgba.insert(solid.rgba.end(), {red.r, red.g, red.b, red.a});
    ImageState round_state = ImageState::ready;
    int vertices = 0;
    const auto paint = [&] {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const int first = list.VtxBuffer.Size;
        avatar(list, {100, 100}, {164, 164}, std::string("https://cdn/avatars/1/a.png"), "Name");
        vertices = list.VtxBuffer.Size - first;
    };
    ondrel::TextureId round_texture, plain_texture;
    gui_.frame([&] {
        round_texture = context().textures().alloc("round", round_masked(solid));
        plain_texture = context().textures().alloc("plain", solid);
    });
    set_image_loader([&](std::string_view, ImVec2 size) { return ImageResult{ImageState::ready, plain_texture, size}; });
    set_round_avatar_loader([&](std::string_view, ImVec2 size) { return ImageResult{round_state, round_texture, size}; });
    const Color32 clear = Color32::from_rgb(0x1a, 0x1a, 0x1a);
    for (const ImageState state : {ImageState::ready, ImageState::pending}) {
        round_state = state;
        const auto image = gui_.frame(paint, true);
        if (state == ImageState::ready) {
            EXPECT_EQ(vertices, 4);
        } else {
            EXPECT_GT(vertices, 4);
        }
        EXPECT_TRUE(near(image.pixel(132, 132), red)) << "the centre";
        EXPECT_TRUE(near(image.pixel(102, 102), clear)) << "a corner";
        EXPECT_TRUE(near(image.pixel(101, 132), red, 20)) << "the left edge";
    }
}

// The mask: corners transparent, the middle untouched, the edge faded in
// every channel alike (premultiplied); a wide image gets an ellipse.
TEST_F(Widgets, RoundMaskKeepsTheInscribedEllipse) {
    ondrel::image::ColorImage white;
    white.size = {16, 8};
    white.rgba.assign(16 * 8 * 4, 255);
    const ondrel::image::ColorImage round = round_masked(white);
    EXPECT_EQ(round.pixel(0, 0)[3], 0);
    EXPECT_EQ(round.pixel(15, 7)[3], 0);
    EXPECT_EQ(round.pixel(8, 4)[3], 255);
    EXPECT_GT(round.pixel(0, 4)[3], 200) << "the ellipse reaches the left edge";
    int faded = 0;
    for (std::size_t y = 0; y < 8; ++y)
        for (std::size_t x = 0; x < 16; ++x) {
            const auto p = round.pixel(x, y);
            EXPECT_EQ(p[0], p[3]);
            faded += p[3] > 0 && p[3] < 255;
        }
    EXPECT_GT(faded, 4);
}

}  // namespace
}  // namespace kestrava::ui
