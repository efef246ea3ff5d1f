// The navigation column of the demo world under a virtual X server: a server
// open (rail, categories, voice participants) and the direct-message home,
// saved as pictures in the working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "i18n/i18n.hpp"
#include "app/navigation_panels.hpp"
#include "call/call_state.hpp"
#include "nav/favourites.hpp"
#include "ui/date_picker.hpp"
#include "nav/guild_dialogs.hpp"
#include "nav/mutes.hpp"
#include "nav/rail_model.hpp"
#include "nav/panels.hpp"
#include "nav/server_dialogs.hpp"
#include "overlays/overlay_state.hpp"
#include "ui/context.hpp"
#include "util/wall_clock.hpp"
#include "window/run_window.hpp"
#include "window/theme.hpp"
#include "window/window.hpp"
#include "person_walk.hpp"
#include "window_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;

using window_test::data_home;
using window_test::write_png;

// Keeps frames coming: a pointer move (over the main area unless told).
void nudge_main(int x = 900, int y = 500) { window_test::nudge(x, y); }

// True when a 12-point square at (x, y) differs between the two pictures.
bool block_changed(const ondrel::image::ColorImage& before, const ondrel::image::ColorImage& after, int x, int y) {
    // The square reaches right and down from (x, y), not around it: (640, 300) covers columns 640
    // to 651 and rows 300 to 311. Both pictures must be large enough to hold it.
    for (int dy = 0; dy < 12; ++dy)
        for (int dx = 0; dx < 12; ++dx) {
            const auto px = static_cast<std::size_t>(x + dx), py = static_cast<std::size_t>(y + dy);
            const auto a = before.pixel(px, py), b = after.pixel(px, py);
            // One differing pixel is enough. The fourth channel is left out, so a change in alpha
            // alone does not count.
            if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) return true;
        }
    return false;
}

// Queues one wheel turn; a negative y scrolls down. The event carries no position, so the turn
// goes to whatever lies under the pointer, and callers put the pointer there first.
void wheel(int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = y;
    SDL_PushEvent(&event);
}

