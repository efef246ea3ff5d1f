// The user settings window over the demo world under a virtual X server:
// opened with the account panel's settings button, its Account, Profiles
// and Language & Time pages and the sidebar searching; each saved as a
// picture in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/json.hpp>
#include <imgui/imgui_internal.h>

#include "app/app.hpp"
#include "backend/event.hpp"
#include "ui/server_tag_chip.hpp"
#include "app/settings_host.hpp"
#include "hosts/device_choices.hpp"
#include "i18n/i18n.hpp"
#include "persistence/local_prefs.hpp"
#include "persistence/prefs_globals.hpp"
#include "persistence/voice_prefs.hpp"
#include "settings/host.hpp"
#include "settings/account_edit.hpp"
#include "settings/language_page.hpp"
#include "settings/page_table.hpp"
#include "settings/themes_page.hpp"
#include "shell/desktop_portal.hpp"
#include "solvane/src/config.hpp"
#include "solvane/src/plugins/builtin.hpp"
#include "util/file_io.hpp"
#include "util/utf8.hpp"
#include "style/theme.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "drawn_texts.hpp"
#include "portuguese_watch.hpp"
#include "settings_scene.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::settings::UserSettingsPage;
using kestrava::window::Window;
using window_test::run_settings_scene;
using window_test::SettingsScene;

// The window on a 1280 × 800 screen starts at (40, 40).
constexpr int kSearchX = 40 + 17 + 110, kSearchY = 40 + 12 + 56 + 8 + 20;
// The user card at the top of the sidebar, as the window's corner plus offsets: x is 40 + 13 + 114
// = 167 and y is 40 + 12 + 28 = 80. The tests that go to Profiles as a person does click here, so
// a change to the sidebar's layout has to move this point too.
constexpr int kCardX = 40 + 13 + 114, kCardY = 40 + 12 + 28;
// Where the second login session's Log Out stands once the test has put its own two sessions in.
// The point is fixed, so it depends on the number and order of the rows in that answer as well as
// on the page's layout.
constexpr int kDevicesLogOutX = 1065, kSecondDeviceY = 663;

// Without an e-mail address the row offers no Reveal: a click where it stood changes nothing.
TEST(SettingsWindow, AccountPageWithTheStoresUser) {
    // The spot right of the e-mail row where Reveal stands for an account that has an address.
    constexpr int kRevealX = 1021, kRevealY = 283;
    run_settings_scene({.picture = "kestrava-settings-account",
                        .step = [](Window& window, App&, int frame) {
                            // The pointer arrives two frames before the click, so the page has
                            // been drawn with the pointer over the spot by the time the button
                            // goes down. Most scenes here keep this gap between a warp and its
                            // click.
                            if (frame == 2) SDL_WarpMouseInWindow(window.sdl(), kRevealX, kRevealY);
                            // The runner skips the step while the person is still acting, so the
                            // frames that a click takes up are not counted and the numbers in a
                            // step stay comparable whatever the click costs.
                            if (frame == 4) window_test::person().click({kRevealX, kRevealY});
                            // (1250, 780) lies outside the settings window, whose right edge is at
                            // 1240. Parked there, the pointer leaves no hover in the picture saved
                            // at the last frame.
                            if (frame == 8) SDL_WarpMouseInWindow(window.sdl(), 1250, 780);
                        },
                        .check = [](App& app) {
                            // Reveal would set this flag, so it shows that the click at frame 4
                            // hit nothing.
                            EXPECT_FALSE(app.settings_window().reveal_email);
                            const auto& window = app.settings_window();
                            EXPECT_EQ(window.settings_page, UserSettingsPage::account) << "the first opening shows Account";
                            // An answer has two levels: a null pointer means nothing is stored
                            // under the key, while a stored answer that tests false is a refusal.
                            // The assertion on the pointer has to come before the dereference
                            // below.
                            const auto* me = app.result("us:me");
                            ASSERT_NE(me, nullptr);
                            EXPECT_FALSE(*me) << "the demo refuses the account's own record";
                            // With the account's own record refused, the fields can come only from
                            // the signed-in user in the store, which is why the user name is
                            // compared with the store's.
                            const auto account = kestrava::settings::account_fields(*kestrava::app::settings_host(app));
                            EXPECT_EQ(account.username, app.store().me->username);
                            // The store's user carries no e-mail address, and the page then shows
                            // the word "None" in its place.
                            EXPECT_EQ(kestrava::settings::displayed_email(account.email, false, false), "None");
                        }});
}

// The account's login sessions under Password & Security; a row's Log Out opens its dialog there.
TEST(SettingsWindow, ADevicesLogOutOpensItsDialogUnderTheRow) {
    // The dialog's state is what gets checked, not its drawing: which dialog is open, for which
    // session, and the name it shows.
    run_settings_scene({.picture = "kestrava-settings-devices",
                        .step = [](Window& window, App& app, int frame) {
                            // The step is called on each frame, so the answer is put in at frame 1
                            // alone. The second session has no location, which the row has to cope
                            // with.
                            if (frame == 1)
                                app.replace_result("us:sessions", boost::json::parse(R"({"user_sessions":[
                                    {"id_hash":"aaa","client_info":{"os":"Windows","platform":"Discord Client","location":"Lisbon, Portugal"}},
                                    {"id_hash":"bbb","client_info":{"os":"Android","platform":"Discord Android"}}]})"));
                            if (frame == 4) SDL_WarpMouseInWindow(window.sdl(), kDevicesLogOutX, kSecondDeviceY);
                            // The click falls on the second row, so a handler that took the first
                            // session would leave "aaa" in the dialog's state and fail the check.
                            if (frame == 6) window_test::person().click({kDevicesLogOutX, kSecondDeviceY});
                        },
                        .frames = 14,
                        .check = [](App& app) {
                            const auto& edit = app.settings_window().account;
                            // The dialog keeps the session by its hash, not by its row number. The
                            // name is made of the second session's system and platform: "Android"
                            // and "Discord Android" give "Android · Discord Android".
                            EXPECT_EQ(edit.open, kestrava::settings::AccountDialog::session_logout);
                            EXPECT_EQ(edit.session_id_hash, "bbb");
                            EXPECT_EQ(edit.session_name, "Android · Discord Android");
                        }});
}

// Edit on the username row, both fields typed, Done: the demo refuses account changes.
TEST(SettingsWindow, UsernameChangeRefusedByTheDemo) {
    // The points of the dialog that Edit unfolds under the row. The fields and Done exist there
    // only after the click at frame 3, so the order of the steps below is fixed: Edit, name,
    // password, Done.
    constexpr int kEditX = 1077, kEditY = 231, kFieldX = 600, kNameY = 323, kPasswordY = 401, kDoneX = 460,
                  kDoneY = 453;
    run_settings_scene({.picture = "kestrava-settings-username-refused",
                        .step = [](Window& window, App&, int frame) {
                            // Each target takes the same rhythm: the pointer moves there, the
                            // click follows two frames later, and typing starts two frames after
                            // that, when the clicked field has the keyboard.
                            if (frame == 1) SDL_WarpMouseInWindow(window.sdl(), kEditX, kEditY);
                            if (frame == 3) window_test::person().click({kEditX, kEditY});
                            if (frame == 5) SDL_WarpMouseInWindow(window.sdl(), kFieldX, kNameY);
                            if (frame == 7) window_test::person().click({kFieldX, kNameY});
                            // Typing goes to whichever field has the focus, so the name must be
                            // typed before the pointer clicks into the password field.
                            if (frame == 9) window_test::person().type("Crab");
                            if (frame == 11) SDL_WarpMouseInWindow(window.sdl(), kFieldX, kPasswordY);
                            if (frame == 13) window_test::person().click({kFieldX, kPasswordY});
                            if (frame == 15) window_test::person().type("hunter22");
                            if (frame == 17) SDL_WarpMouseInWindow(window.sdl(), kDoneX, kDoneY);
                            // Done is pressed at frame 19 and the scene runs on to frame 34, which
                            // leaves 15 frames for the refusal to come back and be drawn.
                            if (frame == 19) window_test::person().click({kDoneX, kDoneY});
                        },
                        .frames = 34,
                        .check = [](App& app) {
                            // After a refusal the dialog stays open with what was typed. Had it
                            // closed or cleared its fields, the person would have to type both
                            // again.
                            const auto& edit = app.settings_window().account;
                            EXPECT_EQ(edit.open, kestrava::settings::AccountDialog::username);
                            EXPECT_EQ(edit.new_value, "Crab");
                            // An assertion, as the text of the refusal is what the dialog shows; a
                            // dialog still open without an error would mean that no answer has
                            // come.
                            ASSERT_TRUE(edit.error) << "the demo's refusal shows in the dialog";
                            EXPECT_EQ(edit.password, "hunter22") << "kept for a corrected resend";
                        }});
}

// Escape alone closes the window, with no page control focused. The result starts as false, so a
// scene that stops before frame 8 fails the test instead of passing it unseen.
TEST(SettingsWindow, EscapeClosesIt) {
    bool closed = false;
    run_settings_scene({.picture = "kestrava-settings-escape",
                        .step = [&](Window&, App& app, int frame) {
                            if (frame == 2) {
                                window_test::person().key(SDLK_ESCAPE);
                            }
                            // Read six frames after the key, and from inside the step, so the test
                            // states by when the window has to be closed. The runner itself checks
                            // that the window was open at the start.
                            if (frame == 8) closed = !app.settings_window().settings_open;
                        },
                        .frames = 10});
    EXPECT_TRUE(closed);
}

// Opens Profiles by a click on the user card. The profile is loaded after the page opens, at a
// time the scene can't foresee, so the scene waits for the edit state to hold a value as well as
// for its 40 frames.
TEST(SettingsWindow, TheUserCardOpensProfiles) {
    run_settings_scene({.picture = "kestrava-settings-profiles",
                        .step = [](Window& window, App&, int frame) {
                            if (frame == 1) SDL_WarpMouseInWindow(window.sdl(), kCardX, kCardY);
                            if (frame == 3) window_test::person().click({kCardX, kCardY});
                        },
                        .frames = 40,
                        .check = [](App& app) {
                            // The page changes at the click and the edit state comes later with
                            // the profile; both are checked, as the first can hold without the
                            // second.
                            EXPECT_EQ(app.settings_window().settings_page, UserSettingsPage::profiles);
                            EXPECT_TRUE(app.settings_window().profile_edit) << "the own profile loaded";
                        },
                        .ready = [](App& app) { return app.settings_window().profile_edit.has_value(); },
                        .ready_what = "the own profile to load"});
}

// The Profiles page's server tag row opens the list of servers with tags;
// "Don't show a tag" in it asks the service to show none.
TEST(SettingsWindow, TheServerTagRowOpensThePicker) {
    // The server tag row in the Profiles page's form, which is there to click only once the
    // profile has loaded.
    constexpr int kRowX = 540, kRowY = 621;
    // The frame at which the profile was first seen loaded, or -1 until then. Later steps count
    // from it, so they don't depend on how long the load took. Loaded at frame 10, for example,
    // the row is clicked at 30, the list pictured at 37 and the last row clicked at 41.
    int loaded = -1;
    // Set when the click on "Don't show a tag" is made. The wait needs it: without it, a user who
    // shows no tag would count as finished before the list was even opened.
    bool chose_none = false;
    window_test::DrawnTexts texts;
    SDL_Point none_row{0, 0};
    run_settings_scene({.picture = "kestrava-settings-server-tag-picker",
                        .step = [&](Window& window, App& app, int frame) {
                            if (frame == 1) SDL_WarpMouseInWindow(window.sdl(), kCardX, kCardY);
                            if (frame == 3) window_test::person().click({kCardX, kCardY});
                            // Recorded once, on the first frame after the card's click on which
                            // the edit state exists. The check for -1 keeps later frames from
                            // moving the starting point.
                            if (loaded < 0 && frame > 3 && app.settings_window().profile_edit) loaded = frame;
                            if (loaded < 0) return;
                            const int at = frame - loaded;
                            if (at == 17) SDL_WarpMouseInWindow(window.sdl(), kRowX, kRowY);
                            if (at == 20) window_test::person().click({kRowX, kRowY});
                            // A picture of the open list, seven frames after the click on the row.
                            // The scene's own picture comes at the end, when the list has done its
                            // work.
                            if (at == 27) window_test::write_png(window, "kestrava-settings-server-tag-list.png");
                            // The list hangs under the row: its caption, the demo's two servers, then "Don't show a tag".
                            if (at == 28) {
                                // The row is found by its drawn text, so the number of servers
                                // above it doesn't matter. The rectangle holds the left and top in
                                // x and y and the right and bottom in z and w.
                                const auto row = texts.find("Don't show a tag");
                                if (!row) return;
                                // The middle of the text: halfway between left and right, and
                                // halfway between top and bottom. A text from (400, 700) to (500,
                                // 720) gives (450, 710).
                                none_row = {static_cast<int>((row->x + row->z) / 2), static_cast<int>((row->y + row->w) / 2)};
                                SDL_WarpMouseInWindow(window.sdl(), none_row.x, none_row.y);
                            }
                            if (at == 31) {
                                // Three frames after the pointer came to the row, at the point
                                // remembered from frame 28 of the count.
                                window_test::person().click({none_row.x, none_row.y});
                                chose_none = true;
                            }
                        },
                        .frames = 50,
                        .check = [](App& app) {
                            EXPECT_EQ(app.settings_window().settings_page, UserSettingsPage::profiles);
                            ASSERT_TRUE(app.store().me);
                            // No value means that the user shows no server's tag. The demo's user
                            // has one at the start, so the empty value is a result of the click.
                            EXPECT_EQ(kestrava::ui::shown_tag_server(*app.store().me), std::nullopt)
                                << "the demo's own tag is taken off";
                        },
                        .ready = [&](App& app) {
                            // The tag goes once the service has answered, so the store is asked
                            // anew on each frame. The user is checked first because the tag is
                            // read from it.
                            return chose_none && app.store().me && !kestrava::ui::shown_tag_server(*app.store().me);
                        },
                        .ready_what = "the own profile, the picker and the tag taken off"});
}

