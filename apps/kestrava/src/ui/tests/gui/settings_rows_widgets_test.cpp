// The settings rows in real frames: button widths, the switch's answer, the
// radio row's height and the section headings' jump.
#include <gtest/gtest.h>

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <optional>

#include "ui/settings_rows.hpp"
#include "ui/tests/gui/gui_fixture.hpp"
#include "ui/text.hpp"

namespace kestrava::ui::settings {
namespace {

// Draws the settings widgets in a 600 by 400 frame and checks their sizes, their answers to clicks
// and the section headings' records. Input is set with pointer before a frame, and the widgets
// drawn in that frame's lambda answer to it. Results leave the lambda through captured locals.
// Section tracking is handed over by pointer to a local, so it has to be set before the headings
// are drawn and taken away before that local goes.
class SettingsRowWidgets : public ::testing::Test {
protected:
    SettingsRowWidgets() : gui_(600, 400) {}
    test::GuiFrame gui_;
    style::Theme theme_ = style::builtin_themes()[0];
};

TEST_F(SettingsRowWidgets, ButtonsAreTheirLabelPlus32AndAtLeast60Wide) {
    Response one_letter, long_label;
    float measured = 0, one_letter_width = 0;
    gui_.frame([&] {
        // The label "A" plus 32 stays under 60, so the minimum decides here; the longer label
        // below is wide enough for the sum to decide.
        one_letter_width = button_width("A");
        one_letter = button(theme_, "A", SettingsButtonKind::primary);
        long_label = button(theme_, "Request My Data", SettingsButtonKind::secondary);
        // Measured in the same frame and in the button's own font, since another size or weight
        // would give a different width to compare with.
        measured = measure("Request My Data", family_font("medium", 14)).x;
    });
    EXPECT_FLOAT_EQ(one_letter.width(), 60);
    EXPECT_FLOAT_EQ(one_letter_width, 60);
    EXPECT_FLOAT_EQ(long_label.width(), measured + 32);
    EXPECT_FLOAT_EQ(long_label.height(), 36);
}

TEST_F(SettingsRowWidgets, SwitchRowAnswersOnlyWhenFlipped) {
    std::optional<bool> answer;
    ImVec2 switch_centre{};
    gui_.pointer({5, 5}, false);
    gui_.frame([&] { answer = row(theme_, "Title", "Description", false); });
    EXPECT_FALSE(answer) << "no click, no answer";
    // The switch is the row's last 40 points at its top.
    switch_centre = {600 - 8 - 20, 8 + 12};
    // The centre comes to x = 572, y = 20. A click takes three frames (hover, press, release) and
    // the answer belongs to the release, so the results of the first two are dropped.
    gui_.pointer(switch_centre, false);
    gui_.frame([&] { row(theme_, "Title", "Description", false); });
    gui_.pointer(switch_centre, true);
    gui_.frame([&] { row(theme_, "Title", "Description", false); });
    gui_.pointer(switch_centre, false);
    gui_.frame([&] { answer = row(theme_, "Title", "Description", false); });
    EXPECT_EQ(answer, std::optional<bool>(true));
}

TEST_F(SettingsRowWidgets, ALoadingSpinnerAsksForFramesWhileItIsInView) {
    const auto asks = [&](float top) {
        // A request left over from an earlier frame is taken away first, so the value returned
        // below belongs to this frame alone.
        gui_.context().take_repaint_request();
        gui_.frame([&] {
            ImGui::SetCursorPosY(top);
            loading_spinner(theme_, 40, true);
        });
        return gui_.context().take_repaint_request();
    };
    gui_.frame([] { ImGui::Dummy({10, 10}); });
    // The first still frame's request is thrown away, so what a newly made window asks for does
    // not count against the second.
    gui_.context().take_repaint_request();
    gui_.frame([] { ImGui::Dummy({10, 10}); });
    EXPECT_FALSE(gui_.context().take_repaint_request()) << "a still frame asks for none";
    EXPECT_TRUE(asks(20)) << "the arc turns with the clock";
    // 1000 lies far below the 400 points of the frame.
    EXPECT_FALSE(asks(1000)) << "out of view it draws nothing";
}

TEST_F(SettingsRowWidgets, RadioRowHeights) {
    float plain = 0, described = 0, line = 0;
    gui_.frame([&] {
        float top = ImGui::GetCursorScreenPos().y;
        radio_row(theme_, "12-hour", "", false);
        // Reads the last item submitted, so it has to follow its radio_row directly, before
        // another item is drawn.
        plain = ImGui::GetItemRectSize().y;
        top = ImGui::GetCursorScreenPos().y;
        radio_row(theme_, "Label", "One line", true);
        described = ImGui::GetItemRectSize().y;
        line = galley_size(*layout("One line", default_font(14), theme_.text_muted)).y;
        (void)top;
    });
    EXPECT_FLOAT_EQ(plain, 26);
    EXPECT_FLOAT_EQ(described, line + 28);
    float ring = 0;
    gui_.frame([&] {
        radio_row(theme_, "All Messages", "", true, RadioLook::ring);
        ring = ImGui::GetItemRectSize().y;
    });
    EXPECT_FLOAT_EQ(ring, 44) << "the server settings' row";
}

TEST_F(SettingsRowWidgets, UnsavedBarSavesOnlyWhenNotBusy) {
    // Clicks where Save Changes is drawn and returns the report of the release frame. The first
    // frame draws no bar and only works out the spot from the cursor, where the bar will begin in
    // the frames after it.
    const auto click_save = [&](bool busy) {
        ImVec2 save{};
        gui_.frame([&] {
            // Save Changes ends 10 points inside the bar's right end and starts 10 below its top.
            const ImVec2 at = ImGui::GetCursorScreenPos();
            // Across, half a button in from the right inset; down, 10 points of inset and half of
            // a 36 point button: 10 + 18 = 28.
            save = {at.x + ImGui::GetContentRegionAvail().x - 10 - button_width("Save Changes") * 0.5f, at.y + 28};
        });
        UnsavedBarReport report;
        gui_.pointer(save, false);
        gui_.frame([&] { unsaved_changes_bar(theme_, busy); });
        gui_.pointer(save, true);
        gui_.frame([&] { unsaved_changes_bar(theme_, busy); });
        gui_.pointer(save, false);
        gui_.frame([&] { report = unsaved_changes_bar(theme_, busy); });
        return report;
    };
    EXPECT_TRUE(click_save(false).save);
    const auto busy = click_save(true);
    EXPECT_FALSE(busy.save) << "a save in flight is not sent twice";
    EXPECT_FALSE(busy.reset);
}

TEST_F(SettingsRowWidgets, HeadingsRecordTheirPlaceAndTakeTheirJump) {
    SectionTracking tracking;
    tracking.pending_jump = 7;  // a section no page draws
    set_section_tracking(&tracking);
    float first = 0, second = 0;
    gui_.frame([&] {
        first = ImGui::GetCursorScreenPos().y;
        section_heading(theme_, 0, "Account Info");
        const float before = ImGui::GetCursorScreenPos().y;
        section_heading(theme_, 1, "Password & Security");
        // Read while the frame is still being built: a heading records its position as it is
        // drawn. The call to at throws if index 1 was not recorded.
        second = tracking.positions.at(1);
        // With an item spacing of 4, for example, the second heading lies 32 + 8 + 32 = 72 below
        // the cursor it started from.
        EXPECT_FLOAT_EQ(second, before + 32 + ImGui::GetStyle().ItemSpacing.y * 2 + 32) << "separator space above";
    });
    // The tracker is a local of this test, so the pointer to it must not stay set after the test
    // ends.
    set_section_tracking(nullptr);
    ASSERT_EQ(tracking.positions.size(), 2u);
    EXPECT_FLOAT_EQ(tracking.positions[0], first) << "index 0 has no separator above";
    EXPECT_EQ(tracking.pending_jump, std::optional<std::size_t>(7)) << "a jump to a section never drawn stays";
    // Section 1 is drawn in the next frame, unlike 7, so this jump can be taken and cleared.
    tracking.pending_jump = 1;
    set_section_tracking(&tracking);
    gui_.frame([&] {
        section_heading(theme_, 0, "Account Info");
        section_heading(theme_, 1, "Password & Security");
    });
    set_section_tracking(nullptr);
    EXPECT_FALSE(tracking.pending_jump) << "the heading took its jump";
}

}  // namespace
}  // namespace kestrava::ui::settings
