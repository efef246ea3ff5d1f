// The main area's pages over the demo world under a virtual X server: a
// server channel with its member list, the voice lobby, a conversation with
// its profile panel, the system account's conversation, a message request
// answered with the pointer, the search pop-up, subpixel text kept to the
// header, and a forum with its set-up checklist's rows leading into the
// channel's settings; each saved as a picture in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <boost/json/parse.hpp>
#include <imgui/imgui_internal.h>

#include "app/app.hpp"
#include "chat/message_names.hpp"
#include "drawn_texts.hpp"
#include "i18n/i18n.hpp"
#include "real_backend_window.hpp"
#include "server_settings/state.hpp"
#include "server_settings/window_view.hpp"
#include "ui/context.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;

// Channel ids that the demo world must already hold. kHangout is a server's channel and is opened
// through window_test::open_channel, while the other three are conversations outside any server
// and are opened through open_dm below.
constexpr Id kHangout{16};
constexpr Id kDmWith1002{32};
constexpr Id kSystemDm{33};
constexpr Id kRequestDm{34};

using window_test::panel_rect;

// What one test tells run_page_scene to do. The callbacks may capture the test's locals by
// reference, because run_page_scene returns only after the window's run has ended; the test then
// checks what the last step left in those locals.
struct PageScene {
    // Names both the saved picture and the data directory, so two scenes with the same name would
    // share their stored settings. It is written without the ".png" ending, which is added when
    // the picture is saved.
    std::string picture;
    // Called a single time, on the first frame where the store knows its own user and the
    // connection is up. Store and navigation changes are therefore made on a signed-in app.
    std::function<void(App&)> open;
    // Every frame after opening with its number; false ends the scene (then the picture is taken).
    std::function<bool(Window&, App&, int)> step;
    // Where the pointer rests between frames; a step moves it before it clicks, as a person does.
    SDL_Point* pointer = nullptr;
};

// A click where the pointer now rests (the toolkit reads the pointer from SDL's own state).
void click_at(Window& window, SDL_Point& pointer, int x, int y) {
    // Storing the point matters as much as the warp: run_page_scene moves the pointer back to
    // scene.pointer on each following frame, so a click that left the old value there would have
    // the pointer leave the target again. The caller must pass the same object that the scene
    // points to.
    pointer = {x, y};
    SDL_WarpMouseInWindow(window.sdl(), x, y);
    window_test::person().click({x, y});
}

// Runs one scene in its own demo window and blocks until it ends. The after_frame hook first keeps
// the pointer in place, then waits for the connection, then opens the page, and from then on hands
// each frame to the scene's step. A scene that ends by its step has its picture saved; one that
// runs out of time does not, and that fails the test.
void run_page_scene(const PageScene& scene) {
    const auto data_dir = window_test::data_home() / ("kestrava-" + scene.picture);
    // Taken before the window opens, so starting up and connecting count towards the time allowed.
    const auto bound = window_test::run_deadline();
    // Below zero means the page has not been opened yet. Opening sets it to 0 and the step gets
    // the value after adding one, so a step first sees frame 1. Several tests use this by letting
    // 0 stand for "has not happened yet" in variables that hold a frame number.
    int since_open = -1;
    bool saved = false;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        // While simulated input is still being played the scene is left alone and its count stands
        // still. A step's frame number therefore counts the calls to step, not the frames drawn,
        // and it rises by exactly one from call to call.
        if (window_test::person_acting(window, app)) return true;
        // Without a pointer of its own a scene rests at (1270, 790), close to the right edge of
        // the 1280-wide window, and is only nudged there. Scenes with a pointer are also warped
        // each frame, since the toolkit reads the position from SDL.
        const SDL_Point rest = scene.pointer ? *scene.pointer : SDL_Point{1270, 790};
        if (scene.pointer) SDL_WarpMouseInWindow(window.sdl(), rest.x, rest.y);
        window_test::nudge(rest.x, rest.y);
        if (!app.store().me || app.connection() != kestrava::ConnectionState::connected) return true;
        if (since_open < 0) {
            scene.open(app);
            since_open = 0;
            return true;
        }
        // The picture is written in the same hook call in which the step said it was done, so it
        // shows the frame that the step has just judged.
        if (!scene.step(window, app, ++since_open)) {
            window_test::write_png(window, scene.picture + ".png");
            saved = true;
            window_test::quit();
        }
        // Past the deadline the hook returns false with saved still unset, so the second
        // expectation below fails and names the picture. A step that waits for something may thus
        // keep returning true without a limit of its own.
        return std::chrono::steady_clock::now() < bound;
    };
    // The run starts in demo mode with this scene's own directory. The error text is read only
    // when the first expectation fails, because GoogleTest evaluates the streamed message on
    // failure alone.
    const auto ended = kestrava::window::run_window({.demo = true, .data_dir = data_dir, .arguments = {}}, hooks);
    EXPECT_TRUE(ended) << ended.error();
    EXPECT_TRUE(saved) << scene.picture;
}

// Shows a conversation in the main area. No server is passed along with the channel, since a
// conversation belongs to none.
void open_dm(App& app, Id channel) {
    // The message requests page is a flag apart from the selected channel, so choosing a channel
    // is not relied on to clear it.
    app.nav_panels().message_requests_page = false;
    app.select_channel(std::nullopt, channel);
}

// Settled: the channel's history is in and 20 frames have passed.
bool settled(App& app, Id channel, int frame) {
    // Looked up with find because a channel may have no entry before its history arrives; the
    // missing entry simply counts as not settled. The loaded flag is needed too, as an entry can
    // be there before its messages are.
    const auto list = app.store().messages.find(channel);
    return frame >= window_test::kSettleFrames && list != app.store().messages.end() && list->second.loaded;
}

// The member list beside the channel; the demo's longest name ("Pinch the
// Unsafe Crustacean") ends in an ellipsis inside its row, no letter cut by
// the row's end. The list is shorter than its panel: one range is asked for.
TEST(GuildPagesWindow, GeneralWithTheMemberList) {
    std::optional<ImVec4> side, header;
    // Starts at the failing value, so a run that never measures the pixels cannot pass the check.
    // The other tests choose their starting values in the same way.
    bool letters_at_rows_end = true;
    int ranges = 0;
    run_page_scene({.picture = "kestrava-pages-general-members",
                    .open =
                        [](App& app) {
                            app.guild_pages().member_list_open = true;
                            window_test::open_channel(app, window_test::kGeneral);
                        },
                    .step = [&](Window& window, App& app, int frame) {
                        // Panel rectangles hold left and top in x and y, right and bottom in z and
                        // w. Widths are therefore z - x and heights w - y throughout these tests.
                        // The value is empty while the panel is not drawn.
                        side = panel_rect("side_panel");
                        header = panel_rect("channel_header");
                        // The entry appears once the channel's member list has been asked for, and
                        // its value is the number of ranges. The scene waits for it, because the
                        // expectation of exactly one range would otherwise look at a list that had
                        // not asked yet.
                        const bool members = app.guild_pages().member_list_ranges.contains(window_test::kGeneral);
                        // Asks for more frames than settled does, so a second range that the list
                        // might ask for a little later would still be counted.
                        const bool done = settled(app, window_test::kGeneral, frame) && members && frame > 40;
                        if (members) ranges = app.guild_pages().member_list_ranges.at(window_test::kGeneral);
                        if (done && side)  // the 10 points before the rows' 8-point margin
                            letters_at_rows_end = window_test::letters_in_columns(
                                window.read_pixels(), static_cast<int>(side->z) - 18, static_cast<int>(side->z) - 8,
                                static_cast<int>(side->y), static_cast<int>(side->w));
                        // The pixels are read only on the frame that ends the scene. For a panel
                        // whose right edge lies at 1280 the strip checked runs from column 1262 to
                        // 1272, over the panel's whole height.
                        return !done;
                    }});
    ASSERT_TRUE(side);
    EXPECT_FLOAT_EQ(side->z - side->x, 264);
    ASSERT_TRUE(header);
    EXPECT_FLOAT_EQ(header->w - header->y, 48);
    EXPECT_FALSE(letters_at_rows_end) << "a member's name runs to its row's end";
    EXPECT_EQ(ranges, 1) << "five members on screen ask for no second hundred";
}