// Reached through the user card, a typed About Me saved in the demo: the
// demo's refusal shows in an error toast and the typed text stays, to be
// saved again.
TEST(SettingsWindow, ADemoRefusalOfAProfileSaveKeepsWhatWasTyped) {
    // The About Me field on the Profiles page; the x is shared with the other fields of the form.
    constexpr int kFieldX = 600, kAboutY = 430;
    // Marks of the scene's progress, -1 while the event has not come: the profile loaded, Save
    // clicked, the refusal seen. The last one is the newest frame number, kept because the wait
    // below is not given one.
    int loaded = -1, saved_at = -1, refused_at = -1, last = 0;
    // Looks for the exact text and for the error flag, so neither another toast nor the same words
    // shown as plain news would count. It is used in the step, to date the toast, and again in the
    // final check.
    const auto refusal_shown = [](const App& app) {
        return std::ranges::any_of(app.toasts(), [](const auto& toast) {
            return toast.is_error && toast.text == "Couldn't save your profile: Needs a real account (this is the demo).";
        });
    };
    run_settings_scene({.picture = "kestrava-settings-profile-refused",
                        .step = [&](Window& window, App& app, int frame) {
                            last = frame;
                            // The first frame on which the toast is up. Later frames leave it
                            // alone, or the wait of six frames after it would start afresh each
                            // time.
                            if (refused_at < 0 && refusal_shown(app)) refused_at = frame;
                            if (frame == 1) SDL_WarpMouseInWindow(window.sdl(), kCardX, kCardY);
                            if (frame == 3) window_test::person().click({kCardX, kCardY});
                            // As in the tag picker's test, the steps that follow count from the
                            // frame on which the profile was there.
                            if (loaded < 0 && frame > 3 && app.settings_window().profile_edit) loaded = frame;
                            if (loaded < 0) return;
                            const int at = frame - loaded;
                            if (at == 2) SDL_WarpMouseInWindow(window.sdl(), kFieldX, kAboutY);
                            if (at == 4) window_test::person().click({kFieldX, kAboutY});
                            if (at == 6) window_test::person().type(" still here");
                            // No fixed frame can be named here: the keys are taken one by one, and
                            // the bar with the button moves in after the first of them. So the
                            // click waits until the keys are used up and no layer moves, since a
                            // button found on its way would be somewhere else when clicked. The
                            // mark makes it happen once.
                            if (saved_at < 0 && at > 6 && !window_test::typing_queued() && window_test::layers_still(window)) {
                                // "Save Changes" of the bar the typing brought up.
                                const auto save = window_test::middle_of_colour(window, 0x248046);
                                // With no such colour on the screen the mark stays at -1, so the
                                // next frame tries again.
                                if (!save) return;
                                SDL_WarpMouseInWindow(window.sdl(), save->x, save->y);
                                window_test::person().click({save->x, save->y});
                                // Set last, after the click has been made, so that it ends the
                                // attempts only when there was a button to press.
                                saved_at = frame;
                            }
                        },
                        .frames = 30,
                        .check = [&](App& app) {
                            // The edit state is dropped when there is nothing left to edit, so it
                            // must still hold a value before its text can be read.
                            const auto& edit = app.settings_window().profile_edit;
                            ASSERT_TRUE(edit) << "the edit is kept";
                            // Searched for as a part of the text, because the typed words are
                            // added to whatever the profile held before.
                            EXPECT_NE(edit->bio.find("still here"), std::string::npos) << edit->bio;
                            EXPECT_TRUE(refusal_shown(app)) << "the demo's refusal is shown";
                        },
                        // The picture a few frames after the toast came.
                        .ready = [&](App&) { return refused_at >= 0 && last >= refused_at + 6; },
                        .ready_what = "the own profile, the typing, the save and its answer"});
}

// Characters (code points) of a UTF-8 text.
std::size_t characters(std::string_view text) {
    // Code points, not bytes: "é" as one character takes two bytes in UTF-8, so the string's size
    // would reach a limit of 32 too early for such text.
    return util::utf8_count(text);
}

// Typing past the editor's limits: Display Name stops at 32 characters and
// About Me at 190, whatever the prefilled text held. The window takes typed
// keys one a frame, so each field gets frames enough for its keys.
TEST(SettingsWindow, TheProfileEditorRefusesCharactersPastItsLimits) {
    // The fields in the window on a 1280 × 800 screen (the Profiles page's form starts at x 411);
    // About Me is pressed right of its text's one row, which puts the caret at its end.
    constexpr int kFieldX = 600, kNameY = 253, kAboutX = 770, kAboutY = 430, kAboutAt = 60;
    // The frame of the load, -1 until then; the two fields' steps count from it.
    int loaded = -1;
    bool typed_about = false;
    run_settings_scene({.picture = "kestrava-settings-profile-limits",
                        .step = [&](Window& window, App& app, int frame) {
                            // The page is opened directly, as the way there is tested elsewhere
                            // and this scene is about the fields.
                            if (frame == 1) kestrava::settings::open_settings(app.settings_window(), UserSettingsPage::profiles);
                            if (loaded < 0 && app.settings_window().profile_edit) loaded = frame;
                            if (loaded < 0) return;
                            const int at = frame - loaded;
                            if (at == 2) SDL_WarpMouseInWindow(window.sdl(), kFieldX, kNameY);
                            if (at == 4) window_test::person().click({kFieldX, kNameY});
                            // Eight keys more than the name can hold, even if the field were
                            // empty, so the limit is met whatever was in it.
                            if (at == 6) window_test::person().type(std::string(40, 'n'));
                            // The name's 40 keys start at 6 and go in one a frame, so they are
                            // used up by about 46. Moving to About Me at 60 leaves room; a click
                            // any earlier could send the rest of the name's keys into the wrong
                            // field.
                            if (at == kAboutAt) SDL_WarpMouseInWindow(window.sdl(), kAboutX, kAboutY);
                            if (at == kAboutAt + 2) window_test::person().click({kAboutX, kAboutY});
                            if (at == kAboutAt + 4) {
                                // 200 keys against a limit of 190, so at least ten are refused
                                // even from an empty field. The flag set next tells the wait that
                                // the typing has been queued, as an empty queue before this point
                                // would look the same as a finished one.
                                window_test::person().type(std::string(200, 'b'));
                                typed_about = true;
                            }
                        },
                        .frames = kAboutAt + 4 + 200 + 30,
                        .check = [&](App& app) {
                            // The frame mark doubles as proof of the load, and stops the check
                            // before the edit state below is read without holding a value.
                            ASSERT_GE(loaded, 0) << "the own profile loaded";
                            const auto& edit = *app.settings_window().profile_edit;
                            // Exactly 32: the text that was there plus as many of the typed
                            // letters as still fitted. A name of 12 characters, for example, takes
                            // 20 of the 40.
                            EXPECT_EQ(characters(edit.global_name), 32u) << edit.global_name;
                            // The length alone could be that of a prefilled text, so the ending
                            // shows that typed letters are part of it.
                            EXPECT_TRUE(edit.global_name.ends_with("nnn")) << "the typing reached the field";
                            EXPECT_EQ(characters(edit.bio), 190u) << edit.bio;
                            EXPECT_TRUE(edit.bio.ends_with("bbb"));
                        },
                        .ready = [&](App&) { return typed_about && !window_test::typing_queued(); },
                        .ready_what = "the own profile to load and the typing to reach About Me"});
}

// Clicks the search box and types, as a person does.
void search_for(Window& window, int frame, std::string_view text) {
    // Meant to be called on each frame from frame 1; it acts on frames 1, 3 and 6 and does nothing
    // on the others. The box is at (167, 136): 40 + 17 + 110 and 40 + 12 + 56 + 8 + 20. Callers
    // place their own steps after frame 6, by the length of the text.
    if (frame == 1) SDL_WarpMouseInWindow(window.sdl(), kSearchX, kSearchY);
    if (frame == 3) window_test::person().click({kSearchX, kSearchY});
    // Three frames after the click, when the box has the keyboard. This only queues the text; the
    // keys arrive over the following frames.
    if (frame == 6) window_test::person().type(text);
}

// The sidebar narrowed by a word. The check compares the whole search text, so a key lost on the
// way or one that went elsewhere fails it.
TEST(SettingsWindow, SidebarSearchingSound) {
    run_settings_scene({.picture = "kestrava-settings-search-sound",
                        .step = [](Window& window, App&, int frame) { search_for(window, frame, "sound"); },
                        .frames = 20,
                        .check = [](App& app) { EXPECT_EQ(app.settings_window().search, "sound"); }});
}

// The way to a page through the search box: type a word, then click the first entry that is left.
// That entry's middle is at (163, 209), from 40 + 13 + 110 and 40 + 120 + 8 + 17 + 6 + 18.
TEST(SettingsWindow, LanguageAndTimeFoundBySearch) {
    // With "language" typed the sidebar holds one entry, the first row under "Experience".
    constexpr int kEntryX = 40 + 13 + 110, kEntryY = 40 + 120 + 8 + 17 + 6 + 18;
    // The search takes the frames up to 12 and the entry is clicked at 14, when the list has been
    // narrowed; the same point holds another entry while the list is complete.
    run_settings_scene({.picture = "kestrava-settings-language",
                        .step = [](Window& window, App&, int frame) {
                            search_for(window, frame, "language");
                            if (frame == 12) SDL_WarpMouseInWindow(window.sdl(), kEntryX, kEntryY);
                            if (frame == 14) window_test::person().click({kEntryX, kEntryY});
                        },
                        .frames = 30,
                        .check = [](App& app) {
                            EXPECT_EQ(app.settings_window().settings_page, UserSettingsPage::language);
                            // The page draws from this answer, so the check asks that it came and
                            // that it is not a refusal.
                            const auto* settings = app.result("us:settings");
                            ASSERT_NE(settings, nullptr);
                            EXPECT_TRUE(*settings) << "the demo answers the account's settings";
                        }});
}

// The demo's window is in Portuguese, as start-up leaves it (its READY names no
// language): Language & Time, found by the sidebar's search in the window's
// words, names that language in its drop-down, whatever the account settings
// say; picking Română in its list (the row after the current one, which opens in the
// list's middle) turns the window and the drop-down to Romanian at once.
TEST(SettingsWindow, TheLanguageDropDownNamesTheLanguageTheWindowIsIn) {
    // The screen split at x 320, as left, top, right and bottom. The page's name can be drawn both
    // in the sidebar and on the page, so a search for a text has to say which side it means.
    const ImVec4 sidebar{0, 0, 320, 800}, page{320, 0, 1280, 800};
    window_test::DrawnTexts texts;
    // A wait of its own for each phase, with a name for the failure message; the runner's wait
    // covers only the scene as a whole.
    window_test::Awaits awaits;
    // The scene moves on by what is on the screen, not by frame numbers. Each phase ends when its
    // condition holds, so the time for a redraw or a loaded answer needs no guess.
    enum class Phase { search, open_page, portuguese, list, romanian, done } phase = Phase::search;
    // Frames since the present phase began. It is raised before the phase is handled, so a phase
    // sees 1 on its first frame.
    int since = 0;
    // Places found on the screen and kept for later: the sidebar's entry, the drop-down's choice,
    // and the list's row. The second is used in two phases after the one that finds it, for the
    // click and for telling the drop-down from its list.
    std::optional<ImVec4> entry, shown, row;
    std::string shown_in_portuguese, heading_in_portuguese, account_locale, shown_in_romanian, heading_in_romanian;
    kestrava::i18n::set_language("pt-BR");  // as start-up does
    // Translated after the language was set, and copied, so it stays the Portuguese label when the
    // window turns Romanian later.
    const std::string label(kestrava::i18n::tr("Language & Time"));
    const auto centre = [](const ImVec4& r) { return std::pair{int((r.x + r.z) / 2), int((r.y + r.w) / 2)}; };
    // Does its work on frames 1 and 3 of a phase, so a phase has to call it on each of its frames
    // and start with the count at 0. A phase that looks for the click's effect checks for a count
    // above 3.
    const auto click = [&](Window& window, const ImVec4& r) {
        const auto [x, y] = centre(r);
        if (since == 1) SDL_WarpMouseInWindow(window.sdl(), x, y);
        if (since == 3) window_test::person().click({x, y});
    };
    // The window's own language, named as the page's list names it, and the page's heading.
    const auto window_language = [] {
        // The language's code is looked up on each call, so the same helper gives the Portuguese
        // name before the choice and the Romanian one after it. With no code set it falls back to
        // English.
        return kestrava::settings::language_display(kestrava::i18n::current_language_code().value_or("en-US"));
    };
    // Translated anew on each call, for the same reason: it is the heading expected in whatever
    // language the window has at that moment.
    const auto heading = [&] { return std::string(kestrava::i18n::tr("Select a Language")); };
    // A text drawn on the line where the drop-down showed its choice, not a row
    // of its list (the page moves sideways with the sidebar's width in the language).
    const auto in_drop_down = [&](const std::optional<ImVec4>& drawn) {
        // Only the height is compared: a text at y 302 counts as being in a drop-down that was at
        // 300, a list row at 340 does not. Before the drop-down has been found, nothing counts.
        return drawn && shown && std::abs(drawn->y - shown->y) < 4;
    };
    run_settings_scene(
        {.picture = "kestrava-settings-language-ro",
         .step = [&](Window& window, App& app, int frame) {
             // Raised ahead of the switch, and also on frames that go on waiting, which is why the
             // phase that waits for its entry sets it back to 0.
             ++since;
             // The window draws a text again only when it changes: what was drawn
             // since the last step holds, the last drawing of a text where it is now.
             const auto next = [&](Phase to) { phase = to, since = 0, texts.clear(); };
             switch (phase) {
             case Phase::search:
                 // The first word of the label is enough to find the page: "Language & Time" would
                 // give "Language". A label without a space is used whole, as the search for the
                 // space then gives the largest length.
                 search_for(window, frame, label.substr(0, label.find(' ')));
                 // Typing is queued at frame 6, so an empty queue means something only after it.
                 // This change of phase keeps the recorded texts on purpose: the entry may have
                 // been drawn while the last key went in and will not be drawn again until it
                 // changes.
                 if (frame > 6 && !window_test::typing_queued()) phase = Phase::open_page, since = 0;
                 break;
             case Phase::open_page:
                 // Looked up until found and then kept, so the place stays the same for both the
                 // pointer's move and the click.
                 if (!entry) entry = texts.find(label, sidebar);
                 // Until the entry is there the count is held at 0. On the frame it is found the
                 // count is therefore 1, and the click helper starts with the pointer's move
                 // instead of having missed it.
                 if (!awaits.until(entry.has_value(), "the sidebar entry in Portuguese")) {
                     since = 0;
                     break;
                 }
                 click(window, *entry);
                 // The page can change only after the click on frame 3, and it may take more than
                 // one frame, so the phase goes on until it has.
                 if (since > 3 && app.settings_window().settings_page == UserSettingsPage::language)
                     next(Phase::portuguese);
                 break;
             case Phase::portuguese:
                 // Looked up again on each frame, as the page may still be moving; the place that
                 // counts is the one from the frame on which the whole condition holds.
                 shown = texts.find(window_language(), page);
                 // Three things together: the language's name, the heading in the same language,
                 // and no layer in motion. The last one matters for the next phase, which clicks
                 // the place found here.
                 if (!awaits.until(shown && texts.shows(heading(), page) && window_test::layers_still(window),
                                   "the page's drop-down in Portuguese"))
                     break;
                 // Noted now and checked after the scene's end, since both helpers give Romanian
                 // words by then.
                 shown_in_portuguese = window_language();
                 heading_in_portuguese = heading();
                 // The account's own language setting, read so that the check can show it differs
                 // from the window's. Without an answer or without the field the string stays
                 // empty, and the check fails.
                 if (const auto* settings = app.result("us:settings"); settings && *settings)
                     if (const auto* locale = (*settings)->as_object().if_contains("locale"))
                         account_locale = locale->as_string();
                 window_test::write_png(window, "kestrava-settings-language-pt-br.png");
                 next(Phase::list);
                 break;
             case Phase::list:
                 // Opens the list by a click on the choice found in the phase before.
                 click(window, *shown);
                 // Looked for only after the click, as the list is not open before it. It is
                 // searched on the page's side and by the language's own name, which is the same
                 // whatever language the window has.
                 if (since > 3) row = texts.find("Română", page);
                 // The list has to be at rest before its row is clicked, or the row could have
                 // moved on from the place just found.
                 if (!awaits.until(row && window_test::layers_still(window), "the language list")) break;
                 window_test::write_png(window, "kestrava-settings-language-list.png");
                 next(Phase::romanian);
                 break;
             case Phase::romanian:
                 // The recorded texts were cleared on the way here, but the row's place is a copy
                 // and still holds.
                 click(window, *row);
                 if (since <= 3) break;
                 // The code alone changes before the window is drawn again, so the heading must be
                 // on the page in Romanian too. The name must stand at the drop-down's height,
                 // because the list has a row with the same text.
                 if (!awaits.until(kestrava::i18n::current_language_code() == "ro" && texts.shows(heading(), page) &&
                                       in_drop_down(texts.find(window_language(), page)),
                                   "the window and the drop-down in Romanian"))
                     break;
                 shown_in_romanian = window_language();
                 heading_in_romanian = heading();
                 next(Phase::done);
                 break;
             case Phase::done: break;
             }
         },
         .frames = 1,
         .check = [&](App& app) {
             // The check runs after the last phase, so it compares what the phases noted with the
             // expected words written out in full. The helpers above use the same translations as
             // the window and could not tell a wrong one.
             EXPECT_EQ(app.settings_window().settings_page, UserSettingsPage::language);
             EXPECT_EQ(shown_in_portuguese, "Português do Brasil");
             EXPECT_EQ(heading_in_portuguese, "Selecione um idioma") << "the window drawn in Portuguese";
             EXPECT_EQ(account_locale, "en-US") << "the demo's account settings name another language";
             EXPECT_EQ(shown_in_romanian, "Română");
             EXPECT_EQ(heading_in_romanian, "Alege o limbă") << "the window drawn in Romanian";
         },
         .ready = [&](App&) { return phase == Phase::done || awaits.failed(); },
         .ready_what = "the language page's drop-down before and after a choice"});
    // The language belongs to the process, not to the scene's app, so it is put back for the tests
    // that run after this one.
    kestrava::i18n::set_language("en-US");
}

