// Every widget in its states, in dark and light colours, saved as a PNG
// beside the test binary for looking at; the test checks that each row drew.
#include <gtest/gtest.h>


#include <filesystem>

#include "discord/model/user.hpp"
#include "ui/avatar.hpp"
#include "ui/buttons.hpp"
#include "ui/chips.hpp"
#include "ui/display_name.hpp"
#include "ui/dropdown.hpp"
#include "ui/emoji_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_paint.hpp"
#include "ui/tests/gui/gui_fixture.hpp"
#include "ui/text_edit.hpp"
#include "support/png_file.hpp"

namespace kestrava::ui {
namespace {

// One column of widgets in `palette`, with its background.
void gallery_column(const Palette& palette, Color32 background, bool& toggle_on, bool& toggle_off, int& choice,
                    std::string& field) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    // The background goes into the draw list before any widget, so everything later paints over
    // it; top is read before the layout moves the cursor.
    list.AddRectFilled(top, {top.x + 380, top.y + 880}, imgui(background));
    // The two columns submit the same widgets under the same id strings, so the palette's name
    // joins the id stack to keep them apart.
    ImGui::PushID(palette.light ? "light" : "dark");
    ImGui::PushItemWidth(360);

    for (const auto kind : {ButtonKind::primary, ButtonKind::secondary, ButtonKind::danger, ButtonKind::success}) {
        button(palette, kind, "Save", true);
        ImGui::SameLine();
        button(palette, kind, "Disabled", false);
        ImGui::SameLine();
    }
    // The loop's last SameLine leaves the cursor on the button row; without this the icon button
    // would join it.
    ImGui::NewLine();
    icon_button_small(palette, kCheckGlyph, true);
    ImGui::SameLine();
    bold_label("Learn more", palette.text_link);
    ImGui::SameLine();
    check_toggle(toggle_on, palette);
    ImGui::SameLine();
    check_toggle(toggle_off, palette);
    setting_row(palette, "Enable Reduced Motion", std::string_view("Reduces the amount of animation."), toggle_on);
    // The fixed height of 150 keeps what follows in place whatever the menu holds. ImGui needs
    // EndChild whatever BeginChild returns.
    ImGui::BeginChild("menu", {360, 150});
    menu_item(palette, kCheckGlyph, "Mark As Read", std::nullopt, false, true);
    menu_item(palette, std::nullopt, "Invite People", std::string_view("\uE76C"), false, true);
    menu_item(palette, std::nullopt, "Leave Server", std::nullopt, true, true);
    menu_item(palette, std::nullopt, "Disabled Row", std::nullopt, false, false);
    ImGui::EndChild();
    const std::vector<std::pair<int, std::string>> options = {{1, "One hour"}, {2, "Until I turn it back on"}};
    select_dropdown(palette, "gallery_choice", choice, options, "");
    // Made anew in each frame, so its field starts every frame with no text beside the hint; field
    // belongs to the caller and lasts across frames.
    std::string empty;
    Dropdown closed = Dropdown::make("gallery_long");
    closed.text = "A choice far too long to fit on the button of this drop-down list";
    dropdown(palette, closed, [] {});
    TextEditOptions edit;
    edit.hint = "Message #general";
    edit.colors.text = palette.text_normal;
    edit.colors.hint = palette.text_muted;
    edit.colors.caret = palette.header_primary;
    text_edit("gallery_field", field, edit);
    TextEditOptions hint = edit;
    text_edit("gallery_empty", empty, hint);

    // The avatars, names and chips are painted straight into the draw list, which does not advance
    // ImGui's layout: the position is saved, offsets are taken from it, and a Dummy then claims
    // the row's height.
    const ImVec2 people = ImGui::GetCursorScreenPos();
    const char* names[] = {"alice", "Bob", "élodie", "ßeta", ""};
    const char* statuses[] = {"online", "idle", "dnd", "offline", "mobile"};
    // Squares of 40 at a step of 56 leave gaps of 16, with left edges at 8, 64, 120, 176 and 232.
    // Both arrays need an entry for each i.
    for (int i = 0; i < 5; ++i) {
        const ImVec2 min{people.x + 8 + 56.0f * i, people.y + 4};
        avatar(list, min, {min.x + 40, min.y + 40}, std::nullopt, names[i]);
        paint_status_dot(list, statuses[i], background, {min.x + 34, min.y + 34}, 5.0f);
    }
    const std::vector<PlatformPresence> platforms = {{0, "Desktop", "online"}, {1, "Mobile", "idle"},
                                                     {2, "Web", "dnd"}, {7, "Console", "online"}};
    platform_dots(list, platforms, true, palette.text_muted, {people.x + 290, people.y + 24});
    ImGui::Dummy({360, 52});

