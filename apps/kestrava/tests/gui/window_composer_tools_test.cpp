// The composer's tools as a person uses them in the real window over the demo
// world: the "+" menu by the channel's permissions, its Escape and outside
// press, "Custom..." scheduling through the dialog, the poll dialog growing
// by an answer under the pointer, an emoji picked where the
// caret is, other servers' emoji where the channel forbids them, and a sticker
// sent while replying. Pictures land in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <boost/json/parse.hpp>

#include "app/app.hpp"
#include "app/expression_host.hpp"
#include "cached_picture.hpp"
#include "chat/reply_target.hpp"
#include "drawn_texts.hpp"
#include "hosts/poll_dialog.hpp"
#include "person_walk.hpp"
#include "real_backend_window.hpp"
#include "ui/colors.hpp"
#include "ui/image_url.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::Id;
using kestrava::ui::expression::PickerTab;
using kestrava::window::Window;
using window_test::area_rect;

using window_test::kGeneral;
// The ids are keys into the demo store, where guilds.at throws for an id that is missing. The
// first server holds the channel the tests type in; the second is there to lend a foreign emoji.
constexpr Id kSampleServer{10};
constexpr Id kSecondServer{20};

// Permission bits the tests hand out.
constexpr std::uint64_t kAddReactions = 1ull << 6, kViewChannel = 1ull << 10, kSendMessages = 1ull << 11,
                        kEmbedLinks = 1ull << 14, kAttachFiles = 1ull << 15, kReadHistory = 1ull << 16,
                        kExternalEmoji = 1ull << 18, kAppCommands = 1ull << 31, kPublicThreads = 1ull << 35,
                        kSendPolls = 1ull << 49;
// A full set to start from; a test takes one right away by masking, as in kMember & ~kAttachFiles,
// so that two runs of a menu or picker differ in that bit alone. The bits reach past 32, so the
// arithmetic has to stay in 64 bits.
constexpr std::uint64_t kMember = kAddReactions | kViewChannel | kSendMessages | kEmbedLinks | kAttachFiles |
                                  kReadHistory | kExternalEmoji | kAppCommands | kPublicThreads | kSendPolls;

// The demo account stops owning the sample server: it holds only what
// @everyone gets there, `permissions`.
void member_with(App& app, std::uint64_t permissions) {
    // Writes straight into the live store, so it must run before the menu or picker under test is
    // opened. It can be called again in the same run to change the permissions, since it replaces
    // the old value.
    auto& guild = app.store().guilds.at(kSampleServer);
    // An owner has every permission whatever the roles say, so ownership goes to an id other than
    // the demo account's first.
    guild.owner_id = Id(999);
    // The @everyone role has the same id as its server, which is how it is found here. Permissions
    // are held as a decimal string, hence the conversion.
    for (auto& role : guild.roles)
        if (role.id == kSampleServer) role.permissions = std::to_string(permissions);
    // With no roles of its own left, the account cannot get back through another role what
    // @everyone lacks.
    app.store().my_roles[kSampleServer] = {};
}

// Fractions are cut off, so a computed point such as 846.5 is pressed at 846. Callers move the
// pointer there some frames earlier, giving the window time to take in the hover before the press.
void click(float x, float y) { window_test::person().click({static_cast<int>(x), static_cast<int>(y)}); }

// Moves the pointer without pressing. The coordinates are the window's own, counted from its top
// left corner.
void point_at(Window& window, float x, float y) { SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(x), static_cast<int>(y)); }

// A solid 48-point square in `rgb` for `url`, in the image cache.
void seed_solid_picture(const std::string& url, std::array<std::uint8_t, 3> rgb) {
    // Four bytes a pixel with full alpha, 48 * 48 * 4 = 9216 in total, so that the colour comes
    // out undiluted when a test counts pixels of it.
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 48 * 48; ++i) rgba.insert(rgba.end(), {rgb[0], rgb[1], rgb[2], 255});
    window_test::seed_cached_picture(url, rgba, 48);
}

// Frames 2 to 10 of a run: the pointer to the "+", a click, and the menu's
// rectangle. False when the "+" or the menu is missing (the run then ends).
bool open_plus_menu(Window& window, int frame, std::optional<ImVec2>& plus, std::optional<ImVec4>& menu) {
    // Meant to be called on each step of a run with the same two optionals: `plus` is found on
    // step 2 and used on step 6, so a run must not skip step 2 or go on after a false result.
    if (frame == 2) {
        plus = window_test::plus_button_point(window);
        if (!plus) return false;
        point_at(window, plus->x, plus->y);
    }
    if (frame == 6) click(plus->x, plus->y);
    // Four steps after the press. The rectangle is a snapshot: it keeps its value after the menu
    // closes, which lets callers look later at the place where the menu was.
    if (frame == 10) menu = area_rect("composer_plus_menu");
    return frame != 10 || menu.has_value();
}