TEST(GuildPagesWindow, HangoutLobby) {
    bool lobby = false;
    run_page_scene({.picture = "kestrava-pages-hangout-lobby",
                    .open = [](App& app) { window_test::open_channel(app, kHangout); },
                    .step = [&](Window&, App&, int frame) {
                        // Overwritten on each call, so the verdict is that of frame 20. A voice
                        // page has neither a chat host nor a channel header, which is why settled,
                        // which waits for a history, is not used here.
                        lobby = !panel_rect("chat_host") && !panel_rect("channel_header");
                        return frame < 20;
                    }});
    EXPECT_TRUE(lobby) << "a voice channel shows its own page, not a conversation";
}

// The widest content laid out in the side chat's windows beyond their own
// width: text that runs past the column makes it positive.
float side_chat_overflow() {
    float overflow = 0;
    for (const ImGuiWindow* window : GImGui->Windows) {
        // Dear ImGui names a child window after its parent with a slash between, so the slash
        // picks child windows whose own name begins with voice_chat, the header's included.
        // Inactive windows are skipped because they keep the sizes of an earlier frame.
        if (!window->Active || !std::string_view(window->Name).contains("/voice_chat")) continue;
        // Content 320 wide in a window 307 wide gives 13. Content that fits gives a negative
        // difference, which the starting 0 hides; 0 is also the answer when no window matches, so
        // the caller has to check separately that the side chat was drawn.
        overflow = std::max(overflow, window->ContentSize.x - window->InnerRect.GetWidth());
    }
    return overflow;
}

TEST(GuildPagesWindow, HangoutWithItsSideChat) {
    std::optional<ImVec4> header, messages;
    float overflow = 0;
    run_page_scene({.picture = "kestrava-pages-hangout-chat",
                    .open =
                        [](App& app) {
                            // Set before the channel opens, so the voice page already has its side
                            // chat from its first frame.
                            app.guild_pages().voice_chat_open = true;
                            window_test::open_channel(app, kHangout);
                        },
                    .step = [&](Window&, App&, int frame) {
                        header = panel_rect("voice_chat_header");
                        messages = panel_rect("voice_chat");
                        overflow = side_chat_overflow();
                        return frame < 30;
                    }});
    EXPECT_LE(overflow, 0.5f) << "the channel's welcome wraps inside the narrow column";
    // Both panels must have been there on the last frame. This also gives the overflow check its
    // meaning, since without any side chat the overflow would be 0 as well.
    ASSERT_TRUE(header && messages);
    EXPECT_FLOAT_EQ(header->w - header->y, 44);
    // The page starts at 376, so it is 1280 - 376 = 904 wide, and 0.34 of that is 307.4. This lies
    // between the limits of 300 and 420, so neither applies, and the column may measure 306.4 to
    // 308.4.
    EXPECT_NEAR(messages->z - messages->x, 0.34f * (1280 - 376), 1) << "0.34 of the page, between 300 and 420";
}

TEST(GuildPagesWindow, DmWithItsProfilePanel) {
    std::optional<ImVec4> side;
    run_page_scene({.picture = "kestrava-pages-dm-profile",
                    .open = [](App& app) { open_dm(app, kDmWith1002); },
                    .step = [&](Window&, App& app, int frame) {
                        // The same panel name as the member list of a server channel, but 320 wide
                        // here where that list takes 264. The width is what tells the two apart.
                        side = panel_rect("side_panel");
                        return !settled(app, kDmWith1002, frame);
                    }});
    ASSERT_TRUE(side);
    EXPECT_FLOAT_EQ(side->z - side->x, 320);
}

// "View Full Profile" under the DM profile panel's body opens the partner's
// full profile at its default section.
TEST(GuildPagesWindow, DmProfilePanelOpensTheFullProfile) {
    // Keeps the section seen on the first frame that has a full profile. A later change of section
    // does not overwrite it, and while it is empty the scene goes on waiting for the profile.
    std::optional<std::uint8_t> section;
    std::optional<Id> whose;
    int clicked_at = 0, opened_at = 0;
    bool still_open = false;
    SDL_Point pointer{1270, 790};
    run_page_scene({.picture = "kestrava-pages-dm-full-profile",
                    .open = [](App& app) { open_dm(app, kDmWith1002); },
                    .step = [&](Window& window, App& app, int frame) {
                        const auto side = panel_rect("side_panel");
                        // Until the click, each call only waits for the conversation and its
                        // panel; afterwards this part is skipped. Frame numbers start at 1, so
                        // clicked_at is non-zero once set and the button cannot be clicked twice.
                        if (!clicked_at) {
                            if (!settled(app, kDmWith1002, frame) || !side) return true;
                            // Saved before the click, because the scene's own picture at the end
                            // shows the full profile over the page. With the panel's bottom at 800
                            // the click below goes to 800 - 8 - 2 - 36 = 754, the middle of the
                            // 72-high strip.
                            window_test::write_png(window, "kestrava-pages-dm-profile-button.png");
                            // The button: the card's bottom strip (8 in, 2 above its bottom, 72 high), inset by 16.
                            click_at(window, pointer, static_cast<int>((side->x + side->z) / 2),
                                     static_cast<int>(side->w - 8 - 2 - 36));
                            clicked_at = frame;
                            return true;
                        }
                        if (const auto& full = app.profile_data().full_profile; full && !section) {
                            section = full->section;
                            whose = full->user.id;
                            opened_at = frame;
                        }
                        // Read again on each frame, so a profile that opens and closes at once is
                        // caught. Clicked at frame 30 and opened at 33, the scene ends at 43; if
                        // nothing opens it gives up at 70 and the assertion on section reports it.
                        still_open = app.profile_data().full_profile.has_value();
                        // The picture once the full profile has drawn.
                        return (!section || frame < opened_at + 10) && frame < clicked_at + 40;
                    },
                    .pointer = &pointer});
    ASSERT_TRUE(section) << "the button opened no full profile";
    // Opened with no tab chosen; once the profile is there the window lands on Activity.
    EXPECT_TRUE(*section == 255 || *section == 0) << int(*section);
    // whose was stored together with section. An empty optional compares unequal to an id, so this
    // needs no check of its own.
    EXPECT_EQ(whose, Id(1002));
    EXPECT_TRUE(still_open) << "the full profile closed again";
}

// A member row clicked again while its pop-out is open opens it afresh: the
// opener replaces, it does not toggle.
TEST(GuildPagesWindow, MemberClickedTwiceKeepsItsPopout) {
    // The profile shown before the second click and the one shown after it. Comparing the ids
    // proves that the same member is still on show, not merely that some pop-out is open.
    std::optional<Id> after_first, after_second;
    int first_at = 0, second_at = 0;
    SDL_Point pointer{1270, 790};
    run_page_scene({.picture = "kestrava-pages-member-popout",
                    .open =
                        [](App& app) {
                            app.guild_pages().member_list_open = true;
                            window_test::open_channel(app, window_test::kGeneral);
                        },
                    .step = [&](Window& window, App& app, int frame) {
                        const auto side = panel_rect("side_panel");
                        const auto& popout = app.profiles().popout;
                        // Marlow: the first row under the first heading (8 + 20 + 18 + 4, then half a 44-point row).
                        const int row_x = side ? static_cast<int>(side->x + 120) : 0;
                        // The offsets add up to 64, so with the panel's top at 48 the click lands
                        // at 112. The zeros used while the panel is missing do not reach the first
                        // click, which waits until the panel is there.
                        const int row_y = side ? static_cast<int>(side->y + 20 + 18 + 4 + 22) : 0;
                        if (!first_at) {
                            if (!settled(app, window_test::kGeneral, frame) || !side || frame < 40) return true;
                            click_at(window, pointer, row_x, row_y);
                            first_at = frame;
                            return true;
                        }
                        if (!second_at) {
                            if (frame < first_at + 5) return true;
                            // Read just before the second click, five frames after the first, so
                            // the pop-out has had time to open and the second click has had no
                            // effect yet.
                            if (popout) after_first = popout->user.id;
                            click_at(window, pointer, row_x, row_y);
                            second_at = frame;
                            return true;
                        }
                        if (popout) after_second = popout->user.id;
                        return frame < second_at + 5;
                    },
                    .pointer = &pointer});
    ASSERT_TRUE(after_first) << "the first click opened no pop-out";
    // The assertion above guarantees that after_first holds an id, so two empty values cannot pass
    // as equal.
    EXPECT_EQ(after_second, after_first) << "the second click closed the pop-out";
}

