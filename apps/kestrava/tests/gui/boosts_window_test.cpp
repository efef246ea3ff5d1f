// The server boost page over the demo world's sample server under a virtual X
// server, with answers in the service's form put in its request slots: the
// page as a manager and as a member, its level, perk and badge-pack dialogs
// and "Not enough Boosts"; each saved as a picture. Also what the page's perk
// requests do: enough Boosts start the change, too few explain it, a change
// in flight blocks another, a stray answer is dropped and leaving the page
// closes its dialog.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include <boost/json/parse.hpp>

#include "app/app.hpp"
#include "app/boost_page.hpp"
#include "drawn_texts.hpp"
#include "i18n/i18n.hpp"
#include "pages/boost_catalogue.hpp"
#include "drawn_texts.hpp"
#include "portuguese_watch.hpp"
#include "real_backend_window.hpp"
#include "support/fake_service/boost_service.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;
namespace b = kestrava::pages::boosts;

constexpr Id kBoostServer{10};

// Two running Boosts (one ending within three days), one ended, one given by someone unknown.
constexpr const char* kSubscriptions = R"([
  {"id": "1100000000000000000", "user_id": "1001", "ended": false},
  {"id": "1200000000000000000", "user_id": "1002", "ended": false, "ends_at": "2026-12-20T09:00:00+00:00"},
  {"id": "1000000000000000000", "user_id": "1003", "ended": true, "ends_at": "2026-12-17T20:00:00+00:00"},
  {"id": "1300000000000000000", "user": {"id": "4242", "username": "driftwood"}}
])";
// Levels 1 and 2 and the Server Tag on; the Pets pack on until Christmas.
constexpr const char* kUnlocked = R"([
  {"sku_id": "1341586379779604621"},
  {"sku_id": "1341586379779604622"},
  {"sku_id": "1351706802684952639"},
  {"sku_id": "1395150519886024775", "ends_at": "2026-12-25T00:00:00+00:00"}
])";

std::string boost_listing(std::string_view category, std::string_view sku, std::string_view title, int price,
                    std::string_view needs = {}) {
    std::string extra = needs.empty() ? "" : R"(, "dependent_sku_id": ")" + std::string(needs) + "\"";
    return R"({"summary": ")" + std::string(title) + R"(", "description": "", "powerup_metadata": {"category_type": ")" +
           std::string(category) + R"("}, "sku": {"id": ")" + std::string(sku) +
           R"(", "powerup_metadata": {"boost_price": )" + std::to_string(price) + "}" + extra + "}}";
}

std::string boost_listings() {
    return "[" + boost_listing("level", b::sku::kLevel1, "Level 1", 2) + "," +
           boost_listing("level", b::sku::kLevel2, "Level 2", 5, b::sku::kLevel1) + "," +
           boost_listing("level", b::sku::kLevel3, "Level 3", 7, b::sku::kLevel2) + "," +
           boost_listing("perk", b::sku::kServerTag, "Server Tag", 3) + "," +
           boost_listing("perk", b::sku::kRoleStyles, "Enhanced Role Styles", 3) + "," +
           boost_listing("perk", b::sku::kFlexPack, "Flex Badge Pack", 5, b::sku::kServerTag) + "," +
           boost_listing("perk", b::sku::kPetsPack, "Pets Badge Pack", 3, b::sku::kServerTag) + "," +
           boost_listing("perk", b::sku::kPlantPack, "Plant Badge Pack", 3, b::sku::kServerTag) + "," +
           boost_listing("perk", b::sku::kCrawliesPack, "Creepy Crawlies Badge Pack", 2, b::sku::kServerTag) + "]";
}

