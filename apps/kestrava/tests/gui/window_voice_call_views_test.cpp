// The call views over the demo world with a connected call put in place
// (the demo refuses joins) and test-pattern camera pictures: the voice
// page's grid of tiles and a click that focuses a camera, a crowded channel
// that scrolls and builds only its visible rows, and the incoming-call
// window. Pictures land in the working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "call/call_state.hpp"
#include "call/control_bar.hpp"
#include "call/focused_camera.hpp"
#include "call/stream_viewer.hpp"
#include "call/video_grid.hpp"
#include "call/voice_call.hpp"
#include "drawn_texts.hpp"
#include "hosts/expression_host_state.hpp"
#include "i18n/i18n.hpp"
#include "nav/panels.hpp"
#include "persistence/voice_prefs.hpp"
#include "util/wall_clock.hpp"
#include "voice/health/stats.hpp"
#include "voice/session/camera_feeds.hpp"
#include "voice/stream/stream_task.hpp"
#include "voice/video/output.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace call_views_window {

using discord::model::Id;
using kestrava::App;
using kestrava::VoicePrefs;
using kestrava::window::Window;
using window_test::area_rect;
using window_test::kGeneral;

// The stream keys written out as text below carry these numbers too ("guild:1:16:…" for the voice
// channel, "call:31:1001" for the group), so an id changed here has to be changed there as well.
constexpr Id kDemoVoice{16};
constexpr Id kDemoGroup{31};
constexpr Id kDemoDirect{30};

// Gives the app a call as if a join had gone through, replacing whatever call was current. The
// channel is looked up with at(), which throws if the demo store lacks it. put_people writes into
// the current call, so this has to run before it.
void put_connected_call(App& app) {
    const auto now = app.now();
    auto call = kestrava::call::new_call(app.store().channels.at(kDemoVoice).guild_id, kDemoVoice, now,
                                         app.store().session_id);
    call.connected = true;
    // The start lies 2 minutes 5 seconds back on the app's own clock, so the call has an age from
    // its first frame. Both times are equal: this call has not been dropped and connected again.
    call.first_connected_at = now - std::chrono::seconds(125);
    call.connected_at = call.first_connected_at;
    app.voice_call().current = std::move(call);
    // publish_call is handed the app alone, so the call has to be stored in it first. A test that
    // later edits the current call publishes again for the same reason.
    kestrava::call::publish_call(app);
}

// Eight colour bars, the camera's test pattern.
std::shared_ptr<std::vector<std::uint8_t>> colour_bars(std::uint32_t width, std::uint32_t height) {
    // The levels stay between 16 and 235, and the tests lean on that. white_pixels takes 250 and
    // above for text and so never counts a bar, and the letterbox check takes exact 0, 0, 0 for
    // the black beside the picture, which even the darkest bar is not.
    static constexpr std::uint8_t bars[8][3] = {{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
                                                {235, 16, 235},  {235, 16, 16},  {16, 16, 235},  {16, 16, 16}};
    // Four bytes a pixel, the last an opaque alpha. The width is widened before the multiplication
    // so that the size is not computed in 32 bits.
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(std::size_t{width} * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            // Integer division picks the bar. At a width of 1280 each bar is 160 pixels: x = 159
            // gives 1272 / 1280 = 0, x = 160 gives 1, and the last x, 1279, gives 7, so the index
            // stays within the eight.
            const auto* bar = bars[x * 8 / width];
            auto* p = pixels->data() + (std::size_t{y} * width + x) * 4;
            p[0] = bar[0], p[1] = bar[1], p[2] = bar[2], p[3] = 255;
        }
    return pixels;
}

// Fills the demo voice channel with `people` and gives three fixed members their parts: 1001
// shares a stream, 1002 has a camera, 1003 is muted and deafened and also marked as speaking. The
// states are written whether or not those ids are in `people`. It dereferences the current call,
// so put_connected_call has to come first.
void put_people(App& app, std::vector<Id> people) {
    auto& store = app.store();
    store.voice_channel_users[kDemoVoice] = std::move(people);
    store.voice_states[{kDemoVoice, Id(1001)}].self_stream = true;
    store.voice_states[{kDemoVoice, Id(1002)}].self_video = true;
    auto& muted = store.voice_states[{kDemoVoice, Id(1003)}];
    muted.muted = muted.deafened = true;
    app.voice_call().current->speaking.insert(1003);
    // A fresh set of feeds with one 1280 by 720 picture, for 1002 alone. It is filled before the
    // app gets it, so the first frame that sees the feeds already finds the picture there.
    auto feeds = std::make_shared<voice::CameraFeeds>();
    feeds->add(1002)->publish(colour_bars(1280, 720), 1, 1280, 720);
    app.call().video.feeds = feeds;
}

// Moves the system pointer to the spot and then has the test's person click there, both at the
// same whole numbers. Whichever of the two positions the toolkit reads, the click lands on the
// same place.
void click_at(Window& window, float x, float y) {
    SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(x), static_cast<int>(y));
    window_test::person().click({static_cast<int>(x), static_cast<int>(y)});
}

// The hook keeps the last grid the page laid out, and the test aims its click by those boxes
// instead of by fixed positions. At frame 12 the page has settled and is measured and clicked;
// four frames later the focus is read.
TEST(WindowCallViews, TheVoicePageShowsTheCallAsTilesAndAClickFocusesACamera) {
    std::optional<kestrava::call_ui::GridResult> grid;
    kestrava::call_ui::set_grid_hook([&](const kestrava::call_ui::GridResult& result) { grid = result; });
    std::vector<Id> order;
    std::optional<Id> me;
    // Both flags start at the failing value, so a run that stops before its checks cannot pass.
    bool focused = false, name_cut = true;
    window_test::run_in_channel("kestrava-call-voice-page", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            window_test::open_channel(app, kDemoVoice);
            put_connected_call(app);
            me = app.store().me->id;
            // The own account is put third on purpose: finding it first among the tiles then shows
            // that the page sorted it there and did not just keep the channel's order.
            put_people(app, {Id(1002), Id(1001), *me, Id(1003)});
        }
        if (frame == 12) {
            // Without a grid the run ends here with `order` empty, and the count of four after the
            // run reports it.
            if (!grid) return false;
            for (const auto& [user, box] : grid->shown) order.push_back(user);
            window_test::write_png(window, "kestrava-call-voice-page.png");
            // In the column, the muted and deafened member's long name ends in "…" before its two
            // icons, which leave it the room up to 321: no letter in the 10 points before.
            name_cut = window_test::letters_in_columns(window.read_pixels(), 311, 321, 380, 510);
            for (const auto& [user, box] : grid->shown)
                if (user == Id(1002)) click_at(window, (box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2);
        }
        if (frame == 16) {
            const auto& focus = app.voice_call().focus;
            // Both parts are needed: the id says whose camera it is, the flag that the camera has
            // the focus.
            focused = focus.camera == 1002u && focus.camera_focused;
            window_test::write_png(window, "kestrava-call-voice-page-hover.png");
        }
        return frame < 16;
    });
    // The hook refers to a local of this test, so it has to be taken out before the function
    // returns; a grid drawn by a later test would otherwise write to a variable that is gone.
    kestrava::call_ui::set_grid_hook({});
    ASSERT_EQ(order.size(), 4u) << "a tile for everyone in the call";
    // `me` is an optional and is compared as one: had it stayed empty, no tile would equal it and
    // the check would fail.
    EXPECT_EQ(order.front(), me) << "the own tile first";
    EXPECT_TRUE(focused) << "a click on a camera tile focuses that camera";
    EXPECT_FALSE(name_cut) << "a participant's name runs into its icons";
}

