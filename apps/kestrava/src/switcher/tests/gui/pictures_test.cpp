// The quick switcher and the account menu over the demo world, under a
// virtual X server; pictures land in the working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui_internal.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/app.hpp"
#include "app/profile_steps.hpp"
#include "app/forward_and_friends.hpp"
#include "i18n/i18n.hpp"
#include "ui/clipboard.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"

#include "../../../../tests/gui/window_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kestrava::App;
using kestrava::window::Window;
using window_test::data_home;
using window_test::write_png;

// The handle is never closed, and RTLD_NODELETE keeps the library mapped even if something else
// later calls dlclose, so the driver's code stays in the process until exit. A failed load only
// makes the flag false; over_demo names the flag but does not test it.
const bool kDriverKeptLoaded = [] {
    return ::dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL) != nullptr;
}();

// googletest calls TearDown once, after the last test, so SDL is not shut down between the windows
// that the tests open one after another.
class SdlEnvironment final : public ::testing::Environment {
public:
    void TearDown() override { SDL_Quit(); }
};
// Registration happens during static initialisation, ahead of the test run. googletest takes
// ownership of the object, so nothing here may delete it.
const auto* const kSdlEnvironment = ::testing::AddGlobalTestEnvironment(new SdlEnvironment);

// Sets nothing but the event's type. SDL_PushEvent copies the event into the queue, so the local
// may go out of scope right after.
void push(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

// Runs the demo window; once signed in, `open` puts the host up, then
// `after` runs after every frame with the number of frames since, until it
// says it is done.
void over_demo(const std::function<void(App&)>& open, const std::function<bool(Window&, App&, int)>& after) {
    (void)kDriverKeptLoaded;
    // -1 means the host is not up yet. The frame that calls `open` sets it to 0, and the increment
    // in the condition below makes the first call of `after` see 1.
    int frames_since_open = -1;
    bool done = false;
    // Measured on the real steady clock, not on app.now(), so a demo that never signs in still
    // ends after 20 seconds, with `done` left false.
    const auto bound = std::chrono::steady_clock::now() + 20s;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        // While this reports true, the frame neither advances the script nor looks at the time
        // bound.
        if (window_test::person_acting(window, app)) return true;
        // All three must hold before a host goes up: callbacks read the store, and one takes
        // guild_ids.front(), which needs at least one guild.
        if (frames_since_open < 0 && app.store().me && app.connection() == kestrava::ConnectionState::connected &&
            !app.store().guild_ids.empty()) {
            open(app);
            // Set after `open` returns, and the other branch is an else, so `after` never runs in
            // the frame that opened the host.
            frames_since_open = 0;
        } else if (frames_since_open >= 0 && after(window, app, ++frames_since_open)) {
            // Tells a finished test from one that ran into the time bound; both leave the loop,
            // and only this path makes the expectation at the end pass.
            done = true;
            push(SDL_QUIT);
            return true;
        }
        push(SDL_MOUSEMOTION);  // input: one more frame
        return std::chrono::steady_clock::now() < bound;
    };
    // The hook captures the locals above by reference, so they have to live until run_window
    // returns; `done` is read only after that.
    const auto ended = kestrava::window::run_window({.demo = true, .data_dir = data_home() / "kestrava", .arguments = {}}, hooks);
    // A fatal assertion leaves only the function it stands in. Here it ends over_demo with the
    // error text and skips the check of `done`, while the calling test goes on.
    ASSERT_TRUE(ended) << ended.error();
    EXPECT_TRUE(done) << "the demo world never signed in, or the test never finished";
}

// Once the host's opening animation has run (a few frames and 300 ms of the
// window's clock later) the picture is taken and `check` looks at the App.
void picture_over_demo(const std::string& name, const std::function<void(App&)>& open,
                       const std::function<void(App&)>& check) {
    // Empty until the first call after opening. It lives outside the lambda because that runs once
    // per frame and must remember the time.
    std::optional<std::chrono::steady_clock::time_point> opened;
    over_demo(open, [&](Window& window, App& app, int frames) {
        // Taken at frame 1, one frame after `open` ran, so the wait is counted from there.
        if (!opened) opened = app.now();
        // Both limits must be met. If each frame moved the clock by 16 ms, frame 19 would stand at
        // 288 ms and still wait, and frame 20 at 304 ms would take the picture.
        if (frames < 4 || app.now() - *opened < 300ms) return false;
        // Written before the check, so a failing expectation still leaves a picture to look at.
        write_png(window, name);
        check(app);
        return true;
    });
}