// Opens the menu twice, with and without Attach Files, closing it by Escape the first time and by
// a press over the messages the second. The rectangles are kept for comparison after the run,
// where the difference in height shows whether one row went.
TEST(WindowComposerTools, ThePlusMenuFollowsThePermissionsAndClosesOnEscapeAndAnOutsidePress) {
    std::optional<ImVec4> full, limited, submenu;
    bool closed_by_escape = false, closed_with_submenu = false;
    std::optional<ImVec2> plus;
    window_test::StillPictures still({17});  // the reopened menu faded in
    window_test::run_in_channel("kestrava-tools-menu", kGeneral, [&](Window& window, App& app, int shown) {
        // An empty result means there is no script step for this shown frame: the run goes on and
        // nothing is done. The steps below are therefore numbered by `still`, not by the frames
        // shown.
        const auto at = still.frame(window, shown);
        if (!at) return true;
        const int frame = *at;
        // Comes before the press on step 6, so the menu opens under these permissions and not
        // under the owner's.
        if (frame == 2) member_with(app, kMember);
        if (!open_plus_menu(window, frame, plus, full)) return false;
        if (frame == 10) window_test::key(SDLK_ESCAPE, true);
        // Press and release fall on separate steps, as a real key would deliver them.
        if (frame == 11) window_test::key(SDLK_ESCAPE, false);
        if (frame == 13) {
            // The result has to be read before the click below, which opens the menu again.
            closed_by_escape = !area_rect("composer_plus_menu");
            // The permission goes while the menu is closed, so the second opening is what has to
            // notice it.
            member_with(app, kMember & ~kAttachFiles);
            click(plus->x, plus->y);
        }
        if (frame == 17) {
            limited = area_rect("composer_plus_menu");
            window_test::write_png(window, "kestrava-tools-menu-no-upload.png");
            // "Schedule Message", the last row, opens its submenu under the pointer.
            if (limited) point_at(window, limited->x + 60, limited->w - 8 - 18);
        }
        // The submenu is measured before the pointer leaves its row; the pointer then has one step
        // over the messages before it presses there.
        if (frame == 21) {
            submenu = area_rect("composer_schedule_menu");
            point_at(window, 700, 200);  // over the messages
        }
        if (frame == 22) click(700, 200);
        if (frame == 25) {
            // Both must be gone: the press lands outside the menu and outside its submenu, and
            // closing just one of them would leave the other floating.
            closed_with_submenu = !area_rect("composer_plus_menu") && !area_rect("composer_schedule_menu");
            return false;
        }
        return true;
    });
    // These three stop the test when something is missing, because the lines after them read
    // through the optionals.
    ASSERT_TRUE(plus) << "no \"+\" found at the composer's left";
    ASSERT_TRUE(full) << "the \"+\" menu did not open";
    ASSERT_TRUE(limited) << "the \"+\" menu did not open again";
    // Upload, Create Thread, Create Poll, Use Apps and Schedule Message; then one 38-point row less.
    EXPECT_NEAR((full->w - full->y) - (limited->w - limited->y), 38.0f, 1.0f) << "Upload stays without Attach Files";
    // Four rows of 38 and 20 points around them make 172; with Upload the menu is 38 higher, 210.
    EXPECT_NEAR(limited->w - limited->y, 38.0f * 4 + 20, 2.0f);
    EXPECT_TRUE(closed_by_escape);
    ASSERT_TRUE(submenu) << "the schedule submenu did not open";
    EXPECT_TRUE(closed_with_submenu) << "a press outside leaves the menu open while its submenu is";
}