// In Portuguese "Join Voice" runs longer than the lobby's fixed button: it ends
// in "…" inside the button, and resting the pointer on it shows the whole text.
TEST(WindowCallViews, TheLobbysJoinButtonCutsItsPortugueseLabelAndShowsItWhole) {
    // Each reading below first clears the collected texts and takes them one frame later. What was
    // drawn while the page was opening, or before the tooltip showed, therefore does not count as
    // seen.
    window_test::DrawnTexts drawn;
    std::optional<window_test::DrawnTexts::Drawn> label;
    bool whole_in_tooltip = false;
    window_test::run_in_channel("kestrava-call-lobby-pt-br", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            // Set from inside the run and not before it, because the account's own language
            // arrives with READY and would take the place of one set earlier.
            kestrava::i18n::set_language("pt-BR");
            window_test::open_channel(app, kDemoVoice);
        }
        if (frame == 11) drawn.clear();
        if (frame == 12) {
            const auto texts = window_test::DrawnTexts::take();
            if (const auto* found = window_test::DrawnTexts::find(texts, kestrava::i18n::tr("Join Voice"))) label = *found;
            // Ends the run at once when the label was not drawn; the assertion on `label` then
            // says so.
            if (!label) return false;
            window_test::write_png(window, "kestrava-call-lobby-pt-br.png");
        }
        // The pointer rests on the label: after the run's own move of every frame.
        if (frame >= 12 && label) {
            const int x = static_cast<int>((label->rect.x + label->rect.z) / 2), y = static_cast<int>((label->rect.y + label->rect.w) / 2);
            SDL_WarpMouseInWindow(window.sdl(), x, y);
            window_test::nudge(x, y);
        }
        // From frame 12 to here the pointer has rested for 43 frames, about 0.7 seconds at 60
        // frames a second, which gives the tooltip time to appear before the texts are read.
        if (frame == 55) drawn.clear();
        if (frame == 56) {
            window_test::write_png(window, "kestrava-call-lobby-pt-br-tooltip.png");
            // The button and its tooltip are drawn from the same source text, so the text alone
            // cannot tell them apart. The laid-out glyphs can: the button's end in "…", the
            // tooltip's do not. One such drawing among the frame's texts is enough.
            for (const auto& text : window_test::DrawnTexts::take())
                whole_in_tooltip |= text.text == kestrava::i18n::tr("Join Voice") && !text.glyphs.empty() &&
                                    text.glyphs.back() != U'\u2026';
        }
        return frame < 56;
    });
    kestrava::i18n::set_language("");
    ASSERT_TRUE(label) << "the lobby shows its button";
    ASSERT_FALSE(label->glyphs.empty());
    EXPECT_EQ(label->glyphs.back(), U'\u2026');
    // The button is 156 wide; its label keeps 12 points from either end.
    EXPECT_LE(label->rect.z - label->rect.x, 156 - 24 + 1);
    EXPECT_TRUE(whole_in_tooltip) << "the whole label shows while the pointer rests on it";
}

// A camera tile clicked: its picture shows large over the page with the
// person's name, the tiles move to the strip below; a secondary click opens
// the person's menu, a double click fills the screen (Escape leaves it), and
// the view goes when the camera stops.
TEST(WindowCallViews, AClickedCameraShowsLargeWithItsNameMenuAndFullScreen) {
    // The run is a chain of stages, each waiting for what the last one caused and then causing the
    // next. A stage that waits too long ends the run, and the flags of the stages after it stay
    // false, so the failed expectations show how far it got.
    std::optional<kestrava::call_ui::GridResult> grid;
    kestrava::call_ui::set_grid_hook([&](const kestrava::call_ui::GridResult& result) { grid = result; });
    // until() is asked again each frame until its condition holds. While it waits, `return
    // !awaits.failed()` keeps the run going, and once the wait has lasted too long the same line
    // ends it.
    window_test::Awaits awaits;
    enum class Stage { click_tile, focused, menu, menu_closed, full_screen, left, camera_off, done };
    Stage stage = Stage::click_tile;
    int stage_at = 0;
    kestrava::call_ui::Box video{};
    std::size_t bars = 0, badge_letters = 0;
    float tiles_top = 0;
    bool menu = false, full = false, left = false, cleared = false;
    window_test::run_in_channel("kestrava-call-focused-camera", kGeneral, [&](Window& window, App& app, int frame) {
        // Notes the frame a stage began in, from which in_stage counts: 0 in the frame that calls
        // this, 1 in the first frame the new stage handles. Setting `stage` alone would leave the
        // count running on from the stage before.
        const auto next = [&](Stage s) {
            stage = s;
            stage_at = frame;
        };
        // A quarter in from the picture's left: clear of a menu opened at its middle.
        const auto at_video = [&](bool down_and_up) {
            const float x = video.x0 + (video.x1 - video.x0) / 4, y = (video.y0 + video.y1) / 2;
            if (down_and_up) click_at(window, x, y);
            else SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(x), static_cast<int>(y));
        };
        // The first stage begins at frame 0, so there in_stage is simply the frame's number.
        const int in_stage = frame - stage_at;
        auto& focus = app.voice_call().focus;
        switch (stage) {
        case Stage::click_tile: {
            if (frame == 1) {
                window_test::open_channel(app, kDemoVoice);
                put_connected_call(app);
                put_people(app, {Id(1002), Id(1001), app.store().me->id, Id(1003)});
                return true;
            }
            // Looked up anew in each frame's grid, since a box from an earlier frame may be out of
            // date once the page has laid itself out.
            std::optional<kestrava::call_ui::Box> tile;
            if (grid)
                for (const auto& [user, box] : grid->shown)
                    if (user == Id(1002)) tile = box;
            // The earliest frame that passes is 9, which leaves the page eight frames after its
            // set-up to come to rest before the click.
            if (!awaits.until(tile && in_stage > 8, "the camera's tile")) return !awaits.failed();
            click_at(window, (tile->x0 + tile->x1) / 2, (tile->y0 + tile->y1) / 2);
            next(Stage::focused);
            return true;
        }
        case Stage::focused: {
            const auto page = window_test::area_rect("##main_area");
            if (!awaits.until(focus.camera == 1002u && page && in_stage > 6, "the camera focused")) return !awaits.failed();
            // The page's content area: 16 in from the sides, below the header, above the control bar.
            video = kestrava::call_ui::focused_layout({page->x + 16, page->y + 64, page->z - 16, page->w - 88}).video;
            window_test::write_png(window, "kestrava-call-focused-camera.png");
            const auto image = window.read_pixels();
            const auto x0 = static_cast<int>(video.x0), x1 = static_cast<int>(video.x1);
            const auto y0 = static_cast<int>(video.y0), y1 = static_cast<int>(video.y1);
            // Yellow is the second of the eight bars, so it should fill about an eighth of the
            // picture. Drawn 800 by 450 that would be 100 by 450, or 45,000 pixels; the 2,000
            // asked for below leave ample room for another size.
            bars = window_test::pixels_near(image, x0, x1, y0, y1, {235, 235, 16});
            // The badge's white name on black, 8 in from the box's bottom-left corner.
            badge_letters = window_test::pixels_near(image, x0 + 8, x0 + 208, y1 - 30, y1 - 8, {255, 255, 255}, 60);
            // Starts below any place a tile can have, so that the first box replaces it. `grid`
            // can be dereferenced because this stage is reached only after a tile was found in it.
            tiles_top = 1e9f;
            for (const auto& [user, box] : grid->shown) tiles_top = std::min(tiles_top, box.y0);
            // Only moves the pointer, so that it already rests on the picture when the next stage
            // presses the button there.
            at_video(false);
            next(Stage::menu);
            return true;
        }
        case Stage::menu:
            // The press goes out in the second frame of the stage and the release in the third, so
            // they reach the window in separate frames. The point is the one at_video uses, and
            // waiting for the menu begins only after the release.
            if (in_stage == 2 || in_stage == 3) {
                const SDL_Point at{static_cast<int>(video.x0 + (video.x1 - video.x0) / 4),
                                   static_cast<int>((video.y0 + video.y1) / 2)};
                window_test::button(in_stage == 2, at.x, at.y, SDL_BUTTON_RIGHT);
            }
            if (in_stage < 4) return true;
            // A known member of the server: the server's member menu, once it stands still.
            if (!awaits.until(app.member_menu().open.has_value() && window_test::area_rect("##member_menu") &&
                                  window_test::layers_still(window),
                              "the person's menu"))
                return !awaits.failed();
            menu = true;
            window_test::write_png(window, "kestrava-call-focused-camera-menu.png");
            window_test::person().key(SDLK_ESCAPE);
            next(Stage::menu_closed);
            return true;
        case Stage::menu_closed:
            // Either of two menus may serve a person in a call, and both have to be gone before
            // the next stage, whose clicks would otherwise go to the open menu and not to the
            // picture.
            if (!awaits.until(!app.member_menu().open && !app.call().hosts.voice_menu, "the menu closed"))
                return !awaits.failed();
            next(Stage::full_screen);
            return true;
        case Stage::full_screen:
            // Two clicks in neighbouring frames at the same point make the double click. The six
            // frames before them keep it apart from what the last stage did.
            if (in_stage == 6 || in_stage == 7) at_video(true);
            if (in_stage < 8) return true;
            if (!awaits.until(app.call().hosts.camera_fullscreen, "full screen")) return !awaits.failed();
            // Full screen is already reported here; the extra frames, up to the twentieth of the
            // stage, let the window take its new size before the picture is written.
            if (in_stage < 20) return true;
            full = true;
            window_test::write_png(window, "kestrava-call-focused-camera-fullscreen.png");
            window_test::person().key(SDLK_ESCAPE);
            next(Stage::left);
            return true;
        case Stage::left:
            if (!awaits.until(!app.call().hosts.camera_fullscreen, "full screen left")) return !awaits.failed();
            left = true;
            // The feeds are replaced by an empty set and the focus itself is left alone: the view
            // has to notice that its camera is gone and clear the focus by itself.
            app.call().video.feeds = std::make_shared<voice::CameraFeeds>();  // the camera stops
            next(Stage::camera_off);
            return true;
        case Stage::camera_off:
            if (!awaits.until(!focus.camera, "the focus cleared")) return !awaits.failed();
            cleared = true;
            next(Stage::done);
            return true;
        // A few frames more, so that the page is also drawn after the focus has gone, before the
        // run ends.
        case Stage::done: return in_stage < 4;
        }
        return false;
    });
    kestrava::call_ui::set_grid_hook({});
    EXPECT_GT(bars, 2000u) << "the colour bars' yellow fills a bar of the large picture";
    EXPECT_GT(badge_letters, 20u) << "the person's name on its badge";
    EXPECT_GE(tiles_top, video.y1 + 12) << "the tiles stand in the strip below the picture";
    EXPECT_TRUE(menu) << "a secondary click on the picture opens the person's menu";
    EXPECT_TRUE(full) << "a double click fills the screen";
    EXPECT_TRUE(left) << "Escape leaves full screen";
    EXPECT_TRUE(cleared) << "without a picture the focus goes";
}

