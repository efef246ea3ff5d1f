// The friends screen over the demo world under a virtual X server: each tab
// with Active Now, accepting a request with the pointer, the friend dialogs
// (stranger, remove, nickname) and a group's members with its leave and add
// dialogs; each saved as a picture in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <fstream>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <imgui/imgui_internal.h>

#include "app/app.hpp"
#include "app/store_pages.hpp"
#include "app/conversation_steps.hpp"
#include "app/profile_steps.hpp"
#include "drawn_texts.hpp"
#include "field_corners.hpp"
#include "friends/blocked_notice.hpp"
#include "friends/group_members.hpp"
#include "home/home_state.hpp"
#include "home/quests.hpp"
#include "home/tab_pill.hpp"
#include "hosts/group_dm.hpp"
#include "i18n/i18n.hpp"
#include "media/loader.hpp"
#include "media/pipeline.hpp"
#include "media/registry.hpp"
#include "ui/image_codec.hpp"
#include "ui/text.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using namespace std::chrono_literals;
using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;

using discord::model::RelationshipType;

constexpr Id kFriendsIncoming{1003};
constexpr Id kDemoRequest{34};  // the demo's message request

// The demo world's people, with an outgoing request and a blocked account more.
void add_friends_people(App& app) {
    auto& store = app.store();
    const auto relate = [&](std::uint64_t id, std::string name, RelationshipType type) {
        discord::model::User user;
        user.id = Id(id);
        user.username = name;
        discord::model::Relationship relationship;
        relationship.id = user.id;
        relationship.type = type;
        relationship.user = user;
        store.relationships.insert_or_assign(user.id, relationship);
    };
    relate(4001, "wanderer", RelationshipType::outgoing_request);
    relate(4002, "spam_bot", RelationshipType::blocked);
}

void go_friends_home(App& app) {
    std::erase_if(app.nav_state().last_channel, [](const auto& entry) { return !entry.first; });
    app.nav_panels().message_requests_page = false;
    app.select_guild(std::nullopt);
}

// A child window whose name holds `part`, as it was last drawn.
std::optional<ImVec4> child_rect(std::string_view part) {
    for (const ImGuiWindow* window : GImGui->Windows)
        if (window->Active && std::string_view(window->Name).find(part) != std::string_view::npos)
            return ImVec4{window->Pos.x, window->Pos.y, window->Pos.x + window->Size.x, window->Pos.y + window->Size.y};
    return std::nullopt;
}

// The rows' child window of the friends page, as it was last drawn.
std::optional<ImVec4> friends_rows_rect() { return child_rect("friends_rows"); }

// The first pixel of `row` (in points) between `from` and `to` in the link
// colour of the dark theme (#F2945C, text_link), in points; none when absent.
std::optional<float> first_link_pixel(const Window& window, float row, float from, float to) {
    const auto image = window.read_pixels();
    const float ppp = window.pixels_per_point();
    const auto y = static_cast<std::size_t>(row * ppp);
    for (auto x = static_cast<std::size_t>(from * ppp); x < static_cast<std::size_t>(to * ppp) && x < image.width(); ++x) {
        const auto p = image.pixel(x, y);
        if (p[0] > 180 && p[1] > 90 && p[1] < 180 && p[2] < 130) return static_cast<float>(x) / ppp;
    }
    return std::nullopt;
}

struct FriendsScene {
    std::string picture;
    std::function<void(App&)> open = [](App&) {};
    // Called every frame after opening with the frame's number (frames waiting for an opened
    // conversation's history not counted); false ends the scene early.
    std::function<bool(Window&, App&, int)> step = [](Window&, App&, int) { return true; };
    // Where the pointer rests between frames (a step may move it, as a person does before a click).
    SDL_Point* pointer = nullptr;
    // Frames the scene lasts; -1: until its step ends it.
    int frames = 12;
};

void run_friends_scene(const FriendsScene& scene) {
    const auto data_dir = window_test::data_home() / ("kestrava-" + scene.picture);
    const auto bound = window_test::run_deadline();
    int since_open = -1;
    bool saved = false;
    window_test::Awaits awaits;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        if (window_test::person_acting(window, app)) return true;
        const SDL_Point rest = scene.pointer ? *scene.pointer : SDL_Point{1260, 700};
        // The toolkit reads the pointer from SDL's own state: warp it there, then keep frames coming.
        if (scene.pointer) SDL_WarpMouseInWindow(window.sdl(), rest.x, rest.y);
        window_test::nudge(rest.x, rest.y);
        if (!app.store().me || app.connection() != kestrava::ConnectionState::connected) return true;
        if (since_open < 0) {
            add_friends_people(app);
            go_friends_home(app);
            scene.open(app);
            since_open = 0;
            return true;
        }
        // A conversation the scene opened: its frames wait for its history.
        if (!awaits.until(window_test::shown_history_arrived(app), scene.picture + ": the opened conversation's history"))
            return !awaits.failed() && std::chrono::steady_clock::now() < bound;
        ++since_open;
        if (!scene.step(window, app, since_open) || since_open == scene.frames) {
            window_test::write_png(window, scene.picture + ".png");
            saved = true;
            window_test::quit();
        }
        return std::chrono::steady_clock::now() < bound;
    };
    const auto ended = kestrava::window::run_window({.demo = true, .data_dir = data_dir, .arguments = {}}, hooks);
    EXPECT_TRUE(ended) << ended.error();
    EXPECT_TRUE(saved) << scene.picture;
}

TEST(FriendsWindow, OnlineTabWithActiveNow) {
    bool home = false;
    run_friends_scene({.picture = "kestrava-friends-online", .step = [&](Window&, App& app, int frame) {
                   if (frame == 11) home = !app.place().channel && !app.place().guild && friends_rows_rect().has_value();
                   return true;
               }});
    EXPECT_TRUE(home) << "the home without a conversation shows the friends page";
}

// "More" on a friend's row opens the friend menu at the pointer; its "Remove
// Friend" turns it into the confirmation in the same place.
TEST(FriendsWindow, MoreOpensTheFriendMenu) {
    bool opened = false, confirming = false;
    SDL_Point pointer{1260, 700};
    run_friends_scene({.picture = "kestrava-friends-remove-confirm",
                       .step = [&](Window& window, App& app, int frame) {
                           const auto rows = friends_rows_rect();
                           // The first row under "Online — 2"; More is 18 left of its right edge less 10.
                           if (frame == 4 && rows)
                               pointer = {static_cast<int>(rows->z - 10 - 18), static_cast<int>(rows->y + 50 + 31)};
                           if (frame == 6) window_test::person().click({pointer.x, pointer.y});
                           if (frame == 9) opened = app.home().friend_menu.open();
                           if (frame == 20) window_test::write_png(window, "kestrava-friends-menu.png");
                           // "Remove Friend" is the menu's last row, 34 high inside its 6-point margin.
                           const auto menu = window_test::area_rect("friend_menu");
                           if (frame == 21 && menu) pointer = {static_cast<int>(menu->x + 60), static_cast<int>(menu->w - 6 - 17)};
                           if (frame == 23) window_test::person().click({pointer.x, pointer.y});
                           if (frame == 26)
                               confirming = app.home().friend_menu.mode == kestrava::home::FriendMenu::Mode::confirm_removal;
                           return true;
                       },
                       .pointer = &pointer,
                       .frames = 40});
    EXPECT_TRUE(opened) << "the opening click does not close the menu";
    EXPECT_TRUE(confirming);
}

// In Portuguese the friend menu's longest label ("Adicionar apelido de
// amigo") widens the menu: no letter runs into the gap before the row's icon.
TEST(FriendsWindow, TheFriendMenuFitsItsPortugueseLabels) {
    bool opened = false, letters_in_gap = true;
    SDL_Point pointer{1260, 700};
    run_friends_scene({.picture = "kestrava-friends-menu-pt-br",
                       .open = [](App&) { kestrava::i18n::set_language("pt-BR"); },
                       .step = [&](Window& window, App& app, int frame) {
                           const auto rows = friends_rows_rect();
                           if (frame == 4 && rows)
                               pointer = {static_cast<int>(rows->z - 10 - 18), static_cast<int>(rows->y + 50 + 31)};
                           if (frame == 6) window_test::person().click({pointer.x, pointer.y});
                           if (frame == 9) pointer = {1260, 700};
                           // A row's icon is centred 14 before its end, 6 inside the menu's edge; its label ends 36 before.
                           if (const auto menu = window_test::area_rect("friend_menu"); frame == 20 && menu) {
                               opened = app.home().friend_menu.open();
                               letters_in_gap = window_test::letters_in_columns(
                                   window.read_pixels(), static_cast<int>(menu->z) - 6 - 30,
                                   static_cast<int>(menu->z) - 6 - 22, static_cast<int>(menu->y) + 6,
                                   static_cast<int>(menu->w) - 6);
                           }
                           return true;
                       },
                       .pointer = &pointer,
                       .frames = 21});
    kestrava::i18n::set_language("");
    EXPECT_TRUE(opened);
    EXPECT_FALSE(letters_in_gap) << "a label runs under the row's icon";
}

// What a tab's list shows: whether its heading has letters, and how many
// rows below it, from the top, show a name (the rows are 62 high under a
// heading 50 high; a name begins 54 in).
struct ListShown {
    bool heading = false;
    int named_rows = 0;
};
ListShown list_shown(const Window& window) {
    ListShown shown;
    const auto rows = friends_rows_rect();
    if (!rows) return shown;
    const auto image = window.read_pixels();
    const int x0 = static_cast<int>(rows->x) + 54, x1 = x0 + 140;
    shown.heading = window_test::letters_in_columns(image, static_cast<int>(rows->x) + 10, x1,
                                                    static_cast<int>(rows->y) + 10, static_cast<int>(rows->y) + 40);
    for (float top = rows->y + 50; top + 62 <= rows->w; top += 62, ++shown.named_rows)
        if (!window_test::letters_in_columns(image, x0, x1, static_cast<int>(top) + 12, static_cast<int>(top) + 50))
            break;
    return shown;
}

