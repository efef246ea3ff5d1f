// The add-server dialog, the App Directory and the store's Zovar and Shop tabs
// as a person meets them over the demo world, with fixture answers where the
// demo has none. The pictures land in the working directory (the build folder).

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include <SDL.h>
#include <boost/json/parse.hpp>
#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/store_pages.hpp"
#include "overlays/add_server.hpp"
#include "home/home_state.hpp"
#include "discord/model/commerce.hpp"
#include "discord/model/user_name.hpp"
#include "i18n/i18n.hpp"
#include "window/window.hpp"
#include "drawn_texts.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;
using window_test::kGeneral;

// Turns an offset from a rectangle's top left corner into a window position, dropping fractions: a
// left edge of 100.5 with offset 124 gives 224.
SDL_Point at(const ImVec4& rect, float x, float y) {
    return {static_cast<int>(rect.x + x), static_cast<int>(rect.y + y)};
}

// Clicks without moving the pointer first; the tests warp it to the place some frames earlier so
// that the window has seen it there.
void click(SDL_Point p) { window_test::person().click({p.x, p.y}); }

// One key a frame: the window takes a key's press and release in a frame.
void tap(SDL_Keycode code) {
    window_test::key(code, true);
    window_test::key(code, false);
}

// Goes through the same person() as the typed text, unlike tap, which sends its key events
// directly.
void press_enter() {
    window_test::person().key(SDLK_RETURN);
}

// Template, skipped question, the name filled once; spaces create nothing; the
// demo's refusal under the field; a malformed invite refused before sending;
// the join screen's example reads as the service's own invite links do.
TEST(WindowStoreDirectory, AddServerScreens) {
    std::string expected_name, prefilled, after_back;
    bool spaces_sent = false, refused_shown = false, invite_refused = false, invite_sent = false;
    bool example_shown = false, loopback_shown = false;
    window_test::DrawnTexts texts;
    SDL_Point target{0, 0};
    // The pointer comes to a place at one frame and taps it two frames later.
    const auto point = [&](Window& window, SDL_Point p) {
        // Remembered so that the later click lands where the pointer was sent, even if the
        // dialog's rectangle has changed by then.
        target = p;
        SDL_WarpMouseInWindow(window.sdl(), p.x, p.y);
    };
    window_test::Awaits awaits;
    window_test::HeldScript script;
    window_test::run_in_channel("kestrava-add-server", kGeneral, [&](Window& window, App& app, int shown) {
        // The steps below are keyed to the script's frame and not to the shown one, so the wait at
        // frame 150 can hold back all that follows it.
        const int frame = script.frame(shown);
        // A reference to the live state, looked at afresh in each frame. It is empty while the
        // dialog is closed, which is why many steps test it first.
        auto& flow = app.overlays().add_server;
        // Falls back to a zero rectangle when the dialog has no area, so a missing dialog puts the
        // clicks near the window's corner and the steps after it fail.
        const auto modal = [] { return window_test::area_rect("add_server").value_or(ImVec4{}); };
        if (frame == 2) app.overlays().open_add_server();
        if (frame == 14) {
            window_test::write_png(window, "kestrava-add-server-start.png");
            point(window, at(modal(), 124, 128 + 8 + 62 + 42 + 27));  // "Gaming"
        }
        if (frame == 20) {
            // Stops early if the tap on the first screen did not lead here; the flags still false
            // then fail the test.
            if (!flow || flow->step != kestrava::overlays::AddServerStep::intent) return false;
            window_test::write_png(window, "kestrava-add-server-intent.png");
            point(window, at(modal(), 222, 129 + 62 + 54 + 20 + 8));  // "skip this question"
        }
        if (frame == 26) {
            if (!flow) return false;
            // Built from the demo account's own display name, so the test does not depend on what
            // that name is.
            expected_name = discord::model::display_name(*app.store().me) + "'s server";
            prefilled = flow->name;
            window_test::write_png(window, "kestrava-add-server-customize.png");
        }
        // Comes one frame after the prefilled name was read, so that reading is not disturbed.
        if (frame == 27) flow->name.clear();  // as erased by hand
        // Measured up from the dialog's bottom edge, so the place follows the dialog's height: at
        // 500 points high it is 443 below the top.
        if (frame == 78) point(window, at(modal(), 40, modal().w - modal().y - 57));  // "Back"
        // Skips the question a second time to enter the naming screen again, which is where a
        // second filling of the name would show.
        if (frame == 84) point(window, at(modal(), 222, 129 + 62 + 54 + 20 + 8));
        if (frame == 90) {
            after_back = flow ? flow->name : "(closed)";
            window_test::person().type("   ");
        }
        if (frame == 104) press_enter();
        // Read two frames after Enter. Either a closed dialog or a busy one counts as the server
        // having been sent.
        if (frame == 106) spaces_sent = !flow || flow->busy;
        // Removes the typed spaces, so the next text makes up the whole name.
        if (frame == 107) flow->name.clear();
        if (frame == 108) window_test::person().type("Tea House");
        if (frame == 140) press_enter();
        // The demo answers the new server on its own thread.
        if (frame == 150 && !script.wait(awaits, flow && !flow->busy && flow->error, "the demo's refusal of the server"))
            return !awaits.failed();
        if (frame == 150) {
            // Checked again after the wait, so the flag rests on the state that the picture below
            // shows.
            refused_shown = flow && flow->error && !flow->busy;
            window_test::write_png(window, "kestrava-add-server-customize-error.png");
            tap(SDLK_ESCAPE);
        }
        // Opens the dialog anew after Escape, since the join button is on the start screen and not
        // on the naming one.
        if (frame == 152) app.overlays().open_add_server();
        // The sum comes to 36 points above the dialog's bottom: y 464 in a dialog 500 high.
        if (frame == 162) point(window, at(modal(), 222, modal().w - modal().y - 105 + 49 + 20));  // "Join a Server"
        if (frame == 168) window_test::person().type("bad code!");
        if (frame == 196) press_enter();  // once the typing has gone through
        if (frame == 202) {
            invite_refused = flow && flow->error == "The invite is invalid or has expired.";
            // Read in the same frame as the error. A dialog that is still busy would mean the
            // malformed code had gone out.
            invite_sent = flow && flow->busy;
            // Looks for the example inside the dialog's rectangle, whereas the loop below goes
            // through all the drawn texts it is given, wherever they lie.
            example_shown = texts.shows("https://discord.gg/hTKzmak", modal());
            for (const auto& drawn : window_test::DrawnTexts::take())
                loopback_shown = loopback_shown || drawn.text.find("127.0.0.1") != std::string::npos;
            window_test::write_png(window, "kestrava-add-server-join.png");
            return false;
        }
        // These are the pointing frames 14, 20, 78, 84 and 162, each plus two. A new pointing step
        // needs its tap frame added here.
        for (const int at_frame : {16, 22, 80, 86, 164})
            if (frame == at_frame) click(target);
        return true;
    });
    EXPECT_EQ(prefilled, expected_name);
    EXPECT_EQ(after_back, "") << "an erased name is not filled again";
    EXPECT_FALSE(spaces_sent) << "a name of spaces creates nothing";
    EXPECT_TRUE(refused_shown) << "the demo's refusal shows under the field";
    EXPECT_TRUE(invite_refused);
    EXPECT_FALSE(invite_sent);
    EXPECT_TRUE(example_shown) << "the example in the form of the service's invite links";
    EXPECT_FALSE(loopback_shown) << "no screen shows the loopback address the demo never talks to";
}