// The member row under the pointer has that member's profile in this server
// asked for, as a message author's is, so a click opens a loaded pop-out.
TEST(GuildPagesWindow, AHoveredMemberRowAsksForTheirProfile) {
    constexpr Id kMarlow{1001};
    // asked_before starts true and asked false, both the opposite of what is expected, so a run
    // that never reaches the member list fails both expectations.
    bool asked_before = true, asked = false, moved = false;
    SDL_Point pointer{1270, 790};
    window_test::Awaits awaits;
    run_page_scene({.picture = "kestrava-pages-member-hovered",
                    .open =
                        [](App& app) {
                            app.guild_pages().member_list_open = true;
                            window_test::open_channel(app, window_test::kGeneral);
                        },
                    .step = [&](Window&, App& app, int frame) {
                        const auto side = panel_rect("side_panel");
                        // A profile is asked for per member and server, so the key takes the
                        // server from the channel on show. Asking for the same person in another
                        // server, or outside any, would not satisfy the test.
                        const kestrava::profiles::ProfileKey key{kMarlow, app.store().channels.at(window_test::kGeneral).guild_id};
                        if (!moved) {
                            if (!awaits.until(settled(app, window_test::kGeneral, frame) && side && frame >= 40, "the member list"))
                                return true;
                            // Read while the pointer still rests at its starting place. Without
                            // this reading, a profile that had been asked for when the list opened
                            // would look as if hovering had caused it.
                            asked_before = app.profile_data().map.asked(key);
                            // Marlow: the first row under the first heading, as in the test above.
                            pointer = {static_cast<int>(side->x + 120), static_cast<int>(side->y + 20 + 18 + 4 + 22)};
                            // Only the shared point changes here: run_page_scene warps the real
                            // pointer to it before the next call. Nothing is clicked, so the
                            // request can come from hovering alone.
                            moved = true;
                            return true;
                        }
                        asked = app.profile_data().map.asked(key);
                        return !awaits.until(asked, "the hovered member's profile asked for");
                    },
                    .pointer = &pointer});
    EXPECT_FALSE(asked_before) << "asked for before the pointer came";
    EXPECT_TRUE(asked) << "the hovered member's profile in this server is asked for";
}

// With the message-select plugin on in solvane.json: Ctrl+Shift and two
// clicks pick two messages, Ctrl+C copies them with their authors and says
// so, Escape empties the pick; a plain click picks nothing.
TEST(GuildPagesWindow, MessagesPickedAndCopiedAsText) {
    // Must give the same directory that run_page_scene builds from the picture's name, or the
    // settings written below would lie where the app does not look.
    const std::string picture = "kestrava-pages-message-select";
    const auto data_dir = window_test::data_home() / ("kestrava-" + picture);
    std::filesystem::create_directories(data_dir);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // well before the window starts. The directory has to exist first, since opening a file does
    // not create it.
    std::ofstream(data_dir / "solvane.json")
        << R"({"plugins": {"MessageSelect": {"enabled": true, "settings": {"authors": true}}}})";
    // The nines stand for "not measured". Starting at 0 would let the plain click and Escape
    // checks pass even if the scene never got that far.
    std::size_t picked_by_plain_click = 9, picked = 0, after_escape = 9;
    std::string clipboard, first_author;
    bool toast = false;
    int start = 0;
    SDL_Point pointer{1270, 790};
    run_page_scene(
        {.picture = picture,
         .open = [](App& app) { window_test::open_channel(app, window_test::kGeneral); },
         .step = [&](Window& window, App& app, int frame) {
             auto& pick = app.chat().message_actions.pick;
             if (!start) {
                 if (!settled(app, window_test::kGeneral, frame) || frame < 30) return true;
                 start = frame;
             }
             // Steps are counted from the first settled frame, which is 30 at the earliest. With
             // start at 30 the plain click falls on frame 30 and the copy on 44. The count rises
             // by one per call, so each equality below holds exactly once.
             const int f = frame - start;
             if (f == 0) click_at(window, pointer, 700, 600);
             if (f == 4) {
                 // Read four frames after the plain click and before the modifiers go down, so it
                 // can show only what the plain click did.
                 picked_by_plain_click = pick.picked.size();
                 window_test::key(SDLK_LCTRL, true, KMOD_LCTRL);
                 window_test::key(SDLK_LSHIFT, true, KMOD_LCTRL | KMOD_LSHIFT);
             }
             // The same point as the plain click, so the held keys are the only difference between
             // a click that picks nothing and one that picks. The second click, higher up, picks
             // another message.
             if (f == 6) click_at(window, pointer, 700, 600);
             if (f == 10) click_at(window, pointer, 700, 300);
             if (f == 14) {
                 // Shift goes up before C goes down, which makes the shortcut Ctrl+C and not
                 // Ctrl+Shift+C. Ctrl stays held until C has been released.
                 window_test::key(SDLK_LSHIFT, false, KMOD_LCTRL);
                 window_test::key(SDLK_c, true, KMOD_LCTRL);
             }
             if (f == 16) {
                 window_test::key(SDLK_c, false, KMOD_LCTRL);
                 window_test::key(SDLK_LCTRL, false);
             }
             if (f == 20) {
                 window_test::write_png(window, picture + "-picked.png");
                 picked = pick.picked.size();
                 const auto& messages = app.store().messages.at(window_test::kGeneral).messages;
                 // Walks the messages in the store's order and stops at the first picked one. The
                 // copied text must begin with that author, even though the lower message was
                 // clicked first: the order of the clicks does not decide the order of the lines.
                 for (const auto& message : messages)
                     if (pick.picked.contains(message.id)) {
                         first_author = kestrava::chat::author_name(app.store(), message);
                         break;
                     }
                 // SDL hands over a string that the caller must release with SDL_free. The check
                 // for null keeps a null pointer out of the std::string assignment.
                 if (char* text = SDL_GetClipboardText()) {
                     clipboard = text;
                     SDL_free(text);
                 }
                 // Toasts are looked at before Escape is pressed, six frames after the copy. Other
                 // toasts may be showing as well, so one match is enough.
                 for (const auto& shown : app.toasts()) toast = toast || shown.text == "Copied 2 messages";
                 window_test::key(SDLK_ESCAPE, true);
             }
             if (f == 22) window_test::key(SDLK_ESCAPE, false);
             // Falls on the same call that ends the scene, so this is the last thing measured,
             // four frames after Escape was released.
             if (f == 26) after_escape = pick.picked.size();
             return f < 26;
         },
         .pointer = &pointer});
    EXPECT_EQ(picked_by_plain_click, 0u) << "without Ctrl+Shift a click picks nothing";
    EXPECT_EQ(picked, 2u);
    ASSERT_FALSE(first_author.empty());
    // The "name: " in front of the text comes from the authors setting written to solvane.json
    // above.
    EXPECT_TRUE(clipboard.starts_with(first_author + ": ")) << clipboard;
    EXPECT_TRUE(clipboard.contains("\n")) << "one line per message";
    EXPECT_TRUE(toast) << "no \"Copied 2 messages\" toast";
    EXPECT_EQ(after_escape, 0u) << "Escape empties the pick";
}