// Goes the whole way round: menu, submenu, dialog, composer, refusal. The demo turns the scheduled
// send down, so the test can check both that the composer tried to schedule and that the text is
// not lost when that fails.
TEST(WindowComposerTools, CustomSchedulingThroughTheDialogSchedulesTheNextMessage) {
    std::optional<ImVec2> plus;
    std::optional<ImVec4> menu, submenu, dialog;
    std::optional<kestrava::hosts::ScheduleDialog> opened;
    bool dialog_closed = false, composer_scheduled = false, refusal_shown = false, given_back = false;
    std::string when;
    // The menus and the dialog faded in, the dialog faded out over the bar.
    window_test::StillPictures still({14, 21, 30});
    // Needed for the last stage alone, whose length depends on another thread and cannot be given
    // as a number of steps.
    window_test::Awaits awaits;
    window_test::run_in_channel("kestrava-tools-custom", kGeneral, [&](Window& window, App& app, int shown) {
        const auto at = still.frame(window, shown);
        if (!at) return true;
        const int frame = *at;
        // Has to stay ahead of the steps below, which read `menu` and `plus` without checking
        // them; a false result ends the run before they are reached.
        if (!open_plus_menu(window, frame, plus, menu)) return false;
        // "Schedule Message", the last row, opens its submenu under the pointer.
        if (frame == 10) point_at(window, menu->x + 60, menu->w - 8 - 18);
        if (frame == 14) {
            submenu = area_rect("composer_schedule_menu");
            window_test::write_png(window, "kestrava-tools-schedule-submenu.png");
            if (!submenu) return false;
            // "Custom..." is the submenu's last row.
            const float y = submenu->w - 8 - 18;
            SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(submenu->x + 60), static_cast<int>(y));
        }
        // Three steps after the pointer came to rest on the row, at the same point: 60 in from the
        // left, 26 up from the bottom.
        if (frame == 17) click(submenu->x + 60, submenu->w - 8 - 18);
        // A fast click's release lands a frame later: the dialog is there by frame 21.
        if (frame == 21) {
            // A copy, because Schedule closes the dialog and the state in the app is then empty.
            // The channel and the minutes are checked from this copy after the run.
            opened = app.conversation_dialogs().schedule;
            dialog = area_rect("schedule_dialog");
            window_test::write_png(window, "kestrava-tools-schedule-dialog.png");
            if (!dialog) return false;
            // Schedule is the right one of the two buttons in the dialog's last row.
            SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(dialog->z - 110), static_cast<int>(dialog->w - 20 - 17));
        }
        // The button's middle lies 110 points left of the dialog's right edge and 37 above its
        // bottom edge. Measuring from those edges keeps the point right wherever the dialog is
        // placed.
        if (frame == 24) click(dialog->z - 110, dialog->w - 20 - 17);
        if (frame == 28) {
            // Read four steps after the press, which leaves room for its release to land.
            dialog_closed = !app.conversation_dialogs().schedule;
            // Takes the pointer away from where the dialog was and onto the composer's row, 200
            // points right of the "+".
            SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(plus->x + 200), static_cast<int>(plus->y));
        }
        if (frame == 30) {
            window_test::write_png(window, "kestrava-tools-schedule-bar.png");
            window_test::person().type("later please");
        }
        // Eight steps after typing, so the text is in the composer before Return sends it.
        if (frame == 38) window_test::key(SDLK_RETURN, true);
        if (frame == 39) window_test::key(SDLK_RETURN, false);
        // From here on the block runs on each step until the refusal has come or the wait gives
        // up.
        if (frame >= 40) {
            when = app.conversation_dialogs().schedule_text;
            // Kept once true: the schedule's text may be cleared again while the test is still
            // waiting for the refusal. The toast check below is kept for the same reason, as a
            // toast does not stay.
            composer_scheduled = composer_scheduled || !when.empty();
            for (const auto& toast : app.toasts())
                refusal_shown = refusal_shown || toast.text.starts_with("Couldn't schedule the message");
            // Not kept, but read afresh: the draft must hold the text at the moment the wait ends.
            // Looking it up with [] makes an empty draft if there is none, which simply compares
            // unequal.
            given_back = app.chat().message_actions.drafts[kGeneral] == "later please";
            // The demo refuses on its own thread.
            if (!awaits.until(refusal_shown && given_back, "the demo's refusal and the text given back"))
                return !awaits.failed();
            return false;
        }
        return true;
    });
    ASSERT_TRUE(plus) << "no \"+\" found at the composer's left";
    ASSERT_TRUE(submenu) << "the schedule submenu did not open";
    ASSERT_TRUE(opened) << "\"Custom...\" opened no dialog";
    EXPECT_EQ(opened->channel_id, kGeneral);
    // Holds for any time of day the test runs at, which a fixed expected time would not.
    EXPECT_EQ(opened->minutes % 15, 0) << "the default is a quarter hour";
    EXPECT_TRUE(dialog_closed) << "Schedule left the dialog open";
    EXPECT_TRUE(composer_scheduled) << "the composer did not schedule the message for the chosen time";
    EXPECT_TRUE(refusal_shown) << "the demo's refusal of the scheduled send was not shown";
    EXPECT_TRUE(given_back) << "the refused text did not come back into the composer";
}

// The share of a rectangle's pixels (outside `except`) in `colour`, give or take one level.
double share_in_colour(const Window& window, ImVec4 rect, std::optional<ImVec4> except, kestrava::ui::Color32 colour) {
    // Rectangles hold left, top, right and bottom in x, y, z and w, and are used as pixel indices
    // directly. One point must therefore be one pixel, and the rectangle must lie inside the
    // window, since nothing is clamped here.
    const auto image = window.read_pixels();
    std::size_t matching = 0, counted = 0;
    // Four pixels are left off at each side, which keeps borders and rounded corners out of the
    // count.
    for (int y = static_cast<int>(rect.y) + 4; y < static_cast<int>(rect.w) - 4; ++y)
        for (int x = static_cast<int>(rect.x) + 4; x < static_cast<int>(rect.z) - 4; ++x) {
            // Pixels under `except` are not counted at all, neither as matching nor in the total,
            // so something drawn over the rectangle does not dilute the share. Its right and
            // bottom edges are exclusive.
            if (except && x >= except->x && x < except->z && y >= except->y && y < except->w) continue;
            const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
            ++counted;
            // The comparison adds 1 or 0. The channels are compared as signed differences, so a
            // darker pixel does not wrap round to a large number.
            matching += std::abs(p[0] - colour.r) <= 1 && std::abs(p[1] - colour.g) <= 1 && std::abs(p[2] - colour.b) <= 1;
        }
    // Nothing is left to count when the rectangle is under 9 points wide or high, or wholly under
    // `except`; the share is then 0, not a division by zero. A caller looking for a low share
    // needs another check that something was counted.
    return counted ? static_cast<double>(matching) / static_cast<double>(counted) : 0.0;
}

