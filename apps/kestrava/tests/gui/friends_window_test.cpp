// The friends screen over the demo world under a virtual X server: each tab
// with Active Now, accepting a request with the pointer, and the stranger
// confirmation; each saved as a picture in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include <imgui/imgui_internal.h>

#include "app/app.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using namespace std::chrono_literals;
using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;

using discord::model::RelationshipType;

constexpr Id kIncoming{1003};

// The demo world's people, with an outgoing request and a blocked account more.
void add_people(App& app) {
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

void go_home(App& app) {
    std::erase_if(app.nav_state().last_channel, [](const auto& entry) { return !entry.first; });
    app.nav_panels().message_requests_page = false;
    app.select_guild(std::nullopt);
}

// The rows' child window of the friends page, as it was last drawn.
std::optional<ImVec4> rows_rect() {
    for (const ImGuiWindow* window : GImGui->Windows)
        if (window->Active && std::string_view(window->Name).find("friends_rows") != std::string_view::npos)
            return ImVec4{window->Pos.x, window->Pos.y, window->Pos.x + window->Size.x, window->Pos.y + window->Size.y};
    return std::nullopt;
}

struct Scene {
    std::string picture;
    std::function<void(App&)> open = [](App&) {};
    // Called every frame after opening with the frame's number; false ends the scene early.
    std::function<bool(Window&, App&, int)> step = [](Window&, App&, int) { return true; };
    int frames = 12;
};

void run_scene(const Scene& scene) {
    const auto data_dir = window_test::data_home() / ("kestrava-" + scene.picture);
    const auto bound = std::chrono::steady_clock::now() + 30s;
    int since_open = -1;
    bool saved = false;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        window_test::nudge(1260, 700);
        if (!app.store().me || app.connection() != kestrava::ConnectionState::connected) return true;
        if (since_open < 0) {
            add_people(app);
            go_home(app);
            scene.open(app);
            since_open = 0;
            return true;
        }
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
    run_scene({.picture = "kestrava-friends-online", .step = [&](Window&, App& app, int frame) {
                   if (frame == 11) home = !app.place().channel && !app.place().guild && rows_rect().has_value();
                   return true;
               }});
    EXPECT_TRUE(home) << "the home without a conversation shows the friends page";
}

TEST(FriendsWindow, AllTab) {
    run_scene({.picture = "kestrava-friends-all", .open = [](App& app) { app.friends().tab = 1; }});
}

TEST(FriendsWindow, BlockedTab) {
    run_scene({.picture = "kestrava-friends-blocked", .open = [](App& app) { app.friends().tab = 3; }});
}

RelationshipType relation(App& app, Id user) {
    const auto found = app.store().relationships.find(user);
    return found == app.store().relationships.end() ? RelationshipType::none : found->second.type;
}

// The incoming request's Accept: 64 points left of the row's right edge less
// 10, in the row under "Received — 1".
SDL_Point accept_point(const ImVec4& rows) {
    return {static_cast<int>(rows.z - 10 - 64), static_cast<int>(rows.y + 50 + 31)};
}

TEST(FriendsWindow, AcceptingARequestWithThePointer) {
    bool accepted = false;
    run_scene({.picture = "kestrava-friends-accepted",
               .open = [](App& app) { app.friends().tab = 2; },
               .step = [&](Window&, App& app, int frame) {
                   const auto rows = rows_rect();
                   if (frame == 6 && rows) {
                       EXPECT_EQ(relation(app, kIncoming), RelationshipType::incoming_request);
                       const SDL_Point at = accept_point(*rows);
                       window_test::click_in_one_batch(at.x, at.y);
                   }
                   if (frame == 11) accepted = relation(app, kIncoming) == RelationshipType::friend_;
                   return true;
               }});
    EXPECT_TRUE(accepted) << "the click on Accept sent the change and the service made them friends";
}

// While the request's change is queued its row shows one spinner and no
// buttons: a click where Accept was does nothing.
TEST(FriendsWindow, PendingTabWithAQueuedRequest) {
    bool untouched = false;
    run_scene({.picture = "kestrava-friends-pending",
               .open = [](App& app) {
                   app.friends().tab = 2;
                   app.profiles().pending_friend_changes.insert(kIncoming);
               },
               .step = [&](Window&, App& app, int frame) {
                   const auto rows = rows_rect();
                   if (frame == 6 && rows) {
                       const SDL_Point at = accept_point(*rows);
                       window_test::click_in_one_batch(at.x, at.y);
                   }
                   if (frame == 11)
                       untouched = relation(app, kIncoming) == RelationshipType::incoming_request &&
                                   app.profiles().pending_friend_changes.size() == 1;
                   return true;
               }});
    EXPECT_TRUE(untouched);
}

TEST(FriendsWindow, StrangerConfirmation) {
    run_scene({.picture = "kestrava-friends-stranger",
               .open = [](App& app) { app.friends().stranger_accept = kIncoming; }});
}

TEST(FriendsWindow, StrangerConfirmationAcceptsWithTheButton) {
    bool closed = false, friends = false;
    run_scene({.picture = "kestrava-friends-stranger-accepted",
               .open = [](App& app) { app.friends().stranger_accept = kIncoming; },
               .step = [&](Window&, App& app, int frame) {
                   // Accept is the right half of the dialog's footer, 24 in from its edges.
                   const auto dialog = window_test::area_rect("stranger_confirm");
                   if (frame == 6 && dialog)
                       window_test::click_in_one_batch(static_cast<int>(dialog->z - 24 - 80),
                                                       static_cast<int>(dialog->w - 24 - 20));
                   if (frame == 11) {
                       closed = !app.friends().stranger_accept;
                       friends = relation(app, kIncoming) == RelationshipType::friend_;
                   }
                   return true;
               }});
    EXPECT_TRUE(closed) << "Accept closes the confirmation";
    EXPECT_TRUE(friends) << "the confirmed accept went to the service";
}

}  // namespace