TEST(GuildPagesWindow, SystemAccountHasTheNoticeAndNoComposer) {
    bool notice = false, composer = true;
    run_page_scene({.picture = "kestrava-pages-system-dm",
                    .open = [](App& app) { open_dm(app, kSystemDm); },
                    .step = [&](Window& window, App& app, int frame) {
                        notice = panel_rect("system_notice").has_value();
                        // The composer is recognised by its plus button, here and in the request
                        // tests: no button found means no composer drawn.
                        composer = window_test::plus_button_point(window).has_value();
                        return !settled(app, kSystemDm, frame);
                    }});
    EXPECT_TRUE(notice);
    EXPECT_FALSE(composer);
}

// In Polish the notice's first line is longer than the room beside its
// "Learn More" button: it ends in "…" 12 before the button, no letter between.
TEST(GuildPagesWindow, SystemNoticeLinesStopBeforeTheirPolishButton) {
    // Collects the texts drawn in the window with their places. Nothing in this file passes it to
    // the window; it only has to be alive while the scene runs. The clears in the step decide how
    // many frames it covers.
    window_test::DrawnTexts drawn;
    std::optional<ImVec4> notice, button_label;
    bool letters_before_button = true;
    run_page_scene({.picture = "kestrava-pages-system-dm-pl",
                    .open = [](App& app) {
                        kestrava::i18n::set_language("pl");
                        open_dm(app, kSystemDm);
                    },
                    .step = [&](Window& window, App& app, int frame) {
                        if (!settled(app, kSystemDm, frame)) {
                            // Dropped on each frame that is not yet settled, so on the settled
                            // frame the label is looked up among fresh texts and cannot be found
                            // at a place it held earlier.
                            drawn.clear();
                            return true;
                        }
                        notice = panel_rect("system_notice");
                        // Translated while Polish is active, so it is the Polish label that is
                        // searched for. With that label starting at 1100 the button starts at
                        // 1090, and the columns checked are 1080 to 1088, inside the 12-point gap.
                        button_label = drawn.find(kestrava::i18n::tr("Learn More"));
                        // The button is its label with 10 on each side.
                        if (notice && button_label)
                            letters_before_button = window_test::letters_in_columns(
                                window.read_pixels(), static_cast<int>(button_label->x) - 10 - 10,
                                static_cast<int>(button_label->x) - 10 - 2, static_cast<int>(notice->y) + 6,
                                static_cast<int>(notice->w) - 14);
                        return false;
                    }});
    // The language outlives the scene, because it is set for the whole process. It is set again
    // before the assertions, since a failing ASSERT leaves the test at once and would pass Polish
    // on to the tests after it.
    kestrava::i18n::set_language("");
    ASSERT_TRUE(notice && button_label);
    EXPECT_FALSE(letters_before_button) << "the notice's text runs into its button";
}

TEST(GuildPagesWindow, AcceptingARequestBringsTheComposer) {
    bool bar_first = false, accepted = false, composer = false;
    int clicked_at = 0;
    SDL_Point pointer{1270, 790};
    run_page_scene({.picture = "kestrava-pages-request-accepted",
                    .open = [](App& app) { open_dm(app, kRequestDm); },
                    .step = [&](Window& window, App& app, int frame) {
                        const auto bar = panel_rect("request_bar");
                        if (!clicked_at) {
                            if (!settled(app, kRequestDm, frame) || !bar) return true;
                            // Judged only on the frame of the click, when the bar is known to be
                            // there: the bar and the composer must not show together.
                            bar_first = !window_test::plus_button_point(window).has_value();
                            window_test::write_png(window, "kestrava-pages-request-dm.png");
                            // Accept DM: the rightmost button of the bar, inside its card.
                            click_at(window, pointer, static_cast<int>(bar->z - 16 - 12 - 30),
                                     static_cast<int>(bar->y + 4 + 12 + 16));
                            clicked_at = frame;
                            return true;
                        }
                        // at throws for an unknown channel, so this also relies on an accepted
                        // request staying in the store as an ordinary conversation.
                        accepted = !app.store().channels.at(kRequestDm).is_message_request;
                        // Three things must hold in the same frame: the flag is cleared, the bar
                        // is gone and the plus button is drawn. The step ends as soon as they do,
                        // or 60 frames after the click.
                        composer = accepted && !bar && window_test::plus_button_point(window).has_value();
                        return !composer && frame < clicked_at + 60;
                    },
                    .pointer = &pointer});
    EXPECT_TRUE(bar_first) << "the request bar stands in the composer's place";
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(composer);
}

// A message request answered from its open conversation with the bar's own
// buttons, against the fake service, which sends no gateway update after the
// answer: the local change alone decides what the window shows next.
TEST(GuildPagesWindow, TheRequestBarAnswersThroughTheApp) {
    constexpr std::uint64_t kRequest = 300;
    // The button to press and the HTTP method that must reach the service for it. Both answers go
    // to the same path, so the method alone tells a decline from an accept.
    struct Case {
        bool accept;
        const char* method;
    } cases[] = {{false, "DELETE"}, {true, "PUT"}};
    for (const Case& c : cases) {
        // Both cases run through the same lines, so the method is added to each failure message to
        // tell them apart.
        SCOPED_TRACE(c.method);
        window_test::RealBackendScene::World world{boost::json::parse(R"({
          "v": 9, "session_id": "s1", "user": {"id": "4242", "username": "ana"}, "users": [], "merged_members": [[]],
          "private_channels": [{"id": "300", "type": 1, "is_message_request": true, "last_message_id": "300",
                                "recipients": [{"id": "77", "username": "stranger"}]}],
          "guilds": [{"id": "100", "name": "Home base", "owner_id": "4242", "roles": [], "members": [],
                      "channels": [{"id": "200", "type": 0, "name": "general", "position": 0}]}]})"),
                                                  window_test::RealBackendScene::kGuild,
                                                  window_test::RealBackendScene::kGeneral};
        // The method is part of the scene's name, which keeps the two cases' names apart.
        window_test::RealBackendScene scene(std::string("kestrava-pages-request-") + c.method, std::move(world));
        const std::string dm = "/api/v9/channels/" + std::to_string(kRequest);
        // An empty history is enough here: the conversation can finish loading, and the bar
        // depends on the request flag rather than on messages.
        scene.http().on("GET", dm + "/messages", [](const test_support::HttpRequestSeen&) {
            return test_support::HttpReply::json(200, "[]");
        });
        // Both methods are answered in both cases. An app that sent the wrong one would still get
        // its 204, and the test would fail because the expected request never arrives, not because
        // of an HTTP error.
        for (const char* method : {"PUT", "DELETE"})
            scene.http().on(method, dm + "/recipients/@me",
                            [](const test_support::HttpRequestSeen&) { return test_support::HttpReply::empty(204); });
        SDL_Point pointer{1270, 790};
        int aimed_at = 0, clicked_at = 0;
        // in_store and still_request start true so that neither the decline's nor the accept's
        // expectation can pass without being measured.
        bool bar_shown = false, requests_page = false, composer = false, still_request = true, in_store = true;
        std::optional<Id> shown;
        window_test::Awaits awaits;
        scene.run([&](Window& window, App& app, int frame) {
            // This scene does not go through run_page_scene, so it has to hold the pointer in
            // place itself on each frame.
            SDL_WarpMouseInWindow(window.sdl(), pointer.x, pointer.y);
            if (frame == 1) open_dm(app, Id(kRequest));
            const auto bar = panel_rect("request_bar");
            if (!clicked_at) {
                // The conversation arrives from the fake.
                if (!awaits.until(frame >= 10 && bar, "the request bar")) return !awaits.failed();
                bar_shown = true;
                // Accept DM is the orange button at the card's right; Decline ends 8 points left of it.
                // Its fill is read 13 points above its middle, over its label.
                const int y = static_cast<int>(bar->y + 4 + 12 + 16);
                const auto image = window.read_pixels();
                // The bar's right edge stands for "no button found". The scan only starts inside
                // that edge, so a match always gives a smaller value.
                int accept_left = static_cast<int>(bar->z);
                // Scans from right to left, and each matching pixel moves accept_left further
                // left. Gaps of up to four pixels are passed over. If the orange runs from 1240
                // down to 1150, accept_left ends at 1150 and the loop stops at 1145, so it does
                // not run on into the Decline button.
                for (int x = static_cast<int>(bar->z) - 1; x > static_cast<int>(bar->x); --x) {
                    const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y - 13));
                    if (std::abs(p[0] - 0xC4) <= 6 && std::abs(p[1] - 0x51) <= 6 && std::abs(p[2] - 0x1F) <= 6) accept_left = x;
                    else if (accept_left < static_cast<int>(bar->z) && x < accept_left - 4) break;
                }
                // Until the bar has faded in, its button is not yet drawn in its own colour.
                if (!awaits.until(accept_left < static_cast<int>(bar->z), "the bar's Accept button drawn")) return !awaits.failed();
                // The pointer goes to the button first and the press follows two frames
                // later, as a hand does: a warp reaches the window through the X server,
                // after a press pushed in the same frame.
                if (!aimed_at) {
                    // With accept_left at 1150, accepting aims at 1170, which is 20 inside the
                    // button. Declining aims at 1122: past the 8-point gap and 20 inside the right
                    // end of the other button.
                    pointer = {c.accept ? accept_left + 20 : accept_left - 8 - 20, y};
                    aimed_at = frame;
                    return true;
                }
                if (frame < aimed_at + 2) return true;
                window_test::person().click({pointer.x, pointer.y});
                clicked_at = frame;
                return true;
            }
            // The answer travels to the fake on the backend's thread.
            if (!awaits.until(frame >= clicked_at + 12 && !scene.requests_to(c.method, dm + "/recipients/@me").empty(),
                              std::string("the ") + c.method + " answer at the fake service"))
                return !awaits.failed();
            // From here on everything is read in a single call, after the request has arrived and
            // at least 12 frames after the click, so all the values describe the same moment.
            shown = app.place().channel;
            const auto found = app.store().channels.find(Id(kRequest));
            in_store = found != app.store().channels.end();
            // The check on in_store comes first because found must not be dereferenced when the
            // conversation has been removed.
            still_request = in_store && found->second.is_message_request;
            // The flag alone says that the page is meant to show, and the list's rectangle says
            // that it was drawn. Both are required.
            requests_page = app.nav_panels().message_requests_page && panel_rect("message_requests_list").has_value();
            composer = window_test::plus_button_point(window).has_value();
            window_test::write_png(window, std::string("kestrava-pages-request-answered-") + c.method + ".png");
            return false;
        });
        ASSERT_TRUE(bar_shown) << "the request's conversation shows the bar";
        const auto sent = scene.requests_to(c.method, "/api/v9/channels/300/recipients/@me");
        // Exactly one, so a press that was handled twice fails even if the window ends up in the
        // right state.
        ASSERT_EQ(sent.size(), 1u) << "one answer reached the service";
        if (c.accept) {
            // Compared as text, so the body must hold the field without spaces around the colon.
            EXPECT_NE(sent[0].body.find("\"consent_status\":2"), std::string::npos) << sent[0].body;
            EXPECT_FALSE(still_request) << "the request flag is cleared at once";
            EXPECT_EQ(shown, Id(kRequest)) << "the conversation stays open";
            EXPECT_TRUE(composer) << "with the composer in the bar's place";
        } else {
            EXPECT_FALSE(in_store) << "the declined conversation leaves the store";
            EXPECT_FALSE(shown) << "and the main area";
            EXPECT_TRUE(requests_page) << "the message requests page takes its place";
        }
    }
}