int people_of(App& app, RelationshipType type) {
    return static_cast<int>(std::ranges::count_if(app.store().relationships,
                                                  [&](const auto& entry) { return entry.second.type == type; }));
}

// The All tab lists every friend under its heading, one named row each.
TEST(FriendsWindow, AllTab) {
    ListShown shown;
    int friends = 0;
    run_friends_scene({.picture = "kestrava-friends-all",
                       .open = [](App& app) { app.friends().tab = 1; },
                       .step = [&](Window& window, App& app, int frame) {
                           if (frame == 11) {
                               shown = list_shown(window);
                               friends = people_of(app, RelationshipType::friend_);
                           }
                           return true;
                       }});
    EXPECT_TRUE(shown.heading);
    EXPECT_GT(friends, 1);
    EXPECT_EQ(shown.named_rows, friends) << "a row for each friend, online or not";
}

// The Blocked tab lists the blocked accounts (spam_bot among them), nobody else.
TEST(FriendsWindow, BlockedTab) {
    ListShown shown;
    int blocked = 0;
    run_friends_scene({.picture = "kestrava-friends-blocked",
                       .open = [](App& app) { app.friends().tab = 3; },
                       .step = [&](Window& window, App& app, int frame) {
                           if (frame == 11) {
                               shown = list_shown(window);
                               blocked = people_of(app, RelationshipType::blocked);
                           }
                           return true;
                       }});
    EXPECT_TRUE(shown.heading);
    EXPECT_GE(blocked, 1);
    EXPECT_EQ(shown.named_rows, blocked) << "a row for each blocked account and no friend";
}

RelationshipType friend_relation(App& app, Id user) {
    const auto found = app.store().relationships.find(user);
    return found == app.store().relationships.end() ? RelationshipType::none : found->second.type;
}

// The incoming request's Accept: 64 points left of the row's right edge less
// 10, in the row under "Received — 1".
SDL_Point friend_accept_point(const ImVec4& rows) {
    return {static_cast<int>(rows.z - 10 - 64), static_cast<int>(rows.y + 50 + 31)};
}

TEST(FriendsWindow, AcceptingARequestWithThePointer) {
    bool accepted = false;
    SDL_Point pointer{1260, 700};
    run_friends_scene({.picture = "kestrava-friends-accepted",
               .open = [](App& app) { app.friends().tab = 2; },
               .step = [&](Window&, App& app, int frame) {
                   const auto rows = friends_rows_rect();
                   if (frame == 4 && rows) pointer = friend_accept_point(*rows);
                   if (frame == 6) {
                       EXPECT_EQ(friend_relation(app, kFriendsIncoming), RelationshipType::incoming_request);
                       window_test::person().click({pointer.x, pointer.y});
                   }
                   // Queued at once; the demo service then makes them friends.
                   if (frame > 6 && (app.profiles().pending_friend_changes.contains(kFriendsIncoming) ||
                                     friend_relation(app, kFriendsIncoming) == RelationshipType::friend_))
                       accepted = true;
                   return true;
               },
               .pointer = &pointer});
    EXPECT_TRUE(accepted) << "the click on Accept sent the change";
}

// While the request's change is queued its row shows one spinner and no
// buttons: a click where Accept was does nothing.
TEST(FriendsWindow, PendingTabWithAQueuedRequest) {
    bool untouched = false;
    SDL_Point pointer{1260, 700};
    run_friends_scene({.picture = "kestrava-friends-pending-clicked",
               .open = [](App& app) {
                   app.friends().tab = 2;
                   app.profiles().pending_friend_changes.insert(kFriendsIncoming);
               },
               .step = [&](Window& window, App& app, int frame) {
                   const auto rows = friends_rows_rect();
                   if (frame == 3) window_test::write_png(window, "kestrava-friends-pending.png");
                   if (frame == 4 && rows) pointer = friend_accept_point(*rows);
                   if (frame == 6) window_test::person().click({pointer.x, pointer.y});
                   if (frame == 11)
                       untouched = friend_relation(app, kFriendsIncoming) == RelationshipType::incoming_request &&
                                   app.profiles().pending_friend_changes.size() == 1;
                   return true;
               },
               .pointer = &pointer,
               .frames = 24});  // the picture once the pop-out the click opened has faded in
    EXPECT_TRUE(untouched);
}

// The confirmation as a person sees it once faded in: 398 wide over a dimmed
// window, its title and text, and Accept filled in the primary orange.
TEST(FriendsWindow, StrangerConfirmation) {
    std::optional<ImVec4> dialog;
    bool title = false, text = false, dimmed = false;
    std::array<int, 3> accept{};
    run_friends_scene({.picture = "kestrava-friends-stranger",
               .open = [](App& app) { app.friends().stranger_accept = kFriendsIncoming; },
               .step = [&](Window& window, App&, int frame) {
                   if (frame != 20) return true;
                   dialog = window_test::area_rect("stranger_confirm");
                   if (!dialog) return false;
                   const auto image = window.read_pixels();
                   const auto at = [](float v) { return static_cast<int>(v); };
                   // The title is centred 36 below the top, the text starts 56 below it; 24 in from the left.
                   title = window_test::letters_in_columns(image, at(dialog->x + 24), at(dialog->x + 200),
                                                           at(dialog->y + 26), at(dialog->y + 46));
                   text = window_test::letters_in_columns(image, at(dialog->x + 24), at(dialog->z - 24),
                                                          at(dialog->y + 56), at(dialog->y + 76));
                   // Accept: the footer's right half, 40 high, 24 above the bottom; near its top-right corner.
                   const auto p = image.pixel(static_cast<std::size_t>(dialog->z - 24 - 12),
                                              static_cast<std::size_t>(dialog->w - 24 - 34));
                   accept = {p[0], p[1], p[2]};
                   const auto corner = image.pixel(4, 4);
                   dimmed = corner[0] + corner[1] + corner[2] < 3 * 30;
                   return true;
               },
               .frames = 21});
    ASSERT_TRUE(dialog) << "the confirmation is shown";
    EXPECT_FLOAT_EQ(dialog->z - dialog->x, 398);
    EXPECT_TRUE(title) << "its title";
    EXPECT_TRUE(text) << "its text";
    EXPECT_NEAR(accept[0], 0xC4, 3);
    EXPECT_NEAR(accept[1], 0x51, 3);
    EXPECT_NEAR(accept[2], 0x1F, 3);
    EXPECT_TRUE(dimmed) << "the window behind is dimmed";
}

TEST(FriendsWindow, StrangerConfirmationAcceptsWithTheButton) {
    bool closed = false, friends = false;
    SDL_Point pointer{1260, 700};
    run_friends_scene({.picture = "kestrava-friends-stranger-accepted",
               .open = [](App& app) { app.friends().stranger_accept = kFriendsIncoming; },
               .step = [&](Window&, App& app, int frame) {
                   // Accept is the right half of the dialog's footer, 24 in from its edges.
                   const auto dialog = window_test::area_rect("stranger_confirm");
                   if (frame == 4 && dialog)
                       pointer = {static_cast<int>(dialog->z - 24 - 80), static_cast<int>(dialog->w - 24 - 20)};
                   if (frame == 6) window_test::person().click({pointer.x, pointer.y});
                   if (frame > 6) {
                       closed = !app.friends().stranger_accept;
                       friends = friends || friend_relation(app, kFriendsIncoming) == RelationshipType::friend_;
                   }
                   return !(friends && frame >= 20);  // the picture once the dialog has faded out
               },
               .pointer = &pointer,
               .frames = -1});  // the demo's answer comes from its own thread
    EXPECT_TRUE(closed) << "Accept closes the confirmation";
    EXPECT_TRUE(friends) << "the confirmed accept went to the service";
}

// A secondary click on Accept gives it the keyboard without accepting; Enter
// then accepts.
TEST(FriendsWindow, StrangerConfirmationAcceptsWithEnterOnTheFocusedButton) {
    bool waited = false, friends = false;
    SDL_Point pointer{1260, 700};
    SDL_Point accept{0, 0};
    run_friends_scene({.picture = "kestrava-friends-stranger-enter",
               .open = [](App& app) { app.friends().stranger_accept = kFriendsIncoming; },
               .step = [&](Window&, App& app, int frame) {
                   const auto dialog = window_test::area_rect("stranger_confirm");
                   if (frame == 4 && dialog)
                       accept = pointer = {static_cast<int>(dialog->z - 24 - 80), static_cast<int>(dialog->w - 24 - 20)};
                   if (frame == 6) {
                       window_test::person().secondary_click({accept.x, accept.y});
                   }
                   if (frame == 10) waited = app.friends().stranger_accept.has_value();
                   if (frame == 11) window_test::key(SDLK_RETURN, true);
                   if (frame == 12) window_test::key(SDLK_RETURN, false);
                   if (frame > 12) friends = friends || friend_relation(app, kFriendsIncoming) == RelationshipType::friend_;
                   return !(friends && frame >= 26);  // the picture once the dialog has faded out
               },
               .pointer = &pointer,
               .frames = -1});
    EXPECT_TRUE(waited) << "a secondary click does not accept";
    EXPECT_TRUE(friends) << "Enter on the focused Accept accepted";
}

