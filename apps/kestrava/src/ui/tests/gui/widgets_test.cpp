// Sizes, colours and shapes of the small widgets, in real frames.
#include <gtest/gtest.h>

#include "discord/model/user.hpp"
#include "ui/avatar.hpp"
#include "ui/buttons.hpp"
#include "ui/chips.hpp"
#include "ui/context.hpp"
#include "ui/image_loader.hpp"
#include "ui/tests/gui/gui_fixture.hpp"

namespace kestrava::ui {
namespace {

class Widgets : public ::testing::Test {
protected:
    Widgets() : gui_(400, 300) {}
    ~Widgets() override { set_image_loader(nullptr); }
    test::GuiFrame gui_;
    Palette palette_;
    std::vector<ImDrawVert> vertices_;
};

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

}  // namespace
}  // namespace kestrava::ui
