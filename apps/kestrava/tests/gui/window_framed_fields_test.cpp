// A text field drawn in a frame takes a press anywhere in that frame: a press
// 3 points inside each corner of the frame as drawn, then typing as a person
// types, puts the letters into that field at the nearest place (the left
// corners before its text, the right ones after it): on the sign-in screen
// and the one Manage Accounts' "Add an account" shows, and in the
// create-channel, create-category and per-server profile dialogs
// (the server settings' name field: in the server settings window's tests).
// A press held in the padding above the text keeps the text the pointer did
// not cross. Pictures land in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "field_corners.hpp"
#include "person_walk.hpp"
#include "ui/context.hpp"
#include "ui/framed_field.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;
using window_test::DrawnTexts;
using window_test::steps_of;
using window_test::Walker;
using WalkStep = window_test::WalkStep;
using window_test::Field;
using window_test::Frame;
using window_test::framed_fields;
using window_test::nth_field;
using window_test::shown_in_frame;
using window_test::dialog_field;
using window_test::type_at_each_corner;
// A walk through the signed-out window, as walk_in_general is through the demo.
void walk_signed_out(const char* folder, const std::function<std::vector<WalkStep>(Walker&)>& plan) {
    const auto data_dir = window_test::data_home() / folder;
    const auto bound = window_test::run_deadline();
    Walker walker;
    std::optional<window_test::Walk> walk;
    window_test::FrameWatchdog watchdog;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        if (window_test::person_acting(window, app)) return true;
        watchdog.kick();
        walker.window = &window;
        walker.app = &app;
        walker.pointer.attach(window);
        if (!walk) walk.emplace(plan(walker));
        walker.pointer.keep_frames_coming();
        const bool more = walk->next();
        walker.texts.clear();
        return more && std::chrono::steady_clock::now() < bound;
    };
    const auto ended = kestrava::window::run_window({.demo = false, .data_dir = data_dir, .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    EXPECT_FALSE(watchdog.stalled());
    ASSERT_TRUE(walk);
    EXPECT_TRUE(walk->done()) << "waited for " << walk->waiting_for();
}

// The sign-in form's three fields, top to bottom, read from the form they fill.
std::vector<WalkStep> sign_in_fields(Walker& w, const std::string& picture) {
    const auto form_text = [&w](std::string kestrava::login::LoginForm::*member) {
        return [&w, member](const std::string& front, const std::string& back) {
            const std::string& text = w.app->login().form.*member;
            return text.starts_with(front) && text.ends_with(back);
        };
    };
    return steps_of(
        WalkStep{"the sign-in form's three fields", {}, [&w] { return framed_fields(*w.window).size() == 3 && w.still(); }},
        type_at_each_corner(w, {"the server field", nth_field(w, 0), form_text(&kestrava::login::LoginForm::server)}, "abcd"),
        type_at_each_corner(w, {"the e-mail field", nth_field(w, 1), form_text(&kestrava::login::LoginForm::login)}, "efgh"),
        type_at_each_corner(w, {"the password field", nth_field(w, 2), form_text(&kestrava::login::LoginForm::password)},
                            "ijkl"),
        w.picture(picture));
}

TEST(WindowFramedFields, TheSignInFieldsTakeAPressAnywhereInTheirFrames) {
    walk_signed_out("kestrava-framed-sign-in", [](Walker& w) { return sign_in_fields(w, "kestrava-framed-sign-in"); });
}

// A press held 4 points inside the server field's top edge, over the
// address it shows, then one typed letter: the letter goes in where the press
// was and the address keeps every other character, none of which the pointer
// crossed.
TEST(WindowFramedFields, AHeldPressInTheServerFieldsUpperBandKeepsItsAddress) {
    const std::string address = "http://127.0.0.1:8787";
    std::string after;
    walk_signed_out("kestrava-framed-held-press", [&](Walker& w) {
        const auto server = nth_field(w, 0);
        return steps_of(
            WalkStep{"the sign-in form's server field showing " + address, {},
                     [&w, address] { return framed_fields(*w.window).size() == 3 && w.still() && w.app->login().form.server == address; }},
            w.move_to("4 points inside the server field's top edge, over the address",
                      [server]() -> std::optional<SDL_Point> {
                          const auto frame = server();
                          if (!frame) return std::nullopt;
                          return SDL_Point{static_cast<int>(frame->min.x + 90), static_cast<int>(frame->min.y + 4)};
                      }),
            w.click("the server field holding the keyboard after the press",
                    [&w, server] {
                        const auto frame = server();
                        return frame && window_test::holds_keyboard(*w.window, frame->id);
                    }),
            WalkStep{"one letter typed", [] { window_test::person().type("q"); },
                     [&w, &after, address] {
                         after = w.app->login().form.server;
                         return after != address;
                     }},
            w.picture("kestrava-framed-held-press"));
    });
    ASSERT_EQ(after.size(), address.size() + 1) << after;
    const std::size_t q = after.find('q');
    ASSERT_NE(q, std::string::npos) << after;
    EXPECT_GT(q, 0u) << "the letter went in at the press, not at the address' start";
    EXPECT_EQ(std::string(after).erase(q, 1), address) << after;
}

// Manage Accounts, reached from the account menu as a person reaches it:
// "Add an account" shows the sign-in form, whose fields take a press anywhere
// in their frames as on the first sign-in.
TEST(WindowFramedFields, TheFieldsOfAnAccountAddedFromManageAccountsTakeAPressAnywhereInTheirFrames) {
    window_test::walk_in_general<Walker>("kestrava-framed-add-account", [](Walker& w) {
        return steps_of(
            w.move_to("my name in the account panel", [] { return std::optional(SDL_Point{70, 762}); }),
            w.click("the account menu", [&w] { return w.app->account_menus().menu && w.still() && w.texts.shows("Switch Accounts"); }),
            // The submenu opens under the pointer on "Switch Accounts"; its last row,
            // "Manage Accounts", 24 points above its own bottom.
            WalkStep{"the pointer on Switch Accounts", [] {},
                     [&w] {
                         // Placed above the panel once it has been measured.
                         const auto menu = window_test::area_rect("##account_menu");
                         if (!menu || menu->w > ImGui::GetIO().DisplaySize.y || !w.still()) return false;
                         const auto row = w.text_in("Switch Accounts", "##account_menu")();
                         if (!row) return false;
                         w.pointer.move_to(*row);
                         return true;
                     }},
            // The card above the rows grows when the own profile comes (after a real-time delay), and
            // the menu, placed by its size of the frame before, stands 67 points higher for two frames
            // until it is placed anew: the pointer follows the row until the submenu opens.
            WalkStep{"the accounts' submenu", [] {},
                     [&w] {
                         const auto& menu = w.app->account_menus().menu;
                         if (menu && menu->flags.switch_open && window_test::area_rect("##switch_accounts") && w.still())
                             return true;
                         if (const auto row = w.text_in("Switch Accounts", "##account_menu")()) w.pointer.move_to(*row);
                         return false;
                     }},
            // Across into the submenu level with the row first, as a hand keeps a submenu open:
            // a straight line to its last row would pass over the menu's other rows.
            w.move_to("the submenu beside Switch Accounts",
                      [&w]() -> std::optional<SDL_Point> {
                          const auto submenu = window_test::area_rect("##switch_accounts");
                          const auto row = w.text_in("Switch Accounts", "##account_menu")();
                          if (!submenu || !row) return std::nullopt;
                          return SDL_Point{static_cast<int>(submenu->x + 20), row->y};
                      }),
            w.move_to("Manage Accounts",
                      [] {
                          const auto submenu = window_test::area_rect("##switch_accounts");
                          return submenu ? std::optional(SDL_Point{static_cast<int>(submenu->x + 60), static_cast<int>(submenu->w - 24)})
                                         : std::nullopt;
                      }),
            w.click("the Manage Accounts dialog",
                    [&w] { return w.app->account_menus().manage_accounts.open && w.shows_in_area("manage_accounts", "Add an account"); }),
            w.picture("kestrava-framed-manage-accounts"),
            w.click_on("Add an account", "the sign-in form for another account",
                       [&w] { return w.app->login().adding_account && !w.app->signed_in_view(); }),
            sign_in_fields(w, "kestrava-framed-add-account"));
    });
}

// A dialog opened from the server header's menu; its fields are those its frame adds.
std::vector<WalkStep> open_from_header(Walker& w, const std::string& row, std::shared_ptr<std::set<kestrava::ui::Id>> before,
                                       std::size_t fields) {
    return steps_of(
        window_test::fields_before(w, before, row),
        w.open_header_menu(row),
        w.click_on(row, "the fields of " + row, [&w, before, fields] {
            std::vector<Frame> frames = framed_fields(*w.window);
            std::erase_if(frames, [&](const Frame& f) { return before->contains(f.id); });
            return frames.size() >= fields && w.still();
        }));
}

WalkStep closed_with_escape(Walker& w, std::shared_ptr<std::set<kestrava::ui::Id>> before) {
    return w.escape("the dialog closed", [&w, before] {
        return w.still() && std::ranges::all_of(framed_fields(*w.window), [&](const Frame& f) { return before->contains(f.id); });
    });
}

TEST(WindowFramedFields, DialogFieldsTakeAPressAnywhereInTheirFrames) {
    window_test::walk_in_general<Walker>("kestrava-framed-dialogs", [](Walker& w) {
        auto before = std::make_shared<std::set<kestrava::ui::Id>>();
        return steps_of(
            open_from_header(w, "Create Channel", before, 1),
            type_at_each_corner(w, dialog_field(w, "the channel name", 0, before), "efgh"),
            w.picture("kestrava-framed-create-channel"), closed_with_escape(w, before),
            open_from_header(w, "Create Category", before, 1),
            type_at_each_corner(w, dialog_field(w, "the category name", 0, before), "abcd"),
            w.picture("kestrava-framed-create-category"), closed_with_escape(w, before),
            open_from_header(w, "Edit Per-server Profile", before, 1),
            type_at_each_corner(w, dialog_field(w, "the server nickname", 0, before), "ijkl"),
            w.picture("kestrava-framed-server-profile"));
    });
}

}  // namespace