TEST(GuildPagesWindow, SearchPopupOverFrom) {
    int typed_at = 0;
    std::optional<ImVec4> popup;
    SDL_Point pointer{1270, 790};
    run_page_scene({.picture = "kestrava-pages-search-from",
                    .open = [](App& app) { window_test::open_channel(app, window_test::kGeneral); },
                    .step = [&](Window& window, App& app, int frame) {
                        if (!settled(app, window_test::kGeneral, frame)) return true;
                        const auto header = panel_rect("channel_header");
                        if (!header) return true;
                        if (!typed_at) {
                            // Aims at the search box from the header's right edge: with that edge
                            // at 1280 the click lands at 1150, halfway down the header.
                            click_at(window, pointer, static_cast<int>(header->z - 8 - 122),
                                     static_cast<int>((header->y + header->w) / 2));
                            typed_at = frame;
                            return true;
                        }
                        // Typed two frames after the click, which gives the box time to take the
                        // keyboard. The pop-up is read on each later frame, and the reading at
                        // twelve frames after the click is the one that counts.
                        if (frame == typed_at + 2) window_test::person().type("from:");
                        popup = window_test::area_rect("##search_suggestions");
                        return frame < typed_at + 12;
                    },
                    .pointer = &pointer});
    ASSERT_TRUE(popup) << "the suggestions show under the search box";
}

constexpr Id kPagesGroupDm{31};
constexpr Id kPagesSolvaneDev{13};

TEST(GuildPagesWindow, GroupConversationHasOneMemberList) {
    std::optional<ImVec4> list;
    bool right_panel = true;
    run_page_scene({.picture = "kestrava-pages-group-members",
                    .open = [](App& app) { open_dm(app, kPagesGroupDm); },
                    .step = [&](Window&, App& app, int frame) {
                        list = panel_rect("group_members");
                        // The window's right panel is a different area from the group's own list.
                        // Checking both in the same frame shows that the members are not listed
                        // twice.
                        right_panel = window_test::area_rect("##right_panel").has_value();
                        return !settled(app, kPagesGroupDm, frame);
                    }});
    ASSERT_TRUE(list) << "the group's members beside the conversation";
    EXPECT_FLOAT_EQ(list->z - list->x, 264);
    EXPECT_FALSE(right_panel) << "and no second list in the window's right panel";
}

// The first and last rows between `top` and `bottom` whose pixel in column `x`
// is tinted red (the jump highlight's accent over the grey background).
std::optional<std::pair<float, float>> tinted_rows(const ondrel::image::ColorImage& image, int x, int top, int bottom) {
    std::optional<std::pair<float, float>> rows;
    // The range is cut to the image's height, and bottom itself is not included. Column x is not
    // checked, so the caller must pass one that lies inside the image.
    for (int y = std::max(top, 0); y < bottom && y < static_cast<int>(image.height()); ++y) {
        const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
        // Red must exceed blue by more than 8. A pixel of (60, 50, 48) counts with 12, while a
        // slightly bluish grey such as (50, 51, 56) gives -6 and is passed over.
        if (static_cast<int>(p[0]) - static_cast<int>(p[2]) <= 8) continue;
        if (!rows) rows = std::pair{static_cast<float>(y), static_cast<float>(y)};
        // Moves on with each tinted row, so gaps are bridged: rows 200 to 240 and a single row 250
        // give 200 and 250. With no tinted row at all the result is empty.
        rows->second = static_cast<float>(y);
    }
    return rows;
}

int window_height(Window& window) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window.sdl(), &width, &height);
    return height;
}