// The process viewer: its figures of the program itself, sampled once a
// second, a chart line once two samples exist, and the own process's row.
TEST(SettingsWindow, TheProcessViewerShowsTheProgramItself) {
    // The window's clock runs at 60 frames a second here, so 150 frames are 2.5 seconds, enough
    // for a second sample after the first.
    run_settings_scene({.picture = "kestrava-settings-process-viewer",
                        .step = [](Window&, App& app, int frame) {
                            if (frame == 1) app.settings_window().settings_page = UserSettingsPage::process_viewer;
                        },
                        .frames = 150,
                        .check = [](App& app) {
                            const auto& viewer = app.settings_window().process_viewer;
                            // An assertion, since the next line reads the first entry. The
                            // program's own process is expected at the front of the list, so its
                            // number is compared with that of this test's process.
                            ASSERT_FALSE(viewer.processes.empty());
                            EXPECT_EQ(viewer.processes.front().pid, static_cast<std::uint32_t>(::getpid()));
                            // Two samples are the least a line can be drawn from; the newest must
                            // hold a real amount of memory.
                            EXPECT_GE(viewer.memory_history.size(), 2u) << "sampled again a second later";
                            EXPECT_GT(viewer.memory_history.back(), 0.0f);
                        }});
}

// In Portuguese every text of the page, the reserved memory's hover text with
// the system's name among them, is translated, and the tiles' labels fit.
TEST(SettingsWindow, TheProcessViewerInPortuguese) {
    // The row of the reserved memory, whose hover text is drawn only while the pointer rests on
    // it.
    constexpr int kReservedRowX = 500, kReservedRowY = 661;
    // Made before the scene so that it sees the texts from the first frame on. It gathers those
    // left in English, and an empty result at the end means there were none.
    window_test::PortugueseWatch watch;
    run_settings_scene({.picture = "kestrava-settings-process-viewer-pt-br",
                        .step = [](Window& window, App& app, int frame) {
                            if (frame == 1) {
                                // The language is changed before the page is, so the page's first
                                // drawing is already in Portuguese.
                                kestrava::i18n::set_language("pt-BR");
                                app.settings_window().settings_page = UserSettingsPage::process_viewer;
                            }
                            // Hovered from frame 10 to the end: a hover text that is not drawn
                            // could not be checked by the watch.
                            if (frame == 10) SDL_WarpMouseInWindow(window.sdl(), kReservedRowX, kReservedRowY);
                        },
                        .frames = 90});
    EXPECT_EQ(watch.english(), "");
}

// Under the page it opens, the sidebar lists Accessibility's sections: the row
// below it is Text Readability, which keeps the page and takes its jump.
TEST(SettingsWindow, AccessibilityListsItsSections) {
    // Accessibility opens with Account's sub-entries folded: it moves up to 434.
    constexpr int kAccessibilityX = 142, kAccessibilityY = 506, kBelowY = 470;
    run_settings_scene({.picture = "kestrava-settings-accessibility",
                        .step = [](Window& window, App& app, int frame) {
                            // The entry is at 506 while Account's sub-entries are unfolded. The
                            // click folds them, so the place can't be used a second time.
                            if (frame == 1) SDL_WarpMouseInWindow(window.sdl(), kAccessibilityX, kAccessibilityY);
                            if (frame == 3) window_test::person().click({kAccessibilityX, kAccessibilityY});
                            if (frame == 6) {
                                // Checked in the middle of the scene, because the final check of
                                // the page would not tell whether the first click or the second
                                // one opened it.
                                EXPECT_EQ(app.settings_window().settings_page, UserSettingsPage::accessibility);
                            }
                            if (frame == 8) window_test::write_png(window, "kestrava-settings-accessibility-open.png");
                            // The row below Accessibility, at 470. Before the fold this same
                            // height is Appearance's entry, so a click here before the first one
                            // had taken effect would open another page.
                            if (frame == 9) SDL_WarpMouseInWindow(window.sdl(), kAccessibilityX, kBelowY);
                            // The pointer's position is sent again on the frames round the click,
                            // so the hover follows although the rows moved under a pointer that
                            // stands still.
                            if (frame >= 9 && frame < 14) window_test::nudge(kAccessibilityX, kBelowY);
                            if (frame == 11) window_test::person().click({kAccessibilityX, kBelowY});
                        },
                        .frames = 20,
                        .check = [](App& app) {
                            // The page stays the same, the first section is current, and no jump
                            // is left waiting: the page has scrolled to the section and cleared
                            // the request.
                            EXPECT_EQ(app.settings_window().settings_page, UserSettingsPage::accessibility);
                            EXPECT_EQ(app.settings_window().current_section, 0u);
                            EXPECT_FALSE(app.settings_window().tracking.pending_jump);
                        }});
}

// "Authorised Apps" under Connected Apps jumps to that section: the page
// takes the jump, so the sidebar's marker follows the view again.
TEST(SettingsWindow, AuthorisedAppsJumpsToItsSection) {
    // Connected Apps (with Account's sub-entries shown), then its own second sub-entry.
    constexpr int kEntryX = 160, kEntryY = 696, kSubX = 160, kSubY = 624 + 18 + 4 + 16 + 32;
    // Connected Apps is clicked at y 696 and its second sub-entry at 624 + 18 + 4 + 16 + 32 = 694.
    // The two are nearly the same spot, as the list shifts between them, so what the second click
    // hits depends on the first having been drawn.
    run_settings_scene({.picture = "kestrava-settings-authorised-apps",
                        .step = [](Window& window, App&, int frame) {
                            if (frame == 2) SDL_WarpMouseInWindow(window.sdl(), kEntryX, kEntryY);
                            if (frame >= 2 && frame < 8) window_test::nudge(kEntryX, kEntryY);
                            if (frame == 4) window_test::person().click({kEntryX, kEntryY});
                            // Six frames after the first click, when the sub-entries are unfolded
                            // and stand still.
                            if (frame == 10) SDL_WarpMouseInWindow(window.sdl(), kSubX, kSubY);
                            if (frame >= 10 && frame < 16) window_test::nudge(kSubX, kSubY);
                            if (frame == 12) window_test::person().click({kSubX, kSubY});
                            if (frame == 16) SDL_WarpMouseInWindow(window.sdl(), 1250, 780);
                        },
                        .frames = 30,
                        .check = [](App& app) {
                            // The jump goes through shared state: the sidebar asks for a section,
                            // the page scrolls there, clears the request and reports each
                            // section's place, and from those places the current section follows.
                            const auto& state = app.settings_window();
                            EXPECT_EQ(state.settings_page, UserSettingsPage::connected_apps);
                            EXPECT_FALSE(state.tracking.pending_jump) << "the page took the jump";
                            // The demo lists no apps: scrolled to its end, the page still has
                            // Authorised Apps below the third of the view that marks a section.
                            EXPECT_EQ(state.current_section, 0u) << "the marker follows the view again";
                            // One place for each of the page's two sections. The size is asserted
                            // before the first is read.
                            ASSERT_EQ(state.tracking.positions.size(), 2u);
                            // The places are heights on the screen, with the window's top at 40.
                            // Below 90 means that the first section's start has gone up to the
                            // window's upper edge or past it, so the page did scroll.
                            EXPECT_LT(state.tracking.positions[0], 40 + 50) << "Connections scrolled out of view";
                        }});
}

// The middle of the red text below `top` between x0 and x1 (a danger button's label), if any;
// `filled`: a danger button's red fill, told from the orange of switches that are on.
std::optional<SDL_Point> red_label_below(const ondrel::image::ColorImage& image, int x0, int x1, int top,
                                         bool filled = false) {
    // The box round the pixels found, started inside out: the left edge at its largest value and
    // the right at -1, so the first hit sets both. The top stays at -1 until there is a hit, which
    // is also how the end tells that there was none.
    int min_x = x1, max_x = -1, min_y = -1, max_y = -1;
    // The last 40 rows are left out. The height is made signed before the subtraction, so an image
    // lower than 40 rows gives a negative bound and no search. A top above the image starts at row
    // 0.
    for (int y = std::max(top, 0); y < static_cast<int>(image.height()) - 40; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
            // Kept are pixels with red of at least 180, green up to 110 and blue up to 120: (240,
            // 70, 70) is kept, while white and grey text fail on green.
            if (p[0] < 180 || p[1] > 110 || p[2] > 120) continue;
            // The fill is held to a narrower range, green up to 60 and blue of at least 45. An
            // orange such as (220, 80, 20) gets through the first test and is turned away here.
            if (filled && (p[1] > 60 || p[2] < 45)) continue;
            if (min_y < 0) min_y = y;
            // From the first red row, that one and the next 20 count: with the first at 300, rows
            // up to 320 are taken in. A second card's label further down would otherwise stretch
            // the box and move its middle between the two.
            if (y > min_y + 20) continue;  // the first label only
            min_x = std::min(min_x, x), max_x = std::max(max_x, x), max_y = y;
        }
    if (min_y < 0) return std::nullopt;
    // The middle of the box, not of the pixels: it may fall between two letters, which is still
    // inside the button.
    return SDL_Point{(min_x + max_x) / 2, (min_y + max_y) / 2};
}

// An authorised app's Deauthorise asks for a second click; the second takes
// its card away at once.
TEST(SettingsWindow, DeauthorisingAnAppTakesTwoClicks) {
    // The same two places in the sidebar as in the jump's test: Connected Apps, then its sub-entry
    // for the authorised apps.
    constexpr int kEntryX = 160, kEntryY = 696, kSubX = 160, kSubY = 694;
    std::optional<SDL_Point> button;
    // Both start with values the test does not accept, 0 where one card is expected and 9 where
    // none is, so a scene that never reaches those frames fails.
    std::size_t cards_after_one = 0, cards_at_end = 9;
    const auto cards = [](App& app) {
        // Counts the cards from the stored answer. No answer, a refusal and anything that is not a
        // list each count as 0, so the count before the second click is checked too: 0 at the end
        // would mean little by itself.
        const auto* tokens = app.result("us:tokens");
        return tokens && *tokens && (*tokens)->is_array() ? (*tokens)->get_array().size() : 0;
    };
    run_settings_scene({.picture = "kestrava-settings-deauthorised",
                        .step = [&](Window& window, App& app, int frame) {
                            // One app with a grant is put in before the page is opened, as the
                            // demo has none.
                            if (frame == 1)
                                app.replace_result("us:tokens", boost::json::parse(R"([{"id": "t1", "scopes": ["identify", "guilds"],
                                    "application": {"name": "Crab Bot", "description": "Counts the crabs."}}])"));
                            if (frame == 2) SDL_WarpMouseInWindow(window.sdl(), kEntryX, kEntryY);
                            if (frame >= 2 && frame < 8) window_test::nudge(kEntryX, kEntryY);
                            if (frame == 4) window_test::person().click({kEntryX, kEntryY});
                            if (frame == 10) SDL_WarpMouseInWindow(window.sdl(), kSubX, kSubY);
                            if (frame >= 10 && frame < 16) window_test::nudge(kSubX, kSubY);
                            if (frame == 12) window_test::person().click({kSubX, kSubY});
                            if (frame == 16) SDL_WarpMouseInWindow(window.sdl(), 1250, 780);
                            // By now the page has taken the jump and stands still. The section's
                            // place is known, so the search for the red label can start below its
                            // heading.
                            if (frame == 22) {
                                window_test::write_png(window, "kestrava-settings-authorised-app.png");
                                const auto& positions = app.settings_window().tracking.positions;
                                // Without both sections' places there is no search, and the button
                                // stays empty, which the assertion after the scene reports.
                                if (positions.size() == 2)
                                    button = red_label_below(window.read_pixels(), 850, 1110, static_cast<int>(positions[1]));
                            }
                            // The steps below use the button's place, so they are skipped until it
                            // is known. Earlier frames return here as well.
                            if (!button) return;
                            if (frame == 23) SDL_WarpMouseInWindow(window.sdl(), button->x, button->y);
                            if (frame >= 23 && frame < 40) window_test::nudge(button->x, button->y);
                            // The first click only puts the question. Five frames later the card
                            // must still be there.
                            if (frame == 25) window_test::person().click({button->x, button->y});
                            if (frame == 30) {
                                cards_after_one = cards(app);
                                window_test::write_png(window, "kestrava-settings-deauthorise-asked.png");
                            }
                            // The same point again: the button keeps its place while it asks, so
                            // no new search is needed.
                            if (frame == 32) window_test::person().click({button->x, button->y});
                            // Six frames after the second click. The card is taken from the stored
                            // answer itself, so the count falls without a new answer having to
                            // come.
                            if (frame == 38) cards_at_end = cards(app);
                        },
                        .frames = 40});
    // Asserted first, because without the button none of the clicks was made and the two counts
    // would only confuse.
    ASSERT_TRUE(button) << "the card's Deauthorise button";
    EXPECT_EQ(cards_after_one, 1u) << "one click only asks";
    EXPECT_EQ(cards_at_end, 0u) << "the second takes the card away";
}

// An authorised app's card as it reads: its name in the medium face, its
// description as body text, and no permission count when it was granted nothing.
TEST(SettingsWindow, AuthorisedAppCardsNameTheirPermissions) {
    constexpr int kEntryX = 160, kEntryY = 696, kSubX = 160, kSubY = 694;
    window_test::DrawnTexts texts;
    // Lives outside the scene because the texts are looked at after the window has closed.
    std::vector<window_test::DrawnTexts::Drawn> drawn;
    run_settings_scene({.picture = "kestrava-settings-authorised-app-cards",
                        .step = [&](Window& window, App& app, int frame) {
                            // Two apps that differ in what is being tested: the first has two
                            // scopes and a description, the second has neither.
                            if (frame == 1)
                                app.replace_result("us:tokens", boost::json::parse(R"([
                                    {"id": "t1", "scopes": ["identify", "guilds"],
                                     "application": {"name": "Crab Bot", "description": "Counts the crabs."}},
                                    {"id": "t2", "scopes": [], "application": {"name": "Quiet Bot", "description": ""}}])"));
                            if (frame == 2) SDL_WarpMouseInWindow(window.sdl(), kEntryX, kEntryY);
                            if (frame >= 2 && frame < 8) window_test::nudge(kEntryX, kEntryY);
                            if (frame == 4) window_test::person().click({kEntryX, kEntryY});
                            if (frame == 10) SDL_WarpMouseInWindow(window.sdl(), kSubX, kSubY);
                            if (frame >= 10 && frame < 16) window_test::nudge(kSubX, kSubY);
                            if (frame == 12) window_test::person().click({kSubX, kSubY});
                            if (frame == 16) SDL_WarpMouseInWindow(window.sdl(), 1250, 780);
                            // Replaced on each frame, so after the scene it holds what the last
                            // step took.
                            drawn = texts.take();
                        },
                        .frames = 24});
    // A pointer into the list kept above, valid as long as the list is not changed. The same holds
    // for the description below.
    const auto* name = window_test::DrawnTexts::find(drawn, "Crab Bot");
    ASSERT_TRUE(name) << "the card is on screen";
    // The drawn text carries the font it was drawn with, so the size and the face can be compared
    // without looking at pixels.
    EXPECT_EQ(name->font, (kestrava::ui::FontId{16, kestrava::ui::FontFamily::name("medium")}));
    const auto* description = window_test::DrawnTexts::find(drawn, "Counts the crabs.");
    ASSERT_TRUE(description);
    EXPECT_EQ(description->font, kestrava::ui::default_font(14));
    // The count comes from the length of the scopes: "identify" and "guilds" make two.
    EXPECT_TRUE(window_test::DrawnTexts::find(drawn, "2 Permissions enabled"));
    EXPECT_TRUE(window_test::DrawnTexts::find(drawn, "Quiet Bot"));
    // The app without scopes would read "0 Permissions enabled" if its count were drawn. The
    // beginning is searched for, so the test holds for any wording after the number.
    for (const auto& text : drawn) EXPECT_FALSE(text.text.starts_with("0 ")) << text.text;
}

