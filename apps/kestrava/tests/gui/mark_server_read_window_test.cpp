// "Mark as Read" from a sample server's menu in the demo, as a person does
// it: a secondary click on the server's tile, then the menu's first row. The
// badge goes and no failure is reported beside it.

#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/app.hpp"
#include "demo/sample_ready.hpp"
#include "person_walk.hpp"
#include "window_test_support.hpp"

namespace {

using discord::model::Id;
using Step = window_test::Walk::Step;

const Id kCrab{kestrava::demo::SAMPLE_SERVER_ID};
// The server rail down the window's left edge.
const ImVec4 kRail{0, 0, 72, 800};

bool any_error_toast(const kestrava::App& app) {
    return std::ranges::any_of(app.toasts(), [](const auto& toast) { return toast.is_error; });
}

TEST(MarkServerReadWindow, TheBadgeGoesWithoutAFailure) {
    bool unread_before = false, failure_shown = true, folder_closed = false;
    window_test::walk_in_general<window_test::Walker>("kestrava-mark-server-read", [&](window_test::Walker& w) {
        const auto unread = [&w] {
            const auto& store = w.app->store();
            return store.guild_has_unread(kCrab) || store.guild_mention_count(kCrab) != 0;
        };
        return window_test::steps_of(
            Step{"the server's unread mentions", [] {},
                 [&unread_before, unread] {
                     unread_before = unread();
                     return unread_before;
                 }},
            // The sample servers sit in a folder of the rail: opened first when closed.
            Step{"the pointer on the folder, when closed",
                 [&w, &folder_closed] {
                     folder_closed = !w.texts.find("CH", kRail);
                     if (const auto folder = w.texts.find("C", kRail); folder_closed && folder)
                         w.pointer.move_to(window_test::centre_of(*folder));
                 },
                 [] { return true; }},
            Step{"the server's tile in the rail",
                 [&w, &folder_closed] {
                     if (folder_closed) w.pointer.click();
                 },
                 [&w] { return w.texts.find("CH", kRail).has_value() && w.still(); }},
            Step{"the pointer on the server's tile",
                 [&w] {
                     // A tile without an icon shows the server's initials.
                     if (const auto tile = w.texts.find("CH", kRail)) w.pointer.move_to(window_test::centre_of(*tile));
                 },
                 [] { return true; }},
            Step{"the server's menu with \"Mark as Read\"", [&w] { w.pointer.secondary_click(); },
                 [&w] {
                     const auto& menu = w.app->nav_panels().guild_menu;
                     return menu && menu->id == kCrab && w.still() && w.texts.shows("Mark as Read");
                 }},
            w.picture("kestrava-mark-server-read-menu"),
            Step{"the pointer on \"Mark as Read\"",
                 [&w] {
                     if (const auto row = w.texts.find("Mark as Read")) w.pointer.move_to(window_test::centre_of(*row));
                 },
                 [] { return true; }},
            Step{"the server read and the service's answer taken", [&w] { w.pointer.click(); },
                 [&w, unread] {
                     return !w.app->nav_panels().guild_menu && !w.app->in_flight("gm:ack") && !w.app->result("gm:ack") &&
                            !unread() && w.still();
                 }},
            Step{"the toasts after the answer", [&w, &failure_shown] { failure_shown = any_error_toast(*w.app); },
                 [] { return true; }},
            w.picture("kestrava-mark-server-read-done"));
    });
    EXPECT_TRUE(unread_before) << "the sample server starts with unread mentions";
    EXPECT_FALSE(failure_shown) << "no failure reported beside the cleared badge";
}

}  // namespace