// In Portuguese: the screens read in the window's language (pictures), and
// Enter in the invite field with a valid code joins at once (the demo refuses it).
TEST(WindowStoreDirectory, AddServerInPortugueseJoinsOnEnter) {
    constexpr std::string_view kInvalid = "The invite is invalid or has expired.";
    bool start_shown = false, join_sent = false;
    // -1 means not yet. Both are set once, so Enter is pressed a single time and the picture is
    // timed from the first refusal.
    int entered_at = -1, refused_at = -1;
    SDL_Point join_button{0, 0};
    window_test::run_in_channel("kestrava-add-server-pt-BR", kGeneral, [&](Window& window, App& app, int frame) {
        auto& flow = app.overlays().add_server;
        const auto modal = [] { return window_test::area_rect("add_server").value_or(ImVec4{}); };
        if (frame == 2) {
            kestrava::i18n::set_language("pt-BR");
            app.overlays().open_add_server();
        }
        using kestrava::overlays::AddServerStep;
        // The screens in turn, for their pictures; then back to the start.
        const std::pair<int, AddServerStep> shown[] = {
            {14, AddServerStep::start}, {20, AddServerStep::intent}, {26, AddServerStep::customize}};
        // Takes the picture and then sets the next step by hand, with no click. The cast relies on
        // start, intent and customize being 0, 1 and 2 in that order, both for the file name and
        // for moving on.
        for (const auto& [at_frame, step] : shown) {
            if (frame != at_frame) continue;
            if (!flow || flow->step != step) return false;
            if (step == AddServerStep::start) start_shown = true;
            const char* names[] = {"start", "intent", "customize"};
            window_test::write_png(window, std::string("kestrava-add-server-") + names[static_cast<int>(step)] + "-pt-BR.png");
            flow->step = static_cast<AddServerStep>(static_cast<int>(step) + 1);
        }
        // The loop left the step one past customize at frame 26; this brings back the start
        // screen, which has the join button.
        if (frame == 27) flow->step = AddServerStep::start;
        if (frame == 32) {
            join_button = at(modal(), 222, modal().w - modal().y - 105 + 49 + 20);
            SDL_WarpMouseInWindow(window.sdl(), join_button.x, join_button.y);
        }
        if (frame == 34) click(join_button);
        constexpr std::string_view kLink = "https://discord.gg/hTKzmak";
        if (frame == 40) window_test::person().type(kLink);
        // Compares the whole link, so a half-typed one is not sent, however many frames the typing
        // takes.
        if (entered_at < 0 && flow && flow->invite == kLink) {  // once the typing has gone through
            press_enter();
            entered_at = frame;
        }
        // Sent: the demo's refusal comes back under the field, not the local check's error.
        if (!join_sent && entered_at > 0 && frame > entered_at && flow && flow->error && *flow->error != kInvalid) {
            join_sent = true;
            refused_at = frame;
        }
        // The dialog grows by the error line; the picture waits until it has settled.
        const auto settled = [&] {
            // Compares the height the dialog should have for its present content with the height
            // it has now. Being within one point counts as settled.
            const float wanted = kestrava::overlays::dialog_height(*flow, ImGui::GetIO().DisplaySize.y);
            return std::abs(modal().w - modal().y - wanted) < 1.0f;
        };
        // Waits for at least one frame after the refusal, so the dialog has had a chance to take
        // in the error line before its height is judged.
        if (join_sent && frame > refused_at && flow && settled()) {
            window_test::write_png(window, "kestrava-add-server-join-pt-BR.png");
            kestrava::i18n::set_language("en");
            return false;
        }
        return true;
    });
    // Repeated here because a run that stops at a wrong step, or never sees the refusal, skips the
    // reset above, and the language would carry over into later tests.
    kestrava::i18n::set_language("en");
    EXPECT_TRUE(start_shown);
    EXPECT_TRUE(join_sent) << "Enter with a valid code sends the join";
}