// Activity Privacy, reached from the sidebar, names the program that reports
// Rich Presence by its application's name, not by what its activity says.
TEST(SettingsWindow, ActivityPrivacyNamesTheProgramsReportingRichPresence) {
    // The entry's place holds for the sidebar as it is when the window opens; a page that unfolds
    // other sub-entries would move it.
    constexpr int kEntryX = 160, kEntryY = 660;  // above Connected Apps, with Account's sub-entries shown
    window_test::DrawnTexts texts;
    // Each starts at the value that fails: not named, and the details shown. If frame 20 never
    // comes, the test can't pass by accident.
    bool named = false, details_shown = true;
    run_settings_scene({.picture = "kestrava-settings-activity-privacy-rich-presence",
                        .step = [&](Window& window, App& app, int frame) {
                            // Taken on each frame, also on those that don't look at it, so that a
                            // later frame sees what was drawn since the step before and not the
                            // whole scene's texts.
                            const auto drawn = window_test::DrawnTexts::take();
                            if (frame == 1) {
                                using Rpc = kestrava::backend::Event::RpcActivity;
                                // Hands the state a program's report, as one that had connected
                                // would send it: connection 1, the application's id "22", and an
                                // activity that holds some details. No program has to run for it.
                                app.integrations().rich_presence.apply(
                                    {Rpc{.connection = 1,
                                         .change = Rpc::Activity{"22", boost::json::parse(R"({"details": "In the menus"})")}}});
                                // The service's answer about the program's application.
                                app.replace_result("us:rpc-app:22", boost::json::parse(R"({"id": "22", "name": "Orbit Racer"})"));
                                SDL_WarpMouseInWindow(window.sdl(), kEntryX, kEntryY);
                            }
                            if (frame >= 1 && frame < 8) window_test::nudge(kEntryX, kEntryY);
                            if (frame == 4) window_test::person().click({kEntryX, kEntryY});
                            if (frame == 8) SDL_WarpMouseInWindow(window.sdl(), 1250, 780);
                            // Looked at on each frame from 20 on, and each look replaces the one
                            // before, so the last frame decides.
                            if (frame >= 20) {
                                named = window_test::DrawnTexts::find(drawn, "Rich Presence now: Orbit Racer") != nullptr;
                                // Set back before the loop, which can then only turn it on: one
                                // text with the details in it is enough. Part of a text counts, so
                                // the details would be found inside a longer line too.
                                details_shown = false;
                                for (const auto& d : drawn) details_shown = details_shown || d.text.find("In the menus") != std::string::npos;
                            }
                        },
                        .frames = 24,
                        .check = [](App& app) {
                            EXPECT_EQ(app.settings_window().settings_page, UserSettingsPage::activity_privacy);
                        }});
    EXPECT_TRUE(named);
    EXPECT_FALSE(details_shown);
}

// The plugin host with MessageLogger failing on deletions; one deletion
// reaches it and crash isolation switches it off.
class FailingLogger final : public solvane::Plugin {
public:
    // Takes over the real plugin, which must not be null: the calls for its name and settings go
    // straight to it.
    explicit FailingLogger(std::unique_ptr<solvane::Plugin> inner) : inner_(std::move(inner)) {}
    // The name and the settings are the wrapped plugin's, so the host, the page and the toast
    // treat this one as MessageLogger; only its answer to a deletion differs.
    solvane::PluginInfo info() const override { return inner_->info(); }
    solvane::settings::Schema settings() const override { return inner_->settings(); }
    bool message_delete(const solvane::Context&, discord::model::Message&) override {
        // Thrown on each deletion, before the message is touched. The host has to catch it, or it
        // would leave the scene's step.
        throw std::runtime_error("the logger broke");
    }

private:
    std::unique_ptr<solvane::Plugin> inner_;
};

// Found by searching "plugins", the page lists the plugins with their
// switches, and the crashed one says so under its description.
TEST(SettingsWindow, PluginsPageShowsACrashedPlugin) {
    // The middle of the first entry found, (163, 209), where Plugins stands once the search has
    // narrowed the list.
    constexpr int kEntryX = 40 + 13 + 110, kEntryY = 40 + 120 + 8 + 17 + 6 + 18;
    run_settings_scene({.picture = "kestrava-settings-plugins-crashed",
                        .step = [](Window& window, App& app, int frame) {
                            if (frame == 1) {
                                auto list = solvane::plugins::builtin();
                                // The argument is made first: the plugin moves out of its slot
                                // into the wrapper, then the wrapper moves into the empty slot.
                                // The list keeps its order, which the check relies on when it
                                // reads entry 0.
                                list[0] = std::make_unique<FailingLogger>(std::move(list[0]));
                                // The app's host is replaced before the page is opened, so the
                                // page reads the entries of the new one.
                                app.plugins() = solvane::Solvane::build(std::move(list), {}, std::nullopt);
                                discord::model::Message deleted;
                                // A deletion that no plugin kept gives false. That the call comes
                                // back at all shows that the exception stopped at the host.
                                EXPECT_FALSE(app.plugins().message_delete(deleted));
                            }
                            search_for(window, frame, "plugins");
                            if (frame == 12) SDL_WarpMouseInWindow(window.sdl(), kEntryX, kEntryY);
                            if (frame == 14) window_test::person().click({kEntryX, kEntryY});
                            if (frame == 16) SDL_WarpMouseInWindow(window.sdl(), 1250, 780);
                        },
                        .frames = 30,
                        .check = [](App& app) {
                            EXPECT_EQ(app.settings_window().settings_page, UserSettingsPage::plugins);
                            // Entry 0 is the wrapped logger. A crash leaves two marks on it: it is
                            // switched off, and it carries the line that the page shows under its
                            // description.
                            const auto& logger = app.plugins().entries()[0];
                            EXPECT_FALSE(logger.enabled);
                            EXPECT_EQ(logger.error, std::optional<std::string>("This plugin crashed and was disabled."));
                            // Other toasts may be up as well, so each one is looked at and a
                            // single match is enough.
                            bool toasted = false;
                            for (const auto& toast : app.toasts())
                                toasted |= toast.text == "The plugin MessageLogger crashed and was switched off.";
                            EXPECT_TRUE(toasted);
                        }});
}

// A click on MessageSelect's switch turns it on, saves solvane.json and lets
// the message list pick messages.
TEST(SettingsWindow, APluginSwitchedOnIsSaved) {
    // The first entry found by the search, at (163, 209).
    constexpr int kEntryX = 40 + 13 + 110, kEntryY = 40 + 120 + 8 + 17 + 6 + 18;
    constexpr int kSwitchX = 1072, kSwitchY = 530;  // at the right of MessageSelect's card, the third
    run_settings_scene({.picture = "kestrava-settings-plugins-switched",
                        .step = [](Window& window, App&, int frame) {
                            search_for(window, frame, "plugins");
                            if (frame == 12) SDL_WarpMouseInWindow(window.sdl(), kEntryX, kEntryY);
                            if (frame == 14) window_test::person().click({kEntryX, kEntryY});
                            // Four frames after the click on the entry, when the Plugins page has
                            // been drawn. The switch's place depends on the order of the cards and
                            // the height of those above it.
                            if (frame == 18) SDL_WarpMouseInWindow(window.sdl(), kSwitchX, kSwitchY);
                            if (frame == 20) window_test::person().click({kSwitchX, kSwitchY});
                            if (frame == 22) SDL_WarpMouseInWindow(window.sdl(), 1250, 780);
                        },
                        .frames = 30,
                        .check = [](App& app) {
                            // The third entry, which belongs to the third card. Its name is
                            // checked first, so a changed order shows as such and not as a switch
                            // that failed.
                            const auto& select = app.plugins().entries()[2];
                            EXPECT_EQ(select.info.name, "MessageSelect");
                            EXPECT_TRUE(select.enabled);
                            // Switching the plugin on also has to reach the message list, which
                            // keeps a flag of its own.
                            EXPECT_TRUE(app.guild_pages().message_select_enabled);
                            // The file is read through the path the host itself uses, so there
                            // must be one before it is opened.
                            ASSERT_TRUE(app.plugins().config_path());
                            // A file that can't be read counts as empty text, and the assertion
                            // and the lookup below then decide.
                            const auto saved = solvane::read_config(util::read_file(*app.plugins().config_path()).value_or(""));
                            ASSERT_TRUE(saved);
                            // The lookup by name throws if the plugin isn't in the file, which
                            // fails the test as well.
                            EXPECT_TRUE(saved->plugins.at("MessageSelect").enabled);
                            // The whole list is saved, not just the plugin that was switched.
                            EXPECT_EQ(saved->plugins.size(), 22u);
                        }});
}

// MessageLogger's Settings unfold its editors; a click on "Log edits" stores
// the boolean false and saves it.
TEST(SettingsWindow, APluginsSettingsAreEditedAndSaved) {
    constexpr int kEntryX = 40 + 13 + 110, kEntryY = 40 + 120 + 8 + 17 + 6 + 18;
    // The places of Settings on MessageLogger's card and of "Log edits" among the editors that it
    // unfolds.
    constexpr int kSettingsX = 455, kSettingsY = 342, kLogEditsX = 457, kLogEditsY = 495;
    run_settings_scene({.picture = "kestrava-settings-plugin-settings",
                        .step = [](Window& window, App&, int frame) {
                            search_for(window, frame, "plugins");
                            if (frame == 12) SDL_WarpMouseInWindow(window.sdl(), kEntryX, kEntryY);
                            if (frame == 14) window_test::person().click({kEntryX, kEntryY});
                            // Settings comes first: the second point belongs to an editor only
                            // once the card is unfolded, which the four frames between the two
                            // clicks allow for.
                            if (frame == 18) SDL_WarpMouseInWindow(window.sdl(), kSettingsX, kSettingsY);
                            if (frame == 20) window_test::person().click({kSettingsX, kSettingsY});
                            if (frame == 22) SDL_WarpMouseInWindow(window.sdl(), kLogEditsX, kLogEditsY);
                            if (frame == 24) window_test::person().click({kLogEditsX, kLogEditsY});
                            if (frame == 26) SDL_WarpMouseInWindow(window.sdl(), 1250, 780);
                        },
                        .frames = 34,
                        .check = [](App& app) {
                            const auto& logger = app.plugins().entries()[0].settings;
                            // The value has to be the boolean false, not an absent or empty
                            // setting.
                            EXPECT_EQ(logger.get("logEdits"), solvane::settings::SettingValue(false));
                            // Its neighbour is still on, so the click changed one setting and not
                            // the whole group.
                            EXPECT_TRUE(logger.on("logDeletes"));
                        },
                        // The file is written on a thread of its own: the scene waits for it.
                        .ready = [](App& app) {
                            // Reads the file afresh on each frame once the 34 frames are over. A
                            // path must exist here, as taking the value of an empty one throws.
                            const auto saved = solvane::read_config(
                                util::read_file(app.plugins().config_path().value()).value_or(""));
                            // A file not yet there, one not yet readable as a configuration, or
                            // one without the plugin all mean "not yet", so the scene asks again
                            // on the next frame.
                            if (!saved || !saved->plugins.contains("MessageLogger")) return false;
                            const auto& settings = saved->plugins.at("MessageLogger").settings;
                            const auto edits = settings.find("logEdits");
                            // The setting must be there and be false. An older state of the file,
                            // without it, goes on waiting.
                            return edits != settings.end() && edits->second == solvane::settings::SettingValue(false);
                        },
                        .ready_what = "solvane.json holding logEdits false"});
}

}  // namespace

