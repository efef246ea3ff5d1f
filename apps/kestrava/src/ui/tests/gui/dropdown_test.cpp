// The drop-down in real frames: toggling, outside clicks, Escape, shared ids,
// placement inside the window near its edges, and option rows.
#include <gtest/gtest.h>

#include <imgui/imgui_internal.h>

#include "ui/context.hpp"
#include "ui/dropdown.hpp"
#include "ui/translate.hpp"
#include "ui/tests/gui/gui_fixture.hpp"

namespace kestrava::ui {
namespace {

class DropdownFrame : public ::testing::Test {
protected:
    DropdownFrame() : gui_(400, 300) {}

    // Lays out one frame: an optional gap, then the drop-down (twice when `twins`).
    void step() {
        gui_.frame([&] {
            if (gap_ > 0) ImGui::Dummy({10, gap_});
            ImGui::PushItemWidth(200);
            first_ = select_dropdown(palette_, "choice", value_, options_, "None", std::nullopt, OptionLabels::keys,
                                     max_height_);
            list_rect_ = last_list_rect();
            if (twins_) second_ = select_dropdown(palette_, "choice", value_, options_, "None");
        });
    }
    // A press and a release, then a frame for an opened list to take its size.
    void click(ImVec2 at) {
        gui_.pointer(at, true);
        step();
        gui_.pointer(at, false);
        step();
        step();
    }
    bool open() { return gui_.context().open_popup().has_value(); }
    static std::optional<ImVec4> last_list_rect() {
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
            if (std::string_view(w->Name).starts_with("##dropdown") && w->Active)
                return ImVec4{w->Pos.x, w->Pos.y, w->Pos.x + w->Size.x, w->Pos.y + w->Size.y};
        return std::nullopt;
    }

