// The choice rows of the Safety Setup and Access pages in real frames: a
// disabled row (Community's "None", a non-Community server's "Discoverable")
// takes no click, yet tells that the pointer is over it, for its tooltip.

#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include "server_settings/view_parts.hpp"
#include "style/theme.hpp"
#include "ui/response.hpp"
#include "ui/tests/gui/gui_fixture.hpp"

namespace {

namespace ss = kestrava::server_settings;
using kestrava::ui::Response;
using kestrava::ui::test::GuiFrame;

class OptionRows : public ::testing::Test {
protected:
    struct Rows {
        Response enabled, disabled;
    };

    OptionRows() : gui_(800, 600), theme_(kestrava::style::Theme::from_name("dark")) {}

    Rows frame() {
        Rows rows;
        gui_.frame([&] {
            ImGui::SetNextWindowPos({0, 0});
            ImGui::SetNextWindowSize({600, 400});
            ImGui::Begin("rows", nullptr, ImGuiWindowFlags_NoDecoration);
            rows.enabled = ss::option_row(theme_, "Low", "Must have a verified email on their Discord account.", false, true);
            rows.disabled = ss::option_row(theme_, "None", "Unrestricted", false, false);
            ImGui::End();
        });
        return rows;
    }

    GuiFrame gui_;
    kestrava::style::Theme theme_;
};

TEST_F(OptionRows, ADisabledRowTakesNoClickButTellsItIsHovered) {
    frame();
    const Rows laid_out = frame();
    for (const bool enabled : {true, false}) {
        const Response& row = enabled ? laid_out.enabled : laid_out.disabled;
        const ImVec2 middle{(row.min.x + row.max.x) / 2, (row.min.y + row.max.y) / 2};
        gui_.pointer(middle, false);
        frame();
        gui_.pointer(middle, true);
        frame();
        gui_.pointer(middle, false);
        const Rows after = frame();
        const Response& clicked = enabled ? after.enabled : after.disabled;
        EXPECT_EQ(clicked.clicked, enabled) << (enabled ? "an enabled row takes the click" : "a disabled one does not");
        EXPECT_TRUE(clicked.hovered) << "either tells the pointer is over it";
        EXPECT_FALSE((enabled ? after.disabled : after.enabled).hovered) << "and only the row under the pointer does";
    }
}

}  // namespace