namespace {

// Appearance in the sidebar as it stands when the window opens on Account. After another page has
// unfolded its sections the entry can be elsewhere.
constexpr int kAppearanceX = 142, kAppearanceY = 470;

// Frames 1 to 3 of a scene: the pointer to the sidebar's Appearance and a click.
void open_appearance(Window& window, int frame) {
    // To be called on each frame from the first; the callers' own steps begin at frame 6, three
    // frames after the click.
    if (frame == 1) SDL_WarpMouseInWindow(window.sdl(), kAppearanceX, kAppearanceY);
    if (frame == 3) window_test::person().click({kAppearanceX, kAppearanceY});
}

// A turn of the mouse wheel at the pointer, `notches` towards the page's end.
void wheel_down(int notches) {
    // Cleared to zero first, so the fields not set below hold no leftovers.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // SDL counts a turn away from the person as positive, so going down the page is negative. The
    // precise amount is set to the same turn, for a reader that uses it instead of the whole one.
    wheel.wheel.y = -notches;
    wheel.wheel.preciseY = static_cast<float>(-notches);
    // SDL puts a copy into its queue, so the local event may go. The page sees the turn when the
    // window next takes its events, and it goes to whatever is under the pointer, which the
    // callers place first.
    SDL_PushEvent(&wheel);
}

// Ash, then Light, then the Hexagon gradient: each switches the window's
// colours at once; Light leaves the dark theme picked before it.
TEST(SettingsWindow, AppearanceThemesSwitchLive) {
    // The theme swatches share one row; the gradients are further down, with Hexagon at x 435 + 58
    // = 493.
    constexpr int kSwatchY = 368, kAshX = 491, kLightX = 435, kHexagonX = 435 + 58, kHexagonY = 650;
    // The dark theme's name after each of the first two choices. Both must be "ash": the first
    // shows that the choice was stored, the second that Light did not overwrite it.
    std::string dark_after_ash, dark_after_light;
    bool ash_installed = false, light_installed = false;
    run_settings_scene({.picture = "kestrava-settings-appearance-gradient",
                        .step = [&](Window& window, App& app, int frame) {
                            open_appearance(window, frame);
                            if (frame == 6) SDL_WarpMouseInWindow(window.sdl(), kAshX, kSwatchY);
                            if (frame == 8) window_test::person().click({kAshX, kSwatchY});
                            if (frame == 11) {
                                // Read three frames after the click, both from the preferences and
                                // from the colours in force, as one could change without the
                                // other.
                                dark_after_ash = app.prefs().theme_dark;
                                ash_installed = kestrava::style::current_theme().bg_primary ==
                                                kestrava::style::Theme::from_name("ash").bg_primary;
                                window_test::write_png(window, "kestrava-settings-appearance-ash.png");
                            }
                            if (frame == 12) SDL_WarpMouseInWindow(window.sdl(), kLightX, kSwatchY);
                            if (frame == 14) window_test::person().click({kLightX, kSwatchY});
                            if (frame == 16) SDL_WarpMouseInWindow(window.sdl(), 1250, 780);
                            if (frame == 19) {
                                // A light theme is in force now, but the preference for the dark
                                // one must still be there, so that a return to dark finds it.
                                dark_after_light = app.prefs().theme_dark;
                                light_installed = kestrava::style::current_theme().light;
                                window_test::write_png(window, "kestrava-settings-appearance-light.png");
                            }
                            if (frame == 20) SDL_WarpMouseInWindow(window.sdl(), kHexagonX, kHexagonY);
                            // The gradient is chosen while Light is in force.
                            if (frame == 22) window_test::person().click({kHexagonX, kHexagonY});
                            if (frame == 24) SDL_WarpMouseInWindow(window.sdl(), 1250, 780);
                        },
                        .frames = 30,
                        .check = [](App& app) {
                            // The gradient is kept in a preference of its own, beside the theme's,
                            // and the colours in force have to carry a gradient as well.
                            EXPECT_EQ(app.prefs().theme_color, "preset:23");
                            EXPECT_TRUE(kestrava::style::current_theme().gradient) << "the gradient tints the window";
                        }});
    EXPECT_EQ(dark_after_ash, "ash");
    EXPECT_TRUE(ash_installed);
    EXPECT_EQ(dark_after_light, "ash") << "Light leaves the dark theme";
    EXPECT_TRUE(light_installed);
}

// A plugin's text setting without a placeholder (MessageLogger's "Ignored
// channels") is a field a person can see: between its label and its
// description the card does not show its own plain fill.
TEST(SettingsWindow, APluginsTextSettingShowsItsField) {
    constexpr int kEntryX = 40 + 13 + 110, kEntryY = 40 + 120 + 8 + 17 + 6 + 18;
    constexpr int kSettingsX = 455, kSettingsY = 342;
    window_test::DrawnTexts texts;
    // Empty until the measurement has been made. The step stops looking once it holds a value, and
    // the scene waits for it.
    std::optional<double> plain_share;
    // Copies of the last drawing of both texts, gathered over several frames, since they need not
    // be drawn on the same one.
    std::optional<window_test::DrawnTexts::Drawn> label, description;
    run_settings_scene(
        {.picture = "kestrava-settings-plugin-text-setting",
         .step = [&](Window& window, App&, int frame) {
             const auto drawn = window_test::DrawnTexts::take();
             search_for(window, frame, "plugins");
             if (frame == 12) SDL_WarpMouseInWindow(window.sdl(), kEntryX, kEntryY);
             if (frame == 14) window_test::person().click({kEntryX, kEntryY});
             if (frame == 18) SDL_WarpMouseInWindow(window.sdl(), kSettingsX, kSettingsY);
             if (frame == 20) window_test::person().click({kSettingsX, kSettingsY});
             if (frame == 22) SDL_WarpMouseInWindow(window.sdl(), 700, 500);
             // 20 turns, one on each frame from 24 to 43, sent to the page because the pointer was
             // put over it at frame 22.
             if (frame >= 24 && frame < 44) wheel_down(1);  // to the page's end
             // A short time for the first turns to be drawn; after the measurement the rest of the
             // step is skipped.
             if (frame < 26 || plain_share) return;
             // A part that did not change is not drawn again: the last drawing of each text holds.
             if (const auto* found = window_test::DrawnTexts::find(drawn, "Ignored channels")) label = *found;
             if (const auto* found = window_test::DrawnTexts::find(drawn, "Channel IDs to ignore, comma separated."))
                 description = *found;
             // While the page is scrolling, a place taken from a drawing may no longer match the
             // pixels, so the measurement waits until no layer moves.
             if (!label || !description || !window_test::layers_still(window)) return;
             const auto image = window.read_pixels();
             // The texts' places are in points and the picture is in pixels; the helper below
             // turns one into the other and cuts off the fraction.
             const float scale = window.pixels_per_point();
             const auto at = [&](float v) { return static_cast<int>(v * scale); };
             // The card's own fill, taken from 4 points left of and 4 above the label's corner,
             // where the card shows with nothing on it. Measured and not written down, so it holds
             // for any theme.
             const auto fill = image.pixel(static_cast<std::size_t>(at(label->rect.x - 4)),
                                           static_cast<std::size_t>(at(label->rect.y - 4)));
             // The area looked at: 300 points wide from the label's left edge, and from 4 points
             // under the label to 4 above the description, which keeps both texts out of it.
             const int x0 = at(label->rect.x), x1 = at(label->rect.x + 300);
             const int y0 = at(label->rect.w + 4), y1 = at(description->rect.y - 4);
             // Places from two different scroll positions can put the description above the label.
             // Such an area is empty or upside down, so this frame is passed over, and the
             // division below never has a zero under it.
             if (y1 <= y0) return;
             // A pixel counts as plain when its channels are within 3 of the card's fill.
             const auto plain = window_test::pixels_near(image, x0, x1, y0, y1, {fill[0], fill[1], fill[2]}, 3);
             // The plain part of the whole area: with 300 by 40 pixels, 3000 plain ones of 12000
             // give 0.25. Without a visible frame the share would be close to 1.
             plain_share = static_cast<double>(plain) / static_cast<double>((x1 - x0) * (y1 - y0));
         },
         .frames = 30,
         .ready = [&](App&) { return plain_share.has_value(); },
         .ready_what = "the Ignored channels setting with its description"});
    ASSERT_TRUE(plain_share.has_value());
    // Half is a wide margin on both sides: the field fills most of the space between the two
    // texts, while an unseen field would leave nearly the whole of it plain.
    EXPECT_LT(*plain_share, 0.5) << "the field's frame shows between the label and the description";
}

// A click on the zoom slider's track at 150 %: applied when the button is
// let go (the loop gives the release a frame of its own), the preference
// and then the window's zoom are 1.5.
TEST(SettingsWindow, AppearanceZoomAppliesWhenLetGo) {
    // Scrolled by seven turns of the wheel, the slider's track runs from x 411
    // to 1107 at y 399, its 10-wide grab at 100 % centred on 645.
    constexpr int kSliderY = 399, kAt150 = 411 + 5 + 457;
    // The grab is 10 wide, so its centre runs from 416 to 1102. It is 229 points along at 100 %
    // (645) and 457 along at 150 %, which puts the click at 411 + 5 + 457 = 873.
    float before = 0, after_release = 0, window_after = 0;
    run_settings_scene({.picture = "kestrava-settings-appearance-zoom",
                        .step = [&](Window& window, App& app, int frame) {
                            open_appearance(window, frame);
                            if (frame == 6) SDL_WarpMouseInWindow(window.sdl(), 760, 500);
                            // Seven turns, one on each frame from 8 to 14. The slider's height of
                            // 399 holds for just this many.
                            if (frame >= 8 && frame < 15) wheel_down(1);
                            // Fifteen frames after the last turn, when the page has stopped
                            // scrolling.
                            if (frame == 30) SDL_WarpMouseInWindow(window.sdl(), kAt150, kSliderY);
                            if (frame == 32) {
                                // Read just before the click, so that a window that was already
                                // zoomed would show.
                                before = window.zoom_factor();
                                window_test::person().click({kAt150, kSliderY});
                            }
                            // The preference comes first, with the release of the button. The
                            // window takes it over afterwards, which is why its zoom is read four
                            // frames later.
                            if (frame == 36) after_release = app.prefs().zoom;
                            // A move after the release, so that the slider is handled once more
                            // while no button is down.
                            if (frame == 37) window_test::nudge(kAt150, kSliderY);
                            if (frame == 40) window_after = window.zoom_factor();
                        },
                        .frames = 46});
    EXPECT_FLOAT_EQ(before, 1.0f);
    EXPECT_FLOAT_EQ(after_release, 1.5f);
    EXPECT_FLOAT_EQ(window_after, 1.5f);
}

// The whole Appearance page in Brazilian Portuguese, with the typing effects
// set to Wave in a gradient of two colours: every text translated, a
// picture every ten turns of the wheel.
TEST(SettingsWindow, AppearancePageInPortuguese) {
    // Made before the scene, as the language is changed inside it and the page's texts are watched
    // from their first drawing.
    window_test::PortugueseWatch watch;
    run_settings_scene({.picture = "kestrava-settings-appearance-pt-br-end",
                        .step = [](Window& window, App& app, int frame) {
                            if (frame == 1) {
                                // The language and the two typing preferences are set before the
                                // page opens, so the settings they bring up are on it when it is
                                // first drawn.
                                kestrava::i18n::set_language("pt-BR");
                                app.prefs().typing_animation = 2;
                                app.prefs().typing_color_mode = 2;
                            }
                            open_appearance(window, frame);
                            if (frame == 6) SDL_WarpMouseInWindow(window.sdl(), 1180, 500);
                            // Ten pictures, at frames 10, 20 and so on to 100, numbered by the
                            // frame divided by ten: frame 30 gives number 3.
                            if (frame >= 10 && frame % 10 == 0 && frame <= 100)
                                window_test::write_png(window, "kestrava-settings-appearance-pt-br-" +
                                                                   std::to_string(frame / 10) + ".png");
                            // In each group of ten frames the first seven turn the wheel and the
                            // last three let the page come to rest, so the picture at the start of
                            // the next group is not caught in motion. Nine groups of seven make 63
                            // turns.
                            if (frame >= 10 && frame < 100 && frame % 10 < 7) wheel_down(1);
                        },
                        .frames = 120});
    EXPECT_EQ(watch.english(), "");
}

// The typing colour's swatch opens its colour picker over the settings
// window, in Portuguese: the picker's own texts too.
TEST(SettingsWindow, TypingColourPickerOpensOverThePage) {
    window_test::PortugueseWatch watch;
    // Filled by the step and checked after the scene. An assertion that fails inside the step only
    // leaves that one call, so the test has to look again at the end.
    std::optional<SDL_Point> swatch;
    std::optional<ImVec4> picker;
    std::string in_front;
    run_settings_scene({.picture = "kestrava-settings-typing-colour-picker",
                        .step = [&](Window& window, App& app, int frame) {
                            if (frame == 1) {
                                kestrava::i18n::set_language("pt-BR");
                                app.prefs().typing_color_mode = 1;
                                // A pure magenta, which the search for the swatch can recognise by
                                // its colour.
                                app.prefs().typing_color_a = {255, 0, 255};
                                // Opens the page at its section number 4, counted from 0, so that
                                // the swatch is in view without the wheel.
                                kestrava::settings::open_settings(app.settings_window(), UserSettingsPage::appearance, 4);
                            }
                            if (frame == 12) {
                                // The swatch: the magenta in the page's right quarter (the preview's
                                // magenta text is left of it).
                                const auto image = window.read_pixels();
                                // The picture is in pixels while the pointer works in points, so
                                // what is found has to be divided by this.
                                const float scale = window.pixels_per_point();
                                // An empty box, turned inside out: the first pixel found sets all
                                // four sides. A right side still at -1 afterwards means that none
                                // was found.
                                int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
                                // Goes over the last quarter of each row; in a picture 1280 wide
                                // that is from x 960 on.
                                for (std::size_t y = 0; y < image.size[1]; ++y)
                                    for (std::size_t x = image.size[0] * 3 / 4; x < image.size[0]; ++x) {
                                        // Four bytes a pixel, row after row: at width 1280, the
                                        // pixel at x 1000 in row 2 starts at (2 × 1280 + 1000) × 4
                                        // = 14240.
                                        const auto* p = &image.rgba[(y * image.size[0] + x) * 4];
                                        // Leaves a little room round the exact colour, for the
                                        // blended pixels at the swatch's edge.
                                        if (p[0] < 240 || p[1] > 20 || p[2] < 240) continue;
                                        x0 = std::min(x0, int(x)), y0 = std::min(y0, int(y));
                                        x1 = std::max(x1, int(x)), y1 = std::max(y1, int(y));
                                    }
                                ASSERT_GE(x1, 0) << "the swatch is on the screen";
                                // The middle of the box, turned back into points: 2000 to 2040 at
                                // two pixels a point gives 1010.
                                swatch = SDL_Point{int((x0 + x1) / 2 / scale), int((y0 + y1) / 2 / scale)};
                                SDL_WarpMouseInWindow(window.sdl(), swatch->x, swatch->y);
                            }
                            // Two frames after the pointer came; without a swatch there is nothing
                            // to click.
                            if (frame == 14 && swatch) window_test::person().click({swatch->x, swatch->y});
                            if (frame == 18) {
                                // The picker is looked up by the name of its area and its place is
                                // kept, for the click and for the check that it stays inside the
                                // window.
                                picker = window_test::area_rect("##ss_colour_picker");
                                ASSERT_TRUE(picker) << "the click opened the colour picker";
                                const ImVec2 middle{(picker->x + picker->z) / 2, (picker->y + picker->w) / 2};
                                // Being open is not enough: the picker must be the front one at
                                // its own middle, or the settings window would cover it and take
                                // the click.
                                in_front = window_test::front_window_at(middle);
                                // The square's lower-left corner: no brightness.
                                SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(picker->x + 12 + 8),
                                                      static_cast<int>(picker->y + 12 + 176));
                            }
                            // The point is worked out from the picker's place in the same way as
                            // for the move two frames earlier; 12 is the margin inside the picker,
                            // and 8 and 176 lead to the square's lower-left corner.
                            if (frame == 20 && picker)
                                window_test::person().click({static_cast<int>(picker->x + 12 + 8), static_cast<int>(picker->y + 12 + 176)});
                        },
                        .frames = 24,
                        .check = [](App& app) {
                            // The brightest of the three channels has to be under 20. The click
                            // lands near the corner and not exactly on it, so a perfect black
                            // isn't asked for.
                            const auto picked = app.prefs().typing_color_a;
                            EXPECT_LT(std::max({picked[0], picked[1], picked[2]}), 20) << "black was picked";
                        }});
    // Both are asserted before the place is read below.
    ASSERT_TRUE(swatch);
    ASSERT_TRUE(picker);
    EXPECT_NE(in_front.find("ss_colour_picker"), std::string::npos) << "in front: " << in_front;
    EXPECT_LE(picker->z, 1240) << "the picker ends by the button, inside the settings window";
    EXPECT_EQ(watch.english(), "");
}

// The Appearance page as it opens from the sidebar.
TEST(SettingsWindow, AppearancePage) {
    run_settings_scene({.picture = "kestrava-settings-appearance-page",
                        .step = [](Window& window, App&, int frame) {
                            // Pictures the page before anything on it is touched; the pointer is
                            // moved off the window at frame 8.
                            open_appearance(window, frame);
                            if (frame == 8) SDL_WarpMouseInWindow(window.sdl(), 1250, 780);
                        },
                        .frames = 14,
                        .check = [](App& app) {
                            EXPECT_EQ(app.settings_window().settings_page, UserSettingsPage::appearance);
                        }});
}

// The pages of the window's last sections and Activity Privacy, each as
// it opens, with what it draws checked to change nothing it shows. About 12
// CPU seconds sanitised: six pages, each in a window of its own.
TEST(SettingsWindow, KestravaPagesAsTheyOpen) {
    struct Page {
        UserSettingsPage page;
        const char* picture;
    };
    // Each page gets a scene and a window of its own, so none sees what the one before left. The
    // lambdas take the page as a copy under the same name, since it comes from a structured
    // binding.
    for (const auto& [page, picture] : {Page{UserSettingsPage::system, "kestrava-settings-system"},
                                        Page{UserSettingsPage::experimental, "kestrava-settings-experimental"},
                                        Page{UserSettingsPage::plugins, "kestrava-settings-plugins"},
                                        Page{UserSettingsPage::about, "kestrava-settings-about"},
                                        Page{UserSettingsPage::developer, "kestrava-settings-developer"},
                                        Page{UserSettingsPage::activity_privacy, "kestrava-settings-activity-privacy"}}) {
        // Made anew for each page; an empty value in the check means that the first step did not
        // run.
        std::optional<kestrava::LocalPrefs> before;
        run_settings_scene({.picture = picture,
                            .step = [&, page = page](Window&, App& app, int frame) {
                                if (frame != 1) return;
                                // Turned on for the experimental page so that this part of it is
                                // drawn as well.
                                if (page == UserSettingsPage::experimental) app.prefs().experiments.request_log = true;
                                // The copy is taken after that change and before the page opens.
                                // In any other order the test's own change, or the page's first
                                // drawing, would be on the wrong side of the comparison.
                                before = app.prefs();
                                kestrava::settings::open_settings(app.settings_window(), page);
                            },
                            .frames = 30,
                            .check = [&, page = page](App& app) {
                                EXPECT_EQ(app.settings_window().settings_page, page);
                                ASSERT_TRUE(before);
                                // The whole set of preferences is compared, so a control that
                                // rounds or clamps a value just by being drawn is caught.
                                EXPECT_EQ(app.prefs(), *before) << "drawing changes no preference";
                            }});
    }
}