// Measures the menu's fill colour over the menu's old place, first while it is open and then just
// after its layer is gone. A menu still fading would leave a high share there. The frames are
// taken as shown, without waiting for still pictures, because the moment of closing is the thing
// under test.
TEST(WindowComposerTools, TheMenusCloseAtOnceWhenCustomOpensTheScheduleDialog) {
    std::optional<ImVec2> plus;
    std::optional<ImVec4> menu, submenu;
    double open_share = 0, worst_share = 0;
    int dialog_frame = 0, checked = 0;
    kestrava::ui::Color32 fill;
    window_test::run_in_channel("kestrava-tools-custom-closing", kGeneral, [&](Window& window, App&, int frame) {
        if (!open_plus_menu(window, frame, plus, menu)) return false;
        if (frame == 10) point_at(window, menu->x + 60, menu->w - 8 - 18);
        if (frame == 14) {
            submenu = area_rect("composer_schedule_menu");
            if (!submenu) return false;
            point_at(window, submenu->x + 60, submenu->w - 8 - 18);
        }
        if (frame == 17) {
            // The settled menu's fill, inside its 8-point margin.
            const auto p = window.read_pixels().pixel(static_cast<std::size_t>(menu->x + 4), static_cast<std::size_t>(menu->y + 20));
            fill = kestrava::ui::Color32::from_rgb(p[0], p[1], p[2]);
            // The measure for an open menu. Without it a low share later could just mean that the
            // wrong colour was sampled.
            open_share = share_in_colour(window, *menu, std::nullopt, fill);
            click(submenu->x + 60, submenu->w - 8 - 18);
        }
        if (frame < 18) return true;
        const auto dialog = area_rect("schedule_dialog");
        // Zero stands for "not seen yet", so the first frame with the dialog is noted once and
        // later ones leave it alone.
        if (dialog && !dialog_frame) dialog_frame = frame;
        // Once the menus' own layers are gone, nothing of them shows over the dimming window.
        if (checked < 4 && dialog && !area_rect("composer_plus_menu") && !area_rect("composer_schedule_menu")) {
            if (checked == 0) window_test::write_png(window, "kestrava-tools-custom-closing.png");
            // The worst of the four frames and of both rectangles is kept, so a single frame with
            // leftovers is enough to fail. The dialog's own area is left out, as it may cover part
            // of the menus' old place in a similar colour.
            worst_share = std::max({worst_share, share_in_colour(window, *menu, dialog, fill),
                                    share_in_colour(window, *submenu, dialog, fill)});
            ++checked;
        }
        // The dialog once its opening has settled, to look at.
        if (dialog_frame && frame == dialog_frame + 20) {
            window_test::write_png(window, "kestrava-tools-custom-dialog.png");
            return false;
        }
        // The way out when the dialog never comes: the run stops at frame 60 and dialog_frame is
        // still 0.
        return frame < 60;
    });
    ASSERT_TRUE(submenu) << "the schedule submenu did not open";
    ASSERT_NE(dialog_frame, 0) << "\"Custom...\" opened no dialog";
    ASSERT_GT(open_share, 0.5) << "the open menu is mostly its fill";
    // Makes the next check mean something: worst_share starts at 0 and would pass if no frame had
    // been looked at.
    EXPECT_EQ(checked, 4);
    EXPECT_LT(worst_share, 0.2) << "the closed menus fade out over the dialog's backdrop";
}

// Through the real backend: what Post sends is the typed poll, to the composer's
// channel; a refused post keeps what was typed.
TEST(WindowComposerTools, APollFromThePlusMenuIsPostedToTheComposersChannel) {
    // The path is used twice, to answer the request and to find it again afterwards, so both have
    // to come from the same string.
    const std::string messages = "/api/v9/channels/" + std::to_string(window_test::RealBackendScene::kGeneral) + "/messages";
    window_test::RealBackendScene service("kestrava-tools-poll");
    // Must be set up before the run starts. The 403 makes the post fail after it has been sent, so
    // one run shows both the request's body and what the dialog does on refusal.
    service.http().on("POST", messages, [](const auto&) {
        return test_support::HttpReply::json(403, R"({"message": "Missing Permissions", "code": 50013})");
    });
    std::optional<ImVec2> plus;
    std::optional<ImVec4> menu, dialog;
    std::optional<kestrava::Id> poll_channel;
    std::string typed;
    bool refused = false;
    window_test::Awaits awaits;
    service.run([&](Window& window, App& app, int frame) {
        // The menu is opened as in the demo world; the helper looks at the window alone and does
        // not care which backend is behind it.
        if (!open_plus_menu(window, frame, plus, menu)) return false;
        // Upload a File, Create Thread, then Create Poll: the third row.
        if (frame == 10) point_at(window, menu->x + 60, menu->y + 8 + 38 * 2 + 18);
        if (frame == 13) click(menu->x + 60, menu->y + 8 + 38 * 2 + 18);
        // A reference to the app's live state, taken anew on each frame, so it shows the dialog as
        // it is now, including that it has closed.
        const auto& poll = app.conversation_dialogs().poll;
        if (frame == 18) {
            dialog = area_rect("poll_dialog");
            window_test::write_png(window, "kestrava-tools-poll-dialog.png");
            if (!poll || !dialog) return false;
            // Copied now, since the dialog may be gone by the time the run ends.
            poll_channel = poll->channel_id;
            // The question's field, under its heading.
            SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(dialog->x + 150), static_cast<int>(dialog->y + 98));
        }
        if (frame == 20) click(dialog->x + 150, dialog->y + 98);
        // Typing goes to whatever has the focus, so it waits three frames after the click into the
        // field.
        if (frame == 23) window_test::person().type("Lunch?");
        // The first answer's field, in the middle of its frame.
        if (frame == 30) SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(dialog->x + 150), static_cast<int>(dialog->y + 193));
        if (frame == 32) click(dialog->x + 150, dialog->y + 193);
        if (frame == 35) window_test::person().type("Pizza");
        // Post, at the bottom right.
        if (frame == 42) SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(dialog->z - 52), static_cast<int>(dialog->w - 37));
        if (frame == 44) click(dialog->z - 52, dialog->w - 37);
        if (frame > 46) {
            // Kept once true, as the toast may vanish before the run ends.
            for (const auto& toast : app.toasts()) refused = refused || toast.text.starts_with("Couldn't post the poll");
            if (awaits.until(refused, "the refusal of the post")) {
                // Read after the refusal arrived, not before: this is the moment at which a
                // careless dialog would have been closed or emptied. A closed one gives "closed",
                // which fails the comparison at the end with a readable message.
                typed = poll ? poll->question + "/" + poll->answers[0].text : std::string("closed");
                window_test::write_png(window, "kestrava-tools-poll-refused.png");
                return false;
            }
        }
        return !awaits.failed();
    });
    ASSERT_TRUE(menu) << "the \"+\" menu did not open";
    ASSERT_TRUE(poll_channel) << "Create Poll opened no poll";
    EXPECT_EQ(poll_channel->get(), window_test::RealBackendScene::kGeneral) << "the poll was not for the composer's channel";
    const auto posted = service.requests_to("POST", messages);
    // Exactly one, so a second post after the refusal would fail here too.
    ASSERT_EQ(posted.size(), 1u) << "Post sent the poll once";
    const auto body = boost::json::parse(posted[0].body);
    const auto& sent = body.at("poll");
    EXPECT_EQ(sent.at("question").at("text"), "Lunch?");
    // The dialog opens with two answers and one was typed, so the blank one must be dropped before
    // sending.
    ASSERT_EQ(sent.at("answers").as_array().size(), 1u) << "only the filled answer: " << sent;
    EXPECT_EQ(sent.at("answers").at(0).at("poll_media").at("text"), "Pizza");
    EXPECT_TRUE(refused) << "the refusal was shown";
    EXPECT_EQ(typed, "Lunch?/Pizza") << "the refused poll lost what was typed";
}

