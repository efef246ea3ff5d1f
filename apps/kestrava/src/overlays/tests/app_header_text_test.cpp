// The text block beside an app's icon in the app directory: which of the
// object's fields it shows, and its Add App button's click.
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <imgui/imgui.h>

#include <string>

#include "overlays/app_directory_view.hpp"
#include "style/theme.hpp"
#include "ui/colors.hpp"
#include "ui/tests/headless_frames.hpp"

namespace kestrava::overlays {
namespace app_header_text_test {
namespace {

struct Shown {
    bool name = false, verified = false, button = false, clicked = false;
};

class AppHeaderText : public ::testing::Test {
protected:
    AppHeaderText() {
        theme_.header_primary = style::Colour::from_rgb(250, 20, 20);
        theme_.text_muted = style::Colour::from_rgb(20, 250, 20);
        theme_.accent = style::Colour::from_rgb(20, 20, 250);
    }
    // One frame of the block for `app`; which colours it painted.
    Shown frame(const std::string& app, bool show_add, bool adding) {
        const boost::json::value value = boost::json::parse(app);
        Shown shown;
        frames_.frame("directory", [&] {
            ImGui::SetCursorScreenPos({20, 20});
            app_directory::app_header_text(theme_, value, show_add, adding, shown.clicked);
        }, 1.0f / 60, [&](const ImDrawData& data) {
            for (int n = 0; n < data.CmdListsCount; ++n)
                for (const ImDrawVert& v : data.CmdLists[n]->VtxBuffer) {
                    shown.name |= v.col == ui::imgui(ui::Color32(theme_.header_primary));
                    shown.verified |= v.col == ui::imgui(ui::Color32(theme_.text_muted));
                    shown.button |= v.col == ui::imgui(ui::Color32(theme_.accent));
                }
        });
        return shown;
    }

    style::Theme theme_ = style::Theme::from_name("dark");
    ui::test::HeadlessFrames frames_{{500, 300}};
};

TEST_F(AppHeaderText, ShowsTheNameAndVerifiedMarkOnlyForValuesOfTheirType) {
    struct Case {
        const char* app;
        bool name, verified;
    };
    const Case cases[] = {
        {R"({"id": "1", "name": "Helper", "is_verified": true})", true, true},
        {R"({"id": "1", "name": "Helper", "is_verified": false})", true, false},
        {R"({"id": "1", "name": 5, "is_verified": "true"})", false, false},
        {R"({"id": "1"})", false, false},
        {R"([1, 2])", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app);
        const Shown shown = frame(c.app, false, false);
        EXPECT_EQ(shown.name, c.name);
        EXPECT_EQ(shown.verified, c.verified);
        EXPECT_FALSE(shown.button);
    }
}

TEST_F(AppHeaderText, AddAppReportsItsClickAndIgnoresClicksWhileAdding) {
    const std::string app = R"({"id": "1", "name": "Helper"})";
    const auto click = [&](bool adding) {
        frames_.io().MousePos = {60, 70};  // on the button below the name
        frame(app, true, adding);
        frames_.io().MouseDown[0] = true;
        frame(app, true, adding);
        frames_.io().MouseDown[0] = false;
        return frame(app, true, adding);
    };
    const Shown idle = frame(app, true, false);
    EXPECT_TRUE(idle.button);
    EXPECT_FALSE(idle.clicked);
    EXPECT_TRUE(click(false).clicked);
    EXPECT_FALSE(frame(app, true, false).clicked) << "only the frame of the click";
    EXPECT_FALSE(click(true).clicked) << "the button is disabled while the request is in flight";
}

}  // namespace
}  // namespace app_header_text_test
}  // namespace kestrava::overlays
