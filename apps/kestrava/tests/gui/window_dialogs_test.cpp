// A server dialog as a person uses it through the real window loop: the
// notification settings dialog closes with its "Done" and with its "×".
// The picture lands in the working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>

#include "app/app.hpp"
#include "nav/panels.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;
using window_test::area_rect;

using window_test::kGeneral;

TEST(WindowDialogs, TheNotificationSettingsDialogClosesWithDoneAndWithItsCloseButton) {
    bool closed_by_done = false, closed_by_cross = false, opened = false;
    ImVec2 target{0, 0};
    window_test::StillPictures still({8});  // the picture once the dialog has faded in
    window_test::run_in_channel("kestrava-notify-dialog", kGeneral, [&](Window& window, App& app, int shown) {
        const auto held = still.frame(window, shown);
        if (!held) return true;
        const int frame = *held;
        auto& dialog = app.nav_panels().guild_dialog;
        const auto open = [&] {
            dialog = kestrava::nav::GuildDialog::of(kestrava::nav::GuildDialog::Kind::notification_settings,
                                                    *app.store().channels.at(kGeneral).guild_id,
                                                    static_cast<std::uint64_t>(ImGui::GetFrameCount()));
        };
        if (frame == 2) open();
        // "Done" is the footer's right button, 96 wide and 38 high, 24 inside the frame.
        if (frame == 8) {
            const auto rect = area_rect("guild_dialog");
            opened = rect.has_value();
            if (!rect) return false;
            window_test::write_png(window, "kestrava-notify-dialog.png");
            target = {rect->z - 24 - 48, rect->w - 24 - 20};
            SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(target.x), static_cast<int>(target.y));
        }
        if (frame == 11) window_test::person().click({static_cast<int>(target.x), static_cast<int>(target.y)});
        if (frame == 15) {
            closed_by_done = !dialog;
            open();
        }
        // The "×" at the title row's right end.
        if (frame == 20) {
            const auto rect = area_rect("guild_dialog");
            if (!rect) return false;
            target = {rect->z - 24 - 12, rect->y + 24 + 18};
            SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(target.x), static_cast<int>(target.y));
        }
        if (frame == 23) window_test::person().click({static_cast<int>(target.x), static_cast<int>(target.y)});
        if (frame == 27) {
            closed_by_cross = !dialog;
            return false;
        }
        return true;
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closed_by_done) << "\"Done\" closes the dialog";
    EXPECT_TRUE(closed_by_cross) << "\"×\" closes the dialog";
}

}  // namespace