// The right end of the lit text in the page header's middle (between the
// voice glyph and the buttons), in points from the window's left.
int header_text_end(Window& window, const ImVec4& page) {
    // Walks from the right towards the left and stops at the first column with a lit pixel, which
    // is the text's right end; 0 means that nothing was lit. The picture's pixels are addressed
    // with the window's points, so the result holds where one point is one pixel.
    const auto image = window.read_pixels();
    for (int x = static_cast<int>(page.z) - 100; x > static_cast<int>(page.x) + 42; --x)
        for (int y = static_cast<int>(page.y) + 16; y < static_cast<int>(page.y) + 32; ++y) {
            const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
            // Lit means an average above 90 over the three channels, a sum above 270: a grey of
            // 128 gives 384 and counts, a dark background of 50 gives 150 and does not.
            if (p[0] + p[1] + p[2] > 3 * 90) return x;
        }
    return 0;
}

// Without the server's invite permission (bit 0x1 of the base permissions).
void take_the_invite_permission(App& app) {
    auto& store = app.store();
    // The demo channel has to belong to a server here, as its server's id is dereferenced and then
    // looked up with at().
    const Id guild = *store.channels.at(kDemoVoice).guild_id;
    auto& record = store.guilds.at(guild);
    // A server's owner has every permission whatever the roles say, so ownership goes to somebody
    // else first; otherwise the roles below would change nothing for an account that owned the
    // server.
    record.owner_id = Id(1001);
    // Permissions are a decimal string of bits. 1024 is bit 10 alone, so the invite bit 0x1 is
    // clear in it. All of the server's roles get it, so none can bring the invite back.
    for (auto& role : record.roles) role.permissions = "1024";  // View Channel only
    store.my_roles[guild] = {};
}

// While the call connects, the header names its stage: "Connecting…", then
// "Connecting (network)…" while the network is discovered and "Securing…"
// while the call is secured. Invite to Voice is in the control bar with the
// server's invite permission; without it neither the bar nor the header offer
// it (the header's last button is then the chat's).
TEST(WindowCallViews, TheHeaderNamesTheCallsStageAndInviteNeedsThePermission) {
    // The header's texts are not read but measured: each stage's picture gives the right end of
    // its text, and the three are compared with one another. Invite is then tried twice at the
    // same spot of the bar, with the permission and without.
    std::optional<kestrava::call_ui::Box> bar;
    kestrava::call_ui::set_control_bar_hook([&](const kestrava::call_ui::Box& box) { bar = box; });
    std::optional<ImVec4> page;
    int connecting = 0, network = 0, securing = 0;
    bool invite_from_bar = false, none_without_permission = true, chat_from_last_button = false;
    window_test::run_in_channel("kestrava-call-header", kGeneral, [&](Window& window, App& app, int frame) {
        // Changes the stage's word in the current call and publishes the call again, so that the
        // views learn of it. Each caller measures the header first, as the new word is drawn from
        // the next frame on.
        const auto stage = [&](const char* word) {
            app.voice_call().current->stage = word;
            kestrava::call::publish_call(app);
        };
        if (frame == 1) {
            window_test::open_channel(app, kDemoVoice);
            const auto now = app.now();
            // Built here instead of through put_connected_call, which would mark the call as
            // connected; the header names a stage only while the call is still connecting.
            app.voice_call().current = kestrava::call::new_call(app.store().channels.at(kDemoVoice).guild_id,
                                                                kDemoVoice, now, app.store().session_id);
            kestrava::call::publish_call(app);
        }
        if (frame == 8) {
            page = window_test::area_rect("##main_area");
            // Later frames dereference `page` without asking again; they can because the run ends
            // here when there is none.
            if (!page) return false;
            connecting = header_text_end(window, *page);
            window_test::write_png(window, "kestrava-call-connecting.png");
            stage("discovering");
        }
        if (frame == 12) {
            network = header_text_end(window, *page);
            window_test::write_png(window, "kestrava-call-discovering.png");
            stage("securing");
        }
        if (frame == 16) {
            securing = header_text_end(window, *page);
            window_test::write_png(window, "kestrava-call-securing.png");
            // 28 points in from the bar's left end, where Invite stands while it is offered.
            if (bar) click_at(window, bar->x0 + 28, (bar->y0 + bar->y1) / 2);
        }
        if (frame == 22) {
            invite_from_bar = app.nav_panels().invite_dialog.has_value();
            // The dialog is closed by hand before the permission goes. Left open, it would make
            // the second try look as if the bar had opened it again.
            app.nav_panels().invite_dialog.reset();
            take_the_invite_permission(app);
        }
        if (frame == 28) {
            window_test::write_png(window, "kestrava-call-no-invite.png");
            // The same spot as before: without the permission a click there must not bring up the
            // invite dialog.
            if (bar) click_at(window, bar->x0 + 28, (bar->y0 + bar->y1) / 2);
        }
        if (frame == 32) {
            none_without_permission = !app.nav_panels().invite_dialog;
            // The header's rightmost button: the invite's with the permission, the chat's without.
            click_at(window, page->z - 12 - 17, page->y + 24);
        }
        if (frame == 36) {
            // The invite must have stayed away after both clicks, the bar's and the header's, so
            // the earlier result is kept and joined with this one.
            none_without_permission = none_without_permission && !app.nav_panels().invite_dialog;
            chat_from_last_button = app.guild_pages().voice_chat_open;
            return false;
        }
        return true;
    });
    kestrava::call_ui::set_control_bar_hook({});
    ASSERT_TRUE(page);
    // The margins are wide on purpose: more than 30 points longer and more than 5 shorter, so that
    // a pixel or two of smoothing at a letter's edge cannot decide the result.
    EXPECT_GT(network, connecting + 30) << "\"Connecting (network)…\" is longer than \"Connecting…\"";
    EXPECT_LT(securing, connecting - 5) << "\"Securing…\" is shorter than \"Connecting…\"";
    EXPECT_TRUE(invite_from_bar) << "the control bar offers Invite with the permission";
    EXPECT_TRUE(none_without_permission) << "no invite without the permission";
    EXPECT_TRUE(chat_from_last_button) << "the header's only button left is the chat's";
}

// The grid reports how many tiles it built in a frame, and the last frame's number is judged. It
// must be above zero, since a grid that draws nothing builds few tiles too, and far below the
// number of people, since a long channel would otherwise cost its full length on every frame.
TEST(WindowCallViews, ACrowdedChannelScrollsAndBuildsOnlyItsVisibleRows) {
    std::optional<kestrava::call_ui::GridResult> grid;
    kestrava::call_ui::set_grid_hook([&](const kestrava::call_ui::GridResult& result) { grid = result; });
    window_test::run_in_channel("kestrava-call-crowd", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            window_test::open_channel(app, kDemoVoice);
            put_connected_call(app);
            std::vector<Id> crowd{Id(1001), Id(1002), Id(1003)};
            // Gives 3000 different ids, spaced as ids that carry a time above their low 22 bits
            // would be: i = 0 gives 5000, i = 1 gives 4,199,305. The counter has 64 bits because
            // the largest shift, 2999 << 22, is about 12.6 billion and does not fit in 32. None
            // meets the three known members.
            for (std::uint64_t i = 0; i < 3000; ++i) crowd.push_back(Id((i << 22) + 5000 + i));
            put_people(app, std::move(crowd));
        }
        if (frame == 10) window_test::write_png(window, "kestrava-call-crowd.png");
        return frame < 10;
    });
    kestrava::call_ui::set_grid_hook({});
    ASSERT_TRUE(grid);
    EXPECT_GT(grid->tiles_built, 0u);
    EXPECT_LT(grid->tiles_built, 60u) << "3004 people, a few rows on screen";
}