    test::GuiFrame gui_;
    Palette palette_;
    int value_ = 2;
    std::vector<std::pair<int, std::string>> options_ = {{1, "One"}, {2, "Two"}, {3, "Three"}};
    Response first_, second_;
    std::optional<ImVec4> list_rect_;
    float gap_ = 0;
    float max_height_ = 320;
    bool twins_ = false;
};

TEST_F(DropdownFrame, ButtonTogglesAndOutsideClickOrEscapeCloses) {
    step();
    EXPECT_GE(first_.width(), 48.0f);
    EXPECT_FLOAT_EQ(first_.height(), 40.0f);
    const ImVec2 button = first_.center();
    click(button);
    EXPECT_TRUE(open());
    ASSERT_TRUE(list_rect_);
    EXPECT_NEAR(list_rect_->y, first_.max.y + 4.0f, 0.5f) << "below the button";
    EXPECT_NEAR(list_rect_->z - list_rect_->x, first_.width(), 0.5f) << "as wide as the button";
    click(button);
    EXPECT_FALSE(open()) << "a second click on the button closes it";

    click(button);
    click({390, 290});
    EXPECT_FALSE(open()) << "a click outside closes it";

    click(button);
    gui_.press(SDL_SCANCODE_ESCAPE);
    step();
    EXPECT_FALSE(open());
}

// A choice longer than the button ends in "…" there, and its whole text shows as the button's tooltip.
TEST_F(DropdownFrame, ACutChoiceShowsWhole) {
    options_ = {{1, "One"}, {2, "A choice far too long for a button this narrow"}};
    gui_.set_delta_time(0.1f);
    const auto tooltip_shown = [] {
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
            if ((w->Flags & ImGuiWindowFlags_Tooltip) && w->Active) return true;
        return false;
    };
    bool shown = false;
    for (int frame = 0; frame < 10 && !shown; ++frame) {
        step();
        gui_.pointer(first_.center(), false);
        shown = tooltip_shown();
    }
    EXPECT_TRUE(shown) << "hovered a second, the cut choice shows whole";
}

TEST_F(DropdownFrame, RowsSetTheValueAndClose) {
    step();
    click(first_.center());
    ASSERT_TRUE(list_rect_);
    // Rows are 40 high from 5 points inside the list's frame.
    const auto row = [&](int i) { return ImVec2{list_rect_->x + 30, list_rect_->y + 5 + 40.0f * i + 20}; };
    click(row(1));  // the selected row
    EXPECT_FALSE(open());
    EXPECT_EQ(value_, 2);
    EXPECT_FALSE(first_.changed);
    click(first_.center());
    gui_.pointer(row(2), true);
    step();
    gui_.pointer(row(2), false);
    step();  // the frame of the click
    EXPECT_EQ(value_, 3);
    EXPECT_TRUE(first_.changed);
    EXPECT_FALSE(open());
    value_ = 9;
    step();  // no option matches: the fallback shows; nothing crashes
}

// The list's frame ends 5 points under its last row: no band of a minimum
// height under a short list, and a long one is cut at its greatest height or
// at the window's bound (300 high: 300 - 2 x 8 - 10 for the rows). The toolkit
// reports a floating area's size a frame late, so the frames after the one it
// opens are measured.
TEST_F(DropdownFrame, ListFitsItsRows) {
    const struct {
        size_t rows;
        float max_height;
        float frame_height;  // the rows (or the bound) and the frame's 5 on each side
    } cases[] = {{1, 320, 50}, {2, 320, 90}, {12, 320, 284}, {7, 200, 210}};
    for (const auto& c : cases) {
        options_.assign(c.rows, {2, "Only"});
        max_height_ = c.max_height;
        step();
        gui_.pointer(first_.center(), true);
        step();
        gui_.pointer(first_.center(), false);
        step();  // the frame it opens
        for (int frame = 1; frame <= 3; ++frame) {
            step();
            ASSERT_TRUE(list_rect_) << c.rows;
            EXPECT_NEAR(list_rect_->w - list_rect_->y, c.frame_height, 0.5f) << c.rows << " rows, frame " << frame;
        }
        gui_.press(SDL_SCANCODE_ESCAPE);
        step();
        ASSERT_FALSE(open());
    }
}

TEST_F(DropdownFrame, SameIdInTheSameContainerSharesTheOpenState) {
    twins_ = true;
    step();
    click(second_.center());
    EXPECT_TRUE(open());
    click(first_.center());
    EXPECT_FALSE(open()) << "the first button closes the list the second opened";
}

TEST_F(DropdownFrame, NearTheBottomEdgeItMovesAboveOnceItsHeightIsKnown) {
    gap_ = 200;  // the button ends at about 248 of 300
    step();
    gui_.pointer(first_.center(), true);
    step();
    gui_.pointer(first_.center(), false);
    step();
    ASSERT_TRUE(list_rect_);
    EXPECT_NEAR(list_rect_->y, first_.max.y + 4.0f, 0.5f) << "the frame it opens, its size unknown: below";
    step();
    step();
    ASSERT_TRUE(list_rect_);
    const float height = list_rect_->w - list_rect_->y;
    ASSERT_GT(first_.max.y + 4 + height, 300 - 8);
    EXPECT_NEAR(list_rect_->w, first_.min.y - 4, 0.5f) << "above the button";

    gap_ = 60;  // fits neither above nor below: as tall as the window lets it, inside it
    options_.resize(20, {0, "More"});
    for (int i = 0; i < 8; ++i) step();  // the list grows to its rows over a few frames, then moves
    ASSERT_TRUE(list_rect_);
    EXPECT_GE(list_rect_->y, 0.0f);
    EXPECT_LE(list_rect_->w, 300.0f);
    EXPECT_GT(list_rect_->w - list_rect_->y, 200.0f) << "it scrolls at the window's height";
}

// A list whose rows the widget cannot count before drawing them (no known
// height) takes its height from the rows as it opens; its selected row is
// scrolled to the middle against that height, not the first frame's stand-in.
TEST_F(DropdownFrame, TheSelectedRowOfAListOfUnknownHeightOpensInItsMiddle) {
    constexpr int kRows = 20, kSelected = 12;
    Response button;
    ImVec4 selected{};
    const auto draw = [&] {
        gui_.frame([&] {
            Dropdown settings = Dropdown::make("unmeasured");
            settings.text = "Row";
            button = dropdown(palette_, settings, [&] {
                         for (int i = 0; i < kRows; ++i) {
                             ImGui::PushID(i);
                             const Response row = option_row_written(palette_, i == kSelected, "Row");
                             if (i == kSelected) selected = {row.min.x, row.min.y, row.max.x, row.max.y};
                             ImGui::PopID();
                         }
                     }).response;
            list_rect_ = last_list_rect();
        });
    };
    draw();
    gui_.pointer(button.center(), true);
    draw();
    gui_.pointer(button.center(), false);
    draw();  // the frame it opens
    for (int frame = 0; frame < 4; ++frame) draw();
    ASSERT_TRUE(list_rect_);
    EXPECT_NEAR(list_rect_->w - list_rect_->y, 210.0f, 0.5f) << "its greatest height and the frame's 5 on each side";
    EXPECT_NEAR((selected.y + selected.w) / 2, (list_rect_->y + list_rect_->w) / 2, 1.0f) << "the selected row in the middle";
}

}  // namespace
}  // namespace kestrava::ui