// The System page in Brazilian Portuguese: every text translated, the key
// caps as they are.
TEST(SettingsWindow, SystemPageInPortuguese) {
    window_test::PortugueseWatch watch;
    run_settings_scene({.picture = "kestrava-settings-system-pt-br",
                        .step = [](Window&, App& app, int frame) {
                            if (frame != 1) return;
                            kestrava::i18n::set_language("pt-BR");
                            // Set before the page opens, so that it is drawn with push to talk on.
                            app.voice_prefs().push_to_talk = true;
                            kestrava::settings::open_settings(app.settings_window(), UserSettingsPage::system);
                        },
                        .frames = 30});
    EXPECT_EQ(watch.english(), "");
}

// Loads a theme file of four colours (one half transparent) and a length
// from the Themes page, in `language` ("" for English).
void themes_scene(const std::string& picture, const std::string& language) {
    // Outside the scene's functions, as the check builds the expected message from it.
    std::filesystem::path css;
    run_settings_scene({.picture = picture,
                        .step = [&](Window&, App& app, int frame) {
                            if (frame != 1) return;
                            // An empty name leaves the language as it is; otherwise it is set
                            // before the page opens and the theme loads, so that their texts come
                            // in that language.
                            if (!language.empty()) kestrava::i18n::set_language(language);
                            css = window_test::data_home() / "kestrava-theme-fixture.css";
                            // The stream is a temporary that closes at the end of this statement,
                            // so the file is complete before it is loaded a few lines on.
                            std::ofstream(css) << ":root {\n  --background-primary: #1b2838;\n  --text-normal: #c7d5e0;\n"
                                                  "  --brand-experiment: #66c0f4;\n  --background-modifier-hover: rgba(240, 120, 40, 0.5);\n"
                                                  "  --text-muted: 8px;\n}\n";
                            kestrava::settings::open_settings(app.settings_window(), UserSettingsPage::themes);
                            // Loads through the page's own host, by path, without the file dialog.
                            kestrava::settings::load_theme_source(*kestrava::app::settings_host(app), css.string());
                        },
                        .frames = 30,
                        .check = [&](App& app) {
                            // The expected message goes through the same translation, so one check
                            // serves both languages.
                            EXPECT_EQ(app.css_theme().status, kestrava::i18n::tr_args("Loaded {path}", {{"path", css.string()}}));
                            ASSERT_TRUE(app.css_theme().translation);
                            // Four of the five lines are colours: three written as hex and one
                            // with an opacity. The fifth is a length and turns into the one
                            // warning.
                            EXPECT_EQ(app.css_theme().translation->mapped.size(), 4u);
                            EXPECT_EQ(app.css_theme().translation->warnings.size(), 1u) << "8px is no colour";
                        }});
}

// A theme file loaded from the Themes page recolours the window, and the page
// lists the slots it filled.
TEST(SettingsWindow, ThemesPageLoadsAThemeFile) { themes_scene("kestrava-settings-themes", ""); }

// The slots' labels in Brazilian Portuguese.
TEST(SettingsWindow, ThemesPageInPortuguese) {
    // Made ahead of the scene that sets the language; the scene's function doesn't know of it.
    window_test::PortugueseWatch watch;
    themes_scene("kestrava-settings-themes-pt-br", "pt-BR");
    EXPECT_EQ(watch.english(), "");
}

// A point inside the first accent-filled button below `top`: 10 rows in a row
// each holding at least 60 accent pixels (a slider's fill is a few rows high).
std::optional<SDL_Point> accent_button_below(const ondrel::image::ColorImage& image, int x0, int x1, int top) {
    // How many rows in a row, up to the present one, were wide enough.
    int run = 0;
    for (int y = std::max(top, 0); y < static_cast<int>(image.height()); ++y) {
        // The first matching pixel of this row and how many there are in it. Pixels that don't
        // match, such as the label's letters, are left out without breaking the row.
        int count = 0, first = -1;
        for (int x = x0; x < x1; ++x) {
            const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
            // The accent: red of at least 180, green from 60 to 100, blue up to 50. A red with
            // less green falls outside it.
            if (p[0] < 180 || p[1] < 60 || p[1] > 100 || p[2] > 50) continue;
            if (first < 0) first = x;
            ++count;
        }
        // One row with fewer than 60 sets the count back to 0, so the ten must follow each other.
        // A slider's fill ends before that.
        run = count >= 60 ? run + 1 : 0;
        // Given back at the tenth row. If the rows start at 500 and this one has 80 pixels from x
        // 400, the point is (440, 509). The count can't be larger than the stretch it came from,
        // so the point lies between the first and the last match.
        if (run == 10) return SDL_Point{first + count / 2, y};
    }
    return std::nullopt;
}

// "Mic Test" starts the microphone test and turns into "Stop Testing".
TEST(SettingsWindow, VoiceVideoTestsTheMicrophone) {
    // Stays empty if no button is found, which skips the clicks and is reported after the scene.
    std::optional<SDL_Point> button;
    bool testing = false;
    run_settings_scene({.picture = "kestrava-settings-voice-mic-test",
                        .step = [&](Window& window, App& app, int frame) {
                            // Opened directly; the search for the button at frame 20 then has a
                            // page at rest.
                            if (frame == 1)
                                kestrava::settings::open_settings(app.settings_window(), UserSettingsPage::voice_video);
                            const auto& positions = app.settings_window().tracking.positions;
                            // The search starts at the first section's place, so an accent colour
                            // higher up is passed over. The places are there only once the page
                            // has been drawn.
                            if (frame == 20 && !positions.empty())
                                button = accent_button_below(window.read_pixels(), 300, 1200, static_cast<int>(positions[0]));
                            if (!button) return;
                            if (frame == 21) SDL_WarpMouseInWindow(window.sdl(), button->x, button->y);
                            // Sent on the frames round the click, so the button is seen as hovered
                            // when it comes.
                            if (frame >= 21 && frame < 30) window_test::nudge(button->x, button->y);
                            if (frame == 23) window_test::person().click({button->x, button->y});
                            // The test's state exists only while a test is under way, so holding a
                            // value means that it has started.
                            if (frame == 30) testing = app.settings_window().voice.mic_test.has_value();
                            // Off the button for the rest of the scene, so the picture shows it
                            // without its hover.
                            if (frame > 30) SDL_WarpMouseInWindow(window.sdl(), 1250, 780);
                        },
                        .frames = 40});
    ASSERT_TRUE(button) << "the Mic Test button";
    EXPECT_TRUE(testing) << "a click starts the test";
}

// The title bar over the signed-in window: Back and Forward (Forward dimmed
// with nothing to go forward to), the title, Inbox and Help; a click on Back
// goes back and gives Forward somewhere to go.
TEST(SettingsWindow, TitleBarGoesBack) {
    // Back in the title bar: x is 76 + 14 = 90, above the place where the settings window would
    // begin.
    constexpr int kBackX = 76 + 14, kBackY = 16;
    // Two of these are states before and after the click, so that Forward is seen to change and
    // not just to be available.
    bool forward_empty_first = false, went_back = false, forward_after = false;
    std::optional<kestrava::Id> guild;
    run_settings_scene({.picture = "kestrava-title-bar",
                        .step = [&](Window& window, App& app, int frame) {
                            // The runner has opened the settings window on its way in; this scene
                            // needs the window underneath.
                            if (frame == 1) kestrava::settings::close_settings(app.settings_window());
                            // One frame later, when the settings are gone. Moving to a server is
                            // what gives Back a place to return to.
                            if (frame == 2) {
                                // The first server of the rail, by lowest id.
                                for (const auto& [id, g] : app.store().guilds)
                                    if (!guild || id < *guild) guild = id;
                                // The lowest id is picked so that the choice doesn't depend on the
                                // order in which the store holds its servers. With no server
                                // nothing is chosen, and the assertion at the end says so.
                                if (guild) app.select_guild(guild);
                            }
                            if (frame == 10) {
                                // Read before Back is used: a plain move must leave nothing to go
                                // forward to.
                                forward_empty_first = app.upkeep().history().forward_stack().empty();
                                window_test::write_png(window, "kestrava-title-bar-after-a-move.png");
                                SDL_WarpMouseInWindow(window.sdl(), kBackX, kBackY);
                            }
                            if (frame >= 10 && frame < 16) window_test::nudge(kBackX, kBackY);
                            if (frame == 12) window_test::person().click({kBackX, kBackY});
                            if (frame == 18) {
                                // Any place but the chosen server counts as gone back. The place
                                // left behind must now be in the forward list.
                                went_back = app.place().guild != guild;
                                forward_after = !app.upkeep().history().forward_stack().empty();
                                SDL_WarpMouseInWindow(window.sdl(), 1250, 780);
                            }
                        },
                        .frames = 24});
    // Without a server the comparison of places would say nothing, so this comes first.
    ASSERT_TRUE(guild) << "the demo world has a server";
    EXPECT_TRUE(forward_empty_first);
    EXPECT_TRUE(went_back) << "Back left the server";
    EXPECT_TRUE(forward_after) << "and Forward can return to it";
}

// Opened over stored values it cannot show, the Voice & Video page shows
// them within range and writes nothing.
TEST(SettingsWindow, VoiceVideoShowsStoredValuesWithoutWriting) {
    std::optional<kestrava::VoicePrefs> before;
    run_settings_scene({.picture = "kestrava-settings-voice-video",
                        .step = [&](Window&, App& app, int frame) {
                            if (frame != 1) return;
                            // Below the slider's left end, which is -70 dB, so the page can show
                            // it only by moving it into range. The camera named next is one that
                            // no listing gives.
                            app.voice_prefs().input_sensitivity = -80;
                            app.voice_prefs().camera_device = "camera:gone";
                            // Copied after the two values were set and before the page opens, so
                            // that a difference can only come from the page.
                            before = app.voice_prefs();
                            kestrava::settings::open_settings(app.settings_window(), UserSettingsPage::voice_video);
                        },
                        .frames = 30,
                        .check = [&](App& app) {
                            EXPECT_EQ(app.settings_window().settings_page, UserSettingsPage::voice_video);
                            ASSERT_TRUE(before);
                            // The value out of range and the device that is gone must both still
                            // be there: the page may clamp what it shows but not what is stored.
                            EXPECT_EQ(app.voice_prefs(), *before) << "drawing the page changes nothing";
                            const auto file = kestrava::VoicePrefs::path();
                            ASSERT_TRUE(file);
                            // The fields were set in memory without a save, so a file here would
                            // mean that the page had written one.
                            EXPECT_FALSE(std::filesystem::exists(*file)) << "nor writes voice.json";
                        }});
}

// "Reset Voice Settings" arms on the first click and restores every default
// on the second, the muted chimes too.
// The microphone drop-down: "Looking for devices…" under its one choice
// while the first listing runs; the listed devices once it is done, and a
// click on one saves it with its name.
TEST(SettingsWindow, VoiceVideoDeviceDropDownWaitsForTheListingThenTakesAPick) {
    // The test holds the listing back with this promise until it has seen the page wait. It may be
    // kept only once, as a second time throws.
    auto release = std::make_shared<std::promise<void>>();
    // A shared future can be copied, which the function stored in the interface needs, and it
    // stays valid for as long as a copy of the function lives.
    std::shared_future<void> released = release->get_future().share();
    window_test::DrawnTexts texts;
    std::optional<ImVec4> button, usb;
    // The first should become true and the second stay false; both are read at the same frame,
    // before the listing is let go.
    bool looking = false, listed_before_release = false;
    std::optional<std::string> picked_id, picked_name;
    // 0 stands for "not yet", which works because the scene's frames start at 1.
    int released_at = 0, clicked_at = 0;
    // The leftmost drawing of a text: the microphone's column.
    const auto leftmost = [](const std::vector<window_test::DrawnTexts::Drawn>& drawn, std::string_view text) {
        // The same text can stand in several columns, as "System Default" does. The smallest x
        // wins, and an empty result means that the text was not drawn.
        std::optional<ImVec4> found;
        for (const auto& d : drawn)
            if (d.text == text && (!found || d.rect.x < found->x)) found = d.rect;
        return found;
    };
    const auto centre = [](const ImVec4& r) { return SDL_Point{static_cast<int>((r.x + r.z) / 2), static_cast<int>((r.y + r.w) / 2)}; };
    run_settings_scene({.picture = "kestrava-settings-voice-devices",
                        .step = [&](Window& window, App& app, int frame) {
                            const auto drawn = window_test::DrawnTexts::take();
                            const auto shows = [&](std::string_view text) { return leftmost(drawn, text).has_value(); };
                            if (frame == 1) {
                                // Stands in for the system's listing and waits until the test lets
                                // it go, for 30 seconds at most. It has to run beside the window's
                                // frames: on their thread it would hold up the very frame that
                                // releases it.
                                app.call().interface.list_audio_devices = [released] {
                                    released.wait_for(std::chrono::seconds(30));
                                    return kestrava::hosts::AudioDeviceLists{
                                        .inputs = {{"alsa_input.usb", "USB Mic"}, {"alsa_input.pci", "Built-in Microphone"}},
                                        .outputs = {{"alsa_output.pci", "Built-in Speakers"}},
                                        .default_input_name = "Built-in Microphone",
                                        .default_output_name = "Built-in Speakers"};
                                };
                                kestrava::settings::open_settings(app.settings_window(), UserSettingsPage::voice_video);
                            }
                            // Finds the button and keeps its place in one go. If the text was not
                            // drawn on this frame the place stays empty, and the frames below do
                            // nothing.
                            if (frame == 6 && (button = leftmost(drawn, "System Default"))) {
                                const auto at = centre(*button);
                                SDL_WarpMouseInWindow(window.sdl(), at.x, at.y);
                            }
                            if (frame == 8 && button) window_test::person().click({centre(*button).x, centre(*button).y});
                            // Everything about the waiting state is read before the promise is
                            // kept, since the list may change at any time after that.
                            if (frame == 14 && button) {
                                looking = shows("Looking for devices…");
                                listed_before_release = shows("USB Mic");
                                window_test::write_png(window, "kestrava-settings-voice-devices-looking.png");
                                release->set_value();
                                released_at = frame;
                            }
                            // After the release the listing ends at its own time, so the row is
                            // looked for on each frame until the lists are there and the device is
                            // drawn.
                            if (released_at && !clicked_at && app.call().devices.lists() && (usb = leftmost(drawn, "USB Mic"))) {
                                window_test::write_png(window, "kestrava-settings-voice-devices-listed.png");
                                SDL_WarpMouseInWindow(window.sdl(), centre(*usb).x, centre(*usb).y);
                                // Gives the pointer three frames to arrive. Found at frame 17, the
                                // row is clicked at 20 and the choice read at 24.
                                clicked_at = frame + 3;
                            }
                            if (clicked_at && frame == clicked_at) window_test::person().click({centre(*usb).x, centre(*usb).y});
                            if (clicked_at && frame == clicked_at + 4) {
                                // Both are kept: the id chooses the device, and the name is saved
                                // with it.
                                picked_id = app.voice_prefs().input_device;
                                picked_name = app.voice_prefs().input_name;
                            }
                        },
                        .frames = 30,
                        .ready = [&](App&) { return clicked_at && picked_id.has_value(); },
                        .ready_what = "the listed devices and the pick"});
    // If the scene ended before frame 14 the listing may still be waiting, so it is let go here.
    // The check keeps the promise from being kept twice.
    if (!released_at) release->set_value();
    ASSERT_TRUE(button) << "the microphone drop-down shows System Default";
    EXPECT_TRUE(looking) << "while the listing runs";
    EXPECT_FALSE(listed_before_release);
    // The id and the name belong to the first microphone listed, the row that was clicked.
    EXPECT_EQ(picked_id, "alsa_input.usb");
    EXPECT_EQ(picked_name, "USB Mic");
}