// Two calls in one run. The group's call rings over a server channel and is declined by a click;
// then a direct call rings while its own conversation is opened, where no prompt may show.
TEST(WindowCallViews, AnIncomingCallShowsAnywhereUntilDeclinedOrItsConversationIsOpen) {
    std::optional<ImVec4> prompt;
    bool gone_after_decline = false, hidden_in_conversation = true, declined = false;
    window_test::run_in_channel("kestrava-incoming-call", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            // The list names who is being rung. With the own account in it the call is an incoming
            // one, and the member put into the channel on the next line is the one already there.
            app.voice_call().set_dm_call(kDemoGroup, {app.store().me->id});
            app.store().voice_channel_users[kDemoGroup] = {Id(1003)};
        }
        if (frame == 30) {  // the window's fade-in is over
            prompt = area_rect("##incoming_call");
            if (!prompt) return false;
            window_test::write_png(window, "kestrava-incoming-call.png");
            // Decline lies 40 points left of the prompt's middle and 48 above its lower edge. On a
            // prompt 232 wide that is 76 points in from the left.
            click_at(window, (prompt->x + prompt->z) / 2 - 40, prompt->w - 48);  // Decline
        }
        if (frame == 34) {
            // Two separate results: that the decline was remembered for this conversation, and
            // that the prompt is no longer drawn.
            declined = app.voice_call().declined_calls.contains(kDemoGroup);
            gone_after_decline = !area_rect("##incoming_call");
            // The second call starts in the same frame in which its conversation is opened, so the
            // prompt has no frame of its own over another channel. It is a different conversation
            // from the declined one, so the decline cannot be what hides it.
            app.voice_call().set_dm_call(kDemoDirect, {app.store().me->id});
            window_test::open_channel(app, kDemoDirect);
        }
        if (frame == 40) hidden_in_conversation = !area_rect("##incoming_call");
        return frame < 40;
    });
    ASSERT_TRUE(prompt) << "the window showed over the server's channel";
    EXPECT_NEAR(prompt->z - prompt->x, 232, 1);
    EXPECT_NEAR(prompt->w - prompt->y, 286, 1);
    EXPECT_TRUE(declined);
    EXPECT_TRUE(gone_after_decline);
    EXPECT_TRUE(hidden_in_conversation) << "the open conversation shows the call itself";
}

// An outgoing call in a direct conversation: the partner's tile rings (its
// ripple around a dimmed avatar) until they answer.
TEST(WindowCallViews, ARungPartnersTileRipplesInTheDirectCallStrip) {
    // The same part of the window is measured twice for the red of the partner's avatar, while
    // they are rung and after they have answered. The ripple itself is not looked for; its dimming
    // shows as fewer pixels near the bright red.
    ImVec4 strip{};
    std::size_t rung_red = 0, answered_red = 0;
    window_test::run_in_channel("kestrava-dm-call-ringing", kGeneral, [&](Window& window, App& app, int frame) {
        const auto partner = app.store().channels.at(kDemoDirect).recipients.front().id;
        if (frame == 1) {
            window_test::open_channel(app, kDemoDirect);
            // A direct conversation has no server, hence the empty first argument.
            auto call = kestrava::call::new_call(std::nullopt, kDemoDirect, app.now(), app.store().session_id);
            call.connected = true;
            call.first_connected_at = call.connected_at = app.now() - std::chrono::seconds(5);
            app.voice_call().current = std::move(call);
            kestrava::call::publish_call(app);
            // The own account alone is in the call and the partner alone is rung, which makes this
            // an outgoing call not yet answered.
            app.store().voice_channel_users[kDemoDirect] = {app.store().me->id};
            app.voice_call().set_dm_call(kDemoDirect, {partner});
        }
        if (frame == 20) {
            if (const auto main = area_rect("##main_area")) strip = *main;
            window_test::write_png(window, "kestrava-dm-call-ringing.png");
            rung_red = window_test::pixels_near(window.read_pixels(), static_cast<int>(strip.x), static_cast<int>(strip.z),
                                                    static_cast<int>(strip.y) + 48, static_cast<int>(strip.y) + 260,
                                                    {205, 65, 65}, 45);
            // The answer takes both lines: the partner leaves the list of those rung and joins the
            // people in the call. The red was counted just before, from a picture that still shows
            // the ringing.
            app.voice_call().set_dm_call(kDemoDirect, {});
            app.store().voice_channel_users[kDemoDirect] = {app.store().me->id, partner};
        }
        if (frame == 30) {
            answered_red = window_test::pixels_near(window.read_pixels(), static_cast<int>(strip.x),
                                                      static_cast<int>(strip.z), static_cast<int>(strip.y) + 48,
                                                      static_cast<int>(strip.y) + 260, {205, 65, 65}, 45);
            window_test::write_png(window, "kestrava-dm-call-answered.png");
        }
        return frame < 30;
    });
    EXPECT_GT(strip.z, strip.x) << "the main area was drawn";
    // The partner's red avatar: dimmed under the ripple while rung, bright once in the call.
    EXPECT_GT(answered_red, 500u);
    // The dimmed avatar must keep less than two thirds of the bright one's red: with 900 pixels
    // after the answer, fewer than 600 while ringing.
    EXPECT_LT(rung_red * 3, answered_red * 2);
}

// A watched stream whose session shows a 4:3 picture of colour bars; six viewers.
void put_watched_stream(App& app, std::uint64_t streamer, std::uint32_t width, std::uint32_t height) {
    // The picture and its size are put into the output before a session is built around it, so the
    // viewer finds both in its first frame and nothing has to arrive over a network. The size in
    // the statistics is set to match the picture; a test that wants them to differ changes the
    // session's counters afterwards.
    auto output = std::make_shared<voice::video_receive::Output>();
    output->publish(colour_bars(width, height), 1, width, height);
    output->stats().width = width;
    output->stats().height = height;
    kestrava::hosts::WatchedStream stream{.streamer = streamer,
                                          .channel_id = kDemoVoice.get(),
                                          .stream_key = "guild:1:16:" + std::to_string(streamer),
                                          .viewer_ids = {app.store().me->id.get(), 1002, 1003, 1004, 1005, 1006},
                                          .handle = std::make_shared<voice::WatchSession>(nullptr, output),
                                          .connected = true};
    // Appended to those already watched: two calls give two streams, and the callers reach a
    // single one as front().
    app.call().hosts.watched_streams.push_back(std::move(stream));
}