// An answer's emoji button names itself and opens the emoji picker for its
// answer; the server's emoji chosen there shows its picture in the button; the
// remove button names itself too.
TEST(WindowComposerTools, AnEmojiChosenForAPollAnswerShowsInItsRow) {
    constexpr std::uint64_t kWaveId = 9101;
    constexpr std::array<std::uint8_t, 3> kWaveColour{250, 0, 250};
    window_test::data_home();
    // The address has to be the one the button asks for, size and still picture included;
    // otherwise the seeded square is not found and the colour check fails.
    seed_solid_picture(kestrava::ui::emoji_url(kWaveId, false, 48), kWaveColour);
    window_test::DrawnTexts texts;
    std::optional<ImVec2> plus, at;
    std::optional<ImVec4> menu, dialog;
    int stage = 0;
    bool add_tip = false, remove_tip = false, picker_for_first = false, picked = false, drawn = false;
    window_test::Awaits awaits;
    window_test::run_in_channel("kestrava-tools-poll-emoji", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            discord::model::GuildEmoji wave;
            // Put into the store on the first frame, ahead of the menu and the dialog, so the
            // server's emoji is known by the time an answer refers to it.
            wave.id = Id(kWaveId);
            wave.name = "crabwave";
            app.store().guilds.at(kSampleServer).emojis.push_back(wave);
        }
        if (!open_plus_menu(window, frame, plus, menu)) return false;
        if (frame == 10) point_at(window, menu->x + 60, menu->y + 8 + 38 * 2 + 18);
        if (frame == 13) click(menu->x + 60, menu->y + 8 + 38 * 2 + 18);
        if (frame < 18) return true;
        const auto& poll = app.conversation_dialogs().poll;
        // Ends the run if the dialog did not open or has closed. The flags not yet reached stay
        // false and the checks at the end fail.
        if (!poll) return false;
        dialog = area_rect("poll_dialog");
        // Taken once a frame and shared by the stages below, since they look for hints and
        // tooltips in the same frame's texts.
        const auto drawn_now = texts.take();
        // The first answer's hint: its emoji button 8 + 12 points left of it.
        const auto* hint = window_test::DrawnTexts::find(drawn_now, "Type your answer");
        // Both empty answers show the same hint, so the text alone does not tell them apart; the
        // first one drawn belongs to the first answer.
        const auto first_hint = std::ranges::find_if(drawn_now, [](const auto& d) { return d.text == "Type your answer"; });
        switch (stage) {
        case 0:
            if (!awaits.until(dialog && hint, "the poll dialog with its answers")) return !awaits.failed();
            // With a hint starting at x 200 the button's middle is at 180, level with the middle
            // of the text. The point is kept, as later stages click it and look at its pixels.
            at = ImVec2{first_hint->rect.x - 8 - 12, (first_hint->rect.y + first_hint->rect.w) / 2};
            point_at(window, at->x, at->y);
            stage = 1;
            return true;
        case 1:
            // Looked for again on each frame until it is there: the pointer has to rest a while
            // before the tooltip shows.
            add_tip = window_test::DrawnTexts::find(drawn_now, "Add an emoji");
            if (!awaits.until(add_tip, "the emoji button's tooltip")) return !awaits.failed();
            click(at->x, at->y);
            stage = 2;
            return true;
        case 2: {
            const auto& popup = app.conversation_dialogs().poll_emoji;
            if (!awaits.until(popup.has_value(), "the emoji picker")) return !awaits.failed();
            // The popup carries the index of the answer it was opened for; 0 is the first row,
            // whose button was clicked.
            picker_for_first = popup->answer == 0;
            // The picker opens beneath the dialog for now, out of the keyboard's
            // reach: the server's emoji goes in as the picker's pick puts it.
            app.conversation_dialogs().poll->answers[popup->answer].emoji = kestrava::content::PollCustomEmoji{"crabwave", Id(kWaveId), false};
            app.conversation_dialogs().poll_emoji.reset();
            // The next stage is 4; there is no stage 3.
            stage = 4;
            return true;
        }
        case 4: {
            // An answer's emoji can be of several kinds; this gives null unless it is a server's
            // own, and the test on the next line relies on that.
            const auto* custom = std::get_if<kestrava::content::PollCustomEmoji>(&poll->answers[0].emoji);
            picked = custom && custom->id.get() == kWaveId;
            if (!awaits.until(picked, "the picked emoji in the first answer")) return !awaits.failed();
            const auto image = window.read_pixels();
            const int x = static_cast<int>(at->x), y = static_cast<int>(at->y);
            // The square looked at is about 24 points wide around the button's middle. At least 18
            // * 18 = 324 pixels of the seeded colour must be in it, which leaves room for margins
            // and rounded corners but not for a placeholder.
            drawn = window_test::pixels_near(image, x - 12, x + 12, y - 12, y + 12,
                                             {kWaveColour[0], kWaveColour[1], kWaveColour[2]}, 8) >= 18 * 18;
            if (!awaits.until(drawn, "the emoji's picture in its button")) return !awaits.failed();
            window_test::write_png(window, "kestrava-tools-poll-emoji.png");
            // The remove button ends the answer's frame: 16 narrower than the dialog's content, 6 inside it.
            at = ImVec2{dialog->z - 16 - 16 - 6 - 12, at->y};
            point_at(window, at->x, at->y);
            stage = 5;
            return true;
        }
        case 5:
            remove_tip = window_test::DrawnTexts::find(drawn_now, "Remove answer");
            if (!awaits.until(remove_tip, "the remove button's tooltip")) return !awaits.failed();
            stage = 6;
            return true;
        default:
            // The tooltip fades in: its picture once it stands still.
            if (!awaits.until(window_test::layers_still(window), "the tooltip to stand still")) return !awaits.failed();
            window_test::write_png(window, "kestrava-tools-poll-remove-tip.png");
            return false;
        }
    });
    EXPECT_TRUE(add_tip) << "resting on the emoji button says what it does";
    EXPECT_TRUE(picker_for_first) << "a click on the button opens the emoji picker for its answer";
    EXPECT_TRUE(picked);
    EXPECT_TRUE(drawn) << "the custom emoji's picture shows in the answer's button";
    EXPECT_TRUE(remove_tip) << "resting on the remove button says what it does";
}