// With no microphone listed, the open microphone drop-down holds its one
// choice and its frame ends 5 points under that row: no empty band below it.
TEST(SettingsWindow, VoiceVideoOneChoiceDropDownEndsAtItsRow) {
    window_test::DrawnTexts texts;  // records the drawn texts while it lives
    // The microphone's button, the open list's frame and the text of its one row, each empty until
    // found.
    std::optional<ImVec4> button, list, row_text;
    int clicked_at = 0;
    const auto centre = [](const ImVec4& r) { return SDL_Point{static_cast<int>((r.x + r.z) / 2), static_cast<int>((r.y + r.w) / 2)}; };
    // Takes the frame from ImGui's own list of windows: one whose name begins with the
    // drop-down's, that is active on this frame, and that is not a child within another. A closed
    // list stays in ImGui's windows but is no longer active.
    const auto open_list = [] {
        std::optional<ImVec4> rect;
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
            if (std::string_view(w->Name).starts_with("##dropdown") && w->Active && !(w->Flags & ImGuiWindowFlags_ChildWindow))
                rect = ImVec4{w->Pos.x, w->Pos.y, w->Pos.x + w->Size.x, w->Pos.y + w->Size.y};
        return rect;
    };
    run_settings_scene({.picture = "kestrava-settings-voice-one-device",
                        .step = [&](Window& window, App& app, int frame) {
                            const auto drawn = window_test::DrawnTexts::take();
                            if (frame == 1) {
                                // An empty listing, given at once: no devices and no default
                                // names.
                                app.call().interface.list_audio_devices = [] { return kestrava::hosts::AudioDeviceLists{}; };
                                kestrava::settings::open_settings(app.settings_window(), UserSettingsPage::voice_video);
                                // Nothing of the page has been drawn yet on this frame, so there
                                // is nothing to look for.
                                return;
                            }
                            // The microphone's button: the leftmost "System Default", once the listing is done.
                            std::vector<ImVec4> defaults;
                            for (const auto& d : drawn)
                                if (d.text == "System Default") defaults.push_back(d.rect);
                            // From left to right, and from top to bottom where x is the same, so
                            // the first is the microphone's button even when others stand under
                            // it.
                            std::ranges::sort(defaults, [](const ImVec4& a, const ImVec4& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
                            // Clicked only after the listing is done, so the list opens with its
                            // final content and not with the line that says it is looking.
                            if (!clicked_at && app.call().devices.lists() && !defaults.empty()) {
                                button = defaults.front();
                                SDL_WarpMouseInWindow(window.sdl(), centre(*button).x, centre(*button).y);
                                clicked_at = frame + 3;
                            }
                            if (clicked_at && frame == clicked_at) window_test::person().click({centre(*button).x, centre(*button).y});
                            // Looked for from the fourth frame after the click, and again on each
                            // frame after, so the last place found is the one at rest.
                            if (clicked_at && frame > clicked_at + 3 && (list = open_list())) {
                                // Forgotten first, so the text's place belongs to the same frame
                                // as the list's. Of the texts with the same words, the one inside
                                // the list's top and bottom is the row; the button lies outside
                                // them.
                                row_text.reset();
                                for (const auto& rect : defaults)
                                    if (rect.y > list->y && rect.w < list->w) row_text = rect;
                            }
                        },
                        .frames = 12,
                        .ready = [&](App&) { return list.has_value() && row_text.has_value(); },
                        .ready_what = "the microphone drop-down open with its one row"});
    // Asserted in the order in which the scene finds them, so the first failure names the step
    // that went wrong.
    ASSERT_TRUE(button) << "the microphone's button, once the devices are listed";
    ASSERT_TRUE(list) << "the microphone drop-down opens";
    ASSERT_TRUE(row_text) << "its one choice is drawn in it";
    // The row is 40 high, 5 points inside the frame on each side.
    EXPECT_NEAR(list->w - list->y, 50.0f, 0.5f);
    // The text's middle against the row's: 5 of margin and half of the row's 40 make 25 points
    // below the list's top. The 2 points of tolerance are for the font's own height above and
    // below the letters.
    EXPECT_NEAR((row_text->y + row_text->w) / 2, list->y + 5 + 20, 2.0f) << "the text centred on the row";
}

// Reached from the sidebar, the page's sensitivity is the bare slider under
// its field label: at most 420 points wide, a click on it sets whole dB and
// saves, a click right of it changes nothing.
TEST(SettingsWindow, VoiceVideoSensitivityIsTheBareSliderUnderItsLabel) {
    window_test::DrawnTexts texts;
    // Finds Voice & Video in the sidebar by its text and clicks it. It lets the step go on from
    // the frame after the click.
    window_test::SidebarEntryClick entry;
    // Where to click: just inside the right end, well past it, and just inside the left end.
    std::optional<SDL_Point> left_end, right_end, beyond;
    int label_at = 0;
    // The sensitivity after each click, in the order of the targets; its size also tells the wait
    // how far the scene has come.
    std::vector<float> after_clicks;
    bool saved_after_first = false, moved_away = false;
    run_settings_scene({.picture = "kestrava-settings-voice-sensitivity",
                        .step = [&](Window& window, App& app, int frame) {
                            const auto drawn = window_test::DrawnTexts::take();
                            if (!entry.step(window, drawn, frame, "Voice & Video")) return;
                            // Done once: the slider is found by its label, so the page's scrolling
                            // and the sidebar's width don't matter.
                            if (!label_at) {
                                const auto* label = window_test::DrawnTexts::find(drawn, "Input Sensitivity");
                                if (!label) return;
                                // The strip: 6 points under the label, 24 high, from the label's left edge.
                                const int x = static_cast<int>(label->x0), y = static_cast<int>(label->y1 + 6 + 12);
                                // The strip is 420 wide, so 418 is 2 inside its right end and 500
                                // is 80 past it. With the label at x 400 the clicks go to 818, 900
                                // and 402.
                                right_end = SDL_Point{x + 418, y};
                                beyond = SDL_Point{x + 500, y};
                                left_end = SDL_Point{x + 2, y};
                                label_at = frame;
                            }
                            // Pointers, so the array needs no copies of the places. The order
                            // matters: the click past the end comes right after the right end, so
                            // that a change made by it would show.
                            const std::optional<SDL_Point>* targets[] = {&right_end, &beyond, &left_end};
                            const int step = frame - label_at;
                            // Each target has eight frames: 0 to 7, 8 to 15 and 16 to 23. Within
                            // them the pointer moves at 0, clicks at 2, and the value is read at
                            // 6. The second target is thus clicked at 10 and read at 14.
                            const int click = step / 8;
                            if (step == 3 * 8) {
                                // Away from the slider, so the last picture shows it without its bubble.
                                SDL_WarpMouseInWindow(window.sdl(), 1180, 500);
                                moved_away = true;
                            }
                            // From 24 on there is no fourth target, so this keeps the index inside
                            // the array.
                            if (click >= 3) return;
                            // Two steps: the array's pointer, then the optional's value, which was
                            // set together with the label's frame.
                            const SDL_Point at = **targets[click];
                            if (step % 8 == 0) SDL_WarpMouseInWindow(window.sdl(), at.x, at.y);
                            if (step % 8 == 2) window_test::person().click({at.x, at.y});
                            if (click == 2 && step % 8 == 5)
                                window_test::write_png(window, "kestrava-settings-voice-sensitivity-bubble.png");
                            if (step % 8 == 6) {
                                after_clicks.push_back(app.voice_prefs().input_sensitivity);
                                // Looked at after the first click alone: the file stays from then
                                // on and would say nothing about the later ones.
                                if (click == 0) {
                                    const auto file = kestrava::VoicePrefs::path();
                                    saved_after_first = file && std::filesystem::exists(*file);
                                }
                            }
                        },
                        .frames = 30,
                        .ready = [&](App&) { return after_clicks.size() == 3 && moved_away; },
                        .ready_what = "three clicks on the sensitivity slider"});
    ASSERT_TRUE(entry.at) << "the sidebar lists Voice & Video";
    ASSERT_TRUE(label_at) << "the page shows the Input Sensitivity label";
    ASSERT_EQ(after_clicks.size(), 3u);
    // Compared exactly, as the slider gives whole dB and those are exact in a float.
    EXPECT_EQ(after_clicks[0], 0.0f) << "the right end is 0 dB";
    EXPECT_TRUE(saved_after_first) << "a click is a release: saved";
    // The same value as before. The third click then shows that the slider does still move.
    EXPECT_EQ(after_clicks[1], 0.0f) << "right of the 420 points nothing moves";
    EXPECT_EQ(after_clicks[2], -70.0f) << "the left end is -70 dB";
}

// The reset button is found by its red fill below the last section's heading. The first click arms
// it and the second resets, so the preferences are copied between the two to show that the first
// one changed nothing.
TEST(SettingsWindow, VoiceVideoResetTakesTwoClicks) {
    std::optional<SDL_Point> button;
    std::optional<kestrava::VoicePrefs> after_one;
    bool armed_after_one = false;
    run_settings_scene({.picture = "kestrava-settings-voice-reset",
                        .step = [&](Window& window, App& app, int frame) {
                            if (frame == 1) {
                                // Values that differ from the defaults, of several kinds: a
                                // number, a map's entry, a flag, and the muted chimes, which are
                                // kept in the other set of preferences. A reset that left one out
                                // would show.
                                app.voice_prefs().input_sensitivity = -30;
                                app.voice_prefs().user_volumes[42] = 50;
                                app.voice_prefs().custom_profile = true;
                                app.prefs().muted_cues = {"user_join"};
                                // Section 5, counted from 0, is the page's last; the button stands
                                // by its heading.
                                kestrava::settings::open_settings(app.settings_window(), UserSettingsPage::voice_video, 5);
                            }
                            // The danger button right of the last section's heading.
                            const auto& positions = app.settings_window().tracking.positions;
                            // Only when all six sections have their places is the sixth one's
                            // read. The search asks for the filled red, as switches that are on
                            // could be taken for it otherwise.
                            if (frame == 20 && positions.size() == 6)
                                button = red_label_below(window.read_pixels(), 900, 1200, static_cast<int>(positions[5]), true);
                            if (!button) return;
                            if (frame == 21) SDL_WarpMouseInWindow(window.sdl(), button->x, button->y);
                            if (frame >= 21 && frame < 40) window_test::nudge(button->x, button->y);
                            if (frame == 23) window_test::person().click({button->x, button->y});
                            if (frame == 28) {
                                // A whole copy five frames after the first click, together with
                                // whether the button is armed.
                                after_one = app.voice_prefs();
                                armed_after_one = app.settings_window().voice.reset_armed;
                                window_test::write_png(window, "kestrava-settings-voice-reset-armed.png");
                            }
                            // Seven frames after the first click and at the same place, where the
                            // armed button still is.
                            if (frame == 30) window_test::person().click({button->x, button->y});
                        },
                        .frames = 40,
                        .check = [&](App& app) {
                            // Compared with a freshly made set, so a preference added later is
                            // covered without a change here.
                            EXPECT_EQ(app.voice_prefs(), kestrava::VoicePrefs{});
                            EXPECT_TRUE(app.prefs().muted_cues.empty());
                            // After the reset the button is no longer armed, so a third click
                            // would have to ask again.
                            EXPECT_FALSE(app.settings_window().voice.reset_armed);
                        }});
    ASSERT_TRUE(button) << "the page's danger button";
    ASSERT_TRUE(after_one);
    EXPECT_TRUE(armed_after_one) << "one click arms";
    // The two values set at the start are still there in the copy, so the first click touched
    // neither.
    EXPECT_EQ(after_one->input_sensitivity, -30) << "and resets nothing";
    EXPECT_EQ(after_one->user_volumes.size(), 1u);
}

}  // namespace

namespace {

// The first entry under the search box once the list is narrowed, at (163, 209).
constexpr int kFirstEntryX = 40 + 13 + 110, kFirstEntryY = 40 + 120 + 8 + 17 + 6 + 18;

// Types `search` into the sidebar's search box and clicks the first entry found.
void open_found(Window& window, int frame, std::string_view search) {
    // The text starts at frame 6 and the entry is clicked at 30, which leaves room for words
    // longer than those of the other scenes: the 13 letters of "notifications" are in by about
    // frame 19.
    search_for(window, frame, search);
    if (frame == 28) SDL_WarpMouseInWindow(window.sdl(), kFirstEntryX, kFirstEntryY);
    if (frame == 30) window_test::person().click({kFirstEntryX, kFirstEntryY});
    // Onto the page and off the sidebar, as the wheel turns whatever is under the pointer.
    if (frame == 32) SDL_WarpMouseInWindow(window.sdl(), 1180, 500);
}

// Pictures down the page: one every ten frames from frame 40, a notch of the wheel between them.
void picture_down_the_page(Window& window, int frame, const std::string& name, int pictures) {
    // With five pictures this covers frames 40 to 89. The scene using it must run for longer than
    // that, and its page must be open before frame 40.
    if (frame < 40 || frame >= 40 + pictures * 10) return;
    // Frame 40 gives number 1 and frame 80 number 5. The picture is written before the frame's own
    // turn of the wheel is sent.
    if (frame % 10 == 0) window_test::write_png(window, name + "-" + std::to_string((frame - 40) / 10 + 1) + ".png");
    // Four turns on the first four frames of each ten; the other six let the page come to rest
    // before the next picture.
    if (frame % 10 < 4) wheel_down(1);
}

}  // namespace

// The Notifications page over the demo: its synced rows live, the e-mail rows linking to the web.
TEST(SettingsWindow, NotificationsPage) {
    // The five pictures end with the turns of frame 83, and the scene goes on to 100, so its own
    // picture shows the page at rest further down.
    run_settings_scene({.picture = "kestrava-settings-notifications-end",
                        .step = [](Window& window, App&, int frame) {
                            open_found(window, frame, "notifications");
                            picture_down_the_page(window, frame, "kestrava-settings-notifications", 5);
                        },
                        .frames = 100,
                        .check = [](App& app) {
                            EXPECT_EQ(app.settings_window().settings_page, UserSettingsPage::notifications);
                        }});
}

// The Messaging Permissions page over the demo, down to its blocked accounts.
TEST(SettingsWindow, MessagingPage) {
    run_settings_scene({.picture = "kestrava-settings-messaging-end",
                        .step = [](Window& window, App&, int frame) {
                            // The word has to leave Messaging as the first entry, because that is
                            // the one clicked; the check of the page would catch another.
                            open_found(window, frame, "messaging");
                            picture_down_the_page(window, frame, "kestrava-settings-messaging", 5);
                        },
                        .frames = 100,
                        .check = [](App& app) {
                            EXPECT_EQ(app.settings_window().settings_page, UserSettingsPage::messaging);
                        }});
}

// Data & Privacy, reached through its opener: "Request Data" opens the form
// under its row with every category ticked, and the demo keeps its button off.
TEST(SettingsWindow, DataAndPrivacyPage) {
    // Request Data as it stands after eight turns of the wheel, which the step makes before it
    // clicks.
    constexpr int kRequestX = 1045, kRequestY = 305;
    run_settings_scene({.picture = "kestrava-settings-privacy-form-end",
                        .step = [](Window& window, App& app, int frame) {
                            if (frame == 1) kestrava::settings::open_settings(app.settings_window(), UserSettingsPage::privacy);
                            // Over the page, so that the turns of the wheel go to it.
                            if (frame == 4) SDL_WarpMouseInWindow(window.sdl(), 1180, 500);
                            if (frame == 10) window_test::write_png(window, "kestrava-settings-privacy-1.png");
                            // Eight turns in two bursts of four, with a pause between them. The
                            // click's place depends on this number.
                            if ((frame >= 20 && frame < 24) || (frame >= 30 && frame < 34)) wheel_down(1);
                            if (frame == 40) window_test::write_png(window, "kestrava-settings-privacy-2.png");
                            if (frame == 42) SDL_WarpMouseInWindow(window.sdl(), kRequestX, kRequestY);
                            // Ten frames after the click the form is pictured, and then four more
                            // turns bring its end into view.
                            if (frame == 44) window_test::person().click({kRequestX, kRequestY});
                            if (frame == 54) window_test::write_png(window, "kestrava-settings-privacy-form.png");
                            if (frame >= 56 && frame < 60) wheel_down(1);
                        },
                        .frames = 70,
                        .check = [](App& app) {
                            // The form's state is kept with the window's. The categories start
                            // ticked, so each must be on although the scene touched none of them.
                            const auto& panel = app.settings_window().data_request;
                            EXPECT_TRUE(panel.open) << "the button opens the form";
                            EXPECT_TRUE(std::ranges::all_of(panel.categories, [](bool on) { return on; }));
                            // Sending would leave an answer under this key, even a refusal, so
                            // nothing there means that nothing was sent.
                            EXPECT_EQ(app.result("us:harvest-post"), nullptr) << "the demo sends nothing";
                        }});
}

// The Notifications page in Brazilian Portuguese: no English on it.
TEST(SettingsWindow, NotificationsPageInPortuguese) {
    window_test::PortugueseWatch watch;
    run_settings_scene({.picture = "kestrava-settings-notifications-pt-br-end",
                        .step = [](Window& window, App&, int frame) {
                            // Set on the same frame on which the search starts, and before it, so
                            // that the sidebar is searched in Portuguese.
                            if (frame == 1) kestrava::i18n::set_language("pt-BR");
                            // Must find the page by its Portuguese name: the check at the end
                            // fails if the first entry is another one.
                            open_found(window, frame, "notifica");
                            picture_down_the_page(window, frame, "kestrava-settings-notifications-pt-br", 5);
                        },
                        .frames = 100,
                        .check = [](App& app) {
                            EXPECT_EQ(app.settings_window().settings_page, UserSettingsPage::notifications);
                        }});
    EXPECT_EQ(watch.english(), "");
}

// Accessibility down to its Reduced Motion rows while they follow the
// computer: a desktop that shares no animation switch is said to, and the
// user's own Reduced Motion stays in force.
TEST(SettingsWindow, AccessibilityFollowingTheComputerWithoutAPortal) {
    run_settings_scene({.picture = "kestrava-settings-accessibility-end",
                        .step = [](Window& window, App& app, int frame) {
                            if (frame == 1) {
                                // Both at once: the user's own wish for less motion and the wish
                                // to follow the computer. Only together do they show which one
                                // holds when the computer says nothing.
                                app.prefs().reduced_motion = true;
                                app.prefs().reduced_motion_sync = true;
                                // Puts the changed preferences into the values shared by the whole
                                // program. Setting the fields alone would leave those as they
                                // were.
                                kestrava::LocalPrefs::apply_globals(app.prefs());
                            }
                            open_found(window, frame, "accessib");
                            picture_down_the_page(window, frame, "kestrava-settings-accessibility", 6);
                        },
                        .frames = 110,
                        .check = [](App& app) {
                            EXPECT_EQ(app.settings_window().settings_page, UserSettingsPage::accessibility);
                            // Read from the shared value and not from the preference, as this is
                            // the one that following the computer could have overwritten.
                            EXPECT_TRUE(kestrava::prefs::REDUCED_MOTION.load()) << "kept while the desktop's switch is unknown";
                        }});
}

namespace {

// Pixels of [x0, x1) × [y0, y1) whose three channels are all at least `floor`.
int bright_pixels(const ondrel::image::ColorImage& image, int x0, int x1, int y0, int y1, int floor) {
    // The right and bottom ends are not counted, so an area from 10 to 13 is three pixels wide,
    // and an empty one gives 0.
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
            // The comparison adds 1 or 0. With a floor of 200, (210, 205, 200) counts and (255,
            // 255, 199) doesn't.
            count += p[0] >= floor && p[1] >= floor && p[2] >= floor;
        }
    return count;
}

// Whether a pixel is a grey: its channels within `spread` of each other.
bool grey_at(const ondrel::image::ColorImage& image, int x, int y, int spread = 12) {
    const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
    // Neighbouring channels are compared, red with green and green with blue, so red and blue may
    // be up to twice the spread apart: (100, 112, 124) still passes with 12.
    return std::abs(p[0] - p[1]) <= spread && std::abs(p[1] - p[2]) <= spread;
}

}  // namespace