// One timeline by frame number: viewer in the page, double click, full screen, its menu opened,
// closed by a second right-click, opened again, closed by Escape, and full screen left by a second
// Escape. Each result is read some frames after the input that causes it, so moving one step means
// moving those behind it.
TEST(WindowCallViews, AWatchedStreamShowsLargeWithItsHeaderAndADoubleClickFillsTheScreen) {
    std::optional<kestrava::call_ui::GridResult> grid;
    kestrava::call_ui::set_grid_hook([&](const kestrava::call_ui::GridResult& result) { grid = result; });
    bool uploaded = false, full = false, left_on_escape = false, stays_with_menu = false, menu_open = false;
    bool second_click_closes = false, third_click_opens = false;
    bool covers_window = false, opaque_bars = false;
    float grid_top = 0;
    int call_time_green = 0;
    window_test::run_in_channel("kestrava-call-stream", kGeneral, [&](Window& window, App& app, int frame) {
        // Read anew in each frame, because full screen changes the size and the later clicks are
        // placed by it.
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        const int w = static_cast<int>(display.x), h = static_cast<int>(display.y);
        if (frame == 1) {
            window_test::open_channel(app, kDemoVoice);
            put_connected_call(app);
            put_people(app, {Id(1002), Id(1001), app.store().me->id, Id(1003)});
            put_watched_stream(app, 1001, 960, 720);
        }
        if (frame == 12) {
            const auto& stream = app.call().hosts.watched_streams.front();
            // The size is compared as well, so that a texture of some other size does not count as
            // the session's picture.
            uploaded = stream.texture && stream.frame_width == 960 && stream.frame_height == 720;
            if (grid && !grid->shown.empty()) grid_top = grid->shown.front().second.y0;
            window_test::nudge(w / 2, h / 3);  // over the video: its info panel and close button
        }
        if (frame == 16) {
            window_test::write_png(window, "kestrava-call-stream-viewer.png");
            // The call time's green (#4CB59B) in the header, where it overlapped the stream's line.
            if (const auto page = window_test::area_rect("##main_area")) {
                const auto image = window.read_pixels();
                for (int x = static_cast<int>(page->x); x < static_cast<int>(page->z); ++x)
                    for (int y = static_cast<int>(page->y) + 14; y < static_cast<int>(page->y) + 34; ++y) {
                        const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
                        // Each match adds 1. A pixel counts when all three channels lie within 13
                        // of the green, which takes in slightly smoothed letters; fewer than 5 are
                        // allowed later for stray ones.
                        call_time_green += std::abs(p[0] - 76) < 14 && std::abs(p[1] - 181) < 14 && std::abs(p[2] - 155) < 14;
                    }
            }
        }
        if (frame == 18) window_test::person().double_click({w / 2, h / 3});
        if (frame == 30) {
            full = app.call().hosts.watched_streams.front().full_screen;
            window_test::write_png(window, "kestrava-call-stream-fullscreen.png");
            const auto image = window.read_pixels();
            // Drawn at the window's own size, whatever size SDL guessed for full screen.
            covers_window = image.width() == window.pixel_size()[0] && image.height() == window.pixel_size()[1] &&
                            std::abs(display.x * window.pixels_per_point() - static_cast<float>(image.width())) < 1;
            // A 4:3 picture on the wider window: opaque black bars at both sides, the page not showing through.
            const auto black = [&](std::size_t x, std::size_t y) {
                // Exact zero is asked for: a page shining through even faintly, or the pattern's
                // own darkest bar at 16, would not pass as black.
                const auto p = image.pixel(x, y);
                return p[0] == 0 && p[1] == 0 && p[2] == 0;
            };
            // A 4:3 picture on a 1280 by 800 window would be about 1067 wide and leave some 107 at
            // each side, so points 4 pixels from the edge lie well inside the bars. The middle
            // must not be black, or a screen without any picture would pass; it falls into the
            // fifth bar, which is magenta.
            const std::size_t iw = image.width(), ih = image.height();
            opaque_bars = black(4, 4) && black(4, ih / 2) && black(4, ih - 4) && black(iw - 4, ih / 2) &&
                          black(iw - 4, ih - 4) && !black(iw / 2, ih / 2);
            // Its menu open over it: Escape closes the menu, full screen stays.
            window_test::person().secondary_click({w / 2, h / 2});
        }
        if (frame == 50) {  // the menu has faded in
            menu_open = app.call().hosts.voice_menu.has_value();
            window_test::write_png(window, "kestrava-call-stream-fullscreen-menu.png");
            // A second right-click on the stream, away from the menu, closes it. Full screen
            // has the keyboard focus, so the toolkit reads the system pointer: move that.
            SDL_WarpMouseInWindow(window.sdl(), w / 4, h * 3 / 4);
        }
        // The click comes one frame after the pointer was moved, so that the toolkit has read the
        // new position before the button goes down.
        if (frame == 51) window_test::person().secondary_click({w / 4, h * 3 / 4});
        if (frame == 55) {
            second_click_closes = !app.call().hosts.voice_menu.has_value();
            SDL_WarpMouseInWindow(window.sdl(), w / 2, h / 2);
        }
        if (frame == 56) window_test::person().secondary_click({w / 2, h / 2});
        if (frame == 70) {
            third_click_opens = app.call().hosts.voice_menu.has_value();
            // The first of two Escapes, with the menu open: it should be used up by the menu.
            // Three frames later full screen is still expected, and only the second Escape may end
            // it.
            window_test::person().key(SDLK_ESCAPE);
        }
        if (frame == 73) {
            stays_with_menu = app.call().hosts.watched_streams.front().full_screen;
            window_test::person().key(SDLK_ESCAPE);
        }
        if (frame == 77) left_on_escape = !app.call().hosts.watched_streams.front().full_screen;
        return frame < 77;
    });
    kestrava::call_ui::set_grid_hook({});
    EXPECT_TRUE(uploaded) << "the session's picture became the stream's texture";
    EXPECT_GT(grid_top, 300) << "the grid stands in the strip below the viewer";
    EXPECT_LT(call_time_green, 5) << "with the stream's line in the header, no call time under it";
    EXPECT_TRUE(full) << "a double click on the video fills the screen";
    EXPECT_TRUE(covers_window) << "the frame is laid out at the size it is drawn";
    EXPECT_TRUE(opaque_bars) << "letterboxed on opaque black from the first frame";
    EXPECT_TRUE(menu_open) << "a secondary click on the full-screen stream opens its menu";
    EXPECT_TRUE(second_click_closes) << "a second right-click closes the menu instead of moving it";
    EXPECT_TRUE(third_click_opens);
    EXPECT_TRUE(stays_with_menu) << "Escape belongs to the stream's open menu";
    EXPECT_TRUE(left_on_escape);
}

// Stream Info reads the session's statistics: its codec, size, frame rate,
// bitrate and decoder, while the pointer is over the video.
TEST(WindowCallViews, StreamInfoShowsTheSessionsStatistics) {
    // Feeds the session's counters by hand and reads back what Stream Info derives from them. The
    // texture is 960 by 720 while the counters say 1280 by 720, so the size that comes out shows
    // which of the two was read.
    std::optional<kestrava::call_ui::StreamMeasure> measured;
    window_test::run_in_channel("kestrava-call-stream-info", kGeneral, [&](Window& window, App& app, int frame) {
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        if (frame == 1) {
            window_test::open_channel(app, kDemoVoice);
            put_connected_call(app);
            put_people(app, {Id(1002), Id(1001), app.store().me->id, Id(1003)});
            put_watched_stream(app, 1001, 960, 720);
            auto& counters = *app.call().hosts.watched_streams.front().handle->counters();
            counters.width = 1280;
            counters.height = 720;
            counters.implementation = voice::stats::kOpenH264Implementation;
        }
        // A frame of 3,125 bytes on each of the window's 60 frames a second: 60 fps at 1.5 Mbps.
        auto& counters = *app.call().hosts.watched_streams.front().handle->counters();
        // Runs in every frame, the first included, and needs the watched stream to be there: the
        // set-up above has to stay ahead of it in the callback. 3,125 bytes 60 times a second are
        // 187,500 bytes, or 1,500 kilobits.
        ++counters.frames;
        counters.bytes += 3125;
        if (frame == 10) window_test::nudge(static_cast<int>(display.x / 2), static_cast<int>(display.y / 3));
        // 150 frames are 2.5 seconds at that rate, enough frames behind the measurement for the
        // rates to level out.
        if (frame == 150) {
            measured = kestrava::call_ui::measure_stream(app, app.call().hosts.watched_streams.front());
            window_test::write_png(window, "kestrava-call-stream-info.png");
        }
        return frame < 150;
    });
    ASSERT_TRUE(measured);
    EXPECT_EQ(measured->codec, "H264");
    EXPECT_EQ(measured->width, 1280u) << "the session's size, not the texture's";
    EXPECT_NEAR(measured->frame_rate, 60, 2) << "the session's frame rate";
    EXPECT_NEAR(measured->bitrate_kbps, 1500, 60);
    EXPECT_EQ(measured->decoder, "OpenH264");
}

// Pure white, which only the viewer's texts are: the colour bars stop at 235.
int white_pixels(const ondrel::image::ColorImage& image, ImVec4 box, float scale) {
    // The box is in points and is scaled to the picture's pixels: at a scale of 1.5 a left edge of
    // 100 becomes column 150. It is not clipped to the picture here, so it has to lie inside the
    // window.
    int white = 0;
    for (int y = static_cast<int>(box.y * scale); y < static_cast<int>(box.w * scale); ++y)
        for (int x = static_cast<int>(box.x * scale); x < static_cast<int>(box.z * scale); ++x) {
            const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
            white += p[0] >= 250 && p[1] >= 250 && p[2] >= 250;
        }
    return white;
}