// "Add another answer" in the poll dialog adds a third answer row: the dialog
// grows downwards, its top where it was, so that nothing under the pointer
// moves, and a click on the new row's field types into the third answer.
TEST(WindowComposerTools, ThePollDialogGrowsDownwardsByANewAnswerRow) {
    std::optional<ImVec4> before, grown;
    window_test::walk_in_general<window_test::Walker>("kestrava-tools-poll-grows", [&](window_test::Walker& w) {
        // Zero stands for a closed dialog, so the conditions below can ask for a number of answers
        // without checking for the dialog first.
        const auto answers = [&w] {
            const auto& poll = w.app->conversation_dialogs().poll;
            return poll ? poll->answers.size() : 0u;
        };
        return window_test::steps_of(
            w.move_to("the composer's \"+\"",
                      [&w]() -> std::optional<SDL_Point> {
                          const auto plus = window_test::plus_button_point(*w.window);
                          if (!plus) return std::nullopt;
                          return SDL_Point{static_cast<int>(plus->x), static_cast<int>(plus->y)};
                      }),
            w.click("the \"+\" menu", [&w] { return w.shows_in_area("composer_plus_menu", "Create Poll"); }),
            w.click_on("Create Poll", "the poll dialog with two answers",
                       [&w, &before, answers] {
                           // Taken again at each check, so what remains is the rectangle of the
                           // frame in which the condition held, just before the click that adds
                           // the row.
                           before = area_rect("poll_dialog");
                           return answers() == 2 && w.shows_in_area("poll_dialog", "Add another answer");
                       }),
            w.click_on("Add another answer", "the poll dialog grown by a third answer",
                       [&w, &before, &grown, answers] {
                           grown = area_rect("poll_dialog");
                           // Waits for the new height as well as the new answer: the count changes
                           // at once, while the dialog may still be moving. Requiring it to be
                           // still makes the rectangle its final one.
                           return answers() == 3 && grown && grown->w - grown->y > before->w - before->y + 20 && w.still();
                       }),
            w.picture("kestrava-tools-poll-grown"),
            // The third answer's hint is the last one drawn.
            w.click_on("Type your answer", "the click on the third answer's field", [] { return true; }),
            window_test::WalkStep{"\"c\" in the third answer", [] { window_test::person().type("c"); },
                                  [&w, answers] { return answers() == 3 && w.app->conversation_dialogs().poll->answers[2].text == "c"; }});
    });
    ASSERT_TRUE(before && grown);
    // Compared exactly, without a tolerance: a shift of even one point would move the rows under a
    // resting pointer.
    EXPECT_EQ(grown->y, before->y) << "the dialog's top stays where it was shown";
    EXPECT_GT(grown->w, before->w) << "it grows downwards";
}