// The sample server with `boosts` Boosts and its three answers in place.
void open_boost_page(App& app, std::uint32_t boosts, bool manager) {
    auto& guild = app.store().guilds[kBoostServer];
    guild.premium_subscription_count = boosts;
    guild.premium_tier.reset();
    guild.features = std::vector<std::string>{"GUILD_TAGS"};
    guild.boost_features = std::vector<std::string>{"GUILD_TAGS"};  // 3 in use besides the level's
    if (!manager) {
        guild.owner_id = Id(1001);
        app.store().my_roles[kBoostServer] = {};
        for (auto& role : guild.roles) role.permissions = "0";
        // A boosters' role: the pitch previews the user's name in its colour.
        discord::model::Role boosters;
        boosters.id = Id(777);
        boosters.name = "Boosters";
        boosters.color = 0xF47FFF;
        boosters.permissions = "0";
        boosters.tags = true;
        guild.roles.push_back(boosters);
    }
    app.request_guild_boost_data(kBoostServer, 1);
}

// Once the demo has answered the page's requests (it knows none of them), the fixtures take their place.
bool answers_placed(App& app, bool& placed) {
    if (placed) return true;
    for (const char* key : {"gp:boosts:10", "gp:boost-unlocked:10", "gp:boost-catalog:10"})
        if (app.in_flight(key)) return false;
    placed = true;
    app.replace_result("gp:boosts:10", boost::json::parse(kSubscriptions));
    app.replace_result("gp:boost-unlocked:10", boost::json::parse(kUnlocked));
    app.replace_result("gp:boost-catalog:10", boost::json::parse(boost_listings()));
    return true;
}

void boost_scene(const std::string& picture, const std::function<void(App&)>& open,
                 const std::function<bool(Window&, App&, int)>& step = {}) {
    bool saved = false, placed = false;
    window_test::run_in_channel(("kestrava-" + picture).c_str(), window_test::kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            open(app);
            return true;
        }
        if (!answers_placed(app, placed)) return true;
        if (step && step(window, app, frame - 1)) return true;
        if (frame < window_test::kSettleFrames || !window_test::layers_still(window)) return true;
        window_test::write_png(window, picture + ".png");
        saved = true;
        return false;
    });
    EXPECT_TRUE(saved) << picture;
}

TEST(BoostsWindow, PageAsAManagerAndAsAMember) {
    boost_scene("boosts-manager", [](App& app) { open_boost_page(app, 9, true); });
    boost_scene("boosts-member", [](App& app) { open_boost_page(app, 9, false); });
}

// In Portuguese, no English is left on the page (each case runs in a process of its own).
TEST(BoostsWindow, PageInPortuguese) {
    window_test::LanguageWatch watch("pt-BR");
    window_test::DrawnTexts texts;
    bool portuguese_drawn = false;
    boost_scene("boosts-manager-pt-BR", [](App& app) {
        kestrava::i18n::set_language("pt-BR");
        open_boost_page(app, 9, true);
    }, [&](Window&, App&, int) {
        // The last frame's texts, the one pictured.
        portuguese_drawn = texts.shows("Impulsionar este servidor") && texts.shows("Impulsos do servidor");
        texts.clear();
        return false;
    });
    EXPECT_TRUE(portuguese_drawn) << "the page's button and heading in Portuguese";
    // Catalogue keys that reached the painter in English (texts asked for
    // again once translated are Portuguese already, so not counted here).
    std::string drawn_english;
    std::istringstream noted(window_test::LanguageWatch::english());
    for (std::string line; std::getline(noted, line);)
        if (line.starts_with("drawn untranslated")) drawn_english += line + "\n";
    EXPECT_EQ(drawn_english, "");
}

void dialog_scene(const std::string& picture, b::BoostDialog dialog) {
    boost_scene(picture, [&](App& app) {
        open_boost_page(app, 9, true);
        // The tag preview shows the first four characters, upper-cased: "CRAB".
        app.store().guilds[kBoostServer].profile = discord::model::GuildTag{.tag = "crabs", .badge = std::nullopt};
        kestrava::app::open_boost_dialog(app, kBoostServer, dialog);
    });
}

TEST(BoostsWindow, LevelPerkAndBadgePackDialogs) {
    dialog_scene("boosts-level-dialog", b::dialog::LevelPerks{2});
    dialog_scene("boosts-perk-dialog", b::dialog::PerkDetails{std::string(b::sku::kServerTag)});
    dialog_scene("boosts-packs-dialog", b::dialog::BadgePacks{});
}