// With two streams watched the shown one carries its streamer's name at its
// bottom-left, with one it does not; Stream Info shows while the pointer is
// over a viewer at least 320 points wide, not over a narrower one (the
// smallest window zoomed to 150 %).
TEST(WindowCallViews, TwoStreamsNameTheShownOneAndANarrowViewerHasNoInfo) {
    std::optional<kestrava::call_ui::GridResult> grid;
    kestrava::call_ui::set_grid_hook([&](const kestrava::call_ui::GridResult& result) { grid = result; });
    struct Look {
        // -1 stands for a look that was not taken. Without it, a look skipped for lack of a page
        // or a grid would pass the checks that expect exactly 0 white pixels.
        int info = -1, pill = -1;
        float viewer_width = 0;
        bool hovered = false;
    };
    Look two, one, narrow;
    window_test::run_in_channel("kestrava-call-stream-pill", kGeneral, [&](Window& window, App& app, int frame) {
        const auto page = window_test::area_rect("##main_area");
        // Over the video's left half, below the call's header (the pointer moves in pixels).
        if (page) {
            const float scale = window.pixels_per_point();
            // Repeated in each frame because the page changes its size at frame 27 and the pointer
            // has to stay over the video. The point is reckoned in points and then scaled, so at
            // 150 % the 120 points in from the page's left become 180 pixels.
            window_test::nudge(static_cast<int>((page->x + 120) * scale), static_cast<int>((page->y + 160) * scale));
        }
        if (frame == 1) {
            window_test::open_channel(app, kDemoVoice);
            put_connected_call(app);
            put_people(app, {Id(1002), Id(1001), app.store().me->id, Id(1003)});
            app.store().voice_states[{kDemoVoice, Id(1003)}].self_stream = true;
            put_watched_stream(app, 1001, 1280, 720);
            put_watched_stream(app, 1003, 1280, 720);
        }
        // Measures two boxes in the left half of the page: 120 points downwards from below the
        // header for Stream Info, and the band from 70 to 4 points above the tiles for the name.
        // The top of the tiles comes from the grid, so the second box moves along with the
        // viewer's lower edge. The pointer's place is noted as well.
        const auto look = [&](Look& into, const char* picture) {
            if (!page || !grid || grid->shown.empty()) return;
            const float scale = window.pixels_per_point();
            const float strip_top = grid->shown.front().second.y0;
            const float half = (page->x + page->z) / 2;
            const auto image = window.read_pixels();
            into.info = white_pixels(image, {page->x, page->y + 56, half, page->y + 56 + 120}, scale);
            into.pill = white_pixels(image, {page->x, strip_top - 70, half, strip_top - 4}, scale);
            into.viewer_width = page->z - page->x;
            const ImVec2 pointer = ImGui::GetIO().MousePos;
            into.hovered = pointer.x > page->x && pointer.x < page->z && pointer.y > page->y + 56 && pointer.y < strip_top;
            window_test::write_png(window, picture);
        };
        if (frame == 16) look(two, "kestrava-call-two-streams.png");
        // One frame after the first look, so that look still had both streams. Nine frames follow
        // for the view to settle with one.
        if (frame == 17) app.call().hosts.watched_streams.pop_back();
        if (frame == 26) look(one, "kestrava-call-one-stream.png");
        if (frame == 27) {  // the smallest window at 150 %: about 630 points wide
            int width = 0, height = 0;
            SDL_GetWindowSize(window.sdl(), &width, &height);
            // 940 pixels at a zoom of 1.5 are about 627 points, and the channel lists take their
            // part of that, which leaves the viewer under its limit. The height is kept.
            SDL_SetWindowSize(window.sdl(), 940, height);
            app.prefs().zoom = 1.5f;
        }
        if (frame == 40) look(narrow, "kestrava-call-narrow-stream.png");
        return frame < 40;
    });
    kestrava::call_ui::set_grid_hook({});
    EXPECT_GT(two.pill, 20) << "the shown stream's name on its pill";
    EXPECT_GT(two.info, 20) << "Stream Info over a wide viewer";
    EXPECT_EQ(one.pill, 0) << "one stream, no name";
    EXPECT_GT(one.info, 20);
    EXPECT_LT(narrow.viewer_width, kestrava::call_ui::kViewerWideWidth) << "the scene needs a narrow viewer";
    EXPECT_EQ(narrow.info, 0) << "no Stream Info under 320 points";
    // Without this the missing Stream Info would prove nothing, as it is also absent when the
    // pointer is elsewhere.
    EXPECT_TRUE(narrow.hovered) << "the pointer was over the narrow viewer";
}

// The bounds of the pixels of exactly one colour inside a box (points), in pixels; none without any.
std::optional<ImVec4> colour_bounds(const ondrel::image::ColorImage& image, const kestrava::call_ui::Box& box,
                                    float scale, std::array<std::uint8_t, 3> colour) {
    // Grows a rectangle around each match. The far edges are exclusive: a single matching pixel at
    // (10, 20) gives 10, 20, 11, 21 and so a width of 1. The scan is clipped to the picture, so a
    // box reaching beyond it is allowed.
    std::optional<ImVec4> bounds;
    const auto [width, height] = image.size;
    for (int y = std::max(0, static_cast<int>(box.y0 * scale)); y < std::min<int>(static_cast<int>(height), static_cast<int>(box.y1 * scale)); ++y)
        for (int x = std::max(0, static_cast<int>(box.x0 * scale)); x < std::min<int>(static_cast<int>(width), static_cast<int>(box.x1 * scale)); ++x) {
            const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
            // Exact equality, so pixels blended at rounded corners or under something translucent
            // are left out and the bounds can come out a little narrower than the shape.
            if (p[0] != colour[0] || p[1] != colour[1] || p[2] != colour[2]) continue;
            const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
            bounds = bounds ? ImVec4{std::min(bounds->x, fx), std::min(bounds->y, fy), std::max(bounds->z, fx + 1),
                                     std::max(bounds->w, fy + 1)}
                            : ImVec4{fx, fy, fx + 1, fy + 1};
        }
    return bounds;
}

// At the smallest window zoomed to 150 % (a main area of about 250 points),
// in Portuguese (whose "AO VIVO" is wider than "LIVE"), the call view with a
// watched stream keeps its controls apart: the bar's leave button whole
// inside the bar, nothing of the bar under the account panel, and the
// header's badge whole or left out, never under the avatars.
TEST(WindowCallViews, TheNarrowestCallViewKeepsItsControlsApart) {
    // The controls are found in the picture by their colours and their measured widths compared
    // with the widths they should have. A button that is cut by the bar or covered by a neighbour
    // comes out too narrow.
    std::optional<kestrava::call_ui::Box> bar;
    kestrava::call_ui::set_control_bar_hook([&](const kestrava::call_ui::Box& box) { bar = box; });
    std::optional<ImVec4> leave, badge, page;
    float scale = 1, fitted = 1;
    window_test::run_in_channel("kestrava-call-narrowest", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            kestrava::i18n::set_language("pt-BR");
            window_test::open_channel(app, kDemoVoice);
            put_connected_call(app);
            put_people(app, {Id(1002), Id(1001), app.store().me->id, Id(1003)});
            put_watched_stream(app, 1001, 1280, 720);
            int width = 0, height = 0;
            SDL_GetWindowSize(window.sdl(), &width, &height);
            SDL_SetWindowSize(window.sdl(), 940, height);
            app.prefs().zoom = 1.5f;
        }
        if (frame == 30) {
            page = area_rect("##main_area");
            if (!page || !bar) return false;
            scale = window.pixels_per_point();
            // The bar shrinks its buttons to fit. Asking its own fitting function for the scale
            // gives the expected width of the leave button: at a scale of 0.8 it would be 66 × 0.8
            // = 52.8 points.
            fitted = kestrava::call_ui::fit_control_bar(*bar, true, 146).scale;
            const auto image = window.read_pixels();
            leave = colour_bounds(image, *bar, scale, {210, 45, 57});
            // Searched only in the page header's 48 points, so that a similar red further down the
            // page cannot widen the badge.
            badge = colour_bounds(image, {page->x, page->y, page->z, page->y + 48}, scale, {237, 66, 69});
            window_test::write_png(window, "kestrava-call-narrowest-pt-BR.png");
        }
        return frame < 30;
    });
    kestrava::call_ui::set_control_bar_hook({});
    kestrava::i18n::set_language("");
    ASSERT_TRUE(page && bar);
    EXPECT_LT(page->z - page->x, 320) << "the scene needs the narrowest main area";
    EXPECT_GE(bar->x0, page->x - 0.5f) << "the bar lies in the main area, clear of the account panel";
    ASSERT_TRUE(leave) << "the leave button is drawn";
    // The bounds are in pixels and the bar is in points, so the bar's edges are scaled before the
    // two are compared.
    EXPECT_GE(leave->x, bar->x0 * scale);
    EXPECT_LE(leave->z, bar->x1 * scale);
    // Whole: 66 points wide at the bar's scale, less its rounded corners' edge pixels.
    EXPECT_NEAR((leave->z - leave->x) / scale, 66 * fitted, 3) << "the leave button is cut or covered";
    std::printf("the leave button %.1f points wide at the bar's scale %.2f\n", (leave->z - leave->x) / scale, fitted);
    // "AO VIVO" in bold 11-point type on its badge is about 50 points wide: shown whole, or (with no room
    // beside the channel's name) not at all, never cut or covered by the avatars.
    if (badge) {
        // 40 lies under the badge's usual width of about 50 by enough for its rounded ends; a
        // badge partly under the avatars would fall below it.
        EXPECT_GT((badge->z - badge->x) / scale, 40) << "the badge is cut or covered";
    }
}

// A stream watched in a group call shows in the conversation's call strip:
// the stream's header line, a separator, the viewer with its picture, and the
// call's tiles in the strip below it.
TEST(WindowCallViews, AStreamWatchedInAGroupCallShowsInTheCallStrip) {
    // The call is set up by hand because put_connected_call and put_people write to the voice
    // channel, while this one lives in a group conversation without a server.
    std::optional<kestrava::call_ui::GridResult> grid;
    kestrava::call_ui::set_grid_hook([&](const kestrava::call_ui::GridResult& result) { grid = result; });
    bool uploaded = false;
    float grid_top = 0, grid_bottom = 0;
    window_test::run_in_channel("kestrava-dm-call-stream", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            const auto me = app.store().me->id;
            window_test::open_channel(app, kDemoGroup);
            auto call = kestrava::call::new_call(std::nullopt, kDemoGroup, app.now(), app.store().session_id);
            call.connected = true;
            call.first_connected_at = call.connected_at = app.now() - std::chrono::seconds(65);
            app.voice_call().current = std::move(call);
            kestrava::call::publish_call(app);
            app.store().voice_channel_users[kDemoGroup] = {me, Id(1001), Id(1003)};
            app.store().voice_states[{kDemoGroup, Id(1001)}].self_stream = true;
            put_watched_stream(app, 1001, 960, 720);
            auto& stream = app.call().hosts.watched_streams.front();
            // put_watched_stream describes a stream in the voice channel. Its channel, key and
            // viewers are rewritten here, in the same frame and so before it is first drawn, to
            // make it belong to the group's call.
            stream.channel_id = kDemoGroup.get();
            stream.stream_key = "call:31:1001";
            stream.viewer_ids = {me.get(), 1003};
        }
        if (frame == 16) {
            uploaded = app.call().hosts.watched_streams.front().texture.has_value();
            if (grid && !grid->shown.empty()) {
                grid_top = grid->shown.front().second.y0;
                grid_bottom = grid->shown.front().second.y1;
            }
            window_test::write_png(window, "kestrava-dm-call-stream.png");
        }
        return frame < 16;
    });
    kestrava::call_ui::set_grid_hook({});
    EXPECT_TRUE(uploaded) << "the strip's viewer shows the stream's picture";
    // The lower edge is above zero only if a tile was reported, so this catches an empty grid
    // before the position is judged.
    ASSERT_GT(grid_bottom, 0) << "the call's tiles are drawn";
    EXPECT_GT(grid_top, 200) << "below the viewer";
}

