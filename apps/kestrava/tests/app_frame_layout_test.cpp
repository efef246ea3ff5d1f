// The signed-in frame laid out in a headless ImGui: the list's edge drag
// reaches the preference every frame and the file once, and the regions
// call their panels with their rectangles.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>
#include <optional>

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/per_frame_layout.hpp"
#include "app_harness.hpp"
#include "persistence/local_prefs.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace backend = kestrava::backend;
using kestrava::App;
using kestrava::layout::Rect;

// Runs the whole signed-in layout in a fixed window and checks what it does to stored state and to
// the panels. Mouse input is set before each frame, so a drag is a series of frame() calls with
// the button held. Panels are observed by putting recording callbacks in the App's slots, and
// saving by looking for the preferences file. Width changes and page closings live in the App, so
// the order of frames within a test matters.
class FrameLayout : public kestrava::testing::AppHarness {
public:
    FrameLayout() {
        kestrava::AppOptions options;
        options.data_dir = dir_.path();
        start(std::move(options), true);
        app_->prefs().sidebar_width = 300;  // a list of 228
        gui_.emplace();
    }

    // The height stays at 400, well inside the window, so only the horizontal position decides
    // what the mouse is over. The button state holds until the next call changes it.
    void frame(float mouse_x, bool down) {
        auto& io = ImGui::GetIO();
        io.MousePos = {mouse_x, 400};
        io.MouseDown[0] = down;
        gui_->frame([&] {
            const auto view = app_->store().begin_frame();
            kestrava::app::per_frame_layout(*app_, view, kWindow);
        });
    }
    // Only tells that the file exists. To notice a second save, a test has to delete the file
    // first.
    bool prefs_written() const { return std::filesystem::exists(dir_ / "prefs.json"); }

    static constexpr Rect kWindow{0, 32, 1280, 800};
    test_support::TempDir dir_;
    std::optional<kestrava::testing::HeadlessGui> gui_;  // made after the App, as the window does
};

TEST_F(FrameLayout, DraggingTheListEdgeUpdatesTheWidthEveryFrameAndSavesOnceAtTheEnd) {
    // The preferred width of 300 includes the 72 of the rail, so the list ends at x = 300 and the
    // mouse is at 297.
    const float edge = 72 + 228 - 3;  // on the handle, inside the list's right edge
    // Hovers with the button up first, so that the next frame sees the press begin on the handle.
    frame(edge, false);
    frame(edge, true);
    frame(72 + 250, true);
    frame(72 + 260, true);
    EXPECT_EQ(app_->prefs().sidebar_width, 72 + 250) << "the width the last frame's drag reported";
    EXPECT_FALSE(prefs_written()) << "saved during the drag";
    // The preference trails the drag by one frame: with the mouse at 332 it was still 322. The two
    // frames after the release let the last width, 332, arrive and be saved.
    frame(72 + 260, false);  // released
    frame(72 + 260, false);
    EXPECT_EQ(app_->prefs().sidebar_width, 72 + 260);
    ASSERT_TRUE(prefs_written());
    EXPECT_EQ(kestrava::LocalPrefs::load(dir_.path()).sidebar_width, 72 + 260);
    std::filesystem::remove(dir_ / "prefs.json");
    frame(900, false);
    frame(900, false);
    EXPECT_FALSE(prefs_written()) << "saved again without a drag";
}

// The recorders capture local variables by reference, so they are valid only for frames run inside
// this test.
TEST_F(FrameLayout, RegionsCallTheirPanelsWithTheirRectangles) {
    Rect rail, list, main, user;
    auto& slots = app_->panel_slots();
    slots.server_rail = [&](App&, const kestrava::app::PanelFrame& f) { rail = f.rect; };
    slots.channel_list = [&](App&, const kestrava::app::PanelFrame& f) { list = f.rect; };
    slots.main_area = [&](App&, const kestrava::app::PanelFrame& f) { main = f.rect; };
    slots.user_area = [&](App&, const kestrava::app::PanelFrame& f) { user = f.rect; };
    bool right_shown = false;
    slots.search_results = [&](App&, const kestrava::app::PanelFrame&) { right_shown = true; };
    frame(900, false);
    EXPECT_EQ(rail, (Rect{0, 32, 72, 800}));
    EXPECT_EQ(list, (Rect{72, 32, 300, 800}));
    EXPECT_EQ(main, (Rect{300, 32, 1280, 800}));
    // The user area is a card 58 high, set 8 in from the left, right and bottom of the 300-wide
    // left side: x from 8 to 292, y from 734 to 792.
    EXPECT_EQ(user, (Rect{8, 800 - 8 - 58, 8 + 284, 800 - 8}));
    EXPECT_FALSE(right_shown);
    // A search in the App's state is enough to open the right region. It takes 420 from the main
    // area, whose right edge moves from 1280 to 860.
    app_->guild_pages().message_search = kestrava::pages::MessageSearch{.query = "hello", .error = {}, .results = {}};
    frame(900, false);
    EXPECT_TRUE(right_shown);
    EXPECT_EQ(main, (Rect{300, 32, 860, 800}));
}

// The main area is told whether the server page still belongs to the view;
// once the selection moves away the page is closed.
TEST_F(FrameLayout, AServerPageLastsWhileItsServerAndChannelStayShown) {
    using kestrava::app::ServerPage;
    // Gets one entry per frame, so its order shows in which frame the page stopped applying.
    std::vector<bool> applies;
    app_->panel_slots().main_area = [&](App&, const kestrava::app::PanelFrame& f) {
        applies.push_back(f.server_page_applies);
    };
    const discord::model::Id guild(5), channel(12);
    app_->select_channel(guild, channel);
    app_->shell_layout().server_page = ServerPage{.guild = guild, .kind = 1, .channel = channel};
    frame(900, false);
    app_->select_channel(guild, discord::model::Id(13));
    frame(900, false);
    EXPECT_EQ(applies, (std::vector<bool>{true, false}));
    EXPECT_FALSE(app_->shell_layout().server_page) << "closed for good";
    // Going back to the page's channel must not bring it back, because the frame in between
    // already removed it.
    app_->select_channel(guild, channel);
    frame(900, false);
    EXPECT_FALSE(applies.back());

    app_->select_guild(guild);
    // Selecting a server leaves the choice of channel to the App, so the page is anchored to
    // whatever channel is now in place.
    app_->shell_layout().server_page = ServerPage{.guild = guild, .kind = 0, .channel = app_->place().channel};
    frame(900, false);
    EXPECT_TRUE(applies.back()) << "anchored at what the server shows";
    app_->select_guild(discord::model::Id(6));
    frame(900, false);
    EXPECT_FALSE(applies.back()) << "another server";
    EXPECT_FALSE(app_->shell_layout().server_page);
}

}  // namespace