// The friend of the lowest id: the store's map has no order.
std::optional<Id> first_friend(App& app) {
    std::optional<Id> lowest;
    for (const auto& [id, relationship] : app.store().relationships)
        if (relationship.type == RelationshipType::friend_ && (!lowest || id < *lowest)) lowest = id;
    return lowest;
}

// "Remove Friend" queues the removal with the friend-list worker.
TEST(FriendsWindow, RemoveFriendDialog) {
    std::optional<Id> removed;
    bool queued = false;
    SDL_Point pointer{1260, 700};
    run_friends_scene({.picture = "kestrava-friends-remove",
               .open = [&](App& app) {
                   removed = first_friend(app);
                   if (removed) app.profiles().friend_removal = kestrava::profile_hosts::FriendRemoval{*removed, "wanderer_of_the_north"};
               },
               .step = [&](Window& window, App& app, int frame) {
                   const auto dialog = window_test::area_rect("remove_friend");
                   // The dialog's picture once it has faded in.
                   if (frame == 13) window_test::write_png(window, "kestrava-friends-remove-dialog.png");
                   if (frame == 14 && dialog)
                       pointer = {static_cast<int>(dialog->z - 24 - 80), static_cast<int>(dialog->w - 24 - 20)};
                   if (frame == 16) window_test::person().click({pointer.x, pointer.y});
                   if (frame > 16 && removed)
                       queued = queued || app.profiles().pending_friend_changes.contains(*removed) ||
                                friend_relation(app, *removed) == RelationshipType::none;
                   if (frame == 19) { EXPECT_FALSE(app.profiles().friend_removal.has_value()); }
                   return true;
               },
               .pointer = &pointer,
               .frames = 32});
    ASSERT_TRUE(removed);
    EXPECT_TRUE(queued);
}

// The nickname dialog takes typing at once; Enter saves what was typed.
TEST(FriendsWindow, NicknameDialog) {
    std::optional<Id> named;
    bool typed = false, saved = false;
    run_friends_scene({.picture = "kestrava-friends-nickname-saved",
               .open = [&](App& app) {
                   named = first_friend(app);
                   if (!named) return;
                   app.store().relationships.at(*named).nickname.reset();
                   kestrava::app::open_friend_nickname_dialog(app, *named);
               },
               .step = [&](Window& window, App& app, int frame) {
                   if (frame == 4) window_test::person().type("Bestie");
                   // The field takes the typed text over a few frames.
                   if (!typed && app.profiles().friend_nickname && app.profiles().friend_nickname->text == "Bestie") {
                       typed = true;
                       window_test::write_png(window, "kestrava-friends-nickname.png");
                       window_test::person().key(SDLK_RETURN);
                       return true;
                   }
                   if (typed && named)
                       saved = saved || app.in_flight("friend-nick:" + named->to_string()) ||
                               !app.profiles().friend_nickname.has_value();
                   return !(saved && frame >= 24);  // the picture once the dialog has faded out
               },
               .frames = 40});
    ASSERT_TRUE(named);
    EXPECT_TRUE(typed) << "the field had the keyboard when the dialog opened";
    EXPECT_TRUE(saved) << "Enter in the field saves";
}

constexpr Id kDemoGroup{31};

// Recipients up to `members` in all, the signed-in user counted; no presences,
// so every row is 42 points high.
void fill_group(App& app, std::size_t members) {
    auto& group = app.store().channels.at(kDemoGroup);
    for (std::uint64_t id = 5001; kestrava::friends::group_members(app.store(), group).size() < members; ++id) {
        discord::model::User user;
        user.id = Id(id);
        user.username = "guest" + std::to_string(id);
        group.recipients.push_back(user);
    }
    for (const auto& user : group.recipients) app.store().presences.erase(user.id);
    if (app.store().me) app.store().presences.erase(app.store().me->id);
}

// Where the invite button stands under `members` rows, by the list's layout.
SDL_Point invite_point(std::size_t members) {
    const auto panel = window_test::panel_rect("group_members");
    if (!panel) return {0, 0};
    const float top = panel->y + 20 + 18 + 4 + 42.0f * static_cast<float>(members) + 16;
    return {static_cast<int>((panel->x + 16 + panel->z - 8) / 2), static_cast<int>(top + 20)};
}

// The group's member list, then a click where its invite button stands. A
// long name ("Pinch the Unsafe Crustacean") ends in an ellipsis inside its
// row: no letter shows in the 10 points before the rows' 8-point margin.
void run_group_scene(const std::string& picture, std::size_t members, bool& invited) {
    SDL_Point pointer{1260, 700};
    bool letters_at_rows_end = true;
    std::optional<int> shown_at;  // the frame the opened dialog was first drawn in
    run_friends_scene({.picture = picture,
               .open = [&](App& app) {
                   fill_group(app, members);
                   app.select_channel(std::nullopt, kDemoGroup);
               },
               .step = [&](Window& window, App& app, int frame) {
                   if (frame == 6) window_test::write_png(window, picture + "-list.png");
                   if (frame == 6)
                       if (const auto list = window_test::panel_rect("group_members_" + kDemoGroup.to_string()))
                           letters_at_rows_end = window_test::letters_in_columns(
                               window.read_pixels(), static_cast<int>(list->z) - 18, static_cast<int>(list->z) - 8,
                               static_cast<int>(list->y), static_cast<int>(list->w));
                   if (frame == 7) pointer = invite_point(members);
                   if (frame == 9) window_test::person().click({pointer.x, pointer.y});
                   if (frame > 9) invited = invited || app.conversation_dialogs().group_dm.has_value();
                   // The picture once an opened dialog has faded in, a fifth of a second of the fixed clock.
                   if (!shown_at && window_test::panel_rect("group_invite_friends")) shown_at = frame;
                   return !(shown_at && frame >= *shown_at + 12);
               },
               .pointer = &pointer,
               .frames = 30});
    EXPECT_FALSE(letters_at_rows_end) << "a member's name runs to its row's end";
}

TEST(FriendsWindow, GroupMembersWithRoomShowTheInviteButton) {
    bool invited = false;
    run_group_scene("kestrava-group-invite", 9, invited);
    EXPECT_TRUE(invited) << "9 members: the invite button opens the add dialog";
}

TEST(FriendsWindow, FullGroupHasNoInviteButton) {
    bool invited = false;
    run_group_scene("kestrava-group-full", 10, invited);
    EXPECT_FALSE(invited) << "10 members: no invite button";
}

// The demo group as a person sees its list: Pinch, the owner, keeps the tag
// and the crown after a long name cut short; my own row shows my custom
// status; and the row under the pointer has that member's profile asked for.
TEST(FriendsWindow, GroupMembersShowTheCrownMyStatusAndAskForTheHoveredProfile) {
    constexpr Id kPinch{1003};
    SDL_Point pointer{1260, 700};
    bool crown = false, my_status = false, asked_before = true, asked = false;
    run_friends_scene({.picture = "kestrava-group-members",
               .open = [&](App& app) {
                   fill_group(app, 3);
                   app.store().channels.at(kDemoGroup).owner_id = kPinch;
                   app.store().custom_status = kestrava::CustomStatus{.text = "Out sailing", .emoji_name = std::nullopt,
                                                                      .emoji_id = std::nullopt, .expires_at_ms = std::nullopt};
                   app.select_channel(std::nullopt, kDemoGroup);
               },
               .step = [&](Window& window, App& app, int frame) {
                   const auto list = window_test::panel_rect("group_members_" + kDemoGroup.to_string());
                   if (frame == 6 && list) {
                       const auto image = window.read_pixels();
                       // Rows of 42 under the 42-point header: Marlow, Pinch, then mine (44, with its second line 9 below its centre).
                       my_status = window_test::letters_in_columns(image, static_cast<int>(list->x) + 60,
                                                                   static_cast<int>(list->z) - 10,
                                                                   static_cast<int>(list->y) + 158,
                                                                   static_cast<int>(list->y) + 168);
                       asked_before = app.profile_data().map.asked({kPinch, std::nullopt});
                       pointer = {static_cast<int>(list->x) + 100, static_cast<int>(list->y) + 42 + 42 + 21};
                   }
                   // Pinch is offline: the row shows in full colours while hovered.
                   if (frame == 12 && list) {
                       asked = app.profile_data().map.asked({kPinch, std::nullopt});
                       const auto image = window.read_pixels();
                       for (auto y = static_cast<std::size_t>(list->y); y < static_cast<std::size_t>(list->w) && !crown; ++y)
                           for (auto x = static_cast<std::size_t>(list->x); x < static_cast<std::size_t>(list->z); ++x) {
                               const auto p = image.pixel(x, y);
                               if (std::abs(p[0] - 0xCE) < 8 && std::abs(p[1] - 0x81) < 8 && p[2] < 12) crown = true;
                           }
                   }
                   return true;
               },
               .pointer = &pointer,
               .frames = 14});
    EXPECT_TRUE(crown) << "the owner's crown after the cut name";
    EXPECT_TRUE(my_status) << "my custom status under my name";
    EXPECT_FALSE(asked_before);
    EXPECT_TRUE(asked) << "the hovered member's profile is asked for";
}