// The control bar's Stream Volume: its button opens the slider, a click at
// three quarters of the track sets 150 %, which the running session's sound
// is mixed at and voice.json keeps.
TEST(WindowCallViews, StreamVolumeReachesTheWatchedStreamsSound) {
    // Follows one change through three places: the volume the session mixes at, the preferences in
    // memory and the file on disk. They are read separately, since a value could reach one and not
    // the next.
    std::optional<kestrava::call_ui::Box> bar;
    kestrava::call_ui::set_control_bar_hook([&](const kestrava::call_ui::Box& box) { bar = box; });
    int before = 0, after = 0;
    float kept = 0, saved = 0;
    bool open = false;
    window_test::run_in_channel("kestrava-call-stream-volume", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            window_test::open_channel(app, kDemoVoice);
            put_connected_call(app);
            put_people(app, {Id(1002), Id(1001), app.store().me->id, Id(1003)});
            put_watched_stream(app, 1001, 960, 720);
        }
        // The later steps all need the bar. Until it has been drawn the run goes on, but not past
        // frame 10, and the assertion after the run then reports it.
        if (!bar) return frame < 10;
        // The slider's panel stands above the button; its top is reckoned from the bar's middle,
        // 188 points up.
        const float cy = (bar->y0 + bar->y1) / 2, top = cy - 188;
        if (frame == 10) {
            before = app.call().hosts.watched_streams.front().handle->volume->load();
            click_at(window, bar->x1 - 80, cy);  // Stream Volume
        }
        if (frame == 20) {
            open = window_test::area_rect("##call_stream_volume").has_value();
            window_test::write_png(window, "kestrava-call-stream-volume.png");
            // The track is 110 points tall and ends 127 below the panel's top. Three quarters up
            // is 127 - 82.5 = 44.5 below the top, and as the track runs from 0 to 200 %, that is
            // 150 %.
            click_at(window, bar->x1 - 80, top + 127 - 110 * 0.75f);
        }
        if (frame == 26) {
            const auto& stream = app.call().hosts.watched_streams.front();
            after = stream.handle->volume->load();
            const auto& volumes = app.voice_prefs().stream_volumes;
            // A volume that was not stored reads as 0, which is far from the expected 150 and so
            // fails.
            kept = volumes.contains(1001) ? volumes.at(1001) : 0;
            // Loaded anew from the file and not taken from the app, so that a change held only in
            // memory does not pass as saved.
            const auto file = VoicePrefs::load(VoicePrefs::path()).stream_volumes;
            saved = file.contains(1001) ? file.at(1001) : 0;
            window_test::write_png(window, "kestrava-call-stream-volume-150.png");
        }
        return frame < 26;
    });
    kestrava::call_ui::set_control_bar_hook({});
    ASSERT_TRUE(bar) << "the control bar was drawn";
    EXPECT_TRUE(open) << "the button opens the slider";
    EXPECT_EQ(before, 100);
    EXPECT_NEAR(after, 150, 1) << "the session's sound follows the slider";
    EXPECT_NEAR(kept, 150, 1);
    EXPECT_NEAR(saved, 150, 1) << "a click finishes the change: voice.json has it";
}


// The card held open over the streamer (who plays a game), as the channel
// list's row does, with one click on the preview or on the button; whether
// watching began and the card stayed open. The card's rectangle.
struct StreamCardClick {
    // The first two fields set the scene, the third says what must come of it; the name serves
    // both for the run and for the picture's file.
    bool already_watching;
    bool on_preview;
    bool starts_watching;
    const char* picture;
};

// Holds the card open as long as the list would, notes its rectangle at frame 12, clicks at 13 and
// looks at 15. The result is checked in here, and the card is returned for callers that also
// measure it.
std::optional<ImVec4> click_the_stream_card(const StreamCardClick& c) {
    std::optional<ImVec4> card;
    std::size_t streams_after = 0;
    bool open_after = false;
    window_test::run_in_channel(c.picture, kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            window_test::open_channel(app, kDemoVoice);
            put_connected_call(app);
            put_people(app, {Id(1001), app.store().me->id});
            discord::model::Activity game;
            game.name = "Crab Racer";
            // 3,723,000 milliseconds are 1 hour, 2 minutes and 3 seconds, so the game has a start
            // well in the past.
            game.timestamps.emplace().start = util::wall_clock::now_unix_ms() - 3'723'000;
            app.store().presences[Id(1001)].activities = {game};
            // A watch that has only been requested, with no session: enough for the card to treat
            // the stream as being watched.
            if (c.already_watching)
                app.call().hosts.watched_streams.push_back(
                    {.streamer = 1001, .channel_id = kDemoVoice.get(), .requested_at = app.now()});
        }
        // The pointer's resting place, (200, 395), lies inside this row, and the card's expected
        // left edge of 308 is the row's right edge of 300 plus 8.
        const kestrava::hosts::HoverRect row{90, 380, 300, 410};
        // The hover is renewed in each frame with the current time, as a list row under the
        // pointer would do. It stops after frame 13, so that what frame 15 reads was decided by
        // the app and not by this loop.
        if (frame >= 2 && frame < 14) {
            window_test::nudge(200, 395);
            app.call().hosts.stream_hover = kestrava::hosts::StreamHover{
                kestrava::hosts::StreamHover::Phase::requested,
                {.user = 1001, .channel = kDemoVoice.get(), .row = row, .last_hover = ImGui::GetTime()}};
        }
        if (frame == 12) {
            card = area_rect("##stream_card");
            window_test::write_png(window, c.picture + std::string(".png"));
        }
        // The preview is hit 110 points below the card's top, the button 30 above its lower edge;
        // both are in the middle of the width.
        if (frame == 13 && card)
            click_at(window, (card->x + card->z) / 2, c.on_preview ? card->y + 12 + 26 + 72 : card->w - 30);
        if (frame == 15) {
            streams_after = app.call().hosts.watched_streams.size();
            open_after = app.call().hosts.stream_hover.has_value();
        }
        return frame < 15;
    });
    // An EXPECT and not an ASSERT, because a fatal assertion can only stand in a function that
    // returns nothing, and this one returns the card.
    EXPECT_TRUE(card) << c.picture;
    // One stream either way: a watch newly begun adds the first, and a click while already
    // watching must not add a second.
    EXPECT_EQ(streams_after, c.starts_watching || c.already_watching ? 1u : 0u) << c.picture;
    EXPECT_EQ(open_after, !c.starts_watching) << c.picture << ": a watch closes the card, else the pointer on it keeps it";
    return card;
}

TEST(WindowCallViews, TheStreamCardShowsWhatTheStreamerPlaysAndWatchStartsWatching) {
    const auto card = click_the_stream_card({false, false, true, "kestrava-stream-card"});
    ASSERT_TRUE(card) << "the card showed beside the row";
    EXPECT_NEAR(card->z - card->x, 280, 1);
    EXPECT_NEAR(card->x, 308, 1) << "8 points right of the row";
}

TEST(WindowCallViews, TheStreamPreviewActsAsTheButtonAndNeitherReactsWhileWatching) {
    // The first case is the preview doing what the button does in the test above; the other two
    // click the preview and the button while the stream is already watched, where nothing may
    // change.
    for (const StreamCardClick& c : {
             StreamCardClick{false, true, true, "kestrava-stream-card-preview-click"},
             StreamCardClick{true, true, false, "kestrava-stream-card-watching"},
             StreamCardClick{true, false, false, "kestrava-stream-card-watching-button"},
         })
        click_the_stream_card(c);
}

// Windows of another program on the test's X display, each filled with one colour.
class OtherProgramWindows {
public:
    // A connection of its own makes the X server see another client, separate from the window
    // under test. Callers ask ok() before they create windows.
    OtherProgramWindows() : connection_(xcb_connect(nullptr, nullptr)) {
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    }
    // The X server destroys a client's windows when its connection closes, so this object has to
    // live as long as the windows are to be seen.
    ~OtherProgramWindows() { xcb_disconnect(connection_); }
    bool ok() const { return !xcb_connection_has_error(connection_); }
    int screen_width() const { return screen_ ? screen_->width_in_pixels : 0; }