    const ImVec2 names_at = ImGui::GetCursorScreenPos();
    discord::model::DisplayNameStyle gradient{0, 2, {0xff5f6d, 0xffc371}};
    discord::model::DisplayNameStyle neon{3, 3, {0x39ff14}};
    discord::model::DisplayNameStyle toon{0, 8, {0xff0000, 0x00ff00, 0x0000ff}};
    paint_display_name(list, Align2::left_center(), "Plain name", default_font(15), {names_at.x + 8, names_at.y + 10},
                       nullptr, palette.header_primary);
    paint_display_name(list, Align2::left_center(), "Gradient", default_font(15), {names_at.x + 110, names_at.y + 10},
                       &gradient, palette.header_primary);
    paint_display_name(list, Align2::left_center(), "Neon", default_font(15), {names_at.x + 200, names_at.y + 10}, &neon,
                       palette.header_primary);
    paint_display_name(list, Align2::left_center(), "Colours", default_font(15), {names_at.x + 270, names_at.y + 10},
                       &toon, palette.header_primary);
    ImGui::Dummy({360, 24});

    const ImVec2 chips = ImGui::GetCursorScreenPos();
    // The chip's returned width places the tag after it: the chip starts at 8, so 16 + w leaves a
    // gap of 8.
    const float w = paint_chip(list, "Moderator", std::nullopt, chips.x + 8, chips.y + 12, palette);
    discord::model::User bot;
    bot.bot = true;
    bot.public_flags = 1 << 16;
    paint_app_tag(list, bot, palette, chips.x + 16 + w, chips.y + 12);
    paint_text_with_emoji(list, "Ready 👍 to go \u30FB now", default_font(15), palette.text_normal, chips.x + 120,
                          chips.y + 12);
    ImGui::Dummy({360, 26});
    hover_card(palette, [&] { ImGui::Dummy({200, 30}); });
    placeholder_image({"https://cdn.example/missing.png", 64, 48}, std::string("3OcRJYB4d3h/iIeHeEh3eIhw+j3A"), {64, 48}, 6);
    ImGui::SameLine();
    placeholder_image({"https://cdn.example/missing.png", 64, 48}, std::nullopt, {64, 48}, 6);
    ImGui::PopItemWidth();
    ImGui::PopID();
}

TEST(WidgetGallery, EveryWidgetInDarkAndLightSavedAsPng) {
    test::GuiFrame gui(800, 900);
    // This state lives outside the frame loop and is separate for each column, so it carries over
    // the four frames and neither column can change the other's.
    bool on_dark = true, off_dark = false, on_light = true, off_light = false;
    int choice_dark = 2, choice_light = 1;
    std::string field_dark = "Hello there", field_light = "Bonjour";
    ondrel::image::ColorImage image;
    for (int frame = 0; frame < 4; ++frame) {
        // Only the fourth frame is read back; the three before it return empty images, each
        // overwritten by the next.
        image = gui.frame(
            [&] {
                ImGui::BeginChild("dark", {390, 890});
                gallery_column(Palette::dark(), Color32::from_rgb(0x31, 0x33, 0x38), on_dark, off_dark, choice_dark,
                               field_dark);
                ImGui::EndChild();
                ImGui::SameLine();
                ImGui::BeginChild("light", {390, 890});
                gallery_column(Palette::light_palette(), Color32::white(), on_light, off_light, choice_light, field_light);
                ImGui::EndChild();
            },
            frame == 3);
    }
    // This stops the test on failure, because the file writing and the pixel lookups below rely on
    // an image that was really read back.
    ASSERT_EQ(image.width(), 800u);
    // On Linux this link resolves to the running binary, so the picture lands in its directory
    // whatever the working directory is.
    const auto path = std::filesystem::canonical("/proc/self/exe").parent_path() / "ui_widget_gallery.png";
    // The last argument is the length of a row in bytes: 800 pixels of 4 bytes make 3200.
    ASSERT_TRUE(test_support::write_png(path.c_str(), static_cast<int>(image.width()), static_cast<int>(image.height()),
                                        image.rgba.data(), static_cast<int>(image.width() * 4)));
    std::printf("widget gallery written to %s\n", path.c_str());

    // Each column has its own background and shows inked content in its upper and lower halves.
    const auto distinct_pixels = [&](std::size_t x0, std::size_t y0, std::size_t x1, std::size_t y1) {
        // The pixel two in from the corner is the reference, and every pixel of the half-open
        // rectangle that differs from it counts: (10, 10, 380, 440) is compared with the pixel at
        // (12, 12).
        const auto bg = image.pixel(x0 + 2, y0 + 2);
        std::size_t n = 0;
        for (std::size_t y = y0; y < y1; ++y)
            for (std::size_t x = x0; x < x1; ++x) n += image.pixel(x, y) != bg;
        return n;
    };
    // This rectangle holds 370 x 430 = 159100 pixels, so 5000 asks for about 3 percent of them to
    // differ.
    EXPECT_GT(distinct_pixels(10, 10, 380, 440), 5000u);
    EXPECT_GT(distinct_pixels(10, 440, 380, 880), 5000u);
    EXPECT_GT(distinct_pixels(410, 10, 780, 440), 5000u);
    EXPECT_GT(distinct_pixels(410, 440, 780, 880), 5000u);
    EXPECT_NE(image.pixel(395 + 20, 300), image.pixel(20, 300)) << "light and dark differ";
}

}  // namespace
}  // namespace kestrava::ui