// The new-conversation dialog: its action takes no click with nothing picked;
// a click on a row ticks it and puts its chip in the search box, whose remove
// button drops it; Backspace in the empty search field drops the last pick.
TEST(FriendsWindow, NewGroupDialogPicksWithRowsChipsAndBackspace) {
    SDL_Point pointer{1260, 700};
    std::optional<ImVec4> dialog, rows;
    bool create_refused = false, ticked = false, box_filled = false, unpicked = false, again = false, backspaced = false;
    int aimed = 0;  // the frame the pointer found the chip's remove button
    const auto at = [](float x, float y) { return SDL_Point{static_cast<int>(x), static_cast<int>(y)}; };
    run_friends_scene({.picture = "kestrava-group-new",
               .open = [](App& app) { kestrava::app::open_group_invite(app, std::nullopt); },
               .step = [&](Window& window, App& app, int frame) {
                   const auto& state = app.conversation_dialogs().group_dm;
                   if (!state) return false;
                   if (frame == 4) {
                       dialog = window_test::area_rect("group_invite");
                       rows = window_test::panel_rect("group_invite_friends");
                       if (!dialog || !rows) return false;
                       // "Create Message": the footer's right half, 24 below the list.
                       pointer = at(rows->x + 24 + 211 + 8 + 100, rows->w + 24 + 20);
                   }
                   if (frame == 6) window_test::person().click({pointer.x, pointer.y});
                   if (frame == 8) {
                       create_refused = state->selected.empty() && !app.in_flight("group-dm-create");
                       pointer = at(rows->x + 200, rows->y + 24);
                   }
                   if (frame == 10) window_test::person().click({pointer.x, pointer.y});
                   if (frame == 12) ticked = state->selected.size() == 1;
                   if (frame == 14) {
                       window_test::write_png(window, "kestrava-group-new-picked.png");
                       const auto image = window.read_pixels();
                       // The check box's fill, 4 points inside its left edge (16 + 18 + 10 from the right).
                       const auto p = image.pixel(static_cast<std::size_t>(rows->z - 16 - 18 - 6),
                                                  static_cast<std::size_t>(rows->y + 24));
                       box_filled = p[0] > 150 && p[1] > 50 && p[1] < 110 && p[2] < 60;
                       // Along the chip, as a person aims: its remove button shows the hand. The box is
                       // 100 below the dialog's top, 24 in; the chip's row is 6 to 36 inside it.
                       pointer = at(dialog->x + 24 + 30, dialog->y + 100 + 21);
                   }
                   if (frame > 15 && !aimed && frame < 200) {
                       if (ImGui::GetMouseCursor() == ImGuiMouseCursor_Hand) aimed = frame;
                       else pointer.x += 3;
                   }
                   if (aimed && frame == aimed + 1) window_test::person().click({pointer.x, pointer.y});
                   if (aimed && frame == aimed + 3) {
                       unpicked = state->selected.empty();
                       pointer = at(rows->x + 200, rows->y + 24);
                   }
                   if (aimed && frame == aimed + 5) window_test::person().click({pointer.x, pointer.y});
                   if (aimed && frame == aimed + 7) {
                       again = state->selected.size() == 1;
                       // Into the search field, right of the chip.
                       pointer = at(dialog->z - 24 - 40, dialog->y + 100 + 21);
                   }
                   if (aimed && frame == aimed + 9) window_test::person().click({pointer.x, pointer.y});
                   if (aimed && frame == aimed + 11) window_test::key(SDLK_BACKSPACE, true);
                   if (aimed && frame == aimed + 12) window_test::key(SDLK_BACKSPACE, false);
                   if (aimed && frame == aimed + 14) backspaced = state->selected.empty();
                   return frame < 200 && !(aimed && frame >= aimed + 14);
               },
               .pointer = &pointer,
               .frames = -1});
    EXPECT_TRUE(create_refused) << "with nothing picked the action takes no click";
    EXPECT_TRUE(ticked) << "a click on a row picks it";
    EXPECT_TRUE(box_filled) << "a picked row's check box is filled";
    EXPECT_GT(aimed, 0) << "the chip has a remove button";
    EXPECT_TRUE(unpicked) << "the chip's remove button drops the pick";
    EXPECT_TRUE(again) << "the row picks again";
    EXPECT_TRUE(backspaced) << "Backspace in the empty search field drops the last pick";
}

// Adding to a group: "Add" takes no click with nothing picked, Backspace in
// the empty search field keeps the pick, and "Add" sends it and closes.
TEST(FriendsWindow, InviteToGroupDialogAddsThePick) {
    SDL_Point pointer{1260, 700};
    std::optional<ImVec4> dialog, rows;
    bool add_refused = false, ticked = false, kept = false, closed = false;
    std::optional<Id> picked;
    const auto at = [](float x, float y) { return SDL_Point{static_cast<int>(x), static_cast<int>(y)}; };
    run_friends_scene({.picture = "kestrava-group-add",
               .open = [](App& app) {
                   app.select_channel(std::nullopt, kDemoGroup);
                   kestrava::app::open_group_invite(app, kDemoGroup);
               },
               .step = [&](Window& window, App& app, int frame) {
                   const auto& state = app.conversation_dialogs().group_dm;
                   if (frame == 10) {
                       dialog = window_test::area_rect("group_invite");
                       rows = window_test::panel_rect("group_invite_friends");
                       if (!state || !dialog || !rows) return false;
                       // "Add": 100 × 40 right of the search box, 24 in from the right.
                       pointer = at(dialog->z - 24 - 50, dialog->y + 100 + 20);
                   }
                   if (frame == 12) window_test::person().click({pointer.x, pointer.y});
                   if (frame == 14) {
                       add_refused = state.has_value() && app.conversation_dialogs().pending_group_adds.empty();
                       pointer = at(rows->x + 200, rows->y + 24);
                   }
                   if (frame == 16) window_test::person().click({pointer.x, pointer.y});
                   if (frame == 18) {
                       ticked = state && state->selected.size() == 1;
                       if (ticked) picked = state->selected.front();
                       pointer = at(dialog->x + 24 + 100, dialog->y + 100 + 20);
                   }
                   if (frame == 20) window_test::person().click({pointer.x, pointer.y});
                   if (frame == 22) window_test::key(SDLK_BACKSPACE, true);
                   if (frame == 23) window_test::key(SDLK_BACKSPACE, false);
                   if (frame == 25) {
                       window_test::write_png(window, "kestrava-group-add-picked.png");
                       kept = state && state->selected.size() == 1;
                       pointer = at(dialog->z - 24 - 50, dialog->y + 100 + 20);
                   }
                   if (frame == 27) window_test::person().click({pointer.x, pointer.y});
                   // The first frame after the release: the demo's answer, which empties the pending adds, comes later.
                   if (frame == 28) {
                       const auto& pending = app.conversation_dialogs().pending_group_adds;
                       closed = !state && picked && pending.size() == 1 && pending.front() == picked->get();
                   }
                   return true;
               },
               .pointer = &pointer,
               .frames = 45});  // the picture once the closed dialog has faded out
    EXPECT_TRUE(add_refused) << "with nothing picked Add takes no click";
    EXPECT_TRUE(ticked) << "a click on a row picks it";
    EXPECT_TRUE(kept) << "Backspace removes picks only when starting a new group";
    EXPECT_TRUE(closed) << "Add sends the pick and closes the dialog";
}

// A friend picked and then gone from the store (unfriended meanwhile) has no
// row left to untick: "Add" takes no click and nothing is sent for them.
TEST(FriendsWindow, InviteToGroupDialogSendsNoPickThatLeftTheStore) {
    SDL_Point pointer{1260, 700};
    std::optional<ImVec4> dialog, rows;
    std::optional<Id> picked;
    bool refused = false;
    const auto at = [](float x, float y) { return SDL_Point{static_cast<int>(x), static_cast<int>(y)}; };
    run_friends_scene({.picture = "kestrava-group-add-gone",
               .open = [](App& app) {
                   app.select_channel(std::nullopt, kDemoGroup);
                   kestrava::app::open_group_invite(app, kDemoGroup);
               },
               .step = [&](Window&, App& app, int frame) {
                   const auto& state = app.conversation_dialogs().group_dm;
                   if (frame == 10) {
                       dialog = window_test::area_rect("group_invite");
                       rows = window_test::panel_rect("group_invite_friends");
                       if (!state || !dialog || !rows) return false;
                       pointer = at(rows->x + 200, rows->y + 24);
                   }
                   if (frame == 12) window_test::person().click({pointer.x, pointer.y});
                   if (frame == 14) {
                       if (!state || state->selected.size() != 1) return false;
                       picked = state->selected.front();
                       app.store().relationships.erase(*picked);
                       app.store().users.erase(*picked);
                       pointer = at(dialog->z - 24 - 50, dialog->y + 100 + 20);  // "Add"
                   }
                   if (frame == 16) window_test::person().click({pointer.x, pointer.y});
                   if (frame == 19)
                       refused = state.has_value() && app.conversation_dialogs().pending_group_adds.empty() &&
                                 !app.in_flight("group-dm-add:" + picked->to_string());
                   return frame < 19;
               },
               .pointer = &pointer,
               .frames = -1});
    ASSERT_TRUE(picked) << "a click on a row picks it";
    EXPECT_TRUE(refused) << "the gone pick is not sent and the dialog stays";
}