// A search typed in the header and submitted: its results in the right
// panel, the hovered card's Jump button opening the message's channel.
TEST(GuildPagesWindow, SearchResultsJumpToTheirChannel) {
    // One stage is handled per frame, and stage_at holds the frame on which it was entered. Where
    // a stage sets itself a limit, it gives up by returning false, and the check on the final
    // stage after the run then shows how far the scene came.
    enum class Stage { settle, search, typed, results, hovered, jumped };
    Stage stage = Stage::settle;
    int stage_at = 0;
    std::optional<ImVec4> panel;
    SDL_Point pointer{1270, 790};
    bool title_cut = true;
    std::optional<std::pair<float, float>> chat, highlight;  // top and bottom
    run_page_scene(
        {.picture = "kestrava-pages-search-jumped",
         .open = [](App& app) { window_test::open_channel(app, window_test::kGeneral); },
         .step = [&](Window& window, App& app, int frame) {
             const auto next = [&](Stage s) {
                 stage = s;
                 stage_at = frame;
             };
             switch (stage) {
             case Stage::settle:
                 // #general's history is in; the search starts from another channel.
                 if (!settled(app, window_test::kGeneral, frame)) return true;
                 // Going to #general first puts its history in the store, so the later jump lands
                 // in a loaded channel. Leaving it again is needed as well, because the jump is
                 // recognised by the channel changing back.
                 window_test::open_channel(app, kPagesSolvaneDev);
                 next(Stage::search);
                 return true;
             case Stage::search: {
                 const auto header = panel_rect("channel_header");
                 // Frames are counted from the change of channel, so the second channel gets its
                 // full settling time instead of passing on the frames that the first one used.
                 if (!settled(app, kPagesSolvaneDev, frame - stage_at) || !header) return true;
                 click_at(window, pointer, static_cast<int>(header->z - 8 - 122), static_cast<int>((header->y + header->w) / 2));
                 next(Stage::typed);
                 return true;
             }
             case Stage::typed:
                 // Text two frames after the click, Enter six frames after the text: the box needs
                 // the keyboard first, and the whole word has to be in it when it is submitted.
                 if (frame == stage_at + 2) window_test::person().type("markdown");
                 if (frame == stage_at + 8) {
                     window_test::person().key(SDLK_RETURN);
                 }
                 // Only results seen after Enter count. Both the search and its results may be
                 // missing, so the search is tested before it is looked into.
                 if (frame > stage_at + 8 && app.guild_pages().message_search &&
                     app.guild_pages().message_search->results)
                     next(Stage::results);
                 return frame < stage_at + 200;
             case Stage::results:
                 panel = window_test::area_rect("##right_panel");
                 if (!panel) return frame < stage_at + 20;
                 // Over the first card: the channel label (about 16) and the card's top.
                 pointer = {static_cast<int>((panel->x + panel->z) / 2), static_cast<int>(panel->y + 44 + 12 + 16 + 40)};
                 if (frame == stage_at + 4) next(Stage::hovered);
                 return true;
             case Stage::hovered:
                 // The pointer has been resting on the card for some frames by now, so the Jump
                 // button that belongs to a hovered card is there both for the picture and for the
                 // click.
                 if (frame == stage_at + 4) {
                     window_test::write_png(window, "kestrava-pages-search-results.png");
                     // Beside the results the header's title column is at its least, 120 wide from 390:
                     // "solvane-dev" ends in "…" inside it, no letter in its last 10 points.
                     if (const auto header = panel_rect("channel_header"))
                         title_cut = window_test::letters_in_columns(window.read_pixels(), 500, 510,
                                                                     static_cast<int>(header->y),
                                                                     static_cast<int>(header->w));
                     // Jump: 8 inside the card's right edge, 6 below its top.
                     click_at(window, pointer, static_cast<int>(panel->z - 12 - 8 - 14), static_cast<int>(panel->y + 44 + 12 + 16 + 6 + 11));
                 }
                 // The channel on show changing to #general is what proves that the button worked.
                 // It is checked on each frame, for up to 30 frames.
                 if (app.place().channel == window_test::kGeneral) next(Stage::jumped);
                 return frame < stage_at + 30;
             case Stage::jumped:
                 if (frame < stage_at + 40) return true;
                 // Once the glide is over: the jumped-to message's tinted block, down the chat's left edge.
                 if (const auto header = panel_rect("channel_header")) {
                     // The area searched runs from the header's lower edge to 60 above the
                     // window's bottom. The column used is four points in from the header's left
                     // edge.
                     chat = {header->w, static_cast<float>(window_height(window)) - 60};
                     highlight = tinted_rows(window.read_pixels(), static_cast<int>(header->x) + 4,
                                             static_cast<int>(chat->first), static_cast<int>(chat->second));
                 }
                 return false;
             }
             return false;
         },
         .pointer = &pointer});
    EXPECT_EQ(stage, Stage::jumped) << "the Jump button over the card opens #general";
    ASSERT_TRUE(chat && highlight) << "the jumped-to message is tinted in the view";
    const float middle = (highlight->first + highlight->second) / 2.0f, view = chat->second - chat->first;
    // A quarter of the view is allowed either way. With the header ending at 48 and a window 800
    // high, the view runs from 48 to 740, its middle is 394 and the allowance is 173, so the
    // tinted block's middle may lie between 221 and 567.
    EXPECT_NEAR(middle, (chat->first + chat->second) / 2, view / 4) << "and lies in the view's middle";
    EXPECT_TRUE(panel) << "the results show in the right panel";
    EXPECT_FALSE(title_cut) << "the channel's title runs to its column's end";
}

// Pairs of neighbouring pixels whose tint turns from red to blue or back:
// the colour fringes of subpixel text, which flat colours and greyscale
// text never make.
int fringe_pairs(const ondrel::image::ColorImage& image, const ImVec4& rect) {
    int pairs = 0;
    // Red minus blue: 0 for any grey, positive for a reddish pixel and negative for a bluish one.
    const auto tint = [&](std::size_t x, std::size_t y) {
        const auto p = image.pixel(x, y);
        return static_cast<int>(p[0]) - static_cast<int>(p[2]);
    };
    // A pixel of (200, 160, 120) beside one of (110, 150, 190) has tints of 80 and -80 and counts
    // as one pair; two equal neighbours never count, whatever their colour. The right neighbour
    // must lie inside both the rectangle and the image. The rectangle must not begin at negative
    // coordinates, because they are converted to unsigned numbers.
    for (auto y = static_cast<std::size_t>(rect.y); y < static_cast<std::size_t>(rect.w) && y < image.height(); ++y)
        for (auto x = static_cast<std::size_t>(rect.x); x + 1 < static_cast<std::size_t>(rect.z) && x + 1 < image.width(); ++x)
            if ((tint(x, y) > 30 && tint(x + 1, y) < -30) || (tint(x, y) < -30 && tint(x + 1, y) > 30)) ++pairs;
    return pairs;
}

// The environment variable belongs to the whole process. It is set before the window starts and
// removed right after the run, ahead of the expectations, so later tests are not drawn with it.
TEST(GuildPagesWindow, SubpixelTextStaysInTheHeader) {
    ::setenv("KESTRAVA_TEXT_AA", "rgb", 1);
    // -1 means not measured and fails both checks. With 0 the check on the messages would pass
    // even if no picture had been read.
    int header_fringes = -1, message_fringes = -1;
    run_page_scene({.picture = "kestrava-pages-subpixel-header",
                    .open = [](App& app) { open_dm(app, kDmWith1002); },
                    .step = [&](Window& window, App& app, int frame) {
                        if (!settled(app, kDmWith1002, frame)) return true;
                        const auto header = panel_rect("channel_header");
                        const auto chat = panel_rect("chat_host");
                        if (!header || !chat) return true;
                        // Both areas are counted in one image, so the header and the messages are
                        // compared as they stood in the same frame.
                        const auto image = window.read_pixels();
                        header_fringes = fringe_pairs(image, *header);
                        message_fringes = fringe_pairs(image, *chat);
                        return false;
                    }});
    ::unsetenv("KESTRAVA_TEXT_AA");
    EXPECT_GT(header_fringes, 20) << "the header keeps subpixel text";
    EXPECT_EQ(message_fringes, 0) << "messages and the composer are drawn in greyscale";
}


// A forum of the sample server with five tags (one moderated, a tag required)
// and the crab as its default reaction; its posts come from the demo's answers.
constexpr Id kFixtureForum{1583453778739200000};

// Serves as a scene's open callback, or as the last part of one, so it runs once the app is
// connected. The forum is put into the store before it is selected. Its id is written out again in
// the JSON and in the preference keys of the tests below, and all of these have to agree with
// kFixtureForum.
void add_fixture_forum(App& app) {
    app.store().upsert_channel(boost::json::parse(R"({
        "id": "1583453778739200000", "type": 15, "guild_id": "10", "name": "crab-care", "position": 40, "flags": 16,
        "default_reaction_emoji": {"emoji_id": null, "emoji_name": "\ud83e\udd80"},
        "available_tags": [
            {"id": "901", "name": "Announcement", "moderated": true, "emoji_id": null, "emoji_name": "\ud83d\udce3"},
            {"id": "902", "name": "Moulting", "moderated": false, "emoji_id": null, "emoji_name": null},
            {"id": "903", "name": "Help", "moderated": false, "emoji_id": null, "emoji_name": "\u2753"},
            {"id": "904", "name": "Habitat", "moderated": false, "emoji_id": null, "emoji_name": null},
            {"id": "905", "name": "Photos", "moderated": false, "emoji_id": null, "emoji_name": null}]})"));
    app.select_channel(Id(10), kFixtureForum);
}