// The query is an optional string, and its having a value is what counts as open; the check
// therefore tests the optional and not the text in it.
TEST(ShellHostPictures, QuickSwitcherOverTheDemoWorld) {
    picture_over_demo(
        "kestrava-quick-switcher.png", [](App& app) { app.switcher().query = ""; },
        [](App& app) { EXPECT_TRUE(app.switcher().query) << "the switcher stays open"; });
}

// The menu state is built by hand instead of by a click. opened_frame takes the current frame
// number, as if the menu had been opened in this very frame.
TEST(ShellHostPictures, AccountMenuOverTheDemoWorld) {
    picture_over_demo(
        "kestrava-account-menu.png",
        [](App& app) {
            kestrava::account_menu::MenuState state;
            state.anchor = {80.0f, 740.0f};
            state.opened_frame = app.frames();
            state.flags.switch_open = true;
            app.account_menus().menu = state;
        },
        [](App& app) { EXPECT_TRUE(app.account_menus().menu) << "the menu stays open"; });
}

}  // namespace

namespace {

// The editor is started from the store's custom status, and the check expects its text to match
// that status, or to be blank when there is none.
TEST(ShellHostPictures, CustomStatusEditorOverTheDemoWorld) {
    picture_over_demo(
        "kestrava-custom-status-editor.png", [](App& app) { app.account_menus().begin_custom_status_edit(app.store().custom_status); },
        [](App& app) {
            // Fatal on purpose: the next line dereferences the optional.
            ASSERT_TRUE(app.account_menus().status_editor) << "the editor stays open";
            EXPECT_EQ(*app.account_menus().status_editor, app.store().custom_status ? app.store().custom_status->text : "");
        });
}

// The same hand-built menu with its status part open. The store's status is overwritten directly,
// so the picture does not depend on the status the demo world starts with.
TEST(ShellHostPictures, AccountMenuStatusPickerOverTheDemoWorld) {
    picture_over_demo(
        "kestrava-account-menu-status.png",
        [](App& app) {
            kestrava::account_menu::MenuState state;
            state.anchor = {80.0f, 740.0f};
            state.opened_frame = app.frames();
            state.flags.status_open = true;
            app.account_menus().menu = state;
            // Invisible is checked, with the offline dot.
            app.store().status = "invisible";
        },
        [](App& app) { EXPECT_TRUE(app.account_menus().menu) << "the menu stays open"; });
}

}  // namespace

namespace {

TEST(ShellHostPictures, ProfilePopoutWithItsMoreMenuOverTheDemoWorld) {
    picture_over_demo(
        "kestrava-profile-popout.png",
        [](App& app) {
            const auto& users = app.store().users;
            // On failure this leaves only the callback. The frames go on, and the checks on the
            // pop-out and the menu then fail too.
            ASSERT_FALSE(users.empty());
            // A reference into the store's own map, used only inside this callback; whichever user
            // comes first will do.
            const auto& someone = users.begin()->second;
            kestrava::app::open_user_popout(app, someone, std::nullopt, {400.0f, 120.0f});
            // No menu is open yet, so the toggle opens one. It has to come before the two lines
            // below, which dereference `menu`.
            app.profiles().toggle_menu(someone, std::nullopt, {710.0f, 158.0f}, app.frames());
            app.profiles().menu->sub = kestrava::profile_hosts::SubMenu::copy;
            app.profiles().menu->sub_y = 200.0f;
        },
        [](App& app) {
            EXPECT_TRUE(app.profiles().popout) << "the pop-out stays open";
            EXPECT_TRUE(app.profiles().menu) << "the menu stays open";
        });
}

TEST(ShellHostPictures, ShareDialogOverTheDemoWorld) {
    picture_over_demo(
        "kestrava-share-dialog.png",
        [](App& app) {
            // Fills `forward`, which the next line dereferences to put in the comment, so the
            // order matters.
            app.switcher().open_share_dialog("https://discord.com/users/1002");
            app.switcher().forward->comment = "an old friend";
        },
        [](App& app) { EXPECT_TRUE(app.switcher().forward) << "the dialog stays open"; });
}

TEST(ShellHostPictures, ImageViewerOverTheDemoWorld) {
    picture_over_demo(
        "kestrava-image-viewer.png",
        [](App& app) {
            // size_known goes with 1600 by 900, so the dimensions are given here and need not come
            // from a decoded picture.
            app.chat().message_actions.media_viewer = kestrava::content::MediaView{
                .shown_url = "https://media.example/none.png", .url = "https://media.example/none.png",
                .caption_url = std::nullopt, .size_known = true, .width = 1600, .height = 900};
        },
        [](App& app) { EXPECT_TRUE(app.chat().message_actions.media_viewer) << "the viewer stays open"; });
}

}  // namespace

