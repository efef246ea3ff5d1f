// The user settings window's Billing, Subscriptions and Gift Inventory pages
// against the fake service's billing routes (the demo world refuses them):
// each saved as a picture in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstddef>
#include <string>
#include <string_view>

#include <boost/json/parse.hpp>

#include "app/app.hpp"
#include "real_backend_window.hpp"
#include "settings/host.hpp"
#include "support/fake_service/billing_service.hpp"
#include "support/fake_service/boost_service.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::settings::UserSettingsPage;
using kestrava::window::Window;

// The answers the fake gives in the scenes below, built afresh on each call so that no test sees
// another's changes. The lists differ on purpose from entry to entry, so one picture shows several
// forms of a row.
test_support::FakeBilling billing() {
    test_support::FakeBilling fake;
    // Three ways a payment can be named: by its description, by its sku when the description is
    // empty, and by neither. The second is refunded in full (499 of 499); the third has no
    // amount_refunded at all, so the page also meets a missing field.
    fake.payments = boost::json::parse(R"([
      {"description": "Zovar Monthly", "created_at": "2026-11-02T10:00:00+00:00", "amount": 999, "currency": "usd",
       "status": 1, "amount_refunded": 0},
      {"description": "", "sku": {"name": "Server Boost"}, "created_at": "2026-10-02T10:00:00+00:00", "amount": 499,
       "currency": "eur", "status": 1, "amount_refunded": 499},
      {"description": "", "created_at": "2026-09-02T10:00:00+00:00", "amount": 1200, "currency": "jpy", "status": 2}
    ])").as_array();
    // The first subscription holds two plans, the second of them twice; the other holds one plan
    // and has a different status.
    fake.subscriptions = boost::json::parse(R"([
      {"items": [{"plan_id": "511651880837840896", "quantity": 1}, {"plan_id": "590665532894740483", "quantity": 2}],
       "status": 1, "current_period_end": "2027-01-02T10:00:00+00:00", "created_at": "2025-05-02T10:00:00+00:00"},
      {"items": [{"plan_id": "590665538238152709", "quantity": 1}], "status": 3,
       "current_period_end": "2027-02-02T10:00:00+00:00", "created_at": "2026-02-02T10:00:00+00:00"}
    ])").as_array();
    fake.gifts = boost::json::parse(R"([{"sku": {"name": "Zovar Yearly"}}])").as_array();
    // Keyed by the bare code, the last part of the path that the pasted link's check asks for.
    fake.gift_codes["Xy12-Ab34"] = boost::json::parse(R"({"code": "Xy12-Ab34", "max_uses": 1, "uses": 0,
        "subscription_plan": {"name": "Zovar Monthly"}, "user": {"username": "bo", "global_name": "Bo"}})").as_object();
    return fake;
}

// The service's answer under `key`, when it is one (not an error).
bool billing_answered(App& app, std::string_view key) {
    // No result yet and a result holding an error both count as unanswered, so a failed request
    // keeps the scene waiting until the wait itself fails.
    const auto* result = app.result(key);
    return result && result->has_value();
}

// Opens the settings window on `page` (no sidebar entry leads to it) and
// writes the picture once its list has its answer.
void billing_scene(UserSettingsPage page, const std::string& picture, std::string_view key) {
    window_test::RealBackendScene scene(picture);
    // The routes stand before the first frame runs, since opening the page in frame 1 may ask for
    // its list at once.
    test_support::serve_billing(scene.http(), billing());
    // The frame the answer was first seen in; 0 means not yet.
    int answered_at = 0;
    window_test::Awaits awaits;
    scene.run([&](Window& window, App& app, int frame) {
        if (frame == 1) kestrava::settings::open_settings(app.settings_window(), page);
        // Kept from the first sighting on, so the count of six frames below isn't restarted: an
        // answer seen in frame 30 allows the picture from frame 36, once the layers are still.
        if (!answered_at && billing_answered(app, key)) answered_at = frame;
        // The answer comes from the fake through the network thread.
        if (!awaits.until(answered_at && frame >= answered_at + 6 && window_test::layers_still(window),
                          "the fake's answer under " + std::string(key) + " drawn"))
            return !awaits.failed();
        window_test::write_png(window, picture + ".png");
        return false;
    });
    // Still 0 when the wait gave up without an answer; the key tells which list was missing.
    EXPECT_TRUE(answered_at) << key;
}

TEST(SettingsBillingWindow, TransactionHistory) {
    billing_scene(UserSettingsPage::billing, "kestrava-settings-billing", "us:payments");
}