// The check row toggles "silent"; closing and opening again starts unchecked.
TEST(FriendsWindow, LeaveGroupDialog) {
    bool ticked = false, fresh = false;
    SDL_Point pointer{1260, 700};
    run_friends_scene({.picture = "kestrava-group-leave",
               .open = [](App& app) {
                   app.select_channel(std::nullopt, kDemoGroup);
                   kestrava::app::open_leave_group(app, kDemoGroup);
               },
               .step = [&](Window&, App& app, int frame) {
                   const auto dialog = window_test::area_rect("leave_group");
                   // The check box: 24 in, its top 104 above the block's bottom (footer 64, check row 28, gap 12).
                   if (frame == 4 && dialog)
                       pointer = {static_cast<int>(dialog->x + 24 + 10), static_cast<int>(dialog->w - 104 + 10)};
                   if (frame == 6) window_test::person().click({pointer.x, pointer.y});
                   if (frame == 8) ticked = app.conversation_dialogs().leave_group && app.conversation_dialogs().leave_group->silent;
                   if (frame == 9) {
                       window_test::person().key(SDLK_ESCAPE);
                   }
                   if (frame == 11) kestrava::app::open_leave_group(app, kDemoGroup);
                   if (frame == 12) fresh = app.conversation_dialogs().leave_group && !app.conversation_dialogs().leave_group->silent;
                   if (frame == 13) app.conversation_dialogs().leave_group->silent = true;  // the picture shows it ticked
                   return true;
               },
               .pointer = &pointer,
               .frames = 26});  // the picture once the dialog opened again has faded in
    EXPECT_TRUE(ticked) << "a click on the check row ticks it";
    EXPECT_TRUE(fresh) << "opened again, the check box starts unchecked";
}

// Add Friend: a name typed after " " into the field, sent with the button;
// the demo service's success empties the field.
TEST(FriendsWindow, AddFriendSendsTheTypedName) {
    bool emptied = false;
    std::string typed;
    SDL_Point pointer{1260, 700}, field{0, 0}, send{0, 0};
    run_friends_scene({.picture = "kestrava-friends-add-friend",
                       .open = [](App& app) { app.friends().tab = kestrava::home::kAddFriendTab; },
                       .step = [&](Window& window, App& app, int frame) {
                           // The framed row's centre line lies 125 below the panel's top (margin 20, the
                           // title, 8, the help line, 16, half the 48-high frame): the field from its left,
                           // Send Friend Request 8 in from its right end.
                           const auto panel = child_rect("add_friend");
                           if (frame <= 4 && panel) {
                               const int centre = static_cast<int>(panel->y + 125);
                               field = {static_cast<int>(panel->x + 30 + 40), centre};
                               send = {static_cast<int>(panel->z - 30 - 8 - 30), centre};
                               pointer = field;
                           }
                           if (frame == 6) window_test::person().click({field.x, field.y});
                           if (frame == 10) window_test::person().type(" wanderer");
                           // The window takes the typed keys over the next frames.
                           if (frame == 24) {
                               typed = app.home().add_friend_username;
                               window_test::write_png(window, "kestrava-friends-add-friend.png");
                               pointer = send;
                           }
                           if (frame == 26) window_test::person().click({send.x, send.y});
                           if (frame > 26) emptied = app.home().add_friend_username.empty();
                           return !(emptied && frame > 28);
                       },
                       .pointer = &pointer,
                       .frames = -1});
    EXPECT_EQ(typed, " wanderer") << "the field took the typing";
    EXPECT_TRUE(emptied) << "the sent request's success emptied the field";
}

// A long name typed in Polish, whose "Send Friend Request" is far wider than
// English's: the field ends 8 before the button, so the text scrolls within it
// and no letter lies in that gap (running on, it would pass under the button).
TEST(FriendsWindow, AddFriendFieldEndsBeforeItsPolishButton) {
    window_test::DrawnTexts drawn;
    std::optional<ImVec4> label;
    bool letters_in_gap = true;
    SDL_Point pointer{1260, 700}, field{0, 0};
    int centre = 0;
    run_friends_scene({.picture = "kestrava-friends-add-friend-pl",
                       .open = [](App& app) {
                           kestrava::i18n::set_language("pl");
                           app.friends().tab = kestrava::home::kAddFriendTab;
                       },
                       .step = [&](Window& window, App&, int frame) {
                           const auto panel = child_rect("add_friend");
                           if (frame <= 4 && panel) {
                               centre = static_cast<int>(panel->y + 125);
                               field = {static_cast<int>(panel->x + 30 + 40), centre};
                               pointer = field;
                           }
                           if (frame == 6) window_test::person().click({field.x, field.y});
                           if (frame == 10) window_test::person().type("averyveryverylongusernamethatgoeson");
                           if (frame == 40) {
                               drawn.clear();
                               return true;
                           }
                           if (frame == 41) {
                               label = drawn.find(kestrava::i18n::tr("Send Friend Request"));
                               // The button is its label with 16 on each side.
                               if (label)
                                   letters_in_gap = window_test::letters_in_columns(
                                       window.read_pixels(), static_cast<int>(label->x) - 16 - 7,
                                       static_cast<int>(label->x) - 16 - 1, centre - 9, centre + 9);
                           }
                           return frame < 41;
                       },
                       .pointer = &pointer,
                       .frames = -1});
    kestrava::i18n::set_language("");
    ASSERT_TRUE(label) << "the button's label was drawn";
    EXPECT_FALSE(letters_in_gap) << "the typed name runs on under the button";
}

// The Pending pill counts the incoming requests.
// The Pending pill carries the red count of requests to answer; the
// list holds the received request with its two buttons and the sent one
// with only its cancel button.
TEST(FriendsWindow, PendingTabWithItsBadge) {
    std::size_t badge = 0;
    std::optional<ImVec4> rows;
    std::array<bool, 2> accept_glyph{}, cancel_glyph{};
    run_friends_scene({.picture = "kestrava-friends-pending-badge",
                       .open = [](App& app) { app.friends().tab = 2; },
                       .step = [&](Window& window, App&, int frame) {
                           const auto header = child_rect("friends_header");
                           rows = friends_rows_rect();
                           if (frame != 12 || !header || !rows) return true;
                           const auto image = window.read_pixels();
                           const auto at = [](float v) { return static_cast<int>(v); };
                           badge = window_test::pixels_near(image, at(header->x), at(header->z), at(header->y),
                                                            at(header->w), {237, 66, 69}, 30);
                           // The rows' right ends, 81 and 201 below the list's top (under the
                           // section labels): light glyphs in the round buttons, check then cross.
                           const auto glyph_at = [&](float x, float y) {
                               int light = 0;
                               for (int py = at(y - 8); py < at(y + 8); ++py)
                                   for (int px = at(x - 8); px < at(x + 8); ++px) {
                                       const auto p = image.pixel(static_cast<std::size_t>(px), static_cast<std::size_t>(py));
                                       light += std::min({p[0], p[1], p[2]}) > 150;
                                   }
                               return light > 4;
                           };
                           accept_glyph = {glyph_at(rows->z - 74, rows->y + 81), glyph_at(rows->z - 74, rows->y + 201)};
                           cancel_glyph = {glyph_at(rows->z - 28, rows->y + 81), glyph_at(rows->z - 28, rows->y + 201)};
                           return true;
                       }});
    EXPECT_GT(badge, 40u) << "a red count on the Pending pill";
    ASSERT_TRUE(rows);
    EXPECT_TRUE(accept_glyph[0]) << "the received request can be accepted";
    EXPECT_FALSE(accept_glyph[1]) << "the sent one cannot";
    EXPECT_TRUE(cancel_glyph[0]);
    EXPECT_TRUE(cancel_glyph[1]);
}

// The demo's message request selected: the list with its preview beside it,
// the request's conversation drawn by the chat (its history asked for) with
// the answer bar in place of a composer.
TEST(FriendsWindow, MessageRequestsWithThePreview) {
    bool preview = false, chat_in_preview = false, name_cut = true;
    float overflow = 0;
    std::size_t history = 0;
    int arrived = 0;
    run_friends_scene({.picture = "kestrava-message-requests",
                       .open = [](App& app) {
                           app.nav_panels().message_requests_page = true;
                           app.home().selected_message_request = kDemoRequest;
                       },
                       // The history comes from the demo's thread: the preview is measured two frames
                       // after it arrived (its layout settled), and the scene lasts 12 frames at least.
                       .step = [&](Window& window, App& app, int frame) {
                           if (frame < 10) return true;
                           if (const auto list = app.store().messages.find(kDemoRequest); list != app.store().messages.end())
                               history = list->second.messages.size();
                           if (history == 0) return true;
                           if (arrived == 0) arrived = frame;
                           if (frame < arrived + 2) return true;
                           preview = child_rect("request_preview_bar").has_value();
                           // The chat's message list is a window of its own inside the preview's chat panel.
                           for (const ImGuiWindow* window : GImGui->Windows) {
                               const std::string_view name(window->Name);
                               const auto panel = name.find("request_preview_chat");
                               const bool in_chat = window->Active && panel != std::string_view::npos &&
                                                    name.find('/', panel) != std::string_view::npos;
                               chat_in_preview |= in_chat;
                               // Text laid out past the narrow column makes this positive.
                               if (in_chat)
                                   overflow = std::max(overflow, window->ContentSize.x - window->InnerRect.GetWidth());
                           }
                           // The request's row spans 389 to 802 beside the preview, its texts stopping at 600
                           // before its buttons: the sender's long name ends in "…", no letter in its last 10 points.
                           if (frame >= 12) name_cut = window_test::letters_in_columns(window.read_pixels(), 590, 600, 130, 192);
                           return frame < 12;
                       },
                       .frames = -1});
    EXPECT_TRUE(preview);
    EXPECT_TRUE(chat_in_preview) << "the chat's message list draws inside the preview";
    EXPECT_LE(overflow, 0.5f) << "the conversation's beginning wraps inside the preview's column";
    EXPECT_EQ(history, 1u) << "the request's history (the demo's one message) was loaded for the chat";
    EXPECT_FALSE(name_cut) << "the sender's name runs into the row's buttons";
}