// Queues either the press or the release, so a click takes two calls. Callers make them in
// different frames, so that the window draws at least one frame with the button held. The pointer
// itself is not moved here.
void button(Uint8 which, bool down, int x, int y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = which;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

// True when any pixel of the rectangle is not the colour abgr; x1 and y1 are outside it, and an
// empty rectangle gives false. Red sits in the lowest byte: 0xff332211 is compared as red 0x11,
// green 0x22, blue 0x33, and alpha is ignored. Called with a background colour, it tells whether
// something was drawn over that background.
bool differs(const ondrel::image::ColorImage& image, std::size_t x0, std::size_t x1, std::size_t y0, std::size_t y1,
             std::uint32_t abgr) {
    for (std::size_t y = y0; y < y1; ++y)
        for (std::size_t x = x0; x < x1; ++x) {
            const auto p = image.pixel(x, y);
            if (p[0] != (abgr & 0xff) || p[1] != ((abgr >> 8) & 0xff) || p[2] != ((abgr >> 16) & 0xff)) return true;
        }
    return false;
}

// The rail slot of a server below the separator, with every folder open.
int rail_slot(App& app, Id guild) {
    // Counts slots from the top. With a folder holding A and B, then C on its own, the folder's
    // header is slot 0, A is 1, B is 2 and C is 3.
    int slot = 0;
    const auto known = [&](Id id) { return app.store().guilds.contains(id); };
    for (const auto& entry : kestrava::nav::rail_entries(app.store().guild_ids, app.store().folders, known)) {
        // A folder's header fills a slot before its servers. The servers are counted whether or
        // not the folder is open, so callers first put the folder's id into open_folders.
        if (entry.folder_id) ++slot;
        for (const Id id : entry.guild_ids) {
            if (id == guild) return slot;
            ++slot;
        }
    }
    // A server that the rail does not list gives the number of slots, which is the place just
    // below the last tile. Nothing reports this to the caller.
    return slot;
}

// The middle of a server's tile on the rail, with every folder open.
int rail_tile_y(App& app, Id guild) {
    const int favourites = kestrava::nav::favourites_tile(app.store()) ? 48 : 0;  // the star tile above the line
    // Two 48-point tiles, the star tile if there is one, and the 9-point separator come before the
    // server's slot; the last 20 lead from the slot's top to the middle of its tile. Slot 0
    // without a star gives 32 + 96 + 0 + 9 + 0 + 20 = 157, slot 3 with one gives 32 + 96 + 48 + 9
    // + 144 + 20 = 349.
    return 32 + 48 * 2 + favourites + 9 + 48 * rail_slot(app, guild) + 20;
}

// A muted channel and a category with a level of its own, for the overrides grid.
void add_overrides(App& app, Id guild) {
    // The store is changed directly, without a request. The two empty() checks limit the loop to
    // the first category and the first text channel it meets, which makes the two override rows
    // the test counts later. A store that already holds a level or a muted channel gets no further
    // one of that kind.
    auto& store = app.store();
    for (const Id id : store.guilds.at(guild).channel_ids) {
        const auto& channel = store.channels.at(id);
        if (channel.type == discord::model::ChannelType::guild_category && store.channel_notify_levels.empty())
            store.channel_notify_levels[id] = 1;
        else if (channel.type == discord::model::ChannelType::guild_text && store.muted_channels.empty())
            store.muted_channels.insert(id);
    }
}

// A live event in the server's voice channel and one elsewhere tomorrow.
boost::json::value sample_events(const App& app, Id guild) {
    const auto channels = kestrava::nav::event_location_channels(app.store(), guild);
    // Read once, so that both start times are counted from the same instant.
    const auto now = util::wall_clock::now();
    const auto text = [](std::chrono::system_clock::time_point t) { return kestrava::nav::utc_text(t); };
    boost::json::array events;
    // 26 hours is more than a day, so this start cannot fall on the current date. The event has no
    // channel and names its place in entity_metadata instead.
    events.push_back({{"id", "501"}, {"name", "Build night"}, {"status", 1}, {"entity_type", 3},
                      {"scheduled_start_time", text(now + std::chrono::hours(26))},
                      {"description", "Bring your half-finished projects and we finish them together."},
                      {"entity_metadata", {{"location", "The workshop, 2nd floor"}}}, {"user_count", 12}});
    // Started 20 minutes ago, in the first channel that can hold an event. A server without such a
    // channel gets the id "0", so front() is not called on an empty list.
    events.push_back({{"id", "500"}, {"name", "Voice hangout"}, {"status", 2}, {"entity_type", 2},
                      {"channel_id", channels.empty() ? "0" : channels.front().id.to_string()},
                      {"scheduled_start_time", text(now - std::chrono::minutes(20))}, {"user_count", 3}});
    return events;
}

// One window run is scripted by counting frames. The after_frame hook does the step that belongs
// to the current number, notes what it saw in the flags above it, and returns whether the run goes
// on. The flags are checked only after the run has ended. Most steps open something, and a later
// number takes its picture, so moving one number usually means moving its partner and the
// pointer_busy ranges too.
TEST(NavigationWindow, DemoServerAndHomeListAreDrawnAndSaved) {
    const auto data_dir = data_home() / "kestrava-nav";
    const auto bound = window_test::run_deadline();
    window_test::Awaits awaits;
    // -1 means the demo account is not connected yet. It becomes 0 on the first connected frame
    // and is raised in that same frame, so the first scripted step is number 1.
    int frames_since_ready = -1;
    std::optional<Id> voice_guild;
    bool server_shown = false, home_shown = false, members_asked = false, menu_opened = false;
    bool header_menu_opened = false;
    bool overrides_shown = false, privacy_shown = false, events_shown = false, calendar_opened = false;
    int date_x = 0, date_y = 0;
    std::optional<ondrel::image::ColorImage> before_calendar;
    int click_retries = 0;
    int tile_y = 0;
    // Menus open with a short motion: a picture waits until it has ended, on the window's clock.
    std::chrono::steady_clock::time_point clicked_at;
    // The hook sets this on each frame it handles. The lambda below is made before there is an
    // App, so it reads the clock through this pointer and must not be called before the first such
    // frame.
    const App* shown = nullptr;
    const auto menu_still_moving = [&] { return shown->now() - clicked_at < 400ms; };
    kestrava::window::RunHooks hooks;
    // Waits for motion measure app.now(), while the overall limit measures the steady clock. The
    // two can run at different speeds, so times from one must not be compared with times from the
    // other.
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        // While the simulated person is still acting, the frame does not count as a step. This has
        // to come before the counter is raised, or steps would be used up during the action.
        if (window_test::person_acting(window, app)) return true;
        shown = &app;
        if (frames_since_ready < 0) {
            if (!app.store().me || app.connection() != kestrava::ConnectionState::connected) return true;
            frames_since_ready = 0;
        }
        // Raised before any step is looked at. A step that has to wait lowers the number again and
        // returns, so the next frame comes back to the same step.
        ++frames_since_ready;
        // In these ranges the script holds the pointer itself: the right click on the tile, the
        // click on the title, the wheel over the dialog and the click on the date. An idle nudge
        // there would pull the pointer away between press and release. The warps in frames 8 and
        // 20 need no exception, because they come after that frame's nudge.
        const bool pointer_busy = (frames_since_ready >= 9 && frames_since_ready <= 10) ||
                                  (frames_since_ready >= 21 && frames_since_ready <= 23) ||
                                  (frames_since_ready >= 33 && frames_since_ready <= 40) ||
                                  (frames_since_ready >= 60 && frames_since_ready <= 63);
        if (!pointer_busy) nudge_main(frames_since_ready > 10 ? 700 : 900, 600);
        if (frames_since_ready == 1) {
            // Looks for a server where somebody sits in a voice channel. Channels missing from the
            // store are passed over, and since the loop does not stop at a match, the last one
            // found is used.
            for (const auto& [channel, users] : app.store().voice_channel_users)
                if (!users.empty())
                    if (const auto found = app.store().channels.find(channel); found != app.store().channels.end())
                        voice_guild = found->second.guild_id;
            // Ends the run at once; the assertion on voice_guild after the run then gives the
            // reason.
            if (!voice_guild) return false;
            // rail_slot counts the servers of each folder as visible, so the folders have to be
            // open before a tile's position is worked out from it.
            for (const auto& folder : app.store().folders)
                if (folder.id) app.nav_panels().open_folders.insert(*folder.id);
            app.select_guild(voice_guild);
        }
        if (frames_since_ready == 8 &&
            !awaits.until(window_test::shown_history_arrived(app), "the server's channel history")) {
            --frames_since_ready;  // the server's channel waits for its history
            // Two limits apply here: the wait for the history can fail on its own, or the whole
            // run can pass its deadline.
            return !awaits.failed() && std::chrono::steady_clock::now() < bound;
        }
        if (frames_since_ready == 8) {
            write_png(window, "kestrava-nav-server.png");
            const auto image = window.read_pixels();
            // Tiles on the rail, rows in the column.
            server_shown = differs(image, 16, 56, 120, 200, kestrava::window::kDark.base) &&
                           differs(image, 90, 300, 100, 300, kestrava::window::kDark.sidebar);
            // Either state will do: the request may still be noted as sent, or its answer may
            // already have filled the member list.
            members_asked = !app.store().requested_members.empty() || !app.store().members.empty();
            // The selected server's tile: the rail lists it after the home, a DM and the separator;
            // the folders are open, their headers taking a slot each.
            tile_y = rail_tile_y(app, *voice_guild);
            SDL_WarpMouseInWindow(window.sdl(), 36, tile_y);
            nudge_main(36, tile_y);
        }
        // Press and release fall in frames 9 and 10, after the pointer was put on the tile in
        // frame 8.
        if (frames_since_ready == 9) button(SDL_BUTTON_RIGHT, true, 36, tile_y);
        if (frames_since_ready == 10) {
            button(SDL_BUTTON_RIGHT, false, 36, tile_y);
            // The motion is timed from the release. The pictures in the later frames wait for 400
            // ms from here.
            clicked_at = app.now();
        }
        if (frames_since_ready == 11) SDL_WarpMouseInWindow(window.sdl(), 700, 600);
        // Holds a step until 400 ms have passed since clicked_at. In frame 20 with 100 ms gone,
        // the number drops to 19 and the next frame makes it 20 again. The check stands before the
        // steps themselves, so that a held frame does not already do its work. Frames 35 to 40 are
        // in the list because each wheel turn sets clicked_at anew.
        if ((frames_since_ready == 20 || frames_since_ready == 30 || (frames_since_ready >= 35 && frames_since_ready <= 40) ||
             frames_since_ready == 68) &&
            menu_still_moving()) {
            --frames_since_ready;  // the same step again next frame
            return std::chrono::steady_clock::now() < bound;
        }
        if (frames_since_ready == 20) {
            // The menu must belong to the clicked server: a tile position that is off by one slot
            // would open a neighbour's menu and fail here.
            menu_opened = app.nav_panels().guild_menu && app.nav_panels().guild_menu->id == *voice_guild;
            write_png(window, "kestrava-nav-server-menu.png");
            // Closed by clearing its state, so no click or key is needed that might act on
            // something else.
            app.nav_panels().guild_menu.reset();
            SDL_WarpMouseInWindow(window.sdl(), 150, 56);  // the server's title in the column header
        }
        // Frame 21 lies between the warp and this press, which gives the window a frame to see the
        // pointer over the title.
        if (frames_since_ready == 22) button(SDL_BUTTON_LEFT, true, 150, 56);
        if (frames_since_ready == 23) {
            button(SDL_BUTTON_LEFT, false, 150, 56);
            clicked_at = app.now();
        }
        if (frames_since_ready == 24) SDL_WarpMouseInWindow(window.sdl(), 700, 600);
        if (frames_since_ready == 30) {
            header_menu_opened = app.nav_panels().header_menu.has_value();
            write_png(window, "kestrava-nav-header-menu.png");
            app.nav_panels().header_menu.reset();
            // The store gets its overrides before the dialog opens, so the picture has rows to
            // show in the grid.
            add_overrides(app, *voice_guild);
            kestrava::app::run_guild_action(
                app, *voice_guild, kestrava::nav::MenuAction::of(kestrava::nav::MenuAction::notification_settings));
        }
        // Wheel events go to what is under the pointer, so it is put over the dialog one frame
        // before the first turn.
        if (frames_since_ready == 33) SDL_WarpMouseInWindow(window.sdl(), 640, 400);
        // Six turns, from 34 to 39. Each one restarts the 400 ms wait, so the next turn comes only
        // after the glide of the one before has had its time.
        if (frames_since_ready >= 34 && frames_since_ready <= 39) {
            wheel(-40);  // down to the overrides, one glide at a time
            clicked_at = app.now();
        }
        if (frames_since_ready == 40) {
            write_png(window, "kestrava-nav-notification-settings.png");
            // This checks the rows computed from the store, not the picture: one category with its
            // own level and one muted channel make 2.
            overrides_shown = kestrava::nav::override_rows(app.store(), *voice_guild).size() == 2;
            app.nav_panels().guild_dialog.reset();
            // The answer is put in place before the privacy action runs, so that the dialog opens
            // on a server already listed as restricted.
            app.replace_result("us:settings", boost::json::object{{"restricted_guilds", boost::json::array{
                                                                       voice_guild->to_string()}}});
            kestrava::app::run_guild_action(
                app, *voice_guild, kestrava::nav::MenuAction::of(kestrava::nav::MenuAction::privacy_settings));
        }
        if (frames_since_ready == 46) {
            write_png(window, "kestrava-nav-privacy.png");
            privacy_shown = app.nav_panels().guild_dialog.has_value();
            app.nav_panels().guild_dialog.reset();
            // The key ends in the server's id, so server 10 would be answered under
            // "gp:events:10". The events are stored before the pop-up opens on them.
            app.replace_result("gp:events:" + voice_guild->to_string(), sample_events(app, *voice_guild));
            app.nav_panels().events_popup = kestrava::nav::EventsPopup{.guild = *voice_guild, .form = std::nullopt,
                                                                       .opened_pass = 0};
        }
        // No click started this change, so clicked_at says nothing about it. The step waits for
        // the window's layers to come to rest instead.
        if (frames_since_ready == 52 && !window_test::layers_still(window)) {
            --frames_since_ready;  // the events fade in over the privacy dialog's fade out
            return std::chrono::steady_clock::now() < bound;
        }
        if (frames_since_ready == 52) {
            write_png(window, "kestrava-nav-events.png");
            events_shown = app.nav_panels().events_popup.has_value();
            // The form is filled in code and moved straight to its event_info step, which holds
            // the start date, so the script need not click through the step before it. It is
            // written into the open pop-up, so the pop-up must still be there.
            auto form = kestrava::nav::new_event_form(kestrava::nav::event_location_channels(app.store(), *voice_guild),
                                                      {.now = util::wall_clock::now()});
            form.step = kestrava::nav::WizardStep::event_info;
            form.topic = "Movie night";
            app.nav_panels().events_popup->form = form;
        }
        if (frames_since_ready == 58) {
            // The picture to compare with is taken before the pointer goes to the date button. A
            // repeated click starts again at frame 60, so this picture is kept and not taken anew.
            before_calendar = window.read_pixels();
            // x and y are the rectangle's left and top, z and w its right and bottom: edges at 400
            // and 600 give 500 as the middle. If the button was not drawn, both numbers stay 0,
            // and the check in frame 68 fails on date_y.
            if (const auto rect = kestrava::ui::date_picker_button("event_start")) {
                date_x = static_cast<int>((rect->x + rect->z) / 2);
                date_y = static_cast<int>((rect->y + rect->w) / 2);
            }
        }
        // The pointer rests on the button in frames 60 and 61, is pressed in 62 and released in
        // 63.
        if (frames_since_ready == 60) {
            SDL_WarpMouseInWindow(window.sdl(), date_x, date_y);
            nudge_main(date_x, date_y);
        }
        if (frames_since_ready == 62) button(SDL_BUTTON_LEFT, true, date_x, date_y);
        if (frames_since_ready == 63) {
            button(SDL_BUTTON_LEFT, false, date_x, date_y);
            clicked_at = app.now();
        }
        if (frames_since_ready == 68) {
            write_png(window, "kestrava-nav-event-wizard.png");
            // The calendar lies under the date button, over the description field, or
            // above the button where the window leaves no room below it.
            const auto after = window.read_pixels();
            // A 12-point square is compared 90 points below and 90 above the button's middle: for
            // date_y 400, rows 490 to 501 and 310 to 321. The test on date_y comes first, so the
            // earlier picture is read only when the button was found, which also means that
            // picture was taken.
            calendar_opened = date_y > 0 && (block_changed(*before_calendar, after, date_x, date_y + 90) ||
                                             block_changed(*before_calendar, after, date_x, date_y - 90));
            // Counts only failed clicks. The first and second failure lead to another try, the
            // third goes on with calendar_opened false, so there are at most three clicks.
            if (!calendar_opened && ++click_retries < 3) {
                // The next frame raises this to 60, where the pointer is put on the button again.
                frames_since_ready = 59;  // a click the window missed: again
                return std::chrono::steady_clock::now() < bound;
            }
            app.nav_panels().events_popup.reset();
            // No server selected means the home list, which the last picture shows.
            app.select_guild(std::nullopt);
        }
        if (frames_since_ready == 100) {  // after the wizard's closing fade
            write_png(window, "kestrava-nav-home.png");
            home_shown = differs(window.read_pixels(), 90, 300, 150, 260, kestrava::window::kDark.sidebar);
            // The run is ended by a quit event, as if the window had been closed; the hook keeps
            // returning its usual result until then.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        return std::chrono::steady_clock::now() < bound;
    };
    // Returns only when the window has closed. The hook's captured locals are therefore complete
    // below, and they must live as long as this call.
    const auto ended = kestrava::window::run_window({.demo = true, .data_dir = data_dir, .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    // Fatal, because without a server none of the steps ran and the checks below would only repeat
    // that failure.
    ASSERT_TRUE(voice_guild) << "the demo world has nobody in voice";
    EXPECT_TRUE(server_shown);
    EXPECT_TRUE(members_asked);
    EXPECT_TRUE(menu_opened) << "a secondary click on the server's tile opens its menu";
    EXPECT_TRUE(header_menu_opened) << "a click on the server's title opens its drop-down";
    EXPECT_TRUE(home_shown);
    EXPECT_TRUE(overrides_shown);
    EXPECT_TRUE(privacy_shown);
    EXPECT_TRUE(events_shown);
    // The position (0, 0) in this message means the date button was never found, rather than
    // clicked without effect.
    EXPECT_TRUE(calendar_opened) << "a click on the start date opens its calendar (" << date_x << ", " << date_y << ")";
}

// The server-level dialogs over the demo server: the invite dialog with its
// link and its settings, creating a channel, the two confirmations, the
// header drop-down with a server tag, and the tag prompt its row opens.
TEST(NavigationWindow, ServerDialogsAreDrawnAndSaved) {
    namespace nav = kestrava::nav;
    // A data directory of its own, so this run does not start from what the other tests stored.
    const auto data_dir = data_home() / "kestrava-nav-dialogs";
    const auto bound = window_test::run_deadline();
    // -1 waits for the connection. From 0 on, each step takes the picture of what the step before
    // it opened, then opens the next thing.
    int step = -1;
    std::optional<Id> guild;
    std::optional<Id> text_channel;
    bool invite_ready = false, settings_shown = false, create_shown = false, delete_shown = false;
    bool leave_shown = false, tag_shown = false, tag_prompt_shown = false;
    // Where the pointer rests; the server-tag row's click moves it.
    int pointer_x = 700, pointer_y = 600;
    // Dialogs and menus open with a short motion, and lists take a few frames
    // to reach their height: each picture waits for both, on the window's clock.
    const App* shown = nullptr;
    std::optional<std::chrono::steady_clock::time_point> opened_at;
    int frames_in_step = 0;
    // Both limits are needed. With frames of 16 ms, 450 ms take about 28 frames and the time
    // decides; with frames of 100 ms, 450 ms would pass after 5 frames, and the floor of 8 frames
    // still gives the lists time to reach their height.
    const auto settled = [&] {
        if (!opened_at) opened_at = shown->now();
        return frames_in_step >= 8 && shown->now() - *opened_at >= 450ms;
    };
    // Restarts both measures along with the step. It is called after the step's own changes, so
    // the wait covers the motion those changes start.
    const auto next = [&] {
        ++step;
        opened_at = shown->now();
        frames_in_step = 0;
    };
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        if (window_test::person_acting(window, app)) return true;
        shown = &app;
        // The pointer is sent to its resting place each frame. A step that wants it elsewhere has
        // to change pointer_x and pointer_y, because a single warp would be undone by the next
        // frame.
        nudge_main(pointer_x, pointer_y);
        ++frames_in_step;
        auto& panels = app.nav_panels();
        if (step < 0) {
            if (!app.store().me || app.connection() != kestrava::ConnectionState::connected) return true;
            for (const auto& [channel, users] : app.store().voice_channel_users)
                if (!users.empty())
                    if (const auto found = app.store().channels.find(channel); found != app.store().channels.end())
                        guild = found->second.guild_id;
            if (!guild) return false;
            // Takes the first text channel in the server's order. If there is none, step 2 leaves
            // the create dialog open, and the check for the delete dialog fails.
            for (const Id id : app.store().guilds.at(*guild).channel_ids)
                if (app.store().channels.at(id).type == discord::model::ChannelType::guild_text && !text_channel)
                    text_channel = id;
            app.select_guild(guild);
            // Opened while the step is still -1; step 0 takes its picture.
            kestrava::app::run_guild_action(app, *guild, nav::MenuAction::of(nav::MenuAction::invite));
            next();
            return true;
        }
        // Nothing is done in a step until the last change has come to rest; the frame only checks
        // the deadline.
        if (!settled()) return std::chrono::steady_clock::now() < bound;
        switch (step) {
        case 0:
            // An open dialog is not enough: its link must have arrived, which shows that the demo
            // answered the request.
            invite_ready = panels.invite_dialog && panels.invite_dialog->link == nav::InviteDialog::Link::ready;
            write_png(window, "kestrava-nav-invite.png");
            if (panels.invite_dialog) panels.invite_dialog->panel = nav::InviteSettings{.max_age = 43200, .max_uses = 10, .temporary = false};
            // The settings in Portuguese.
            kestrava::i18n::set_language("pt-BR");
            next();
            break;
        case 1:
            settings_shown = panels.invite_dialog && panels.invite_dialog->panel;
            write_png(window, "kestrava-nav-invite-settings-pt-BR.png");
            // The language is set for the whole program, not for this App. It goes back to English
            // before the next dialog is drawn.
            kestrava::i18n::set_language("en");
            panels.invite_dialog.reset();
            kestrava::app::run_guild_action(app, *guild, nav::MenuAction::of(nav::MenuAction::create_channel));
            // The slot holds one of several dialog types, so it is asked for the wanted one. If
            // the action opened no dialog or another kind, nothing is filled in, and step 2
            // reports it.
            if (panels.server_dialog)
                if (auto* create = std::get_if<nav::CreateChannelDialog>(&*panels.server_dialog)) {
                    create->name = nav::normalised_channel_name("Movie Night", create->type, false);
                    create->is_private = true;
                }
            next();
            break;
        case 2:
            create_shown = panels.server_dialog && std::holds_alternative<nav::CreateChannelDialog>(*panels.server_dialog);
            write_png(window, "kestrava-nav-create-channel.png");
            // There is one slot for these dialogs, so assigning a new one replaces the create
            // dialog without closing it first.
            if (text_channel) panels.server_dialog = nav::DeleteChannelDialog{.channel = *text_channel, .category = false};
            next();
            break;
        case 3:
            delete_shown = panels.server_dialog && std::holds_alternative<nav::DeleteChannelDialog>(*panels.server_dialog);
            write_png(window, "kestrava-nav-delete-channel.png");
            panels.server_dialog = nav::LeaveServerDialog{.guild = *guild};
            next();
            break;
        case 4: {
            leave_shown = panels.server_dialog && std::holds_alternative<nav::LeaveServerDialog>(*panels.server_dialog);
            write_png(window, "kestrava-nav-leave-server.png");
            panels.server_dialog.reset();
            auto& record = app.store().guilds.at(*guild);
            // The list of features is optional and has to exist before something can be added to
            // it. The tag itself is put into the record's profile two lines further down.
            if (!record.features) record.features.emplace();
            record.features->push_back("GUILD_TAGS");
            record.profile = discord::model::GuildTag{"KSTR", std::nullopt};
            panels.header_menu = nav::OpenMenu{*guild, {72, 0}, 0};  // no widget pass between frames
            next();
            break;
        }
        case 5: {
            tag_shown = panels.header_menu.has_value();
            write_png(window, "kestrava-nav-header-tag.png");
            // The tag row is the drop-down's first row: 4 points under the
            // 48-point header, inside the menu's 6-point margin, 32 high.
            pointer_x = 150;
            // 48 + 4 + 6 puts the row's top 58 points under the title bar, and half of its 32
            // points leads to its middle at 74.
            pointer_y = static_cast<int>(kestrava::window::kTitleBarHeight) + 48 + 4 + 6 + 16;
            SDL_WarpMouseInWindow(window.sdl(), pointer_x, pointer_y);
            next();
            break;
        }
        // Press and release are steps of their own, so the button stays down through at least 8
        // frames and 450 ms. The stored pointer position keeps it on the row all that time.
        case 6:
            button(SDL_BUTTON_LEFT, true, pointer_x, pointer_y);
            next();
            break;
        case 7:
            button(SDL_BUTTON_LEFT, false, pointer_x, pointer_y);
            // The pointer goes back to its resting place only after the release was queued with
            // the row's coordinates. The other way round, the click would end outside the row.
            pointer_x = 700;
            pointer_y = 600;
            next();
            break;
        case 8: {
            // Three things must hold: the prompt is open, it is for this server, and the drop-down
            // has closed.
            tag_prompt_shown = app.overlays().tag_adopt && app.overlays().tag_adopt->guild_id == *guild &&
                               !panels.header_menu;
            write_png(window, "kestrava-nav-tag-prompt.png");
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            // Moves on to a number without a case. Frames drawn before the quit event is handled
            // then neither save the picture again nor queue a second quit.
            next();
            break;
        }
        default: break;
        }
        return std::chrono::steady_clock::now() < bound;
    };
    const auto ended = kestrava::window::run_window({.demo = true, .data_dir = data_dir, .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    ASSERT_TRUE(guild) << "the demo world has nobody in voice";
    EXPECT_TRUE(invite_ready) << "the demo answers the invite with its link";
    EXPECT_TRUE(settings_shown);
    EXPECT_TRUE(create_shown);
    EXPECT_TRUE(delete_shown);
    EXPECT_TRUE(leave_shown);
    EXPECT_TRUE(tag_shown);
    EXPECT_TRUE(tag_prompt_shown) << "the server-tag row opens the tag prompt and closes the drop-down";
}

// Pixels near the speaking ring's green in the list column.
int ring_pixels(const ondrel::image::ColorImage& image) {
    int n = 0;
    // Allows 6 either way in each channel: red passes from 70 to 82, so (80, 178, 150) counts and
    // (83, 181, 155) does not. This takes in slightly blended pixels of the ring.
    const auto near = [](int a, int b) { return a - b <= 6 && b - a <= 6; };
    // Starts below the top 80 rows and keeps to columns 72 to 311, right of the rail, so green on
    // the rail or in the main area is not counted.
    for (std::size_t y = 80; y < image.height(); ++y)
        for (std::size_t x = 72; x < 312; ++x) {
            const auto p = image.pixel(x, y);
            // The comparison adds 1 when all three channels are near and 0 otherwise.
            n += near(p[0], 76) && near(p[1], 181) && near(p[2], 155);
        }
    return n;
}

// The demo's person in Hangout gets the ring once the user's call hears them speak.
TEST(NavigationWindow, WhoSpeaksInMyCallHasTheRing) {
    // The voice channel and a person who sits in it from the start of the demo. Both ids must
    // match the demo world, or the ring has no row to appear on.
    constexpr Id kHangout{16}, kPersonInHangout{1002};
    int before = -1, after = -1;
    window_test::run_in_channel("kestrava-nav-speaking", window_test::kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 2) {
            // Counted before the call exists. A result of 0 shows that nothing else in the column
            // has this green, so what is counted later comes from the ring.
            before = ring_pixels(window.read_pixels());
            // The call is written straight into the app's state, with the person already marked as
            // speaking. The set holds plain numbers, hence get() on the id.
            kestrava::call::CallState call;
            call.guild = app.store().channels.at(kHangout).guild_id;
            call.channel = kHangout;
            call.speaking.insert(kPersonInHangout.get());
            app.voice_call().current = std::move(call);
        }
        // With no voice server behind it the call goes to rejoin, which forgets who spoke: heard again.
        if (frame >= 3 && frame <= 5 && app.voice_call().current)
            app.voice_call().current->speaking.insert(kPersonInHangout.get());
        // The last insertion was in frame 5, so this frame can show the ring drawn from it.
        if (frame == 6) {
            write_png(window, "kestrava-nav-speaking.png");
            after = ring_pixels(window.read_pixels());
            return false;
        }
        return true;
    });
    // Both counts start at -1, so a run that ends before frame 2 fails here as well.
    EXPECT_EQ(before, 0) << "no ring before the call";
    // Asking for more than 20 keeps a few stray pixels of a similar colour from passing as a ring.
    EXPECT_GT(after, 20) << "no ring around the speaker's avatar";
}

using window_test::steps_of;
using WalkStep = window_test::WalkStep;

// The general walker, who also opens a server's menu on its rail tile.
struct Walker : window_test::Walker {
    // Opens the server's menu with a secondary click on its tile.
    std::vector<WalkStep> open_server_menu(Id guild, std::string row) {
        // Each step has a name, an action and a condition that tells when it is done. Pointing and
        // clicking are separate steps, so the window sees the pointer on the tile before the
        // button goes down. The second step is done only when the menu is open, at rest, and shows
        // the wanted row, so a click on that row can follow directly.
        return {{"the pointer on the server's tile",
                 [this, guild] {
                     for (const auto& folder : app->store().folders)
                         if (folder.id) app->nav_panels().open_folders.insert(*folder.id);
                     // The position is worked out when the step runs, not when the list is built,
                     // so it follows the store as it is then. The lambdas hold this, so the walker
                     // must outlive its steps.
                     pointer.move_to({36, rail_tile_y(*app, guild)});
                 },
                 [] { return true; }},
                {"the server's menu with " + row, [this] { pointer.secondary_click(); },
                 [this, row] { return app->nav_panels().guild_menu && still() && texts.shows(row); }}};
    }
};

// Runs a plan with the Walker above in place of the general one, so that plans can also call
// open_server_menu.
void walk_in_general(const char* folder, const std::function<std::vector<WalkStep>(Walker&)>& plan) {
    window_test::walk_in_general<Walker>(folder, plan);
}

// The server the walks open their menus on. Several checks compare a dialog's server with this id,
// so that one opened for another server does not pass.
constexpr Id kWalkedServer{10};

// The server header's rows for the server's pages: each opens its page in the
// main area under its own header band (Insights: the settings window's page).
TEST(NavigationWindow, HeaderMenuOpensTheServersPages) {
    walk_in_general("kestrava-nav-header-pages", [](Walker& w) {
        // Looks for the title only inside the named band, because the same words can stand in the
        // menu or elsewhere on the page. The band's rectangle is looked up at each check and is
        // empty until the page is drawn.
        const auto band_shows = [&w](std::string_view band, std::string_view title) {
            const auto rect = window_test::panel_rect(band);
            return rect && w.still() && w.texts.shows(title, rect);
        };
        // steps_of joins single steps and whole lists into one walk. The order matters: each click
        // on a row needs the menu opened by the entry just before it.
        return steps_of(
            w.open_header_menu("Server Boost"),
            w.click_on("Server Boost", "the boost page", [=] { return band_shows("gp_boosts_header", "Server Boosts"); }),
            w.picture("kestrava-nav-header-boosts"),
            w.open_header_menu("Server Shop"),
            w.click_on("Server Shop", "the shop page", [=] { return band_shows("gp_shop_header", "Server Shop"); }),
            w.picture("kestrava-nav-header-shop"),
            // Insights are offered in a community server.
            WalkStep{"a community server",
                 [&w] {
                     // Changed during the walk, before the menu is opened for the Insights row.
                     // The optional list is created first if the record has none.
                     auto& guild = w.app->store().guilds.at(kWalkedServer);
                     if (!guild.features) guild.features.emplace();
                     guild.features->push_back("COMMUNITY");
                 },
                 [] { return true; }},
            w.open_header_menu("Server Insights"),
            w.click_on("Server Insights", "the settings window on Server Insights",
                       [&w] { return w.shows_in_area("##ss_content", "Server Insights"); }),
            w.picture("kestrava-nav-header-insights"));
    });
}

// The server header's rows for the server's pop-ups and dialogs, each closed with Escape.
TEST(NavigationWindow, HeaderMenuOpensTheEventsTheAppDirectoryAndTheProfileEditor) {
    walk_in_general("kestrava-nav-header-dialogs", [](Walker& w) {
        // Makes a condition that holds once the named area is no longer drawn and the motion is
        // over. It keeps the pointer to the name, so it is meant for string literals.
        const auto gone = [&w](const char* area) {
            return [&w, area] { return !window_test::area_rect(area) && w.still(); };
        };
        // Each pop-up is closed before the next header menu is opened, because it could otherwise
        // lie over the header and take the click.
        return steps_of(
            w.open_header_menu("Events"),
            // The server's owner may create events: the pop-up opens on the form's first step.
            w.click_on("Events", "the events pop-up", [&w] { return w.shows_in_area("events_popup", "Where is your event?"); }),
            w.picture("kestrava-nav-header-events"),
            w.escape("the events pop-up closed", gone("events_popup")),
            w.open_header_menu("App Directory"),
            w.click_on("App Directory", "the App Directory",
                       [&w] { return w.shows_in_area("app_directory", "App Directory"); }),
            w.picture("kestrava-nav-header-app-directory"),
            w.escape("the App Directory closed", gone("app_directory")),
            w.open_header_menu("Edit Per-server Profile"),
            w.click_on("Edit Per-server Profile", "the per-server profile editor",
                       [&w] { return w.shows_in_area("server_dialog", "Edit Per-server Profile"); }),
            w.picture("kestrava-nav-header-profile"),
            w.escape("the profile editor closed", gone("server_dialog")));
    });
}

// The server header's raid defences: Security Actions and Report a Raid open
// their dialogs for the walked server, each closed with Escape.
TEST(NavigationWindow, HeaderMenuOpensTheSecurityActionsAndTheRaidReport) {
    walk_in_general("kestrava-nav-header-raid-defences", [](Walker& w) {
        // Both dialogs are drawn in the area "guild_dialog", so the area alone does not tell them
        // apart. The kind and the server are read from the state and the title from the screen,
        // which catches a dialog that opened but was drawn with the wrong content.
        const auto dialog_of = [&w](kestrava::nav::GuildDialog::Kind kind, const char* title) {
            return [&w, kind, title] {
                const auto& dialog = w.app->nav_panels().guild_dialog;
                return dialog && dialog->kind == kind && dialog->guild == kWalkedServer &&
                       w.shows_in_area("guild_dialog", title) && w.still();
            };
        };
        const auto closed = [&w] { return !window_test::area_rect("guild_dialog") && w.still(); };
        // The step with the empty action only waits until the drop-down has a visible area. The
        // picture after it would otherwise risk showing the window without the menu.
        return steps_of(
            w.open_header_menu("Security Actions"),
            WalkStep{"the drop-down shown", [] {}, [&w] { return window_test::area_rect("guild_header_menu") && w.still(); }},
            w.picture("kestrava-nav-header-menu-raid-rows"),
            w.click_on("Security Actions", "the security actions dialog",
                       dialog_of(kestrava::nav::GuildDialog::Kind::security_actions, "Security Actions")),
            w.picture("kestrava-nav-header-security-actions"),
            w.escape("the security actions closed", closed),
            w.open_header_menu("Report a Raid"),
            w.click_on("Report a Raid", "the raid report dialog",
                       dialog_of(kestrava::nav::GuildDialog::Kind::raid_report, "Report a Raid")),
            w.picture("kestrava-nav-header-raid-report"),
            w.escape("the raid report closed", closed));
    });
}

// A per-server profile save the demo refuses: the error toast, and the
// editor opens again with the nickname as typed, to be saved again.
TEST(NavigationWindow, ARefusedPerServerProfileSaveOpensTheEditorAgainWithWhatWasTyped) {
    walk_in_general("kestrava-nav-profile-refused", [](Walker& w) {
        // Compares only the end of the nickname, since the field may already hold one: "Al"
        // becomes "AlSkipper" and still passes. It is false while no dialog, or one of another
        // type, is open.
        const auto typed_nickname = [&w] {
            const auto& slot = w.app->nav_panels().server_dialog;
            const auto* editor = slot ? std::get_if<kestrava::nav::ServerProfileDialog>(&*slot) : nullptr;
            return editor && editor->nickname.ends_with("Skipper");
        };
        // The whole text is compared, so an error toast about something else does not count as the
        // refusal.
        const auto refused = [&w] {
            return std::ranges::any_of(w.app->toasts(), [](const auto& toast) {
                return toast.is_error &&
                       toast.text == "Couldn't save your server profile: Needs a real account (this is the demo).";
            });
        };
        // The typing step also waits until no keys are queued. Save is then clicked with the whole
        // name in the field and not in the middle of typing.
        return steps_of(
            w.open_header_menu("Edit Per-server Profile"),
            w.click_on("Edit Per-server Profile", "the per-server profile editor",
                       [&w] { return w.shows_in_area("server_dialog", "Edit Per-server Profile"); }),
            // The field 4 under its caption, 32 high.
            WalkStep{"the pointer on the nickname field",
                     [&w] {
                         // r->w is the caption's bottom edge. 4 points of gap and half of the
                         // field's 32 make the 20 that lead to its middle.
                         if (const auto r = w.texts.find("SERVER NICKNAME"))
                             w.pointer.move_to({window_test::centre_of(*r).x, static_cast<int>(r->w) + 20});
                     },
                     [] { return true; }},
            WalkStep{"the nickname field taking the keyboard", [&w] { w.pointer.click(); }, [&w] { return w.still(); }},
            WalkStep{"the nickname typed", [] { window_test::person().type("Skipper"); },
                     [=] { return typed_nickname() && !window_test::typing_queued(); }},
            w.click_on("Save", "the refusal, and the editor open again with the nickname typed",
                       [=, &w] {
                           // The toast is what proves that the answer came back. Without it this
                           // condition could hold right after the click, while the editor is still
                           // open from before with the same nickname.
                           return refused() && typed_nickname() &&
                                  w.shows_in_area("server_dialog", "Edit Per-server Profile");
                       }),
            w.picture("kestrava-nav-profile-refused"));
    });
}

// The server tile's menu opens the App Directory for that server and the per-server profile editor.
TEST(NavigationWindow, ServerMenuOpensTheAppDirectoryAndTheProfileEditor) {
    walk_in_general("kestrava-nav-server-menu-dialogs", [](Walker& w) {
        return steps_of(
            w.open_server_menu(kWalkedServer, "App Directory"),
            w.click_on("App Directory", "the App Directory", [&w] {
                // The title reads the same for any server, so the server is checked in the
                // overlay's state.
                return w.shows_in_area("app_directory", "App Directory") && w.app->overlays().app_directory &&
                       w.app->overlays().app_directory->guild == kWalkedServer;
            }),
            w.picture("kestrava-nav-server-menu-app-directory"),
            w.escape("the App Directory closed", [&w] { return !window_test::area_rect("app_directory") && w.still(); }),
            w.open_server_menu(kWalkedServer, "Edit Per-server Profile"),
            w.click_on("Edit Per-server Profile", "the per-server profile editor",
                       [&w] { return w.shows_in_area("server_dialog", "Edit Per-server Profile"); }),
            w.picture("kestrava-nav-server-menu-profile"));
    });
}

// The server tile's menu opens the server's boost page, as the header's row does.
TEST(NavigationWindow, ServerMenuOpensTheBoostPage) {
    walk_in_general("kestrava-nav-server-menu-boosts", [](Walker& w) {
        return steps_of(
            w.open_server_menu(kWalkedServer, "Server Boost"),
            w.click_on("Server Boost", "the boost page", [&w] {
                // The page is checked twice, in the layout's state for the right server and kind,
                // and on the screen for the title in its band.
                const auto band = window_test::panel_rect("gp_boosts_header");
                const auto& page = w.app->shell_layout().server_page;
                return page && page->guild == kWalkedServer && page->kind == 1 && band && w.still() &&
                       w.texts.shows("Server Boosts", band);
            }),
            w.picture("kestrava-nav-server-menu-boosts"));
    });
}

// Both server menus offer the server's privacy settings: the tile's menu and
// the header's drop-down each open the dialog for that server, its switches
// loaded. In Portuguese its longer title stops short of the close button and
// the note wraps inside the dialog.
TEST(NavigationWindow, TheServerMenusOpenThePrivacySettings) {
    // Filled in the walk's last check and compared after the window has closed. They are empty if
    // that step was never reached, which the assertion below reports.
    std::optional<ImVec4> title, close, area;
    std::vector<ImVec4> texts_in_dialog;
    walk_in_general("kestrava-nav-privacy", [&](Walker& w) {
        // Used for both ways into the dialog, so the tile's menu and the header's must lead to the
        // same kind for the same server. The caption of a switch is looked for rather than the
        // title, because the switches appear only once loaded.
        const auto privacy_shown = [&w] {
            const auto& dialog = w.app->nav_panels().guild_dialog;
            return dialog && dialog->kind == kestrava::nav::GuildDialog::Kind::privacy && dialog->guild == kWalkedServer &&
                   w.shows_in_area("guild_dialog", "Share my activity");
        };
        return steps_of(
            w.open_server_menu(kWalkedServer, "Privacy Settings"),
            w.click_on("Privacy Settings", "the privacy settings from the tile's menu", privacy_shown),
            w.picture("kestrava-nav-server-menu-privacy"),
            w.escape("the privacy settings closed", [&w] { return !window_test::area_rect("guild_dialog") && w.still(); }),
            w.open_header_menu("Privacy Settings"),
            // The drop-down lays itself out unseen in its first frame.
            WalkStep{"the drop-down shown", [] {}, [&w] { return window_test::area_rect("guild_header_menu") && w.still(); }},
            w.picture("kestrava-nav-header-menu-privacy-row"),
            w.click_on("Privacy Settings", "the privacy settings from the header", privacy_shown),
            w.picture("kestrava-nav-header-privacy"),
            WalkStep{"the dialog in Portuguese", [] { kestrava::i18n::set_language("pt-BR"); },
                     [&] {
                         // Shown whole once the dialog has grown to its new height.
                         if (!w.shows_in_area("guild_dialog", "Compartilhar minha atividade") ||
                             !w.shows_in_area("guild_dialog", "Concluído"))
                             return false;
                         // Measured only after both captions are visible. While the dialog is
                         // still growing, its rectangle would not match the texts in it.
                         area = window_test::area_rect("guild_dialog");
                         close = w.texts.find("\uE711", area);
                         // A text belongs to the dialog when its top left corner lies inside. Its
                         // right edge is not asked about here, so a line that runs out of the
                         // dialog is still collected and fails the margin check after the walk.
                         for (const auto& drawn : window_test::DrawnTexts::take()) {
                             // Only the start is compared, because the title goes on after the
                             // dash.
                             if (drawn.text.starts_with("Configurações de privacidade—")) title = drawn.rect;
                             if (drawn.rect.x >= area->x && drawn.rect.x < area->z && drawn.rect.y >= area->y &&
                                 drawn.rect.y < area->w)
                                 texts_in_dialog.push_back(drawn.rect);
                         }
                         // The texts are collected just once: the earlier exit leaves the list
                         // untouched, and this result ends the step.
                         return true;
                     }},
            w.picture("kestrava-nav-privacy-pt-BR"));
    });
    // Fatal, since all three are dereferenced below.
    ASSERT_TRUE(title && close && area);
    // The title's right edge against the close button's left edge.
    EXPECT_LE(title->z, close->x) << "the title stops short of the close button";
    // The dialog's content keeps its 24-point margin on the right.
    for (const ImVec4& rect : texts_in_dialog) EXPECT_LE(rect.z, area->z - 24 + 0.5f) << rect.x << "," << rect.y;
}

// A category's "+" opens Create Channel and leaves the category open; the
// channel header's bell opens the channel's notification menu, and closes it again.
TEST(NavigationWindow, CategoryPlusAndChannelBellOpenWhatTheyShow) {
    walk_in_general("kestrava-nav-row-buttons", [](Walker& w) {
        std::string category;
        // Takes the first category in the server's order; once a name is found, the others are
        // passed over. This happens while the plan is built, so the steps carry a copy of the
        // name.
        for (const Id id : w.app->store().guilds.at(kWalkedServer).channel_ids)
            if (const auto& channel = w.app->store().channels.at(id);
                category.empty() && channel.type == discord::model::ChannelType::guild_category)
                category = w.app->store().channel_title(channel);
        // Finds the category's line anew at each use, so the steps work with where it is drawn at
        // that moment.
        const auto category_line = [&w, category] { return w.texts.find(category, std::nullopt, true); };
        // Left, top, right, bottom. It starts right of the list column, covers the top 120 points,
        // and is wide enough for any likely window.
        const ImVec4 header_band{300, 0, 4000, 120};
        return steps_of(
            WalkStep{"the category " + category, [] {}, [category_line] { return category_line().has_value(); }},
            WalkStep{"the pointer on the category's +",
                 [&w, category_line] {
                     // The sign is looked for on the category's own line, as other categories can
                     // show the same one. The step before has made sure that the line is there.
                     if (const auto plus = w.texts.on_line_of("\uE710", *category_line()))
                         w.pointer.move_to(window_test::centre_of(*plus));
                 },
                 [] { return true; }},
            WalkStep{"Create Channel", [&w] { w.pointer.click(); },
                 [&w, category_line] {
                     // The click must open the dialog without also folding the category, so the
                     // chevron on the same line is checked along with the dialog.
                     const auto line = category_line();
                     // Still open: its chevron points down.
                     return w.shows_in_area("server_dialog", "Create Channel") && line &&
                            w.texts.on_line_of("\uE70D", *line);
                 }},
            w.picture("kestrava-nav-category-plus"),
            w.escape("Create Channel closed", [&w] { return !window_test::area_rect("server_dialog") && w.still(); }),
            WalkStep{"the pointer on the channel's bell",
                 [&w, header_band] {
                     // Limited to the header, so that the same sign in the list column is not
                     // taken for the channel's bell.
                     if (const auto bell = w.texts.find("\uEA8F", header_band)) w.pointer.move_to(window_test::centre_of(*bell));
                 },
                 [] { return true; }},
            WalkStep{"the channel's notification menu", [&w] { w.pointer.click(); },
                 [&w] {
                     // Both rows must be inside the menu's own area. The pointer stays on the
                     // bell, so the next click, which closes the menu, lands on the same button.
                     return w.shows_in_area("##voice-menu", "Use Category Default") &&
                            w.texts.shows("Mute Channel", window_test::area_rect("##voice-menu"));
                 }},
            w.picture("kestrava-nav-channel-bell"),
            WalkStep{"the notification menu closed by the bell", [&w] { w.pointer.click(); },
                 [&w] { return !window_test::area_rect("##voice-menu") && w.still(); }});
    });
}

// In the home list a row's "×" acts, not the row: a group's asks to leave it,
// a direct message's closes it (which the demo refuses with a notice).
TEST(NavigationWindow, DirectMessageRowsCloseButton) {
    walk_in_general("kestrava-nav-dm-close", [](Walker& w) {
        const std::string group = "late night hackers";
        const std::string person = w.app->store().channel_title(w.app->store().channels.at(Id(32)));
        // The list column, right of the rail: the friends page lists the same people.
        const ImVec4 kColumn{72, 0, 375, 800};
        // Builds three steps for one row: point at it until its × is drawn, move onto the ×,
        // click. The × can be located only once it shows, which is why finding it and clicking it
        // are separate from pointing at the row. The last step's name and condition come from the
        // caller, since the two rows lead to different results.
        const auto hover_then_close = [&w, kColumn](std::string title, std::string sight, std::function<bool()> until) {
            return std::vector<WalkStep>{
                {"the pointer on " + title,
                 [&w, title, kColumn] {
                     if (const auto r = w.texts.find(title, kColumn)) w.pointer.move_to(window_test::centre_of(*r));
                 },
                 [&w, title, kColumn] {
                     // Done only when the sign stands on this row's line, which shows that the row
                     // has noticed the pointer.
                     const auto row = w.texts.find(title, kColumn);
                     return row && w.texts.on_line_of("\uE711", *row);
                 }},
                {"the pointer on the row's close button",
                 [&w, title, kColumn] {
                     if (const auto row = w.texts.find(title, kColumn))
                         if (const auto close = w.texts.on_line_of("\uE711", *row))
                             w.pointer.move_to(window_test::centre_of(*close));
                 },
                 [] { return true; }},
                {std::move(sight), [&w] { w.pointer.click(); }, std::move(until)}};
        };
        return steps_of(
            WalkStep{"the pointer on the home tile",
                     [&w] {
                         // The group read: a row with mentions shows their count where its × would be.
                         w.app->store().read_states[Id(31)].mention_count = 0;
                         // 36 is the middle of the 72-point rail. 56 is the middle of the first
                         // 48-point tile, which starts at 32, the same start rail_tile_y counts
                         // from.
                         w.pointer.move_to({36, 56});
                     },
                     [] { return true; }},
            WalkStep{"the home list", [&w] { w.pointer.click(); },
                 [&w, group] { return !w.app->place().guild && w.still() && w.texts.shows(group); }},
            hover_then_close(group, "the leave confirmation",
                             [&w, group] { return w.shows_in_area("leave_group", "Leave '" + group + "'"); }),
            w.picture("kestrava-nav-dm-leave-group"),
            w.escape("the leave confirmation closed", [&w] { return !window_test::area_rect("leave_group") && w.still(); }),
            hover_then_close(person, "the demo's notice on closing",
                             [&w] {
                                 // The toasts' area shows from its second frame on.
                                 return window_test::area_rect("##toasts") && w.still() &&
                                        w.texts.shows_starting("Couldn't close the conversation");
                             }),
            w.picture("kestrava-nav-dm-close"));
    });
}

// A conversation shorter than its view cannot scroll: the wheel over it moves
// neither its messages nor the panel around them (the header, the member list).
TEST(NavigationWindow, AWheelOverAShortConversationLeavesThePanelWhereItIs) {
    walk_in_general("kestrava-nav-short-wheel", [](Walker& w) {
        const std::string group = "late night hackers";
        // The header's area begins where the column ends, at 375. The group's name stands in both,
        // so each search is limited to one of them.
        const ImVec4 kColumn{72, 0, 375, 800}, kHeader{375, 32, 1017, 80};
        struct Places {
            ImVec4 header, newest;
        };
        // Shared, because the steps are stored and run after this plan has returned. A plain local
        // captured by reference would be gone by then, and one captured by value would give each
        // step its own copy.
        auto before = std::make_shared<Places>();
        auto frames_since_wheel = std::make_shared<int>(0);
        // Gives no value until both texts are on screen, so the callers compare either both places
        // or none. The second search covers the message area only, because the same name can also
        // stand in the column or the member list.
        const auto places = [&w, kHeader] {
            const auto header = w.texts.find("late night hackers", kHeader);
            const auto newest = w.texts.find("Marlow", ImVec4{375, 80, 1017, 760});
            return header && newest ? std::optional(Places{*header, *newest}) : std::nullopt;
        };
        return steps_of(
            WalkStep{"the pointer on the home tile", [&w] { w.pointer.move_to({36, 56}); }, [] { return true; }},
            WalkStep{"the home list", [&w] { w.pointer.click(); },
                     [&w, group, kColumn] { return !w.app->place().guild && w.still() && w.texts.shows(group, kColumn); }},
            w.click_on(group, "the conversation with its history, settled",
                       [&w, places, before, last = std::optional<Places>()]() mutable {
                           // The lambda is mutable and keeps last between checks, so each check
                           // can compare with the one before.
                           const auto seen = places();
                           if (!seen || !window_test::shown_history_arrived(*w.app) || !w.still()) return false;
                           // Where the frame before put them too: the list took its new content's size.
                           const bool settled = last && last->header.y == seen->header.y &&
                                                last->newest.y == seen->newest.y;
                           // Stored after the comparison; before it, the places would be compared
                           // with themselves. If the newest message is at 500, then 480, then 480,
                           // the third check is the first to settle, provided the header has not
                           // moved either. The places of that check stay in before for the
                           // comparison at the end.
                           last = seen;
                           *before = *seen;
                           return settled;
                       },
                       kColumn),
            w.picture("kestrava-nav-short-conversation"),
            WalkStep{"the pointer over the messages", [&w] { w.pointer.move_to({700, 450}); }, [] { return true; }},
            WalkStep{"the wheel turned down",
                     [] {
                         // Three separate turns of one notch, sent together, after the step before
                         // has put the pointer over the messages.
                         for (int notch = 0; notch < 3; ++notch) wheel(-1);
                     },
                     [&w, frames_since_wheel] { return ++*frames_since_wheel > 3 && w.still(); }},
            w.picture("kestrava-nav-short-conversation-wheeled"),
            WalkStep{"the panel where it was", {},
                     [places, before] {
                         // This step has no action and is done at its first check whatever the
                         // result. Differences are recorded as test failures, not waited out,
                         // because a panel that has moved would not come back by waiting.
                         const auto seen = places();
                         EXPECT_TRUE(seen);
                         // The missing texts are already recorded as a failure; leaving here keeps
                         // the comparisons below from reading an empty value.
                         if (!seen) return true;
                         // Compared with the place noted when the conversation settled, before the
                         // wheel was turned. A change in y means the whole panel scrolled, since
                         // the header lies outside the messages.
                         EXPECT_FLOAT_EQ(seen->header.y, before->header.y) << "the header moved";
                         EXPECT_FLOAT_EQ(seen->newest.y, before->newest.y) << "the newest message moved";
                         return true;
                     }});
    });
}

}  // namespace
