// The card that asks for the server's name before deleting it, drawn in
// headless frames: the name field is a framed field a person can see and aim
// at, and typing the name there enables the confirm button.
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include <string>
#include <string_view>
#include <vector>

#include "server_settings/confirmations.hpp"
#include "style/theme.hpp"
#include "ui/context.hpp"
#include "ui/framed_field.hpp"
#include "ui/tests/headless_frames.hpp"

namespace kestrava::server_settings {
namespace {

class DeleteServerCard : public ::testing::Test {
protected:
    // One frame; `typed` arrives as the keyboard's text of that frame.
    std::vector<ui::DrawnFieldFrame> frame(std::string_view typed = {}) {
        std::vector<ui::DrawnFieldFrame> fields;
        frames_.frame("window", [&] {
            if (!typed.empty()) ui::context().add_text_input(typed);
            confirm_content(style::builtin_themes()[0], slot_, target_, actions_);
            fields = ui::drawn_field_frames();
        });
        return fields;
    }
    std::string typed() const { return std::get<DeleteServerConfirm>(slot_).typed_name; }

    ui::test::HeadlessFrames frames_{{1000, 800}};
    SubEditor slot_ = DeleteServerConfirm{};
    ConfirmTarget target_{.server_name = "Crab Harbor", .channel_name = {}};
    Actions actions_;
};

TEST_F(DeleteServerCard, TheNameFieldIsAFramedTargetThatTakesTheName) {
    std::vector<ui::DrawnFieldFrame> fields;
    for (int i = 0; i < 3; ++i) fields = frame();  // the modal settles in its place
    ASSERT_EQ(fields.size(), 1u) << "the name is typed into a framed field";
    const ui::DrawnFieldFrame field = fields.front();
    EXPECT_GE(field.max.x - field.min.x, 380) << "across the card's width";
    EXPECT_GE(field.max.y - field.min.y, 30) << "as tall as a line of text and its margins";

    // A press near the frame's lower edge, off the text's own line, puts the caret there.
    ImGuiIO& io = frames_.io();
    io.MousePos = {field.min.x + 20, field.max.y - 3};
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
    frame("Crab Harbor");
    frame();
    EXPECT_EQ(typed(), "Crab Harbor");
    EXPECT_TRUE(confirm_texts(slot_, target_).enabled);
}

}  // namespace
}  // namespace kestrava::server_settings