// The fixture forum's posts in the store: (active, archived).
std::pair<std::size_t, std::size_t> fixture_posts(App& app) {
    std::pair<std::size_t, std::size_t> posts;
    // A forum's posts are channels whose parent is the forum. Only a post whose metadata says
    // archived goes into the second count; one without any metadata counts as active.
    for (const auto& [id, channel] : app.store().channels)
        if (channel.parent_id == kFixtureForum)
            ++(channel.thread_metadata && channel.thread_metadata->archived ? posts.second : posts.first);
    return posts;
}

// The posts come from the demo in its own time.
bool forum_loaded(App& app, int frame) {
    const auto [active, archived] = fixture_posts(app);
    // One post of each kind has to be there, so the scene does not end while just the active or
    // just the archived ones have arrived.
    return active > 0 && archived > 0 && frame > 40;
}
constexpr const char* kForumPosts = "the fixture forum's active and archived posts";

// The posts as a list: pinned first, then by last activity, the archived one last.
TEST(GuildPagesWindow, ForumPostsAsAList) {
    std::pair<std::size_t, std::size_t> posts;
    window_test::Awaits awaits;
    run_page_scene({.picture = "kestrava-forum-list",
                    .open = add_fixture_forum,
                    .step = [&](Window&, App& app, int frame) {
                        posts = fixture_posts(app);
                        // Goes on until the posts are there or the waiting is given up. posts is
                        // refreshed before this line, so the counts checked afterwards belong to
                        // the frame that ended the scene.
                        return !awaits.until(forum_loaded(app, frame), kForumPosts) && !awaits.failed();
                    }});
    EXPECT_EQ(posts.first, 4u);
    EXPECT_EQ(posts.second, 1u);
}

// The gallery, its checklist dismissed before: two columns of cards.
TEST(GuildPagesWindow, ForumPostsAsAGallery) {
    std::pair<std::size_t, std::size_t> posts;
    window_test::Awaits awaits;
    run_page_scene({.picture = "kestrava-forum-gallery",
                    .open =
                        [](App& app) {
                            // Preferences are stored under the forum's id written as decimal text.
                            // They are set before the forum is opened, so its first frame is
                            // already a gallery without the checklist.
                            app.prefs().forum_views["1583453778739200000"].gallery = true;
                            app.prefs().forum_setup_hidden.push_back("1583453778739200000");
                            add_fixture_forum(app);
                        },
                    .step = [&](Window&, App& app, int frame) {
                        posts = fixture_posts(app);
                        return !awaits.until(forum_loaded(app, frame), kForumPosts) && !awaits.failed();
                    }});
    EXPECT_EQ(posts.first, 4u);
}

// The gallery with a post being written: the title typed into the search box
// and Enter open the composer with the message field focused.
TEST(GuildPagesWindow, ForumGalleryWithTheComposer) {
    // A small state machine like that of the search test: next records the frame on which a stage
    // was entered, and the stages time their input from there.
    enum class Stage { load, click, title, message, shown };
    Stage stage = Stage::load;
    int stage_at = 0;
    SDL_Point pointer{1270, 790};
    window_test::Awaits awaits;
    run_page_scene(
        {.picture = "kestrava-forum-gallery-composer",
         .open =
             [](App& app) {
                 app.prefs().forum_views["1583453778739200000"].gallery = true;
                 add_fixture_forum(app);
             },
         .step = [&](Window& window, App& app, int frame) {
             const auto next = [&](Stage s) {
                 stage = s;
                 stage_at = frame;
             };
             switch (stage) {
             case Stage::load:
                 if (awaits.until(forum_loaded(app, frame), kForumPosts)) next(Stage::click);
                 return !awaits.failed();
             case Stage::click: {
                 const auto content_rect = panel_rect("channel_content");
                 // The content area is given 20 frames to appear. The click that follows goes 102
                 // to the right of its left edge and 44 below its top.
                 if (!content_rect) return frame < stage_at + 20;
                 // The search box: the frame's margins (16, 20), its top padding 8, then the row's middle.
                 click_at(window, pointer, static_cast<int>(content_rect->x + 16 + 46 + 40),
                          static_cast<int>(content_rect->y + 20 + 8 + 16));
                 next(Stage::title);
                 return true;
             }
             case Stage::title:
                 // Title, Enter and message follow each other a few frames apart, all timed from
                 // the click. No second click is made, so the message can reach its field only
                 // because the composer has taken the keyboard after Enter.
                 if (frame == stage_at + 2) window_test::person().type("Moulting tips");
                 if (frame == stage_at + 6) {
                     window_test::person().key(SDLK_RETURN);
                 }
                 if (frame == stage_at + 10) window_test::person().type("Mine split early");
                 if (frame > stage_at + 20) next(Stage::shown);
                 return true;
             case Stage::message:
             case Stage::shown: return frame < stage_at + 10;
             }
             return false;
         },
         .pointer = &pointer});
}

// Clicks the title of a row of the fixture forum's set-up checklist, as a
// person does, and waits until `reached` holds after a frame; the picture is
// taken once nothing moves.
using Reached = std::function<bool(Window&, App&, const window_test::DrawnTexts&)>;
// The row is found by its drawn title, so the title must match the English text exactly. reached
// is first asked on a later frame than the click and then once per call until it holds and the
// window is still. It must therefore bear being asked repeatedly, even after it has said yes.
void click_checklist_row(std::string_view title, const std::string& picture, const Reached& reached) {
    window_test::DrawnTexts texts;
    window_test::Awaits awaits;
    SDL_Point pointer{1270, 790};
    bool clicked = false, seen = false;
    run_page_scene({.picture = picture,
                    .open = add_fixture_forum,
                    .step = [&](Window& window, App& app, int) {
                        if (!clicked) {
                            const auto row = texts.find(title);
                            // The row must be drawn and the layers at rest, since a row that is
                            // still sliding would no longer be under the pointer when the click
                            // arrives.
                            if (awaits.until(row && window_test::layers_still(window), "the checklist row")) {
                                click_at(window, pointer, static_cast<int>((row->x + row->z) / 2),
                                         static_cast<int>((row->y + row->w) / 2));
                                clicked = true;
                            }
                        } else {
                            seen = awaits.until(reached(window, app, texts) && window_test::layers_still(window), picture);
                        }
                        // Cleared at the end of each call, so both the row search and reached see
                        // only what has been drawn since the previous call. Text from a page that
                        // has been left cannot satisfy a check.
                        texts.clear();
                        return !seen && !awaits.failed();
                    },
                    .pointer = &pointer});
    EXPECT_TRUE(seen) << picture;
}

// The settings being edited, if they belong to the fixture forum; null when no settings are open
// or when they are for something else. The pointer leads into the app's own state, so callers
// fetch it anew on each frame instead of keeping it.
const kestrava::server_settings::Draft* settings_draft(App& app) {
    const auto& draft = app.server_settings().draft;
    return draft && draft->target_id == kFixtureForum ? &*draft : nullptr;
}

TEST(GuildPagesWindow, ChecklistPermissionsOpensTheChannelPermissions) {
    // The settings window has more than one page, so an open draft is not enough. The permissions
    // heading has to show, and the guidelines heading of the other page must not.
    click_checklist_row("Set recommended permissions", "kestrava-forum-setup-permissions",
                        [](Window&, App& app, const window_test::DrawnTexts& texts) {
                            return settings_draft(app) && texts.shows("Channel Permissions") && !texts.shows("POST GUIDELINES");
                        });
}