// Puts the caret in the middle of a text, opens the picker and clicks a tile. The emoji must land
// between the two words, which tells insertion at the caret from appending at the end.
TEST(WindowComposerTools, APickedEmojiGoesInAtTheCaret) {
    std::string draft;
    window_test::run_in_channel("kestrava-tools-caret", kGeneral, [&](Window& window, App& app, int frame) {
        // "world" goes in first and "hello " second, so the caret ends up after the sixth
        // character with text on both sides of it.
        if (frame == 3) window_test::person().type("world");
        // Home, then "hello " typed before "world": the caret stands after it.
        if (frame == 10) window_test::key(SDLK_HOME, true);
        if (frame == 12) window_test::key(SDLK_HOME, false);
        if (frame == 15) window_test::person().type("hello ");
        if (frame == 20) {
            int width = 0, height = 0;
            SDL_GetWindowSize(window.sdl(), &width, &height);
            // Opened by a direct call, with its anchor 16 points from the window's right edge and
            // 72 from the bottom. The tile's place below is worked out from this anchor.
            kestrava::app::open_expression_picker(app, kGeneral, PickerTab::Emoji, static_cast<float>(width - 16),
                                       static_cast<float>(height - 72));
        }
        // The reference is to the optional itself, so the steps below see whether the picker is
        // open in their own frame. Without it nothing is clicked and the draft stays "hello
        // world".
        auto& picker = app.expressions().pickers().picker;
        // The first tile of the first section (Frequently Used).
        if (frame == 24 && picker) {
            // Repeats how the picker sizes itself: at most 498 by 486, less in a small window, but
            // at least 280 high. The picker sits to the left of and above its anchor.
            const float width = std::min(picker->anchor_x, 498.0f);
            const float height = std::max(std::min(picker->anchor_y - 16.0f, 486.0f), 280.0f);
            // With the anchor at 1264, 728 the size is 498 by 486, and the tile's point is 1264 -
            // 498 + 80 = 846 across and 728 - 486 - 8 + 48 + 61 + 60 = 403 down.
            const float x = picker->anchor_x - width + 80, y = picker->anchor_y - height - 8 + 48 + 61 + 60;
            SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(x), static_cast<int>(y));
        }
        if (frame == 27 && picker) {
            // Clicks where the pointer already is, so the tile's place is worked out in one spot
            // and the press cannot drift from the hover.
            const ImVec2 at = ImGui::GetIO().MousePos;
            click(at.x, at.y);
        }
        // Five frames after the click, when the pick has reached the draft.
        if (frame == 32) draft = app.chat().message_actions.drafts[kGeneral];
        // The emoji's picture has loaded by then.
        if (frame == 60) {
            window_test::write_png(window, "kestrava-tools-emoji-at-caret.png");
            return false;
        }
        window_test::nudge();
        return true;
    }, false);
    // The emoji stands directly against "world" and after the space that was typed: the pick adds
    // no space of its own.
    EXPECT_EQ(draft, "hello \U0001F44Dworld");
}

// Opens the picker twice in one run, before and after the right to use foreign emoji is taken
// away, and compares the sections it lists.
TEST(WindowComposerTools, WhereExternalEmojiAreForbiddenThePickerShowsNoneOfOtherServers) {
    // The forbidden flag starts as true, so a run that ends early fails the test instead of
    // passing it unexamined.
    bool other_shown_allowed = false, other_shown_forbidden = true, own_shown = false;
    const auto shows = [](App& app, Id server) {
        // Sections are matched by the server that owns them, not by their title or their emoji.
        return std::ranges::any_of(app.expressions().pickers().emoji_sections,
                                   [&](const auto& section) { return section.owner == server.get(); });
    };
    window_test::run_in_channel("kestrava-tools-external", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 2) {
            // Emoji of both servers, the other one's usable without premium.
            discord::model::GuildEmoji own, other;
            own.id = Id(9001);
            own.name = "ownwave";
            other.id = Id(9002);
            other.name = "otherwave";
            other.managed = true;
            app.store().guilds.at(kSampleServer).emojis.push_back(own);
            app.store().guilds.at(kSecondServer).emojis.push_back(other);
            // Done here too, because an owner would keep every right and the second half would
            // then show nothing.
            member_with(app, kMember);
        }
        int width = 0, height = 0;
        SDL_GetWindowSize(window.sdl(), &width, &height);
        // The second opening comes two frames after the permission changed, so the sections are
        // built under the new rights.
        if (frame == 3 || frame == 12)
            kestrava::app::open_expression_picker(app, kGeneral, PickerTab::Emoji, static_cast<float>(width - 16),
                                       static_cast<float>(height - 72));
        if (frame == 8) {
            // Checked before Escape goes down on the next line, while the picker is still open.
            other_shown_allowed = shows(app, kSecondServer);
            window_test::key(SDLK_ESCAPE, true);
        }
        if (frame == 9) window_test::key(SDLK_ESCAPE, false);
        // The picker has been closed by now; the change is not tested on an open one.
        if (frame == 10) member_with(app, kMember & ~kExternalEmoji);
        if (frame == 18) {
            other_shown_forbidden = shows(app, kSecondServer);
            // Guards the check above it: an empty or unopened picker would show no foreign emoji
            // either, but it would lack the server's own as well.
            own_shown = shows(app, kSampleServer);
            window_test::write_png(window, "kestrava-tools-no-external-emoji.png");
            return false;
        }
        return true;
    });
    EXPECT_TRUE(other_shown_allowed) << "the other server's emoji were missing where they are allowed";
    EXPECT_FALSE(other_shown_forbidden) << "the other server's emoji showed where the channel forbids them";
    EXPECT_TRUE(own_shown) << "the channel's own server's emoji went too";
}