// Colour & Contrast as a person uses it: "0%" greys the interface's own
// colours (the selected radio's orange fill, left of its white dot), High Contrast brings the muted
// descriptions up to near white, and "Show on/off indicators" puts the
// check in a switch's knob, which shows none until then.
TEST(SettingsWindow, AccessibilitySaturationContrastAndSwitchIndicators) {
    // Scrolled by twelve turns of the wheel; the saturation slider's description takes two lines.
    constexpr int kRadioX = 414, kRadioY = 643, kZeroX = 419, kZeroY = 274, kContrastX = 1087, kContrastY = 397;
    // The muted description looked at is the one from y 415 on; the strip measured below is 32
    // rows high.
    constexpr int kIndicatorsX = 1087, kIndicatorsY = 535, kMutedTop = 415;
    bool orange_before = false, grey_after = false;
    // The marks start at -1, which neither check accepts: 0 is expected first and more than 3
    // later. A frame that never came can't pass for a knob without a mark.
    int muted_bright_before = 0, muted_bright_after = 0, knob_marks_before = -1, knob_marks_after = -1;
    // The knob's 9 × 9 middle that is not white: its mark.
    const auto knob_marks = [](const ondrel::image::ColorImage& image, int cx, int cy) {
        // 81 is the 9 × 9 square from 4 before the middle to 4 after it. A plain white knob has 81
        // bright pixels and gives 0; a check of 12 darker ones gives 12.
        return 81 - bright_pixels(image, cx - 4, cx + 5, cy - 4, cy + 5, 200);
    };
    run_settings_scene({.picture = "kestrava-settings-accessibility-indicators",
                        .step = [&](Window& window, App&, int frame) {
                            open_found(window, frame, "accessib");
                            // The twelve turns in three bursts of four. The places given at the
                            // top belong to exactly this scroll position.
                            if ((frame >= 40 && frame < 44) || (frame >= 50 && frame < 54) || (frame >= 60 && frame < 64))
                                wheel_down(1);
                            // The state before anything is changed, read while the page is at
                            // rest: the radio's colour and the brightness of the muted text, to
                            // compare with later.
                            if (frame == 70) {
                                window_test::write_png(window, "kestrava-settings-accessibility-saturation-full.png");
                                const auto image = window.read_pixels();
                                const auto p = image.pixel(kRadioX, kRadioY);
                                // Much red, little green and less blue: an orange. The same point
                                // must have turned grey by frame 84.
                                orange_before = p[0] > 150 && p[1] < 120 && p[2] < 80;
                                // Counts pixels of at least 208 in all three channels within the
                                // description's strip. Muted text has few of them; the number
                                // matters only in comparison.
                                muted_bright_before = bright_pixels(image, 411, 1030, kMutedTop, kMutedTop + 32, 0xd0);
                                SDL_WarpMouseInWindow(window.sdl(), kZeroX, kZeroY);
                            }
                            if (frame == 72) window_test::person().click({kZeroX, kZeroY});
                            // Twelve frames after the click, so the colours have been drawn anew.
                            // The pointer then goes on to the contrast switch.
                            if (frame == 84) {
                                window_test::write_png(window, "kestrava-settings-accessibility-saturation-none.png");
                                grey_after = grey_at(window.read_pixels(), kRadioX, kRadioY);
                                SDL_WarpMouseInWindow(window.sdl(), kContrastX, kContrastY);
                            }
                            if (frame == 86) window_test::person().click({kContrastX, kContrastY});
                            if (frame == 98) {
                                window_test::write_png(window, "kestrava-settings-accessibility-high-contrast.png");
                                // The same strip and the same floor as before, so the two counts
                                // can be compared. The colours are already grey by now, which
                                // doesn't touch white text.
                                muted_bright_after = bright_pixels(window.read_pixels(), 411, 1030, kMutedTop, kMutedTop + 32, 0xd0);
                                SDL_WarpMouseInWindow(window.sdl(), 1180, 300);
                            }
                            // Four more turns bring the indicators' switch to its place; the strip
                            // and the radio have moved away by then and are not read again.
                            if (frame >= 100 && frame < 104) wheel_down(1);
                            if (frame == 112) {
                                // The switch is off, so its knob is left of the middle, at 1087 -
                                // 8 = 1079.
                                knob_marks_before = knob_marks(window.read_pixels(), kIndicatorsX - 8, kIndicatorsY);
                                SDL_WarpMouseInWindow(window.sdl(), kIndicatorsX, kIndicatorsY);
                            }
                            if (frame == 114) window_test::person().click({kIndicatorsX, kIndicatorsY});
                            if (frame == 129) {
                                // Switched on, the knob is right of the middle, at 1095. Fifteen
                                // frames after the click it has finished moving; read on its way,
                                // the square would take in the switch's own colour as a mark.
                                knob_marks_after = knob_marks(window.read_pixels(), kIndicatorsX + 8, kIndicatorsY);
                                SDL_WarpMouseInWindow(window.sdl(), 1180, 300);
                            }
                        },
                        .frames = 130,
                        .check = [](App& app) {
                            // The preferences show that each of the three clicks reached its
                            // control; the pixels below show that each had its effect.
                            EXPECT_FLOAT_EQ(app.prefs().saturation, 0.0f);
                            EXPECT_TRUE(app.prefs().high_contrast);
                            EXPECT_TRUE(app.prefs().switch_icons);
                        }});
    EXPECT_TRUE(orange_before) << "the selected radio is the accent at full saturation";
    EXPECT_TRUE(grey_after) << "at 0% it is grey";
    // The margin of 200 pixels keeps small differences in how the text is drawn from passing as a
    // change.
    EXPECT_GT(muted_bright_after, muted_bright_before + 200) << "high contrast lifts the muted description";
    EXPECT_EQ(knob_marks_before, 0) << "no mark in a knob until the indicators are on";
    EXPECT_GT(knob_marks_after, 3) << "then the on switch's knob shows its check";
}

// "Same as Device Theme" as a person turns it on over the Light theme: the
// dark desktop brings back the dark theme picked before (Ash) within the 3 s
// of its check, and a desktop that turns light brings Light back.
TEST(SettingsWindow, AppearanceSameAsDeviceThemeFollowsTheDesktop) {
    // The two swatches, and the switch of "Same as Device Theme" further up on the page.
    constexpr int kSwatchY = 368, kAshX = 491, kLightX = 435, kFollowX = 1087, kFollowY = 223;
    // A spot on the page's bare ground, whose brightness tells light from dark.
    constexpr int kPageX = 700, kPageY = 120;
    // The desktop's setting, as the test plays it; dark at first. Atomic, so that the reader may
    // be called on another thread than the one that changes it.
    std::atomic<bool> desktop_light{false};
    // The reader refers to the local above, so it has to be taken out again before the test ends,
    // as is done right after the scene.
    kestrava::desktop_portal::set_appearance_reader(
        [&] { return kestrava::desktop_portal::Appearance{.prefers_light = desktop_light.load()}; });
    int dark_at = 0, light_at = 0;
    // Each starts on the wrong side of its check, the light ones at 0 and the dark one at 255, so
    // a frame that never came fails.
    int page_light = 0, page_dark = 255, page_light_again = 0;
    // The red channel of one pixel is enough to tell the light ground from the dark one.
    const auto page_level = [&](Window& window) { return int(window.read_pixels().pixel(kPageX, kPageY)[0]); };
    run_settings_scene({.picture = "kestrava-settings-appearance-device-light",
                        .step = [&](Window& window, App&, int frame) {
                            open_appearance(window, frame);
                            if (frame == 6) SDL_WarpMouseInWindow(window.sdl(), kAshX, kSwatchY);
                            // Ash is chosen first and Light after it, so that there is a dark
                            // theme to come back to.
                            if (frame == 8) window_test::person().click({kAshX, kSwatchY});
                            if (frame == 12) SDL_WarpMouseInWindow(window.sdl(), kLightX, kSwatchY);
                            if (frame == 14) window_test::person().click({kLightX, kSwatchY});
                            if (frame == 16) SDL_WarpMouseInWindow(window.sdl(), kFollowX, kFollowY);
                            if (frame == 18) {
                                // Read before the click, while Light is still in force by the
                                // person's own choice.
                                page_light = page_level(window);
                                window_test::person().click({kFollowX, kFollowY});
                            }
                            if (frame == 20) SDL_WarpMouseInWindow(window.sdl(), 1250, 780);
                            // The first frame on which a dark theme is in force. From there the
                            // desktop is turned light, and the next look at it has to bring Light
                            // back.
                            if (frame > 20 && !dark_at && !kestrava::style::current_theme().light) {
                                dark_at = frame;
                                desktop_light = true;
                            }
                            // Two frames later, when the window has been drawn in the new colours;
                            // the theme changes before the picture does.
                            if (dark_at && frame == dark_at + 2) {
                                page_dark = page_level(window);
                                window_test::write_png(window, "kestrava-settings-appearance-device-dark.png");
                            }
                            // Looked for only after the dark page has been read, so the two states
                            // can't be mixed up. The frame is noted once.
                            if (dark_at && frame > dark_at + 2 && !light_at && kestrava::style::current_theme().light)
                                light_at = frame;
                            // 500 frames are a little over 8 seconds of the window's clock, room
                            // for both changes with 3 seconds between looks at the desktop.
                            if (light_at && frame == light_at + 2) page_light_again = page_level(window);
                        },
                        .frames = 500,
                        .check = [](App& app) {
                            EXPECT_TRUE(app.prefs().theme_follow_device);
                            // Following the device changes the theme in force but not the dark
                            // theme that was picked: Ash must still be stored.
                            EXPECT_EQ(app.plugins().theme.base, "light");
                            EXPECT_EQ(app.prefs().theme_dark, "ash");
                        }});
    // Before the local goes out of scope, since the reader refers to it.
    kestrava::desktop_portal::set_appearance_reader(nullptr);
    EXPECT_GT(dark_at, 0) << "the dark desktop brought a dark theme";
    // The switch is clicked at frame 18 and the search starts after 20; 3 seconds are 180 frames
    // and 30 more are spare, so the dark theme has to come before frame 230.
    EXPECT_LT(dark_at, 20 + 3 * 60 + 30) << "within the check's 3 s (the window's clock: 60 frames a second)";
    EXPECT_GT(light_at, 0) << "the light desktop brought Light back";
    // The page's own pixels, beside the theme in force: above 200 is light and below 90 is dark,
    // with a wide gap between that no theme here should fall into.
    EXPECT_GT(page_light, 200) << "the page was light";
    EXPECT_LT(page_dark, 90) << "then dark";
    EXPECT_GT(page_light_again, 200) << "then light again";
}