// The guidelines field holds the keyboard: what is typed lands in it.
TEST(GuildPagesWindow, ChecklistGuidelinesFocusesTheTopicField) {
    // The condition is asked again on each frame, so this keeps the text from being typed a second
    // time while the first is still on its way into the field.
    bool typed = false;
    click_checklist_row("Create post guidelines", "kestrava-forum-setup-guidelines",
                        [&](Window& window, App& app, const window_test::DrawnTexts& texts) {
                            const auto* draft = settings_draft(app);
                            if (!draft || !draft->channel_form || !texts.shows("POST GUIDELINES")) return false;
                            if (!typed) {
                                // Makes this window's widget context the current one, so that the
                                // focus asked for below is that of the window under test.
                                kestrava::ui::ContextScope scope(window.widgets());
                                // Both must hold before anything is typed: the topic field has the
                                // focus, and SDL is accepting text. Otherwise the typed letters
                                // could be lost and the wait could not succeed.
                                if (kestrava::ui::context().focused_edit() != kestrava::server_settings::topic_field_id() ||
                                    !SDL_IsTextInputActive())
                                    return false;
                                window_test::person().type("Be kind");
                                typed = true;
                            }
                            // Compared with the whole topic, so the field must have been empty
                            // before. It turns true only on a later frame, once the typed letters
                            // have gone through the field into the draft.
                            return draft->channel_form->edit.topic == "Be kind";
                        });
}

TEST(GuildPagesWindow, ChecklistTagsOpensABlankTagEditor) {
    click_checklist_row("Create tags", "kestrava-forum-setup-tags",
                        [](Window&, App& app, const window_test::DrawnTexts& texts) {
                            const auto* draft = settings_draft(app);
                            // The dialog slot can hold different kinds of dialog, so the one it
                            // holds is checked by type. It must be filled first, because
                            // holds_alternative needs a value to look at. The row of example names
                            // is the hint of a name field with nothing typed in it.
                            return draft && draft->dialog_slot &&
                                   std::holds_alternative<kestrava::server_settings::ForumTagEditor>(*draft->dialog_slot) &&
                                   texts.shows("Create Tag") &&
                                   texts.shows("Relationships, Advice, Art, Gear, Health, Recipes");
                        });
}

TEST(GuildPagesWindow, ChecklistReactionOpensTheDefaultReactionPicker) {
    click_checklist_row("Set a default reaction for posts", "kestrava-forum-setup-reaction",
                        [](Window&, App& app, const window_test::DrawnTexts& texts) {
                            // The slot may be empty, so it is tested before its target is read.
                            // The target matters because the emoji picker has more uses than this
                            // one, and only the one for the default reaction may pass.
                            const auto& popup = *app.server_settings().emoji_popup;
                            return settings_draft(app) && popup &&
                                   popup->target == kestrava::server_settings::EmojiPopup::Target::default_reaction &&
                                   texts.shows_starting("Find the perfect");
                        });
}

// The toolbar's two pop-ups as a person uses them: Sort & View's "Date Posted"
// is kept for the forum and closes the menu; a tag chosen in the picker goes
// into the filter and leaves the picker open.
TEST(GuildPagesWindow, SortAndViewMenuAndTagPickerChooseAsClicked) {
    // Each stage waits for its target and moves on only when the click has been made or the
    // expected change is there. While a stage waits, the same search is repeated on the next
    // frame.
    enum class Stage { sort_button, date_posted, menu_closed, tags_button, tag_chip, chosen };
    Stage stage = Stage::sort_button;
    window_test::DrawnTexts texts;
    window_test::Awaits awaits;
    SDL_Point pointer{1270, 790};
    // The pointer rests on the target for a frame before the click, as a person's hand does.
    const auto click_centre = [&](Window& window, const ImVec4& at) {
        const SDL_Point centre{static_cast<int>((at.x + at.z) / 2), static_cast<int>((at.y + at.w) / 2)};
        // The first call with a new target only moves the pointer and returns false, so the stage
        // stays as it is. On the next frame the target is looked up again, and the click follows
        // if it is still in the same place; a target that has moved is aimed at anew.
        if (pointer.x != centre.x || pointer.y != centre.y) {
            pointer = centre;
            return false;
        }
        click_at(window, pointer, centre.x, centre.y);
        return true;
    };
    // A text inside a pop-up that shows; the cards below carry the same tag names.
    const auto shown_in = [&](std::string_view text, const char* area) -> std::optional<ImVec4> {
        // While the pop-up is not drawn there is no area to search, and the result is empty
        // instead of a match somewhere else in the window.
        const auto rect = window_test::area_rect(area);
        return rect ? texts.find(text, rect) : std::nullopt;
    };
    const auto forum_key = std::to_string(kFixtureForum.get());
    bool by_creation = false, picker_kept = false;
    std::size_t chosen_tags = 0;
    run_page_scene(
        {.picture = "kestrava-forum-tag-picker",
         .open =
             [](App& app) {
                 // The checklist is hidden so that this scene deals only with the toolbar and the
                 // posts.
                 app.prefs().forum_setup_hidden.push_back("1583453778739200000");
                 add_fixture_forum(app);
             },
         .step = [&](Window& window, App& app, int) {
             const auto& forum = app.guild_pages().forum;
             switch (stage) {
             case Stage::sort_button:
                 if (const auto button = texts.find("Sort & View");
                     awaits.until(button && window_test::layers_still(window), "the Sort & View button")) {
                     // The click is reported once the pointer was already resting on the button,
                     // so moving on to the menu takes at least two frames.
                     if (click_centre(window, *button)) stage = Stage::date_posted;
                 }
                 break;
             case Stage::date_posted:
                 if (const auto row = shown_in("Date Posted", "forum_view_menu");
                     awaits.until(row && window_test::layers_still(window), "the menu's Date Posted row")) {
                     if (click_centre(window, *row)) stage = Stage::menu_closed;
                 }
                 break;
             case Stage::menu_closed: {
                 // The forum may have no stored view before something is chosen, so a missing
                 // entry means not kept yet. find also avoids creating one by asking.
                 const auto stored = app.prefs().forum_views.find(forum_key);
                 by_creation = stored != app.prefs().forum_views.end() && stored->second.by_creation == true;
                 // Storing the choice and closing the menu are waited for together. The next click
                 // then goes to the toolbar with no menu lying over it.
                 if (awaits.until(by_creation && !forum.view_menu, "Date Posted kept and the menu closed"))
                     stage = Stage::tags_button;
                 break;
             }
             case Stage::tags_button:
                 if (const auto all = texts.find("All");
                     awaits.until(all && window_test::layers_still(window), "the tag picker's button")) {
                     if (click_centre(window, *all)) stage = Stage::tag_chip;
                 }
                 break;
             case Stage::tag_chip:
                 if (const auto chip = shown_in("Habitat", "forum_tag_picker");
                     awaits.until(chip && window_test::layers_still(window), "the picker's Habitat chip")) {
                     if (click_centre(window, *chip)) stage = Stage::chosen;
                 }
                 break;
             case Stage::chosen:
                 // The filter's size shows that the choice was applied, while the lines below show
                 // that the picker is still open and has been drawn again with it.
                 chosen_tags = forum.tag_filter.size();
                 // The picker drawn again after the pick: its count reads 1.
                 picker_kept = forum.tag_picker.has_value() && shown_in("1", "forum_tag_picker").has_value();
                 if (awaits.until(chosen_tags == 1 && picker_kept && window_test::layers_still(window),
                                  "the chosen tag with the picker open")) {
                     texts.clear();
                     return false;
                 }
                 break;
             }
             // Dropped after each frame's search, so a button or row is clicked only where it was
             // last drawn, not where it stood before a menu opened or closed.
             texts.clear();
             return !awaits.failed();
         },
         .pointer = &pointer});
    EXPECT_TRUE(by_creation) << "Date Posted is kept for the forum";
    EXPECT_EQ(chosen_tags, 1u);
    EXPECT_TRUE(picker_kept) << "choosing a tag leaves the picker open";
}

}  // namespace