// In Portuguese the longer pack titles end in "…" inside their 220-point cards
// instead of running into the next one.
TEST(BoostsWindow, PortuguesePackTitlesStayInTheirCards) {
    window_test::DrawnTexts texts;
    std::vector<window_test::DrawnTexts::Drawn> titles;
    boost_scene("boosts-packs-dialog-pt-BR",
                [](App& app) {
                    kestrava::i18n::set_language("pt-BR");
                    open_boost_page(app, 9, true);
                    kestrava::app::open_boost_dialog(app, kBoostServer, b::dialog::BadgePacks{});
                },
                [&](Window&, App&, int) {
                    // A frame that repaints nothing draws no texts: the last drawing counts.
                    std::vector<window_test::DrawnTexts::Drawn> drawn_titles;
                    for (auto& drawn : window_test::DrawnTexts::take())
                        if (drawn.text.starts_with("Pacote de emblemas")) drawn_titles.push_back(std::move(drawn));
                    if (!drawn_titles.empty()) titles = std::move(drawn_titles);
                    return false;
                });
    kestrava::i18n::set_language("");
    ASSERT_EQ(titles.size(), 4u) << "the four packs' titles";
    for (const auto& title : titles) EXPECT_LE(title.rect.z - title.rect.x, 204.5f) << title.text;
}

// 9 Boosts at level 2 with the tag on spend 7 + 3: 0 left for Enhanced Role Styles (3).
TEST(BoostsWindow, TooFewBoostsAreExplainedAndNothingIsSent) {
    std::optional<b::BoostDialog> opened;
    bool sent = true;
    boost_scene("boosts-not-enough", [](App& app) { open_boost_page(app, 9, true); },
                [&](Window&, App& app, int frame) {
                    if (frame == 3) {
                        kestrava::app::enable_perk(app, kBoostServer, b::sku::kRoleStyles);
                        opened = app.guild_pages().boosts.dialog ? std::optional(app.guild_pages().boosts.dialog->dialog)
                                                                  : std::nullopt;
                        sent = app.in_flight("gp:boost-toggle");
                    }
                    return false;
                });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(std::holds_alternative<b::dialog::NotEnoughBoosts>(*opened));
    EXPECT_FALSE(sent);
}

TEST(BoostsWindow, PerkChangesOneAtATimeAndStrayAnswersAreDropped) {
    bool first = false, second_kept = false, stray_dropped = false, dialog_closed = false, placed = false, rebuilt = false;
    std::size_t toasts_after_stray = 99;
    int start = 0;
    window_test::run_in_channel("kestrava-boosts-requests", window_test::kGeneral, [&](Window&, App& app, int at) {
        auto& state = app.guild_pages().boosts;
        if (at == 1) {
            open_boost_page(app, 13, true);  // level 2, 7 + 3 in use, 3 left
            return true;
        }
        if (!answers_placed(app, placed)) return true;
        if (start == 0) start = at;
        const int frame = at - start + 1;
        switch (frame) {
        case 1: return true;
        case 3:
            app.replace_result("gp:boost-toggle", boost::json::object{});  // nobody waits for it
            return true;
        case 5:
            stray_dropped = !app.result("gp:boost-toggle");
            toasts_after_stray = app.toasts().size();
            kestrava::app::enable_perk(app, kBoostServer, b::sku::kRoleStyles);
            first = app.in_flight("gp:boost-toggle") && state.pending_boost_toggle &&
                    state.pending_boost_toggle->enable;
            kestrava::app::enable_perk(app, kBoostServer, b::sku::kCrawliesPack);
            second_kept = state.pending_boost_toggle && state.pending_boost_toggle->sku == b::sku::kRoleStyles;
            kestrava::app::open_boost_dialog(app, kBoostServer, b::dialog::LevelPerks{0});
            return true;
        case 6:
            // An answer replaced under the same key is read again.
            app.replace_result("gp:boosts:10", boost::json::parse(R"([{"user_id": "1001"}])"));
            return true;
        case 7:
            rebuilt = state.boost_page_model && state.boost_page_model->activity.size() == 1;
            window_test::open_channel(app, Id(13));  // away from the page
            return true;
        default:
            if (frame < 10) return true;
            dialog_closed = !state.dialog;
            return false;
        }
    });
    EXPECT_TRUE(stray_dropped);
    EXPECT_EQ(toasts_after_stray, 0u);
    EXPECT_TRUE(first) << "3 available pay for a perk of 3: the POST starts";
    EXPECT_TRUE(second_kept) << "a second change waits for the first";
    EXPECT_TRUE(rebuilt) << "the model follows the new answer";
    EXPECT_TRUE(dialog_closed);
}