// Uneven on purpose of coverage: collections out of position order (2 before 0), one with neither
// position nor apps, an app whose id is a number and not a string, and a description with a second
// line. The test asserts that the dialog is up; how these entries come out is seen in the picture.
constexpr const char* kCollections = R"([
  {"title":"Popular","position":2,"application_directory_collection_items":[
    {"application":{"id":"300","name":"Chorus","description":"Music for your voice channels.\nSecond line"}}]},
  {"title":"Featured","position":0,"application_directory_collection_items":[
    {"application":{"id":"100","name":"Quill","description":"Polls, reminders and notes for busy servers.","is_verified":true,
      "terms_of_service_url":"https://example.com/terms","privacy_policy_url":"https://example.com/privacy"}},
    {"application":{"id":"200","name":"Lantern","description":"Moderation that keeps the lights on."}},
    {"application":{"id":201,"name":"Skipped"}}]},
  {"title":"Empty","application_directory_collection_items":[]}
])";

// Mixes a result of type 2 in between two of type 1. The first result carries the verified mark
// and both links, so the page opened from the first tile has them to show.
constexpr const char* kSearch = R"({"results":[
  {"type":1,"data":{"id":"400","name":"Tempo","is_verified":true,
    "description":"A metronome for band practice.\nSet a tempo with /tempo and Tempo clicks along in your voice channel.",
    "terms_of_service_url":"https://example.com/terms","privacy_policy_url":"https://example.com/privacy"}},
  {"type":2,"data":{"id":"401","name":"Not an app"}},
  {"type":1,"data":{"id":"402","name":"Tempest","description":"Weather in your channels."}}]})";

