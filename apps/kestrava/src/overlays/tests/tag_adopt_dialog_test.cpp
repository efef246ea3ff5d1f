// The adoption dialog's layout and its buttons under a real pointer in
// frames without a window.
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include "overlays/tag_adopt_dialog.hpp"
#include "server_tags/sample_chat.hpp"
#include "style/theme.hpp"
#include "ui/tests/headless_frames.hpp"

namespace kestrava::overlays {
namespace {

TEST(AdoptTagLayout, AThirdDescriptionLineGrowsTheColumnAndKeepsItCentred) {
    const AdoptDialogLayout two = adopt_dialog_layout({100, 50}, 2);
    const AdoptDialogLayout three = adopt_dialog_layout({100, 50}, 3);
    // 28 + 40 + 24 + 50 + 24 + 88 = 254 high, centred in 320.
    EXPECT_FLOAT_EQ(two.column_top, 50 + 160 - 127);
    EXPECT_FLOAT_EQ(three.column_top, two.column_top - 10);
    EXPECT_FLOAT_EQ(three.card_min.y, two.card_min.y + 10);
    EXPECT_FLOAT_EQ(two.card_min.y, two.column_top + 28 + 40 + 24);
    EXPECT_FLOAT_EQ(two.adopt_min.y, two.card_min.y + 74);
    EXPECT_FLOAT_EQ(two.edit_min.y, two.adopt_min.y + 48);
    EXPECT_FLOAT_EQ(two.edit_max.y - two.edit_min.y, 40);
    EXPECT_FLOAT_EQ(two.column_x, 124);
    EXPECT_FLOAT_EQ(two.card_max.x - two.card_min.x, 320);
    EXPECT_FLOAT_EQ(two.panel_min.x, 100 + 392);
    EXPECT_FLOAT_EQ(two.panel_max.y - two.panel_min.y, 272);
    EXPECT_FLOAT_EQ(two.close_centre.x, 100 + 712 - 32);
}

TEST(AdoptTagLayout, TheAdoptButtonReactsOnlyWhenNeitherAdoptedNorBusy) {
    struct Case {
        bool adopted, busy, reacts, spinner, tooltip;
        float opacity;
    };
    for (const Case c : {Case{false, false, true, false, false, 1.0f}, Case{true, false, false, false, true, 0.5f},
                         Case{false, true, false, true, false, 1.0f}, Case{true, true, false, true, true, 0.5f}}) {
        const AdoptButtonLook look = adopt_button_look(c.adopted, c.busy);
        EXPECT_EQ(look.reacts, c.reacts) << c.adopted << c.busy;
        EXPECT_EQ(look.spinner, c.spinner) << c.adopted << c.busy;
        EXPECT_EQ(look.tooltip, c.tooltip) << c.adopted << c.busy;
        EXPECT_FLOAT_EQ(look.opacity, c.opacity) << c.adopted << c.busy;
    }
    EXPECT_FLOAT_EQ(card_chip_width(30, true), 30 + 26 + 10);
    EXPECT_FLOAT_EQ(card_chip_width(30, false), 30 + 8 + 10);
}

TEST(SampleChat, OnlyTheTagWearersRowIsOpaqueAndBothViewsShareTheAvatars) {
    for (std::size_t row = 0; row < server_tags::kSampleChat.size(); ++row)
        EXPECT_FLOAT_EQ(server_tags::sample_row_opacity(row), row == 2 ? 1.0f : 0.2f) << row;
    EXPECT_EQ(server_tags::kSampleChat[2].user_name, server_tags::kSampleChat[4].user_name) << "one member speaks twice";
    for (const auto& line : server_tags::kSampleChat) {
        EXPECT_EQ(server_tags::sample_avatar_address(line.user_name), "bytes://ss-tag-" + std::string(line.user_name) + ".svg");
        EXPECT_FALSE(server_tags::sample_avatar_svg(line.user_name).empty()) << line.user_name;
    }
    EXPECT_FLOAT_EQ(server_tags::sample_row_top(24, 4), 24 + 12 + 4 * 52);
}

class AdoptTagDialog : public ::testing::Test {
protected:
    // One frame of the dialog; the presses it reported are ORed into `seen`.
    void frame(bool adopted, bool busy, AdoptTagView* seen = nullptr) {
        frames_.frame("dialog", [&] {
            origin_ = ImGui::GetCursorScreenPos();
            AdoptTagView view = view_of(adopted, busy);
            adopt_tag_dialog(view);
            if (!seen) return;
            seen->adopt_pressed |= view.adopt_pressed;
            seen->edit_profile_pressed |= view.edit_profile_pressed;
            seen->close_pressed |= view.close_pressed;
        });
    }
    // The pointer moved to `at`, a press, a release; the presses of those frames together.
    AdoptTagView click(ImVec2 at, bool adopted, bool busy) {
        AdoptTagView seen = view_of(adopted, busy);
        frames_.io().MousePos = at;
        frame(adopted, busy, &seen);
        frames_.io().MouseDown[0] = true;
        frame(adopted, busy, &seen);
        frames_.io().MouseDown[0] = false;
        frame(adopted, busy, &seen);
        return seen;
    }
    AdoptTagView view_of(bool adopted, bool busy) const {
        return {.width = 712, .theme = theme_, .tag = "BIRD", .badge_url = std::nullopt, .icon_url = std::nullopt,
                .server_name = "A server whose name is far too long to fit beside its tag chip", .adopted = adopted,
                .busy = busy};
    }
    // Where the dialog lies, for a description of two lines.
    AdoptDialogLayout layout() const { return adopt_dialog_layout(origin_, 2); }
    static ImVec2 centre(ImVec2 min, ImVec2 max) { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }

    style::Theme theme_ = style::builtin_themes()[0];
    ui::test::HeadlessFrames frames_{{800, 400}};
    ImVec2 origin_{0, 0};
};

TEST_F(AdoptTagDialog, AClickOnAdoptCountsOnlyWhileItReacts) {
    frame(false, false);
    const AdoptDialogLayout at = layout();
    EXPECT_TRUE(click(centre(at.adopt_min, at.adopt_max), false, false).adopt_pressed);
    EXPECT_FALSE(click(centre(at.adopt_min, at.adopt_max), true, false).adopt_pressed) << "already adopted";
    EXPECT_FALSE(click(centre(at.adopt_min, at.adopt_max), false, true).adopt_pressed) << "request under way";
}

TEST_F(AdoptTagDialog, EditProfileAndCloseReportTheirClicksEvenWhenAdopted) {
    frame(true, false);
    const AdoptDialogLayout at = layout();
    const AdoptTagView edit = click(centre(at.edit_min, at.edit_max), true, false);
    EXPECT_TRUE(edit.edit_profile_pressed);
    EXPECT_FALSE(edit.close_pressed || edit.adopt_pressed);
    const AdoptTagView close = click(at.close_centre, true, false);
    EXPECT_TRUE(close.close_pressed);
    EXPECT_FALSE(close.edit_profile_pressed);
    EXPECT_FALSE(click({200, 5}, false, false).adopt_pressed) << "a click elsewhere";
}

}  // namespace
}  // namespace kestrava::overlays