namespace {

TEST(ShellHostPictures, DropHintOverTheDemoWorld) {
    picture_over_demo(
        "kestrava-drop-hint.png",
        [](App& app) {
            const auto guild = app.store().guild_ids.front();
            // Takes the first text channel of the first guild and stops there. The drag begins
            // only after this, so the hint is drawn with a channel selected.
            for (const auto& [id, channel] : app.store().channels)
                if (channel.guild_id == guild && channel.type == discord::model::ChannelType::guild_text) {
                    app.select_channel(guild, id);
                    break;
                }
            app.overlays().file_drop.begin();
        },
        [](App& app) {
            // Fails if the loop above found no text channel, which would otherwise show only in
            // the picture.
            EXPECT_TRUE(app.place().channel);
            EXPECT_TRUE(app.overlays().file_drop.hovering());
        });
}

}  // namespace

namespace {

TEST(ShellHostPictures, AddServerDialogOverTheDemoWorld) {
    picture_over_demo(
        "kestrava-add-server.png", [](App& app) { app.overlays().open_add_server(); },
        [](App& app) { EXPECT_TRUE(app.overlays().add_server) << "the dialog stays open"; });
}

}  // namespace

namespace {

using discord::model::Id;

// The Enter key jumps to the first row: a channel of the other server makes
// that server current and shows the channel.
TEST(QuickSwitcherWindow, EnterJumpsToTheFirstRowAcrossServers) {
    // Filled in at frame 2 and compared from frame 5 on, so it has to outlive the single calls of
    // the lambda.
    std::optional<Id> guild;
    // The leading spaces and the capitals are part of the test: channel 23 must still come out as
    // the first row.
    over_demo([](App& app) { app.switcher().query = "  THEMES"; },
              [&](Window&, App& app, int frames) {
                  if (frames == 2) {
                      const auto themes = app.store().channels.find(Id(23));
                      if (themes == app.store().channels.end()) {
                          // The lambda returns a bool, and googletest's fatal assertions need a
                          // void function, so the failure is recorded and the run ended by hand.
                          ADD_FAILURE() << "the demo world has no channel 23";
                          return true;
                      }
                      guild = themes->second.guild_id;
                      EXPECT_TRUE(guild);
                      // Without this the final guild comparison could pass with no change of
                      // server at all.
                      EXPECT_NE(app.place().guild, guild) << "the demo opens on the other server";
                      window_test::key(SDLK_RETURN, true);
                  }
                  // Press and release go in after different frames, and the results are read from
                  // frame 5 on, once both have had a frame to take effect.
                  if (frames == 3) window_test::key(SDLK_RETURN, false);
                  if (frames < 5) return false;
                  EXPECT_FALSE(app.switcher().query) << "a jump closes the switcher";
                  EXPECT_EQ(app.place().guild, guild);
                  EXPECT_EQ(app.place().channel, Id(23));
                  return true;
              });
}

// A press outside the box closes it, but not the press that lands in the
// frame it opens in, nor in the frame after.
TEST(QuickSwitcherWindow, APressOutsideClosesItFromTheSecondFrameAfterOpening) {
    over_demo([](App& app) { app.switcher().query = ""; },
              [&](Window& window, App& app, int frames) {
                  // Repeated after every frame so the pointer is at the press point whenever a
                  // button event is handled.
                  SDL_WarpMouseInWindow(window.sdl(), 1100, 760);
                  // The first press follows frame 1 and its release frame 2; the second press
                  // follows frame 4 and its release frame 5. The outcome is read at frame 7.
                  const bool down = frames == 1 || frames == 4;
                  const bool up = frames == 2 || frames == 5;
                  if (down || up) window_test::button(down, 1100, 760);
                  // The second press has just been sent and no frame has run since, so this still
                  // shows the effect of the first press alone.
                  if (frames == 4) {
                      EXPECT_TRUE(app.switcher().query) << "the early press kept it open";
                  }
                  if (frames < 7) return false;
                  EXPECT_FALSE(app.switcher().query) << "the later press closed it";
                  return true;
              });
}

// The account menu's "Copy User ID" puts the own id on the clipboard as plain digits.
TEST(AccountMenuWindow, CopyUserIdCopiesPlainDigits) {
    over_demo(
        [](App& app) {
            kestrava::account_menu::MenuState state;
            state.anchor = {80.0f, 740.0f};
            state.opened_frame = app.frames();
            state.flags.copy_user_id = true;  // what the row's click sets
            app.account_menus().menu = state;
        },
        [&](Window&, App& app, int frames) {
            // The flag is set while opening, so the menu needs a drawn frame to act on it before
            // anything can be checked.
            if (frames < 2) return false;
            EXPECT_FALSE(app.account_menus().menu) << "copying closes the menu";
            if (!app.store().me) {
                ADD_FAILURE() << "signed in without an own user";
                return true;
            }
            EXPECT_EQ(kestrava::ui::clipboard::text(), app.store().me->id.to_string());
            // A missing text becomes an empty one here and would pass this test; the comparison
            // with the id above is what catches it.
            EXPECT_TRUE(kestrava::ui::clipboard::text().value_or("").find_first_not_of("0123456789") ==
                        std::string::npos);
            EXPECT_FALSE(app.toasts().empty());
            // EXPECT_FALSE does not stop the test, and calling back() on an empty list is
            // undefined, hence the second look.
            if (!app.toasts().empty()) {
                // Compared with the translated text, so the test does not depend on the language
                // in use.
                EXPECT_EQ(app.toasts().back().text, kestrava::i18n::tr("User ID copied."));
                EXPECT_FALSE(app.toasts().back().is_error);
            }
            return true;
        });
}

// Saving a blank text keeps the current status's custom emoji, with no text.
TEST(CustomStatusWindow, SavingABlankTextKeepsTheEmoji) {
    over_demo(
        [](App& app) {
            // Seeds a status with both text and emoji, so the save has something to drop and
            // something to keep.
            app.store().custom_status = kestrava::CustomStatus{
                .text = "away", .emoji_name = "party", .emoji_id = Id(42), .expires_at_ms = {}};
            // Must come before the line below: it fills the editor from the status and would
            // replace the blank text if it ran second.
            app.account_menus().begin_custom_status_edit(app.store().custom_status);
            app.account_menus().status_editor = "   ";
        },
        [&](Window&, App& app, int frames) {
            if (frames == 3) window_test::key(SDLK_RETURN, true);
            if (frames == 4) window_test::key(SDLK_RETURN, false);
            if (frames < 6) return false;
            EXPECT_FALSE(app.account_menus().status_editor) << "saving closes the editor";
            // Compares the whole struct, so the emoji's name and id and the expiry are covered as
            // well. The extra parentheses keep the commas in the braces from splitting the macro's
            // arguments.
            EXPECT_EQ(app.store().custom_status,
                      (kestrava::CustomStatus{.text = "", .emoji_name = "party", .emoji_id = Id(42), .expires_at_ms = {}}));
            return true;
        });
}

// Where a window stands in the display order (higher is in front); -1 when absent.
int display_place(std::string_view name) {
    // Dear ImGui keeps this list sorted from back to front, so the index itself serves as the
    // place.
    const auto& windows = ImGui::GetCurrentContext()->Windows;
    // Windows not drawn in the current frame stay in the list, so inactive ones are passed over.
    // The name must match exactly.
    for (int i = 0; i < windows.Size; ++i)
        if (windows[i]->Active && name == windows[i]->Name) return i;
    return -1;
}

// Escape closes the remove-friend confirmation without queueing anything, and
// is taken there: the quick switcher, open before it and drawn later, stays open.
TEST(RemoveFriendWindow, EscapeClosesOnlyTheConfirmation) {
    // Holds the frame number of the Escape press; the later steps count from it because the 300 ms
    // wait does not end at a fixed frame.
    std::optional<int> pressed;
    over_demo(
        [](App& app) { app.switcher().query = ""; },
        [&, opened = std::optional<std::chrono::steady_clock::time_point>()](Window& window, App& app,
                                                                           int frames) mutable {
            if (!opened) {
                // The confirmation opens over the switcher, a frame later.
                discord::model::User friend_;
                friend_.id = Id(1001);
                friend_.username = "friend";
                // Passing false brings up the removal confirmation instead of sending a request,
                // as the check of friend_removal below shows.
                kestrava::app::send_friend_request(app, friend_, false);
                opened = app.now();
                return false;
            }
            // The picture once the opening motion has run, then Escape.
            if (!pressed && frames >= 4 && app.now() - *opened >= 300ms) {
                EXPECT_TRUE(app.profiles().friend_removal) << "the confirmation is up";
                EXPECT_GT(display_place("remove_friend"), display_place("switcher"))
                    << "the switcher, open before it though drawn later, stays below the confirmation";
                write_png(window, "kestrava-remove-friend.png");
                window_test::key(SDLK_ESCAPE, true);
                pressed = frames;
                return false;
            }
            if (!pressed) return false;
            // With the press at frame 20, the release follows frame 21 and the results are read at
            // frame 23.
            if (frames == *pressed + 1) window_test::key(SDLK_ESCAPE, false);
            if (frames < *pressed + 3) return false;
            EXPECT_FALSE(app.profiles().friend_removal);
            EXPECT_TRUE(app.profiles().pending_friend_changes.empty()) << "nothing was queued";
            EXPECT_TRUE(app.switcher().query) << "the Escape was the confirmation's";
            return true;
        });
}

}  // namespace