// In Polish "Accept DM" is far longer than its least 100 points, and in
// Russian "Decline" than its 76: the buttons grow to show them whole, 8 points
// apart, each label 8 inside its button, and no letter lies past the accept
// button's end (10 points inside the 390 to 1264 row).
void expect_request_buttons_hold_their_labels(const std::string& language) {
    SCOPED_TRACE(language);
    window_test::DrawnTexts drawn;
    std::optional<window_test::DrawnTexts::Drawn> accept, decline;
    bool letters_after = true;
    run_friends_scene({.picture = "kestrava-message-requests-" + language,
                       .open = [&](App& app) {
                           kestrava::i18n::set_language(language);
                           app.nav_panels().message_requests_page = true;
                       },
                       .step = [&](Window& window, App&, int frame) {
                           if (frame == 9) drawn.clear();
                           if (frame < 10) return true;
                           const auto texts = window_test::DrawnTexts::take();
                           if (const auto* shown = window_test::DrawnTexts::find(texts, kestrava::i18n::tr("Accept DM"))) accept = *shown;
                           if (const auto* shown = window_test::DrawnTexts::find(texts, kestrava::i18n::tr("Decline"))) decline = *shown;
                           letters_after = window_test::letters_in_columns(window.read_pixels(), 1256, 1263, 134, 188);
                           return false;
                       },
                       .frames = -1});
    kestrava::i18n::set_language("");
    ASSERT_TRUE(accept && decline) << "both buttons are drawn";
    EXPECT_EQ(accept->glyphs.find(U'\u2026'), std::u32string::npos) << "the accept label is whole";
    EXPECT_EQ(decline->glyphs.find(U'\u2026'), std::u32string::npos) << "the decline label is whole";
    EXPECT_LE(decline->rect.z + 8 + 8 + 8, accept->rect.x + 1) << "the labels keep to their buttons, 8 apart";
    EXPECT_FALSE(letters_after) << "the accept label runs past its button";
}

TEST(FriendsWindow, RequestRowButtonsHoldTheirPolishAndRussianLabelsWhole) {
    for (const std::string language : {"pl", "ru"}) expect_request_buttons_hold_their_labels(language);
}

// A click on the preview's close button hides it without answering.
TEST(FriendsWindow, ClosingThePreviewAnswersNothing) {
    bool closed = false, still_request = false;
    SDL_Point pointer{1260, 700};
    run_friends_scene({.picture = "kestrava-message-requests-closed",
                       .open = [](App& app) {
                           app.nav_panels().message_requests_page = true;
                           app.home().selected_message_request = kDemoRequest;
                       },
                       .step = [&](Window&, App& app, int frame) {
                           const auto header = child_rect("request_preview_header");
                           if (frame == 4 && header) pointer = {static_cast<int>(header->z - 16 - 12), static_cast<int>(header->y + 24)};
                           if (frame == 6) window_test::person().click({pointer.x, pointer.y});
                           if (frame == 9) {
                               closed = !app.home().selected_message_request;
                               const auto found = app.store().channels.find(kDemoRequest);
                               still_request = found != app.store().channels.end() && found->second.is_message_request;
                           }
                           return true;
                       },
                       .pointer = &pointer});
    EXPECT_TRUE(closed);
    EXPECT_TRUE(still_request);
}

// Fixture quests, one in each state.
std::vector<discord::commerce::Quest> fixture_quests() {
    using namespace discord::commerce;
    const auto quest = [](std::uint64_t id, std::string name, std::string publisher) {
        Quest q;
        q.id = Id(id);
        q.config.messages.quest_name = std::move(name);
        q.config.messages.game_title = "Skyward";
        q.config.messages.game_publisher = std::move(publisher);
        q.config.expires_at = "2099-01-01T00:00:00+00:00";
        QuestReward orbs;
        orbs.type = 4;
        orbs.orb_quantity = 500;
        orbs.premium_orb_quantity = 1000;
        orbs.messages.name_with_article = "500 Orbs";
        q.config.rewards_config.rewards.push_back(orbs);
        QuestTask play;
        play.type = "PLAY_ON_DESKTOP";
        play.target = 900;
        q.config.task_config_v2 = QuestTasks{};
        q.config.task_config_v2->tasks.emplace("PLAY_ON_DESKTOP", play);
        return q;
    };
    const auto status = [](Quest q, bool completed) {
        QuestUserStatus s;
        s.enrolled_at = "2026-01-01T00:00:00+00:00";
        if (completed) s.completed_at = "2026-01-02T00:00:00+00:00";
        s.progress["PLAY_ON_DESKTOP"].value = completed ? 900 : 450;
        q.user_status = s;
        return q;
    };
    return {quest(1, "Skyward Summer", "Northwind Games"), status(quest(2, "Halfway There", "Northwind Games"), false),
            status(quest(3, "Done And Dusted", "Lantern"), true)};
}

constexpr std::string_view kQuestHero = "https://cdn.discordapp.com/test/quest-hero.png";

// A magenta picture for the quest hero; everything else goes to the next loader.
class QuestHeroBytes final : public kestrava::media::BytesLoader {
public:
    std::string_view id() const override { return "test::quest_hero"; }
    kestrava::media::BytesPoll load(kestrava::media::Registry&, std::string_view uri) override {
        if (!uri.starts_with(kQuestHero)) return kestrava::media::NotSupported{};
        static const std::string png = [] {
            kestrava::ui::image_codec::RgbaImage image{.width = 8, .height = 8, .rgba = {}};
            for (int i = 0; i < 64; ++i) image.rgba.insert(image.rgba.end(), {std::uint8_t{255}, std::uint8_t{0}, std::uint8_t{255}, std::uint8_t{255}});
            const auto bytes = kestrava::ui::image_codec::encode_png(image);
            return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
        }();
        return kestrava::media::BytesReady{kestrava::media::SharedBytes::borrow_static(png), std::string("image/png")};
    }
    void forget(std::string_view) override {}
    void forget_all() override {}
    std::size_t byte_size() const override { return 0; }
};

// The first card's hero, found by its magenta: its top row at the card's
// centre line, then the colour one pixel inside its bottom-left corner.
struct HeroCorner {
    bool found = false;
    std::array<std::uint8_t, 3> bottom_left{};
};
HeroCorner first_hero_corner(const Window& window, const ImVec4& scroll, float card_width) {
    const auto image = window.read_pixels();
    const float ppp = window.pixels_per_point();
    const auto px = [&](float points) { return static_cast<std::size_t>(points * ppp); };
    const std::size_t centre = px(scroll.x + card_width / 2);
    for (std::size_t y = px(scroll.y); y + 1 < image.height() && y < px(scroll.w); ++y) {
        const auto p = image.pixel(centre, y);
        if (p[0] < 200 || p[1] > 50 || p[2] < 200) continue;
        // The hero is 140 points high; its bottom row sits 139 below its top.
        const std::size_t bottom = y + px(139);
        if (bottom >= image.height()) return {};
        const auto corner = image.pixel(px(scroll.x) + 1, bottom);
        return {true, {corner[0], corner[1], corner[2]}};
    }
    return {};
}

TEST(FriendsWindow, QuestsPageOfFixtureQuests) {
    bool cards = false, served = false;
    HeroCorner corner;
    run_friends_scene({.picture = "kestrava-quests",
                       .open = [](App& app) { kestrava::app::open_store_page(app, kestrava::home::kQuestsTab); },
                       .step = [&](Window& window, App& app, int frame) {
                           if (frame == 1 && window.media()) {
                               window.media()->registry().add(
                                   std::shared_ptr<kestrava::media::BytesLoader>(std::make_shared<QuestHeroBytes>()));
                               served = true;
                           }
                           // The demo service refuses the quests: the fixture list replaces its answer.
                           auto quests = fixture_quests();
                           quests[1].config.assets.hero = std::string(kQuestHero);  // the card shown first
                           app.home().store.quests = std::move(quests);
                           app.home().store.orb_balance = 1250;
                           const auto scroll = child_rect("quests_scroll");
                           if (frame == 11) cards = scroll.has_value();
                           // The picture arrives over a few frames.
                           if (frame >= 12 && !corner.found && scroll)
                               corner = first_hero_corner(window, *scroll,
                                                          kestrava::home::quest_grid(scroll->z - scroll->x).card_width);
                           return !(corner.found && frame >= 14);
                       },
                       .frames = -1});
    EXPECT_TRUE(cards);
    ASSERT_TRUE(served);
    ASSERT_TRUE(corner.found) << "the hero picture was drawn";
    // Square at the bottom: the picture (magenta under the fade) reaches the corner.
    EXPECT_GT(int(corner.bottom_left[0]) - int(corner.bottom_left[1]), 25)
        << "rgb " << int(corner.bottom_left[0]) << "," << int(corner.bottom_left[1]) << "," << int(corner.bottom_left[2]);
}

// While the catalogue is on its way the Shop shows its notice, centred in
// the page, and no card.
TEST(FriendsWindow, ShopLoadingNotice) {
    bool words_centred = false, beside = true;
    run_friends_scene({.picture = "kestrava-shop-loading",
                       .open = [](App& app) { kestrava::app::open_store_page(app, kestrava::home::kShopTab); },
                       .step = [&](Window& window, App& app, int frame) {
                           app.home().store.shop = kestrava::home::Loading{};  // as while the answer is on its way
                           const auto page = window_test::area_rect("##main_area");
                           if (frame == 11 && page) {
                               const auto image = window.read_pixels();
                               const int cx = static_cast<int>((page->x + page->z) / 2);
                               const int y0 = static_cast<int>(page->y) + 80, y1 = y0 + 160;
                               words_centred = window_test::letters_in_columns(image, cx - 60, cx + 60, y0, y1);
                               // Nothing but the notice: no letters far to its sides.
                               beside = window_test::letters_in_columns(image, static_cast<int>(page->x) + 20, cx - 160,
                                                                        y0, y1) ||
                                        window_test::letters_in_columns(image, cx + 160, static_cast<int>(page->z) - 20,
                                                                        y0, y1);
                           }
                           return true;
                       }});
    EXPECT_TRUE(words_centred) << "\"Loading the Shop…\" under its spinner";
    EXPECT_FALSE(beside) << "no product card while loading";
}

