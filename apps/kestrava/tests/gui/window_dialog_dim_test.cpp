// The server's dialogs over the dimmed window, opened as the server and
// channel menus open them: a click on the dim over the channel list reaches
// no channel row; it closes the dialog, except the create dialog once a name
// is typed into it, the editors once something was edited, and the event
// wizard. Escape then closes whatever the click left open.
//
// About 19 CPU seconds sanitised: twelve dialogs, each opened, clicked through
// its dim and closed in one window, which is cheaper than a window for each.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <SDL.h>

#include "app/app.hpp"
#include "app/navigation_panels.hpp"
#include "nav/menu_action.hpp"
#include "nav/server_dialogs.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using discord::model::Id;
using kestrava::App;
using kestrava::nav::MenuAction;
using kestrava::window::Window;
using window_test::kGeneral;

// The demo's #solvane-dev in the channel list, left of every dialog.
constexpr int kOtherChannelX = 160, kOtherChannelY = 187;

struct DialogCase {
    const char* name;
    std::function<void(App&, Id guild)> open;
    std::function<bool(App&)> shown;
    const char* typed = "";  // typed into the dialog before the click
    bool dim_closes = true;
};

bool server_dialog_is(App& app, std::size_t index) {
    const auto& dialog = app.nav_panels().server_dialog;
    return dialog && dialog->index() == index;
}

std::vector<DialogCase> dialog_cases() {
    const auto guild_action = [](MenuAction::Tag tag) {
        return [tag](App& app, Id guild) { kestrava::app::run_guild_action(app, guild, MenuAction::of(tag)); };
    };
    // The channel editor opened straight into the slot (a server's channel gets the settings window from the menu).
    const auto channel_settings = [](bool edited) {
        return [edited](App& app, Id) {
            auto dialog = kestrava::nav::channel_settings_for(app.store(), kGeneral);
            if (edited) dialog.slowmode = 7200;
            app.nav_panels().server_dialog = dialog;
        };
    };
    const auto server_profile = [](bool edited) {
        return [edited](App& app, Id guild) {
            kestrava::app::run_guild_action(app, guild, MenuAction::of(MenuAction::edit_server_profile));
            if (edited) std::get<kestrava::nav::ServerProfileDialog>(*app.nav_panels().server_dialog).nickname += " Jr";
        };
    };
    return {
        {"invite", guild_action(MenuAction::invite), [](App& app) { return app.nav_panels().invite_dialog.has_value(); }},
        {"create-channel", guild_action(MenuAction::create_channel), [](App& app) { return server_dialog_is(app, 0); }},
        {"create-channel-named", guild_action(MenuAction::create_channel),
         [](App& app) { return server_dialog_is(app, 0); }, "movie", false},
        {"delete-channel",
         [](App& app, Id) { kestrava::app::run_channel_action(app, kGeneral, MenuAction::of(MenuAction::delete_channel)); },
         [](App& app) { return server_dialog_is(app, 1); }},
        {"leave-server", guild_action(MenuAction::leave), [](App& app) { return server_dialog_is(app, 2); }},
        {"channel-settings", channel_settings(false), [](App& app) { return server_dialog_is(app, 3); }},
        {"channel-settings-edited", channel_settings(true), [](App& app) { return server_dialog_is(app, 3); }, "",
         false},
        {"server-profile", server_profile(false), [](App& app) { return server_dialog_is(app, 4); }},
        {"server-profile-edited", server_profile(true), [](App& app) { return server_dialog_is(app, 4); }, "", false},
        // A dialog behind the invite dialog waits unchanged: the click closes only the invite dialog.
        {"leave-behind-invite",
         [](App& app, Id guild) {
             app.nav_panels().server_dialog = kestrava::nav::LeaveServerDialog{.guild = guild};
             kestrava::app::open_invite_dialog(app, kGeneral);
         },
         [](App& app) { return server_dialog_is(app, 2); }, "", false},
        {"notification-settings", guild_action(MenuAction::notification_settings),
         [](App& app) { return app.nav_panels().guild_dialog.has_value(); }},
        // The demo's own server opens the events on the creation wizard, which a stray click does not close.
        {"events-wizard", guild_action(MenuAction::events),
         [](App& app) { return app.nav_panels().events_popup.has_value(); }, "", false},
    };
}

TEST(WindowDialogDim, AClickOnTheDimReachesNothingBelowAndEscapeClosesWhatItLeaves) {
    const auto cases = dialog_cases();
    struct Seen {
        bool opened = false, channel_kept = false, open_after = false, open_after_escape = true;
        std::string name_typed;
    };
    std::vector<Seen> seen(cases.size());
    std::size_t at = 0;
    int since = 0;
    window_test::run_in_channel("kestrava-dialog-dim", kGeneral, [&](Window& window, App& app, int) {
        if (at == cases.size()) return false;
        const DialogCase& c = cases[at];
        Seen& s = seen[at];
        const Id guild = *app.store().channels.at(kGeneral).guild_id;
        ++since;
        if (since == 1) c.open(app, guild);
        if (since == 4 && *c.typed) window_test::person().type(c.typed);
        if (since == 14) SDL_WarpMouseInWindow(window.sdl(), kOtherChannelX, kOtherChannelY);
        if (since == 16) {
            s.opened = c.shown(app);
            const auto& dialog = app.nav_panels().server_dialog;
            if (const auto* create = dialog ? std::get_if<kestrava::nav::CreateChannelDialog>(&*dialog) : nullptr)
                s.name_typed = create->name;
            window_test::write_png(window, std::string("kestrava-dialog-dim-") + c.name + ".png");
            window_test::person().click({kOtherChannelX, kOtherChannelY});
        }
        if (since == 24) {
            s.channel_kept = app.place().channel == kGeneral;
            s.open_after = c.shown(app);
        }
        window_test::key_over_frames(since, 26, SDLK_ESCAPE);
        if (since == 32) {
            s.open_after_escape = c.shown(app) || app.nav_panels().invite_dialog.has_value();
            // Whatever is left open goes before the next case.
            app.nav_panels().invite_dialog.reset();
            app.nav_panels().server_dialog.reset();
            app.nav_panels().guild_dialog.reset();
            app.nav_panels().events_popup.reset();
            if (app.place().channel != kGeneral) window_test::open_channel(app, kGeneral);
        }
        if (since == 40) {
            ++at;
            since = 0;
        }
        return true;
    });
    ASSERT_EQ(at, cases.size()) << "every dialog had its turn";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(seen[i].opened);
        EXPECT_TRUE(seen[i].channel_kept) << "the click on the dim did not reach the channel list";
        EXPECT_EQ(seen[i].open_after, !cases[i].dim_closes);
        EXPECT_FALSE(seen[i].open_after_escape) << "Escape closes any dialog, edited or not";
        if (*cases[i].typed) {
            EXPECT_EQ(seen[i].name_typed, cases[i].typed) << "typing goes into the dialog's field";
        }
    }
}

}  // namespace