#include "ui/channel_picker.hpp"
#include "ui/image_loader.hpp"

namespace kestrava::ui {
namespace {

TEST(ChannelPicker, PlaceholderRowClearsAndChannelRowsChoose) {
    test::GuiFrame gui(400, 400);
    Palette palette;
    std::optional<std::uint64_t> current = 99;  // no longer in the list
    const std::vector<ChannelChoice> channels = {{10, "general", std::string("Text Channels")}, {11, "lounge", std::nullopt}};
    Response button;
    const auto step = [&] {
        gui.frame([&] { button = dropdown_row(palette, "ss_afk_channel", current, channels, "No Inactive Channel", true); });
    };
    const auto click = [&](ImVec2 at) {
        gui.pointer(at, true);
        step();
        gui.pointer(at, false);
        step();
    };
    const auto open_list = [&] {
        click(button.center());
        for (int i = 0; i < 4; ++i) step();  // the list grows to its rows
    };
    step();
    open_list();
    // Rows are 40 high below the button, 5 points inside the list.
    const auto row = [&](int i) { return ImVec2{button.min.x + 30, button.max.y + 4 + 5 + 40.0f * i + 20}; };
    click(row(2));
    EXPECT_EQ(current, 11u);
    EXPECT_TRUE(button.changed);
    open_list();
    click(row(0));
    EXPECT_EQ(current, std::nullopt);
}

TEST(ChannelPicker, StillUrlOnlyOnceLoaded) {
    test::GuiFrame gui(100, 100);
    std::string asked;
    set_image_loader([&](std::string_view uri, ImVec2) {
        asked = std::string(uri);
        return ImageResult{uri.find("ready") != std::string_view::npos ? ImageState::ready : ImageState::pending, {}, {1, 1}};
    });
    EXPECT_EQ(ready_still_url_or(std::nullopt, "fallback", 10, 10), "fallback");
    EXPECT_EQ(ready_still_url_or("https://x/ready.gif", "fallback", 10, 10), "https://x/ready.gif#still");
    EXPECT_EQ(asked, "https://x/ready.gif#still");
    EXPECT_EQ(ready_still_url_or("https://x/slow.gif", "fallback", 10, 10), "fallback");
    set_image_loader(nullptr);
}

// A list of names from people or the service shows them as they are, also
// where a name reads as a key ("Remove" stays "Remove" in Portuguese).
TEST(OptionLabels, NamesAreShownAsTheyAreAndKeysTranslated) {
    set_translator([](std::string_view english) { return english == "Remove" ? std::string("Remover") : std::string(english); });
    EXPECT_EQ(shown_label("Remove", OptionLabels::keys), "Remover");
    EXPECT_EQ(shown_label("Remove", OptionLabels::written), "Remove");
    set_translator(nullptr);
}

}  // namespace
}  // namespace kestrava::ui