// Active Now stands beside the list from a main area 900 wide, not at 899.
TEST(FriendsWindow, ActiveNowFromAMainArea900Wide) {
    int wide_main = 0, narrow_main = 0;
    bool wide = false, narrow = true;
    int target = 0;
    run_friends_scene({.picture = "kestrava-friends-active-now-899",
                       .step = [&](Window& window, App&, int frame) {
                           const auto header = child_rect("friends_header");
                           int width = 0, height = 0;
                           SDL_GetWindowSize(window.sdl(), &width, &height);
                           if (frame == 3 && header) {
                               target = width + 900 - static_cast<int>(header->z - header->x);
                               SDL_SetWindowSize(window.sdl(), target, height);
                           }
                           if (frame == 10 && header) {
                               wide_main = static_cast<int>(header->z - header->x);
                               wide = child_rect("active_now").has_value();
                               window_test::write_png(window, "kestrava-friends-active-now-900.png");
                               SDL_SetWindowSize(window.sdl(), target - 1, height);
                           }
                           if (frame == 17 && header) {
                               narrow_main = static_cast<int>(header->z - header->x);
                               narrow = child_rect("active_now").has_value();
                           }
                           return true;
                       },
                       .frames = 18});
    EXPECT_EQ(wide_main, 900);
    EXPECT_TRUE(wide);
    EXPECT_EQ(narrow_main, 899);
    EXPECT_FALSE(narrow);
}

std::optional<std::string> blocked_marker() {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(window_test::data_home()))
        if (entry.path().filename() == kestrava::friends::kBlockedNoticeFile) {
            std::ifstream in(entry.path(), std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), {});
        }
    return std::nullopt;
}

// Dismissing the notice writes "1" beside the settings; the next run starts without it.
TEST(FriendsWindow, DismissedNoticeStaysHiddenAfterARestart) {
    bool hidden = false;
    SDL_Point pointer{1260, 700};
    run_friends_scene({.picture = "kestrava-friends-notice-dismissed",
                       .step = [&](Window&, App& app, int frame) {
                           // The dismiss cross: 26 in from the card's right end, the panel's right margin 16 more.
                           if (const auto list = child_rect("friends_list"); frame == 4 && list)
                               pointer = {static_cast<int>(list->z - 16 - 26), static_cast<int>(list->y + 62)};
                           if (frame == 6) window_test::person().click({pointer.x, pointer.y});
                           if (frame == 9) hidden = app.friends().blocked_notice == std::optional<bool>(false);
                           return true;
                       },
                       .pointer = &pointer});
    EXPECT_TRUE(hidden);
    EXPECT_EQ(blocked_marker(), std::optional<std::string>("1"));

    std::optional<bool> after_restart;
    run_friends_scene({.picture = "kestrava-friends-notice-dismissed",
                       .step = [&](Window&, App& app, int frame) {
                           if (frame == 5) after_restart = app.friends().blocked_notice;
                           return true;
                       }});
    EXPECT_EQ(after_restart, std::optional<bool>(false)) << "read again from the marker";
}

// In Portuguese the notice's text and link run longer than the card's one
// row: they take two rows before the cross, and a click on the cross
// dismisses the notice rather than following the link.
TEST(FriendsWindow, TheCrossDismissesTheNoticeWhenTheTextRunsLong) {
    bool hidden = false;
    std::optional<kestrava::friends::FriendsTab> tab;
    SDL_Point pointer{1260, 700};
    run_friends_scene({.picture = "kestrava-friends-notice-pt-br-dismissed",
                       .open = [](App&) { kestrava::i18n::set_language("pt-BR"); },
                       .step = [&](Window& window, App& app, int frame) {
                           if (const auto list = child_rect("friends_list"); frame == 4 && list) {
                               window_test::write_png(window, "kestrava-friends-notice-pt-br.png");
                               pointer = {static_cast<int>(list->z - 16 - 26), static_cast<int>(list->y + 62)};
                           }
                           if (frame == 6) window_test::person().click({pointer.x, pointer.y});
                           if (frame == 9) {
                               hidden = app.friends().blocked_notice == std::optional<bool>(false);
                               tab = app.friends().tab;
                           }
                           return true;
                       },
                       .pointer = &pointer});
    kestrava::i18n::set_language("");
    EXPECT_TRUE(hidden) << "the cross took the click";
    EXPECT_NE(tab, std::optional(kestrava::friends::kBlockedTab)) << "the link did not";
}

// In Russian the notice's question and link are longer than the card's one
// row: the question runs on two rows, whole, and the link follows it on the
// second, whole before the cross, and takes its click.
TEST(FriendsWindow, TheNoticeQuestionAndLinkStayWholeInRussian) {
    window_test::DrawnTexts drawn;
    std::optional<ImVec4> link;
    std::optional<float> cross_left;
    std::optional<window_test::DrawnTexts::Drawn> first_row, second_row;
    std::string question;
    std::optional<kestrava::friends::FriendsTab> tab;
    SDL_Point pointer{1260, 700};
    run_friends_scene({.picture = "kestrava-friends-notice-ru-link",
                       .open = [](App&) { kestrava::i18n::set_language("ru"); },
                       .step = [&](Window& window, App& app, int frame) {
                           if (frame == 3) drawn.clear();
                           if (const auto list = child_rect("friends_list"); frame == 4 && list) {
                               window_test::write_png(window, "kestrava-friends-notice-ru.png");
                               question = kestrava::i18n::tr("Looking for accounts you’ve blocked or ignored? ");
                               const auto texts = window_test::DrawnTexts::take();
                               if (const auto* shown = window_test::DrawnTexts::find(texts, kestrava::i18n::tr("Go to settings")))
                                   link = shown->rect;
                               for (const auto& text : texts) {
                                   if (text.text.size() < 4 || text.text == question) continue;
                                   if (question.starts_with(text.text)) first_row = text;
                                   else if (question.ends_with(text.text)) second_row = text;
                               }
                               // The cross is centred 26 in from the card's right end, the panel's right margin 16 more.
                               cross_left = list->z - 16 - 26 - 12;
                               if (link)
                                   pointer = {static_cast<int>((link->x + link->z) / 2), static_cast<int>((link->y + link->w) / 2)};
                           }
                           if (frame == 6 && link) window_test::person().click({pointer.x, pointer.y});
                           if (frame == 9) tab = app.friends().tab;
                           return true;
                       },
                       .pointer = &pointer});
    kestrava::i18n::set_language("");
    ASSERT_TRUE(link) << "the link is drawn";
    EXPECT_LE(link->z, *cross_left + 1) << "the link ends before the cross";
    ASSERT_TRUE(first_row && second_row) << "the question runs on two rows";
    const auto without_spaces = [](std::string text) {
        std::erase(text, ' ');
        return text;
    };
    EXPECT_EQ(without_spaces(first_row->text + second_row->text), without_spaces(question)) << "the whole question";
    EXPECT_EQ(first_row->glyphs.find(U'\u2026'), std::u32string::npos) << "the first row is not cut";
    EXPECT_EQ(second_row->glyphs.find(U'\u2026'), std::u32string::npos) << "the second row is not cut";
    EXPECT_GE(second_row->rect.y, first_row->rect.w - 1) << "the rest stands below";
    EXPECT_NEAR((link->y + link->w) / 2, (second_row->rect.y + second_row->rect.w) / 2, 2) << "the link on the second row";
    EXPECT_GE(link->x, second_row->rect.z - 1) << "after the question";
    EXPECT_EQ(tab, std::optional(kestrava::friends::kBlockedTab)) << "the link took the click";
}

// Two requests in and three out (the demo's one each and more): the Pending pill's
// badge reads 2, the received ones come first, each group by name whatever its case.
TEST(FriendsWindow, PendingTwoInThreeOut) {
    std::vector<Id> order;
    run_friends_scene({.picture = "kestrava-friends-pending-2-3",
                       .open = [](App& app) {
                           const auto relate = [&](std::uint64_t id, std::string name, RelationshipType type) {
                               discord::model::User user;
                               user.id = Id(id);
                               user.username = std::move(name);
                               discord::model::Relationship relationship;
                               relationship.id = user.id;
                               relationship.type = type;
                               relationship.user = user;
                               app.store().relationships.insert_or_assign(user.id, relationship);
                           };
                           relate(4003, "Aster", RelationshipType::incoming_request);
                           relate(4004, "Zinnia", RelationshipType::outgoing_request);
                           relate(4005, "bramble", RelationshipType::outgoing_request);
                           app.friends().tab = 2;
                       },
                       .step = [&](Window&, App& app, int frame) {
                           if (frame == 8)
                               for (const auto& row : app.friends().rows.rows(app.store(), 2, "").rows)
                                   order.push_back(row.user_id);
                           return true;
                       }});
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[0], Id(4003)) << "Aster before the demo's incoming request";
    EXPECT_EQ(order[1], kFriendsIncoming) << "Pinch after Aster";
    EXPECT_EQ(order[2], Id(4005)) << "bramble before wanderer and Zinnia";
    EXPECT_EQ(order[3], Id(4001));
    EXPECT_EQ(order[4], Id(4004));
}