// The boost slots: one on the signed-in server, one unused and cancelled.
TEST(SettingsBillingWindow, ServerBoost) {
    window_test::RealBackendScene scene("kestrava-settings-boosts");
    // The same guild id as in the first slot below, which ties that boost to this server. The
    // second slot has no premium_guild_subscription: it is the unused one.
    test_support::FakeBoostServer boosts{.guild_id = "100"};
    boosts.slots = boost::json::parse(R"([
      {"id": "1", "premium_guild_subscription": {"id": "11", "guild_id": "100"}, "canceled": false},
      {"id": "2", "canceled": true}
    ])").as_array();
    test_support::serve_boosts(scene.http(), boosts);
    int answered_at = 0;
    window_test::Awaits awaits;
    scene.run([&](Window& window, App& app, int frame) {
        if (frame == 1) kestrava::settings::open_settings(app.settings_window(), UserSettingsPage::server_boost);
        if (!answered_at && billing_answered(app, "us:boost-slots")) answered_at = frame;
        if (!awaits.until(answered_at && frame >= answered_at + 6 && window_test::layers_still(window),
                          "the fake's boost slots drawn"))
            return !awaits.failed();
        window_test::write_png(window, "kestrava-settings-boosts.png");
        return false;
    });
    EXPECT_TRUE(answered_at);
}

TEST(SettingsBillingWindow, Subscriptions) {
    billing_scene(UserSettingsPage::subscriptions, "kestrava-settings-subscriptions", "us:subscriptions");
}

// A pasted gift link is checked by its code, and the card of the code offers Redeem.
TEST(SettingsBillingWindow, GiftInventoryChecksAPastedLink) {
    // Where Check Code is drawn, in window coordinates; a change to the page's layout has to be
    // followed here, or the click misses it.
    constexpr int kCheckX = 1050, kCheckY = 262;
    window_test::RealBackendScene scene("kestrava-settings-gifts");
    test_support::serve_billing(scene.http(), billing());
    int checked_at = 0;
    window_test::Awaits awaits;
    scene.run([&](Window& window, App& app, int frame) {
        if (frame == 1) {
            kestrava::settings::open_settings(app.settings_window(), UserSettingsPage::gift_inventory);
            // Put straight into the field, with spaces around it and a slash at the end, so the
            // check has to cut it down to Xy12-Ab34.
            app.settings_window().gift_code.text = "  https://discord.gift/Xy12-Ab34/ ";
        }
        if (frame == 10) window_test::write_png(window, "kestrava-settings-gifts-typed.png");
        // The pointer arrives two frames before the click, so the page has drawn with it over the
        // button.
        if (frame == 11) SDL_WarpMouseInWindow(window.sdl(), kCheckX, kCheckY);
        if (frame == 13) window_test::person().click({kCheckX, kCheckY});
        if (!checked_at && billing_answered(app, "us:gift-code")) checked_at = frame;
        // The wait for the answer starts only after the click in frame 13; the line above still
        // notes an answer seen before that.
        if (frame <= 13) return true;
        if (!awaits.until(checked_at && frame >= checked_at + 6 && window_test::layers_still(window),
                          "the fake's answer to Check Code drawn"))
            return !awaits.failed();
        window_test::write_png(window, "kestrava-settings-gifts.png");
        return false;
    });
    EXPECT_TRUE(checked_at) << "Check Code asked the service";
    // Exactly one request, and for the bare code: neither the link's host nor its slash or spaces
    // reached the path.
    EXPECT_EQ(scene.requests_to("GET", "/api/v9/entitlements/gift-codes/Xy12-Ab34").size(), 1u);
}

}  // namespace

namespace {

// A code with characters a gift code can't have is refused before any request.
TEST(SettingsBillingWindow, AGiftCodeWithOtherCharactersIsRefused) {
    constexpr int kCheckX = 1050, kCheckY = 262;
    window_test::RealBackendScene scene("kestrava-settings-gifts-refused");
    test_support::serve_billing(scene.http(), billing());
    bool refused = false;
    scene.run([&](Window& window, App& app, int frame) {
        if (frame == 1) {
            kestrava::settings::open_settings(app.settings_window(), UserSettingsPage::gift_inventory);
            // Put into a path as it is, the question mark would start a query, and the request
            // would ask about Xy12 instead.
            app.settings_window().gift_code.text = "Xy12?redeem=1";
        }
        if (frame == 11) SDL_WarpMouseInWindow(window.sdl(), kCheckX, kCheckY);
        if (frame == 13) window_test::person().click({kCheckX, kCheckY});
        // Once seen, the refusal stays noted, even if the field's own mark goes away before the
        // picture.
        refused = refused || app.settings_window().gift_code.refused;
        if (refused && frame >= 20 && window_test::layers_still(window)) {
            window_test::write_png(window, "kestrava-settings-gifts-refused.png");
            return false;
        }
        // Without a refusal the run ends at frame 600, and the expectation below fails.
        return frame < 600;
    });
    EXPECT_TRUE(refused);
    std::size_t code_requests = 0;
    // Both forms a request could have taken: cut off at the question mark, or with it escaped as
    // %3F and the equals sign as %3D.
    for (const char* path : {"/api/v9/entitlements/gift-codes/Xy12", "/api/v9/entitlements/gift-codes/Xy12%3Fredeem%3D1"})
        code_requests += scene.requests_to("GET", path).size();
    EXPECT_EQ(code_requests, 0u) << "nothing asked of the service";
}

}  // namespace