// Against the fake service: 250 boosters the store has no member records of
// are asked for over the gateway in requests of 100, 100 and 50, once; a
// rebuilt page asks again for none; a perk the available Boosts pay for is
// enabled with a POST.
TEST(BoostsWindow, BoostersAreAskedForOnceAndAPerkIsEnabledAtTheService) {
    window_test::RealBackendScene::World world{boost::json::parse(R"({
      "v": 9, "session_id": "s1", "user": {"id": "4242", "username": "ana"}, "users": [], "merged_members": [[]],
      "guilds": [{"id": "100", "name": "Home base", "owner_id": "4242", "roles": [], "members": [],
                  "premium_tier": 2, "premium_subscription_count": 13,
                  "features": ["GUILD_TAGS"], "boost_features": ["GUILD_TAGS"],
                  "channels": [{"id": "200", "type": 0, "name": "general", "position": 0}]}]})"),
                                               window_test::RealBackendScene::kGuild,
                                               window_test::RealBackendScene::kGeneral};
    window_test::RealBackendScene scene("kestrava-boosts-service", std::move(world));
    test_support::FakeBoostServer boosts;
    boosts.guild_id = "100";
    for (std::uint64_t i = 0; i < 250; ++i)
        boosts.subscriptions.push_back(boost::json::object{{"id", std::to_string((i + 1) << 23)},
                                                           {"user_id", std::to_string(5000 + i)}, {"ended", false}});
    boosts.listings = boost::json::parse(boost_listings()).as_array();
    test_support::serve_boosts(scene.http(), boosts);
    const std::string enable_path = "/api/v9/guilds/100/skus/" + std::string(b::sku::kRoleStyles);
    std::vector<std::size_t> first, after_rebuild;
    int asked_at = 0, rebuilt_at = 0, enabled_at = 0;
    bool perk_enabled_dialog = false;
    scene.run([&](Window&, App& app, int frame) {
        const auto connection = scene.gateway_connection();
        if (frame == 1) {
            app.request_guild_boost_data(Id(100), 1);
            return true;
        }
        if (!asked_at) {
            if (!connection || connection->member_request_sizes().size() < 3) return true;
            first = connection->member_request_sizes();
            asked_at = frame;
            app.replace_result("gp:boost-unlocked:100", boost::json::array{});  // the model is built again
            return true;
        }
        if (!rebuilt_at) {
            if (frame < asked_at + 20) return true;
            after_rebuild = connection->member_request_sizes();
            rebuilt_at = frame;
            kestrava::app::enable_perk(app, Id(100), b::sku::kRoleStyles);  // 13 − (7 + 3) = 3 pay for it
            enabled_at = frame;
            return true;
        }
        if (scene.requests_to("POST", enable_path).empty()) return true;
        const auto& dialog = app.guild_pages().boosts.dialog;
        perk_enabled_dialog = dialog && std::holds_alternative<b::dialog::PerkEnabled>(dialog->dialog);
        return !perk_enabled_dialog && frame < enabled_at + 200;
    });
    EXPECT_EQ(first, (std::vector<std::size_t>{100, 100, 50}));
    EXPECT_EQ(after_rebuild, first) << "no new member requests on a rebuild";
    EXPECT_EQ(scene.requests_to("POST", enable_path).size(), 1u);
    EXPECT_TRUE(perk_enabled_dialog) << "the service's answer opens the enabled dialog";
}

}  // namespace