    // Creates a window at a fixed height on the screen, names it, maps it and paints it. The
    // colour is used directly as a pixel value, which reads as red, green and blue on the usual
    // 24-bit display.
    void window(const std::string& title, std::uint32_t rgb, std::int16_t x, std::uint16_t width, std::uint16_t height) {
        const xcb_window_t id = xcb_generate_id(connection_);
        const std::uint32_t background[] = {rgb};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, id, screen_->root, x, 160, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_BACK_PIXEL, background);
        // Both properties have to be there before the window is mapped, so that whoever lists the
        // windows finds it already named. The title's length is counted in bytes of UTF-8.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
        // The test's own process id would mark the window as belonging to the program under test;
        // this is simply another number.
        const std::uint32_t pid = static_cast<std::uint32_t>(::getpid()) + 1;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_PID"), atom("CARDINAL"), 32, 1, &pid);
        // Mapped before it is painted, since drawing into a window that is not shown is lost.
        xcb_map_window(connection_, id);
        // Painted by hand: a coloured body under a white title strip.
        const xcb_gcontext_t gc = xcb_generate_id(connection_);
        const std::uint32_t colour[] = {rgb};
        xcb_create_gc(connection_, gc, id, XCB_GC_FOREGROUND, colour);
        const xcb_rectangle_t body{0, 0, width, height};
        xcb_poly_fill_rectangle(connection_, id, gc, 1, &body);
        const std::uint32_t white[] = {0xffffff};
        // The same graphics context goes on with white in place of the window's colour, so the
        // strip has to come after the body it covers.
        xcb_change_gc(connection_, gc, XCB_GC_FOREGROUND, white);
        const xcb_rectangle_t strip{0, 0, width, 30};
        xcb_poly_fill_rectangle(connection_, id, gc, 1, &strip);
        xcb_free_gc(connection_, gc);
        // Requests are buffered on this side. Asking for a reply sends them and waits until the
        // server has handled the ones before it, so the window is painted when this returns. The
        // answer itself is not needed and is freed.
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));  // a round trip
    }

private:
    xcb_atom_t atom(const char* name) {
        // The 0 asks for the atom to be created when the server does not know it yet. A failed
        // request gives no reply, which is turned into 0, and freeing null does nothing.
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : 0;
        free(reply);
        return value;
    }
    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
};

// The soundboard's button is found by reckoning, not by a hook. The pop-up keeps the rectangle of
// the button it was opened from, and comparing that with the reckoned square shows that the click
// met this button and no neighbour.
TEST(WindowCallViews, TheConnectedPanelsSoundboardButtonOpensThePopUpAndInviteToVoiceTheInviteDialog) {
    std::optional<ImVec4> button;
    std::optional<kestrava::ui::expression::Rect> anchor;
    bool invite_opened = false;
    window_test::run_in_channel("kestrava-call-soundboard", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            window_test::open_channel(app, kDemoVoice);
            put_connected_call(app);
        }
        if (frame == 8) {
            const auto user = area_rect("##user_area");
            if (!user) return false;
            // The square right of Camera and Stream, below the 44-point header (and the timer line when shown).
            const float top = user->y + 6 + 44 + (app.shell_layout().call_timer_plugin ? 16.0f : 0.0f) + 7;
            // A square of 32 points, 6 in from the panel's right edge. It starts 6 + 44 + 7 = 57
            // points below the panel's top, or 73 when the timer line adds its 16.
            button = ImVec4{user->z - 6 - 32, top, user->z - 6, top + 32};
            click_at(window, (button->x + button->z) / 2, (button->y + button->w) / 2);
        }
        if (frame == 12) {
            if (const auto& popup = app.expressions().pickers().soundboard) anchor = popup->button;
            window_test::write_png(window, "kestrava-call-soundboard.png");
            // Calls what the app has set for Invite to Voice, if anything is set; calling an empty
            // function would throw. The dialog is looked for two frames later and must be for this
            // very channel.
            if (const auto& invite = app.call().interface.invite_to_channel) invite(kDemoVoice.get());
        }
        if (frame == 14) {
            const auto& dialog = app.nav_panels().invite_dialog;
            invite_opened = dialog && dialog->channel == kDemoVoice;
            return false;
        }
        return frame < 100;
    });
    ASSERT_TRUE(button);
    ASSERT_TRUE(anchor) << "the click opened the soundboard";
    EXPECT_FLOAT_EQ(anchor->left, button->x);
    EXPECT_FLOAT_EQ(anchor->top, button->y);
    EXPECT_FLOAT_EQ(anchor->right, button->z);
    EXPECT_TRUE(invite_opened) << "Invite to Voice opens the channel's invite dialog";
}

TEST(WindowCallViews, TheShareButtonOpensThePickerWithThumbnailsOfTheDisplaysWindows) {
    // Declared first and kept to the end of the test: the windows have to be on the display while
    // the picker lists and captures them.
    OtherProgramWindows others;
    ASSERT_TRUE(others.ok());
    // Beside the program's window, which stands in the middle of the display, whatever its size.
    others.window("Notes", 0x2e86de, static_cast<std::int16_t>(others.screen_width() - 300), 280, 200);
    // This one covers 20 to 300 from the left. The other starts 300 before the right edge and is
    // 280 wide, on a display of 1920 from 1620 to 1900, so both leave the middle free.
    others.window("Sketch", 0xe67e22, 20, 280, 360);
    std::optional<kestrava::call_ui::Box> bar;
    kestrava::call_ui::set_control_bar_hook([&](const kestrava::call_ui::Box& box) { bar = box; });
    std::vector<std::string> names;
    std::size_t thumbnails = 0;
    // 0 means not ready yet. It cannot be mistaken for a frame, as the search begins only after
    // frame 10.
    int ready_at = 0;
    bool opened = false, closed_on_escape = false;
    kestrava::hosts::ShareSettings settings;
    window_test::Awaits awaits;
    window_test::run_in_channel("kestrava-share-picker", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            window_test::open_channel(app, kDemoVoice);
            put_connected_call(app);
            put_people(app, {Id(1002), Id(1001), app.store().me->id});
        }
        if (frame == 10) {
            if (!bar) return false;
            const auto share = kestrava::call_ui::share_button_box(*bar);
            click_at(window, (share.x0 + share.x1) / 2, (share.y0 + share.y1) / 2);
        }
        // A reference to the app's optional, taken in each frame: it is empty before the click and
        // again after the picker closes, which is how Escape is checked.
        const auto& picker = app.call().hosts.share_picker;
        if (frame > 10 && !ready_at) {
            if (picker) {
                opened = true;
                settings = app.call().hosts.share_settings;
                // The list, then a thumbnail for the screen and each window, from the capture's threads.
                if (picker->listing != kestrava::hosts::SharePicker::Listing::waiting &&
                    picker->thumbnails.size() >= picker->sources.size())
                    ready_at = frame;
            }
            // The time the capture takes is not known in frames, so it is waited for up to a
            // limit, and the steps after it are counted from ready_at instead of from fixed frame
            // numbers.
            if (!awaits.until(ready_at != 0, "the share picker's sources and their thumbnails")) return !awaits.failed();
        }
        if (ready_at && frame == ready_at + 20) {  // the dialog's fade-in is over
            for (const auto& source : picker->sources) names.push_back(source.name);
            thumbnails = picker->thumbnails.size();
            window_test::write_png(window, "kestrava-share-picker-screens.png");
            // Turns to the windows' tab directly; four frames later its picture is taken and
            // Escape pressed.
            app.call().hosts.share_picker->tab = 1;
        }
        if (ready_at && frame == ready_at + 24) {
            window_test::write_png(window, "kestrava-share-picker-windows.png");
            window_test::person().key(SDLK_ESCAPE);
        }
        if (ready_at && frame == ready_at + 28) closed_on_escape = !picker;
        // Until the sources are ready the wait above decides when to give up; from then on 28 more
        // frames cover both pictures and the closing.
        return !ready_at || frame < ready_at + 28;
    });
    kestrava::call_ui::set_control_bar_hook({});
    ASSERT_TRUE(opened) << "the Share button opened the picker";
    ASSERT_TRUE(ready_at) << "the sources and their thumbnails arrived";
    EXPECT_EQ(settings.resolution, 720u) << "the demo account has no premium";
    EXPECT_EQ(settings.frame_rate, 30u);
    // At least three, for the screen and the two windows made here; the display may list others
    // besides.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names.front(), "Entire screen");
    EXPECT_NE(std::ranges::find(names, "Notes"), names.end());
    EXPECT_NE(std::ranges::find(names, "Sketch"), names.end());
    EXPECT_EQ(thumbnails, names.size()) << "every source could be captured";
    EXPECT_TRUE(closed_on_escape);
}

}  // namespace call_views_window