// A search that finds no one leaves the list's line saying so; the field's
// clear button empties it and the list is back.
TEST(FriendsWindow, ASearchThatFindsNoOneAndItsClearButton) {
    std::string typed;
    bool list_while_typed = true, list_after_clear = false;
    SDL_Point pointer{1260, 700}, field{0, 0}, clear{0, 0};
    run_friends_scene({.picture = "kestrava-friends-search-cleared",
                       .open = [](App& app) { app.friends().tab = 1; },
                       .step = [&](Window& window, App& app, int frame) {
                           // The framed field's centre line: the panel's margin 16, the notice's 100, 10 of
                           // space, half the 38-high frame; the clear button 12 + 9 in from its right end.
                           if (const auto list = child_rect("friends_list"); frame <= 3 && list) {
                               const int centre = static_cast<int>(list->y + 16 + 100 + 10 + 4 + 19);
                               field = {static_cast<int>(list->x + 14 + 80), centre};
                               clear = {static_cast<int>(list->z - 16 - 12 - 9), centre};
                               pointer = field;
                           }
                           if (frame == 5) window_test::person().click({field.x, field.y});
                           if (frame == 8) window_test::person().type("zzz");
                           if (frame == 20) {
                               typed = app.friends().search;
                               list_while_typed = friends_rows_rect().has_value();
                               window_test::write_png(window, "kestrava-friends-search-none.png");
                               pointer = clear;
                           }
                           if (frame == 23) window_test::person().click({clear.x, clear.y});
                           if (frame == 27) list_after_clear = app.friends().search.empty() && friends_rows_rect().has_value();
                           return true;
                       },
                       .pointer = &pointer,
                       .frames = 30});
    EXPECT_EQ(typed, "zzz") << "the field took the typing";
    EXPECT_FALSE(list_while_typed) << "no one matched: the empty line stands instead of the list";
    EXPECT_TRUE(list_after_clear) << "the clear button emptied the search";
}

// The Friends search while it holds text, reached from the rail's home
// button: a press 4 points inside its frame's right end, beside its clear
// button, keeps the keyboard in the search and the letter typed next goes in;
// the clear button itself empties the search.
TEST(FriendsWindow, APressBesideTheSearchsClearButtonKeepsTheKeyboardInTheSearch) {
    using window_test::Frame;
    window_test::walk_in_general<window_test::Walker>("kestrava-friends-search-frame", [](window_test::Walker& w) {
        auto search = std::make_shared<std::optional<Frame>>();
        const auto at = [search](float from_right, float from_top) -> std::optional<SDL_Point> {
            if (!*search) return std::nullopt;
            const Frame& f = **search;
            return SDL_Point{static_cast<int>(f.max.x - from_right), static_cast<int>(f.min.y + from_top)};
        };
        const auto holds_keyboard = [&w, search] { return *search && window_test::holds_keyboard(*w.window, (*search)->id); };
        const auto search_holds = [&w](std::string text) { return [&w, text] { return w.app->friends().search == text; }; };
        return window_test::steps_of(
            w.move_to("the home button", [] { return std::optional(SDL_Point{35, 52}); }),
            w.click("the friends page's search field",
                    [&w, search] {
                        const auto hint = w.texts.find("Search");
                        if (w.app->place().guild || !hint || !w.still()) return false;
                        const SDL_Point c = window_test::centre_of(*hint);
                        for (const Frame& f : window_test::framed_fields(*w.window))
                            if (c.x > f.min.x && c.x < f.max.x && c.y > f.min.y && c.y < f.max.y) *search = f;
                        return search->has_value();
                    }),
            w.move_to("the search field",
                      [search]() -> std::optional<SDL_Point> {
                          if (!*search) return std::nullopt;
                          return SDL_Point{static_cast<int>((**search).min.x + 80), static_cast<int>((**search).min.y + 19)};
                      }),
            w.click("the search holding the keyboard", holds_keyboard),
            window_test::WalkStep{"\"zz\" in the search", [] { window_test::person().type("zz"); }, search_holds("zz")},
            w.move_to("4 points inside the search's right end", [at] { return at(4, 19); }),
            w.click("the search still holding the keyboard", holds_keyboard),
            window_test::WalkStep{"\"q\" typed after the press", [] { window_test::person().type("q"); }, search_holds("zzq")},
            w.picture("kestrava-friends-search-frame"),
            w.move_to("the clear button", [at] { return at(12 + 9, 19); }),
            w.click("the search emptied", search_holds("")));
    });
}

// "Go to settings" in the notice selects the Blocked list, where the notice
// is not drawn: the list moves up by the notice's room.
TEST(FriendsWindow, GoToSettingsOpensTheBlockedListWithoutTheNotice) {
    float online_rows_top = 0, blocked_rows_top = 0;
    bool notice_shown = false;
    std::optional<kestrava::friends::FriendsTab> chosen;
    SDL_Point pointer{1260, 700};
    run_friends_scene({.picture = "kestrava-friends-go-to-settings",
                       .step = [&](Window& window, App& app, int frame) {
                           const auto list = child_rect("friends_list");
                           const auto rows = friends_rows_rect();
                           if (frame == 3 && list && rows) {
                               notice_shown = app.friends().blocked_notice == std::optional<bool>(true);
                               online_rows_top = rows->y;
                               // The link follows the notice's text on the card's centre line, 62 below the
                               // panel's top; its first letter's pixels are the link colour.
                               const float centre = list->y + 62;
                               if (const auto link = first_link_pixel(window, centre, list->x + 14 + 48, list->z - 16 - 40))
                                   pointer = {static_cast<int>(*link + 10), static_cast<int>(centre)};
                           }
                           if (frame == 5) window_test::person().click({pointer.x, pointer.y});
                           if (frame == 8) chosen = app.friends().tab;
                           if (frame == 10 && rows) blocked_rows_top = rows->y;
                           return true;
                       },
                       .pointer = &pointer});
    ASSERT_TRUE(notice_shown) << "a fresh data directory shows the notice";
    EXPECT_EQ(chosen, std::optional(kestrava::friends::kBlockedTab)) << "the link selected the Blocked list";
    // Without the notice (16 of space, the 52-high card, 20 of space, each
    // followed by the list's 4 of item spacing) the list starts higher.
    EXPECT_NEAR(online_rows_top - blocked_rows_top, 16 + 4 + 52 + 4 + 20 + 4, 0.5f);
}

// A failed subscriptions load on the Zovar page: "Try again" asks again, so the
// spinner shows until the (demo's) answer comes.
TEST(FriendsWindow, ZovarTryAgainShowsTheSpinnerAndAsksAgain) {
    bool loading_after_click = false, answered = false;
    int clicked_at = -1;
    SDL_Point pointer{1260, 700};
    run_friends_scene({.picture = "kestrava-zovar-try-again",
                       .open = [](App& app) { kestrava::app::open_store_page(app, kestrava::home::kZovarTab); },
                       .step = [&](Window& window, App& app, int frame) {
                           auto& subscriptions = app.home().store.subscriptions;
                           // The click's frame has put the state back to loading; the demo's answer follows.
                           if (clicked_at < 0 && frame > 6 && !std::holds_alternative<kestrava::home::Failed>(subscriptions)) {
                               clicked_at = frame;
                               loading_after_click = std::holds_alternative<kestrava::home::Loading>(subscriptions);
                           }
                           if (clicked_at < 0) subscriptions = kestrava::home::Failed{"Service unavailable"};
                           const auto body = child_rect("zovar_scroll");
                           if (frame == 4 && body) {
                               // The error line and its button take the plan card's place: under 28 of
                               // space, the greeting (about 41 high), 10, the 48-high header, 24 and the
                               // error line (about 25 high), the 32-high button at the left, its middle 16 down.
                               pointer = {static_cast<int>(body->x + 60), static_cast<int>(body->y + 28 + 41 + 10 + 48 + 24 + 25 + 16)};
                           }
                           if (frame == 5) window_test::write_png(window, "kestrava-zovar-failed.png");
                           if (frame == 6) window_test::person().click({pointer.x, pointer.y});
                           if (clicked_at >= 0 && kestrava::home::loaded(subscriptions)) {
                               answered = true;
                               subscriptions = kestrava::home::Loading{};  // the picture: as while the answer is on its way
                           }
                           return true;
                       },
                       .pointer = &pointer,
                       .frames = 16});
    EXPECT_TRUE(loading_after_click) << "the click put the page back to loading";
    EXPECT_TRUE(answered) << "and asked the service again";
}

TEST(FriendsWindow, ShopCatalogueOnCards) {
    run_friends_scene({.picture = "kestrava-shop-loaded",
                       .open = [](App& app) { kestrava::app::open_store_page(app, kestrava::home::kShopTab); },
                       .step = [&](Window&, App& app, int) {
                           discord::commerce::Shop shop;
                           for (const auto& [name, summary] : {std::pair<std::string, std::string>{"Skyward Summer", "Sunlit frames and a breezy effect."},
                                                               {"Lantern Nights", ""}}) {
                               discord::commerce::ShopCategory category;
                               category.name = name;
                               category.summary = summary;
                               for (const char* product : {"Avatar Decoration", "Profile Effect"}) {
                                   discord::commerce::ShopProduct item;
                                   item.name = product;
                                   category.products.push_back(item);
                               }
                               shop.categories.push_back(category);
                           }
                           app.home().store.shop = shop;
                           return true;
                       }});
}

}  // namespace
