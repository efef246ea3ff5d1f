// The image viewer drawn in a hidden window: the action row under the
// picture as wide as the picture, and the zoom cursors over the fitted
// picture and over the zoomed one.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "overlays/image_viewer.hpp"
#include "style/theme.hpp"
#include "ui/cursor.hpp"
#include "ui/drawn_text.hpp"
#include "ui/image_loader.hpp"
#include "ui/tests/gui/gui_fixture.hpp"
#include "ui/text.hpp"

namespace kestrava::overlays {
namespace {

// Where each text was last drawn: its left edge.
std::map<std::string, float>& drawn_left() {
    static std::map<std::string, float> seen;
    return seen;
}
void note(const ui::Galley& galley, float x, float) { drawn_left()[galley.job->text] = x + galley.rect.min.x; }

struct Viewer {
    ui::test::GuiFrame gui{1000, 800};
    style::Theme theme = style::Theme::from_name("dark");
    ViewerOutcome last;
    void frame(const ViewedImage& image) {
        gui.frame([&] { last = run_image_viewer(image, gui.size(), theme, 1.0f, false); });
    }
};

TEST(ImageViewerWindow, TheActionRowIsAsWideAsThePictureOr200WhileItsSizeIsUnknown) {
    ui::set_drawn_galley_observer(&note);
    ui::set_image_loader([](std::string_view, ImVec2) { return ui::ImageResult{}; });
    struct Case {
        std::optional<ImVec2> size;
        float row_left;
    };
    // On a 1000-wide screen: a 100-wide picture starts at 450, 200 of unknown size at 400,
    // a 4000-wide one shrinks to 860 and starts at 70.
    for (const Case& c : {Case{ImVec2{100, 100}, 450}, Case{std::nullopt, 400}, Case{ImVec2{4000, 1000}, 70}}) {
        Viewer viewer;
        drawn_left().clear();
        const ViewedImage image{"https://cdn.example/p.png", "https://cdn.example/p.png", std::nullopt, c.size};
        viewer.frame(image);
        viewer.frame(image);
        ASSERT_TRUE(drawn_left().contains("Open in Browser"));
        EXPECT_NEAR(drawn_left()["Open in Browser"], c.row_left, 1.0f) << (c.size ? c.size->x : 0);
    }
    ui::set_image_loader(nullptr);
    ui::set_drawn_galley_observer(nullptr);
}

TEST(ImageViewerWindow, ZoomInOverTheFittedPictureZoomOutOverTheZoomedOne) {
    ui::set_image_loader([](std::string_view, ImVec2) { return ui::ImageResult{}; });
    Viewer viewer;
    const ViewedImage image{"https://cdn.example/z.png", "https://cdn.example/z.png", std::nullopt, ImVec2{400, 300}};
    viewer.gui.pointer({500, 380}, false);  // on the picture, centred 10 above the middle
    viewer.frame(image);
    viewer.frame(image);
    EXPECT_EQ(ui::take_made_cursor(), ui::CursorIcon::zoom_in);
    viewer.gui.pointer({20, 20}, false);  // on the dark layer beside it
    viewer.frame(image);
    EXPECT_EQ(ui::take_made_cursor(), std::nullopt);
    viewer.gui.pointer({500, 380}, true);
    viewer.frame(image);
    viewer.gui.pointer({500, 380}, false);
    viewer.frame(image);  // the click zooms
    viewer.frame(image);  // the layer takes the pointer from the fitted picture
    viewer.frame(image);
    EXPECT_EQ(ui::take_made_cursor(), ui::CursorIcon::zoom_out) << "zoomed by the click";
    ui::set_image_loader(nullptr);
}

}  // namespace
}  // namespace kestrava::overlays