TEST(WindowStoreDirectory, AppDirectoryCollectionsSearchAndAppPage) {
    bool collections_shown = false, searched = false, page_open = false;
    std::optional<ImVec4> rect;
    SDL_Point tile{0, 0};
    int searched_for = 0;  // frames drawn since the search's answer
    window_test::Awaits awaits;
    window_test::HeldScript script;
    window_test::run_in_channel("kestrava-app-directory", kGeneral, [&](Window& window, App& app, int shown) {
        const int frame = script.frame(shown);
        // Counts from the frame after the answer was put in, so the wait for more than 1 at frame
        // 68 means at least two frames have begun with it in place.
        if (searched) ++searched_for;
        if (frame == 2) {
            // Put in place before the dialog opens, so the collections are there from its first
            // frame.
            app.replace_result("ad:collections", boost::json::parse(kCollections));
            app.overlays().open_app_directory(app.store().guild_ids.front());
        }
        if (frame == 14) {
            collections_shown = window_test::area_rect("app_directory").has_value();
            window_test::write_png(window, "kestrava-app-directory-collections.png");
            window_test::person().type("tem");
        }
        // The search goes out 0.4 s after the last key; the fixture answers it.
        if (frame > 16 && !searched && app.overlays().app_directory &&
            app.overlays().app_directory->sent_query == "tem" && !app.in_flight("ad:search")) {
            // Set once the "tem" request is no longer in flight, so its own answer cannot arrive
            // later and replace the fixture. The flag also keeps this from running twice.
            searched = true;
            app.replace_result("ad:search", boost::json::parse(kSearch));
        }
        // The pointer comes to the first tile, then taps it, once the answer is drawn.
        if (frame == 68 && !script.wait(awaits, searched_for > 1, "the app search sent and answered"))
            return !awaits.failed();
        if (frame == 68) {
            rect = window_test::area_rect("app_directory");
            if (!rect) return false;
            // 156 points below the dialog's top and 100 in from its left, which falls on the first
            // result's tile.
            tile = at(*rect, 100, 24 + 36 + 12 + 52 + 32);
            SDL_WarpMouseInWindow(window.sdl(), tile.x, tile.y);
        }
        if (frame == 70) {
            // Taken before the click, while the results are still on screen.
            window_test::write_png(window, "kestrava-app-directory-search.png");
            click(tile);
        }
        if (frame == 76) {
            page_open = app.overlays().app_directory && app.overlays().app_directory->selected;
            window_test::write_png(window, "kestrava-app-directory-page.png");
            return false;
        }
        return true;
    });
    EXPECT_TRUE(collections_shown);
    EXPECT_TRUE(searched);
    EXPECT_TRUE(page_open);
}

// Products of three different types: the first with two price lists, the second with one and the
// last with none. Amounts are whole numbers scaled by the exponent, so 499 with exponent 2 is
// 4.99.
constexpr const char* kShop = R"({"categories":[{"sku_id":"900","name":"Koi Pond","summary":"  Calm waters for your profile. ",
  "hero_banner_url":"https://tracker.example/banner.png","products":[
    {"sku_id":"901","name":"Koi Decoration","summary":"A koi circling your avatar","type":0,"items":[{"type":0,"sku_id":"901"}],
     "prices":{"0":{"country_prices":{"country_code":"US","prices":[{"amount":499,"currency":"usd","exponent":2}]}},
               "4":{"country_prices":{"country_code":"US","prices":[{"amount":399,"currency":"usd","exponent":2}]}}}},
    {"sku_id":"902","name":"Ripple Effect","summary":"","type":1,"items":[],
     "prices":{"0":{"country_prices":{"country_code":"US","prices":[{"amount":299,"currency":"usd","exponent":2}]}}}},
    {"sku_id":"903","name":"Pond Bundle","summary":"","type":1000,"items":[], "prices":{}}]}]})";

// Asserts just which tab is current; what the tabs draw from the fixtures is left to the pictures.
TEST(WindowStoreDirectory, ZovarAndShopTabs) {
    bool zovar = false, shop = false;
    window_test::run_in_channel("kestrava-store-tabs", kGeneral, [&](Window& window, App& app, int frame) {
        auto& store = app.home().store;
        if (frame == 2) kestrava::app::open_store_page(app, 0);
        if (frame == 10) {
            discord::commerce::Subscription subscription;
            subscription.type = 1;
            subscription.status = 1;
            subscription.current_period_end = "2027-02-03T10:00:00+00:00";
            subscription.created_at = "2024-06-01T10:00:00+00:00";
            subscription.items.push_back({discord::model::Id(511651880837840896ULL), 1});
            // Written straight into the store's state as a list of one, eight frames after the
            // page was opened and ten before the picture.
            store.subscriptions = std::vector{subscription};
        }
        if (frame == 20) {
            // Must be read before the call below switches to the other tab in this same frame.
            zovar = kestrava::app::store_tab(app) == 0;
            window_test::write_png(window, "kestrava-store-zovar.png");
            kestrava::app::open_store_page(app, 1);
        }
        // Parsed from the fixture and set after the tab has opened. The call to value() insists on
        // a result, so a fixture that no longer parses does not pass as an empty shop.
        if (frame == 26) store.shop = discord::commerce::Shop::deserialize_json_str(kShop).value();
        if (frame == 36) {
            shop = kestrava::app::store_tab(app) == 1;
            window_test::write_png(window, "kestrava-store-shop.png");
            return false;
        }
        return true;
    });
    EXPECT_TRUE(zovar);
    EXPECT_TRUE(shop);
}

}  // namespace