// Through the real backend: the sticker goes out as a reply to the message the
// composer was replying to, and the reply leaves the composer.
TEST(WindowComposerTools, AStickerSentWhileReplyingTakesTheReplyOutOfTheComposer) {
    const std::uint64_t guild = window_test::RealBackendScene::kGuild, general = window_test::RealBackendScene::kGeneral;
    const std::string messages = "/api/v9/channels/" + std::to_string(general) + "/messages";
    window_test::RealBackendScene service("kestrava-tools-sticker-reply");
    // A channel with a single message, number 900, gives the test something to reply to. It must
    // be in place before the run, as the window fetches the messages itself.
    service.http().on("GET", messages, [](const auto&) {
        return test_support::HttpReply::json(200, R"([{"id": "900", "channel_id": ")" + std::to_string(general) +
                                                      R"(", "type": 0, "content": "hello crabs",
            "author": {"id": "77", "username": "marlow"}, "timestamp": "2026-01-01T10:00:00+00:00"}])");
    });
    bool reply_shown = false, reply_gone = false;
    window_test::Awaits awaits;
    int stage = 0;
    service.run([&](Window& window, App& app, int) {
        // The list is empty until the fetch is answered. Looking it up with [] makes the entry if
        // it is missing, so the first frames are not an error.
        const auto& list = app.store().messages[Id(general)].messages;
        auto& picker = app.expressions().pickers().picker;
        int width = 0, height = 0;
        SDL_GetWindowSize(window.sdl(), &width, &height);
        // One stage a frame at most. While a wait is unfinished none of the branches is taken and
        // the frame ends at the return below, which stops the run when the wait has failed.
        if (stage == 0 && awaits.until(!list.empty(), "the message to reply to")) {
            // A sticker of the channel's own server, usable without premium.
            discord::model::Sticker wave;
            wave.id = Id(7001);
            wave.name = "crab wave";
            wave.format_type = 1;
            wave.guild_id = Id(guild);
            app.store().guilds.at(Id(guild)).stickers.push_back(wave);
            // The reply is set directly instead of through the message's menu; what is tested
            // starts with the sticker.
            app.chat().reply_to = kestrava::chat::reply_target(app.store(), Id(general), list.back().id);
            stage = 1;
        } else if (stage == 1) {
            // Read a frame later, to show that the reply was still in the composer before the
            // picker opened. Otherwise its absence at the end would prove nothing.
            reply_shown = app.chat().reply_to.has_value();
            kestrava::app::open_expression_picker(app, Id(general), PickerTab::Stickers, static_cast<float>(width - 16),
                                                  static_cast<float>(height - 72));
            stage = 2;
        } else if (stage == 2 && awaits.until(picker && window_test::layers_still(window), "the sticker picker")) {
            window_test::write_png(window, "kestrava-tools-sticker-reply.png");
            // The first sticker: the grid's first cell, under the search row.
            const float width_ = std::min(picker->anchor_x, 498.0f);
            const float height_ = std::max(std::min(picker->anchor_y - 16.0f, 486.0f), 280.0f);
            // Same reckoning as for the emoji tile, with a larger cell: 90 in from the picker's
            // left edge, and 48 + 61 + 70 = 179 below its top.
            const float x = picker->anchor_x - width_ + 90, y = picker->anchor_y - height_ - 8 + 48 + 61 + 70;
            point_at(window, x, y);
            stage = 3;
        } else if (stage == 3) {
            // A frame after the pointer was moved, so the cell has been hovered before it is
            // pressed.
            const ImVec2 at = ImGui::GetIO().MousePos;
            click(at.x, at.y);
            stage = 4;
        } else if (stage == 4 && awaits.until(!app.chat().reply_to && !service.requests_to("POST", messages).empty(),
                                              "the sticker sent")) {
            reply_gone = true;
            return false;
        }
        return !awaits.failed();
    });
    EXPECT_TRUE(reply_shown);
    EXPECT_TRUE(reply_gone) << "the reply stayed in the composer after the sticker took it";
    const auto sent = service.requests_to("POST", messages);
    ASSERT_EQ(sent.size(), 1u) << "the sticker went out once";
    const auto body = boost::json::parse(sent[0].body);
    // Compared as a whole array with the id as a string, so an extra sticker or a numeric id would
    // fail.
    EXPECT_EQ(body.at("sticker_ids"), boost::json::parse(R"(["7001"])"));
    const auto& reference = body.at("message_reference");
    EXPECT_EQ(reference.at("message_id"), "900") << "a reply to the message the composer replied to: " << body;
    // Ids travel as strings, so the channel's number is turned into one before comparing.
    EXPECT_EQ(reference.at("channel_id"), boost::json::value(std::to_string(general)));
}

}  // namespace
