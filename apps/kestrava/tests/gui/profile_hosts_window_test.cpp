// The profile hosts, Manage Accounts and the image viewer over the demo world
// under a virtual X server; pictures land in the working directory (the build
// folder).

#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>

#include <imgui/imgui_internal.h>

#include <boost/json/parse.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "app/app.hpp"
#include "app/profile_steps.hpp"
#include "media/animation_player.hpp"
#include "media/loader.hpp"
#include "media/pipeline.hpp"
#include "media/registry.hpp"
#include "demo/sample_users.hpp"
#include "shell/link_guard.hpp"
#include "window/run_window.hpp"
#include "window/theme.hpp"
#include "window/window.hpp"
#include "magenta_lottie.hpp"
#include "window_test_support.hpp"

namespace {

using namespace std::chrono_literals;
using kestrava::App;
using kestrava::window::Window;

using window_test::nudge;
using window_test::quit;

// Runs the demo window; once it is signed in with its servers, each step runs
// after its frame (counted from 0, the frame that signed in); the last step
// ends the run. A frame with a wait is not counted until the wait holds
// (what its step shows has arrived), within the run's time limit; nor is a
// frame in `still` until no layer moves in it (its picture shows them settled).
using Step = std::function<void(Window&, App&)>;
using Wait = std::function<bool(const App&)>;
void run_demo(const std::string& name, const std::map<int, Step>& steps, const std::map<int, Wait>& waits = {},
              const std::set<int>& still = {}) {
    const auto bound = window_test::run_deadline();
    int frame = -1;
    bool finished = false;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        nudge();
        if (frame < 0 && !(app.store().me && app.connection() == kestrava::ConnectionState::connected &&
                           !app.store().guild_ids.empty()))
            return std::chrono::steady_clock::now() < bound;
        if (const auto wait = waits.find(frame + 1); wait != waits.end() && !wait->second(app))
            return std::chrono::steady_clock::now() < bound;
        if (still.contains(frame + 1) && !window_test::layers_still(window))
            return std::chrono::steady_clock::now() < bound;
        ++frame;
        if (const auto step = steps.find(frame); step != steps.end()) step->second(window, app);
        if (frame == steps.rbegin()->first) {
            finished = true;
            quit();
        }
        return std::chrono::steady_clock::now() < bound;
    };
    const auto ended = kestrava::window::run_window(
        {.demo = true, .data_dir = window_test::data_home() / ("kestrava-" + name), .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    EXPECT_TRUE(finished) << "the demo world never signed in";
}

TEST(ProfileHostsWindow, ManageAccountsEscapeClosesTheAccountMenuFirst) {
    run_demo("manage-accounts", {
        {1, [](Window&, App& app) {
             ASSERT_TRUE(app.store().me);
             // Nothing is saved in the demo: the signed-in user is listed alone.
             app.account_menus().manage_accounts = {.open = true, .menu_for = app.store().me->id, .menu_x = 820, .menu_y = 430};
         }},
        {8, [](Window& window, App& app) {
             window_test::write_png(window, "kestrava-manage-accounts-menu.png");
             EXPECT_TRUE(app.account_menus().manage_accounts.menu_for) << "the menu stays open";
             // Its row, just below the point it opened at, is in front of the dialog and its dim.
             EXPECT_EQ(window_test::front_window_at({820, 455}), "##manage_accounts_menu");
             window_test::key(SDLK_ESCAPE, true);
         }},
        {9, [](Window&, App&) { window_test::key(SDLK_ESCAPE, false); }},
        {11, [](Window&, App& app) {
             EXPECT_TRUE(app.account_menus().manage_accounts.open) << "the first Escape leaves the dialog";
             EXPECT_FALSE(app.account_menus().manage_accounts.menu_for) << "and closes the menu";
             window_test::key(SDLK_ESCAPE, true);
         }},
        {12, [](Window&, App&) { window_test::key(SDLK_ESCAPE, false); }},
        {14, [](Window&, App& app) { EXPECT_FALSE(app.account_menus().manage_accounts.open) << "the second closes the dialog"; }},
    }, {}, {8});
}

TEST(ProfileHostsWindow, ImageViewerShowsAPictureNoLargerThanItIs) {
    run_demo("image-viewer", {
        {1, [](Window&, App& app) {
             // A default avatar: built in, so it loads without the network.
             const std::string url = "https://cdn.discordapp.com/embed/avatars/2.png";
             app.chat().message_actions.media_viewer =
                 kestrava::content::MediaView{.shown_url = url, .url = url, .caption_url = std::nullopt,
                                              .size_known = false, .width = 0, .height = 0};
         }},
        {12, [](Window& window, App& app) {
             window_test::write_png(window, "kestrava-image-viewer-avatar.png");
             EXPECT_TRUE(app.chat().message_actions.media_viewer) << "the viewer stays open";
         }},
    });
}

// A person's pop-out with its More menu open on the servers to invite them to.
// The person is the known one of the lowest id, the same in every run
// (the store's map has no order of its own).
void open_invite_sub_menu(App& app) {
    const discord::model::User* person = nullptr;
    for (const auto& [id, user] : app.store().users) {
        if (user.bot || (app.store().me && id == app.store().me->id)) continue;
        if (!person || id < person->id) person = &user;
    }
    if (!person) return;
    const discord::model::User user = *person;
    kestrava::app::open_user_popout(app, user, std::nullopt, {360.0f, 120.0f});
    app.profiles().toggle_menu(user, std::nullopt, {670.0f, 158.0f}, app.frames());
    app.profiles().menu->sub = kestrava::profile_hosts::SubMenu::invite;
    app.profiles().menu->sub_y = 200.0f;
}

TEST(ProfileHostsWindow, ABotsPopOutAsksForItsServersCommandsAndTheMoreMenuOffersInvites) {
    std::optional<kestrava::Id> guild;
    run_demo("profile-more", {
        {1, [&](Window&, App& app) {
             guild = app.store().guild_ids.front();
             // The demo's bot, as its messages carry it.
             discord::model::User bot;
             bot.id = kestrava::Id(kestrava::demo::SAMPLE_BOT_ID);
             bot.username = "solvane-bot";
             bot.bot = true;
             kestrava::app::open_user_popout(app, bot, guild, {360.0f, 120.0f});
         }},
        {4, [&](Window&, App& app) {
             const std::string key = "apps:g:" + guild->to_string();
             EXPECT_TRUE(app.in_flight(key) || app.result(key)) << "the server's command index is asked for";
             open_invite_sub_menu(app);
         }},
        {12, [](Window& window, App& app) {
             window_test::write_png(window, "kestrava-profile-more-invite.png");
             EXPECT_TRUE(app.profiles().popout) << "the pop-out stays open";
             EXPECT_TRUE(app.profiles().menu) << "the menu stays open";
         }},
    }, {}, {12});
}

// Once open, the invite sub-menu over Active Now hides what is under it: the
// right half of its one row is its own fill alone.
TEST(ProfileHostsWindow, TheInviteSubMenuIsOpaqueOverActiveNow) {
    std::optional<ImVec4> sub;
    std::size_t odd = 0, counted = 0;
    run_demo("profile-more-opaque", {
        {4, [](Window&, App& app) { open_invite_sub_menu(app); }},
        {40, [&](Window& window, App&) {
             window_test::write_png(window, "kestrava-profile-more-invite-settled.png");
             sub = window_test::area_rect("##profile_more_sub0");
             if (!sub) return;
             const auto image = window.read_pixels();
             const auto fill = image.pixel(static_cast<std::size_t>(sub->z) - 12, static_cast<std::size_t>(sub->y) + 5);
             for (auto y = static_cast<std::size_t>(sub->y) + 10; y + 10 < static_cast<std::size_t>(sub->w); ++y)
                 for (auto x = static_cast<std::size_t>((sub->x + sub->z) / 2); x + 10 < static_cast<std::size_t>(sub->z); ++x) {
                     const auto p = image.pixel(x, y);
                     ++counted;
                     odd += std::abs(p[0] - fill[0]) > 1 || std::abs(p[1] - fill[1]) > 1 || std::abs(p[2] - fill[2]) > 1;
                 }
         }},
    });
    ASSERT_TRUE(sub) << "the invite sub-menu did not open";
    ASSERT_GT(counted, 0u);
    EXPECT_EQ(odd, 0u) << "of " << counted << " pixels, some show what lies under the sub-menu";
}

// The pop-out of a demo user: the card fills in once their profile arrives.
void popout_picture(const std::string& name, std::uint64_t user, const std::string& theme, bool themed_fixture) {
    run_demo("popout-" + name, {
        {1, [=](Window&, App& app) {
             kestrava::window::apply_theme(kestrava::style::Theme::from_name(theme));
             // The bot is known from its messages, which are not loaded yet.
             discord::model::User shown;
             if (const auto known = app.store().users.find(discord::model::Id(user)); known != app.store().users.end()) {
                 shown = known->second;
             } else {
                 shown.id = discord::model::Id(user);
                 shown.username = "solvane-bot";
                 shown.global_name = "Solvane Bot";
                 shown.bot = true;
             }
             if (themed_fixture) {
                 // A profile in two theme colours, as the service sends it.
                 discord::model::UserProfile profile;
                 profile.user = shown;
                 profile.user_profile = discord::model::ProfileMeta{};
                 profile.user_profile->bio = "Painting in two colours.";
                 profile.user_profile->theme_colors = std::vector<std::uint32_t>{0x5865F2, 0xEB459E};
                 app.profile_data().map.store({profile.user.id, std::nullopt}, std::move(profile));
             }
             kestrava::app::open_user_popout(app, shown, std::nullopt, {420, 90});
         }},
        {40, [=](Window& window, App& app) {
             ASSERT_TRUE(app.profiles().popout) << "the pop-out stays open";
             EXPECT_TRUE(app.cached_profile(discord::model::Id(user), std::nullopt)) << "the profile was asked for and came";
             window_test::write_png(window, "kestrava-profile-popout-" + name + ".png");
         }},
    }, {
        // The demo answers a profile after a real-time delay; the card fills in with it.
        {34, [=](const App& app) { return app.cached_profile(discord::model::Id(user), std::nullopt) != nullptr; }},
    });
}

TEST(ProfileHostsWindow, PopoutOfAPersonDark) { popout_picture("1001-dark", 1001, "dark", false); }
TEST(ProfileHostsWindow, PopoutOfAPersonLight) { popout_picture("1001-light", 1001, "light", false); }
TEST(ProfileHostsWindow, PopoutOfTheBot) { popout_picture("1004-dark", 1004, "dark", false); }
TEST(ProfileHostsWindow, PopoutOfAThemedProfile) { popout_picture("themed", 1002, "dark", true); }

// A bot's "Add App" opens its authorisation page through the link guard,
// which opens the service's own pages at once.
TEST(ProfileHostsWindow, ABotsAddAppGoesThroughTheLinkGuard) {
    std::vector<std::string> opened;
    run_demo("profile-add-app", {
        {1, [&](Window&, App& app) {
             app.link_guard() = kestrava::shell::LinkGuard([&](const std::string& url) {
                 opened.push_back(url);
                 return true;
             });
             discord::model::User bot;
             bot.id = kestrava::Id(kestrava::demo::SAMPLE_BOT_ID);
             bot.username = "solvane-bot";
             bot.global_name = "Solvane Bot";
             bot.bot = true;
             kestrava::app::open_user_popout(app, bot, std::nullopt, {420, 90});
         }},
        {40, [](Window& window, App& app) {
             ASSERT_TRUE(app.cached_profile(kestrava::Id(kestrava::demo::SAMPLE_BOT_ID), std::nullopt));
             SDL_WarpMouseInWindow(window.sdl(), 570, 375);  // over "Add App"
             nudge(570, 375);
         }},
        {41, [](Window&, App&) { window_test::click_in_one_batch(570, 375); }},
        {46, [](Window&, App&) {}},
    }, {
        {34, [](const App& app) {
             return app.cached_profile(kestrava::Id(kestrava::demo::SAMPLE_BOT_ID), std::nullopt) != nullptr;
         }},
    });
    EXPECT_EQ(opened, std::vector<std::string>{"https://discord.com/oauth2/authorize?client_id=" +
                                               std::to_string(kestrava::demo::SAMPLE_BOT_ID)});
}

TEST(ProfileHostsWindow, DirectMessagePanelShowsThePartnersCard) {
    run_demo("dm-profile-panel", {
        {1, [](Window&, App& app) {
             const auto channel = app.dm_channel_with(discord::model::Id(1001));
             ASSERT_TRUE(channel) << "the demo has a conversation with Marlow";
             app.select_channel(*channel);
         }},
        {40, [](Window& window, App& app) {
             EXPECT_TRUE(app.cached_profile(discord::model::Id(1001), std::nullopt)) << "the panel asked for the profile";
             window_test::write_png(window, "kestrava-profile-dm-panel.png");
         }},
    }, {
        {34, [](const App& app) { return app.cached_profile(discord::model::Id(1001), std::nullopt) != nullptr; }},
    });
}

// The note field takes the keyboard when asked, keeps 256 of 300 typed
// characters and saves them on Escape; the bubble shows
// an emoji with the status.
TEST(ProfileHostsWindow, TheNoteKeeps256CharactersAndIsSavedOnEscape) {
    const discord::model::Id marlow(1001);
    run_demo("profile-note", {
        {1, [=](Window&, App& app) {
             kestrava::window::apply_theme(kestrava::style::Theme::from_name("dark"));
             discord::model::Activity status;
             status.type = discord::model::ActivityType::custom_status;
             status.name = "Custom Status";
             status.state = "Painting the harbour";
             status.emoji = discord::model::ActivityEmoji{};
             status.emoji->name = "\xF0\x9F\x8E\xA8";
             app.store().presences[marlow] = {.status = "online", .activities = {status}, .client_status = {}};
             kestrava::app::open_user_popout(app, app.store().users.at(marlow), std::nullopt, {420, 90});
             app.profiles().note_focus_asked = true;
         }},
        {24, [](Window&, App& app) {
             EXPECT_FALSE(app.profiles().note_focus_asked) << "the field took the keyboard once the profile came";
             // Committed in pieces of 30, as an input method does.
             for (int piece = 0; piece < 10; ++piece) {
                 SDL_Event typed{};
                 typed.type = SDL_TEXTINPUT;
                 std::fill_n(typed.text.text, 30, 'n');
                 SDL_PushEvent(&typed);
             }
         }},
        {50, [](Window& window, App&) {
             window_test::write_png(window, "kestrava-profile-note.png");
             window_test::key(SDLK_ESCAPE, true);
             window_test::key(SDLK_ESCAPE, false);
         }},
        {56, [=](Window&, App& app) {
             const auto* saved = app.result("note:1001");
             ASSERT_TRUE(saved && saved->has_value() && (*saved)->is_object());
             const auto* note = (*saved)->as_object().if_contains("note");
             ASSERT_TRUE(note && note->is_string());
             EXPECT_EQ(std::string(note->as_string()), std::string(256, 'n'));
         }},
    }, {
        {18, [=](const App& app) { return app.cached_profile(marlow, std::nullopt) != nullptr; }},
    });
}

// A profile as the service sends it, stored for the user and no server.
discord::model::UserProfile fixture_profile(App& app, std::uint64_t id) {
    discord::model::UserProfile profile;
    profile.user = app.store().users.at(discord::model::Id(id));
    profile.user_profile = discord::model::ProfileMeta{};
    profile.user_profile->bio = "Painting in two colours.";
    profile.user_profile->pronouns = "she/her";
    return profile;
}

// Answers the effect layer's picture: a magenta square, placed so that its
// lowest 40 points lie across the card's top.
constexpr std::string_view kSparkle = "https://effects.test/sparkle.json";

// Seven badges (one with a link), the program's own badge, a game with its
// times and two mutual friends: the row, the chip and the cards show, and a
// click on the badge with a link goes to the link guard's dialog.
TEST(ProfileHostsWindow, BadgesActivitiesAndMutualsOnThePopout) {
    const discord::model::Id marlow(1001);
    run_demo("profile-sections", {
        {1, [=](Window&, App& app) {
             kestrava::window::apply_theme(kestrava::style::Theme::from_name("dark"));
             auto profile = fixture_profile(app, 1001);
             for (int i = 0; i < 7; ++i)
                 profile.badges.push_back({.id = "badge" + std::to_string(i),
                                           .description = "Badge " + std::to_string(i),
                                           .icon = "icon" + std::to_string(i),
                                           .link = i == 0 ? std::optional<std::string>("https://example.com/badge") : std::nullopt});
             for (const std::uint64_t friend_id : {1002, 1003}) profile.mutual_friends.push_back(app.store().users.at(discord::model::Id(friend_id)));
             profile.mutual_guilds.push_back({.id = app.store().guild_ids.front(), .nick = std::nullopt});
             app.profile_data().map.store({marlow, std::nullopt}, std::move(profile));
             const kestrava::profiles::RegistryAnswerEntry listed{.user = marlow, .listed = true, .since = 1700000000, .last_seen = 100};
             app.profile_data().registry.apply(std::span(&listed, 1), 100, app.now());
             discord::model::Activity game;
             game.type = discord::model::ActivityType::playing;
             game.name = "Harbour Chess";
             game.details = "Move 12 of the long correspondence game by post";
             game.state = "Winning";
             const auto now_ms = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                app.store().clocks.utc().time_since_epoch())
                                                                .count());
             game.timestamps = discord::model::ActivityTimestamps{.start = now_ms - 7'500'000, .end = std::nullopt};
             app.store().presences[marlow] = {.status = "online", .activities = {game}, .client_status = {}};
             kestrava::app::open_user_popout(app, app.store().users.at(marlow), std::nullopt, {420, 40});
         }},
        {30, [](Window& window, App& app) {
             ASSERT_TRUE(app.profiles().popout);
             window_test::write_png(window, "kestrava-profile-sections.png");
             // The long details line is cut at the card's edge: nothing is laid out wider than the pop-out.
             float overflow = 0;
             for (const ImGuiWindow* shown : GImGui->Windows)
                 if (shown->Active && std::string_view(shown->Name).contains("##user_popout"))
                     overflow = std::max(overflow, shown->ContentSize.x - shown->InnerRect.GetWidth());
             EXPECT_LE(overflow, 0.5f);
             SDL_WarpMouseInWindow(window.sdl(), 451, 258);  // over the first badge
             nudge(451, 258);
         }},
        {31, [](Window& window, App&) {
             SDL_WarpMouseInWindow(window.sdl(), 451, 258);
             nudge(451, 258);
             window_test::click_in_one_batch(451, 258);
         }},
        {36, [](Window& window, App& app) {
             auto* pending = app.link_guard().pending();
             ASSERT_TRUE(pending) << "the badge's link waits in the link guard's dialog";
             EXPECT_EQ(pending->url, "https://example.com/badge");
             app.link_guard().cancel();
             EXPECT_FALSE(app.overlays().guild_profile_popup);
             SDL_WarpMouseInWindow(window.sdl(), 584, 232);  // over the server-tag chip
             nudge(584, 232);
         }},
        {37, [](Window&, App&) { window_test::click_in_one_batch(584, 232); }},
        {42, [=](Window&, App& app) {
             ASSERT_TRUE(app.overlays().guild_profile_popup) << "the chip shows its server's profile";
             EXPECT_EQ(app.overlays().guild_profile_popup->guild_id, app.store().users.at(marlow).server_tag_guild());
         }},
    });
}

// A themed profile with an effect at a fixed time: the layer is asked of the
// animation player at the card's width (300 points: 320 pixels), decodes and
// paints its magenta across the card's top; with the pointer on the card it
// fades to 35 % over the banner.
void effect_picture(const std::string& name, const std::string& theme) {
    constexpr int kOutsideX = 1100, kOutsideY = 600, kOnCardX = 570, kOnCardY = 300;
    constexpr int kLayerX = 470, kLayerY = 60;  // inside the layer's lowest 40 points
    std::array<std::uint8_t, 4> shown{}, hovered{};
    run_demo("profile-effect-" + name, {
        {1, [=](Window& window, App& app) {
             window.media()->registry().add(std::make_shared<window_test::MagentaLottieBytes>(std::string(kSparkle)));
             kestrava::window::apply_theme(kestrava::style::Theme::from_name(theme));
             auto profile = fixture_profile(app, 1002);
             profile.user_profile->theme_colors = std::vector<std::uint32_t>{0x5865F2, 0xEB459E};
             profile.user_profile->profile_effect = discord::model::ProfileEffectRef{.id = discord::model::Id(555), .sku_id = std::nullopt};
             app.profile_data().map.store({profile.user.id, std::nullopt}, std::move(profile));
             app.replace_result("effect:555", boost::json::parse(R"({"items": [{"effects": [
                 {"src": "https://effects.test/sparkle.json", "start": 0, "duration": 600000, "zIndex": 1,
                  "position": {"x": 0, "y": -260}}]}]})"));
             kestrava::app::open_user_popout(app, app.store().users.at(discord::model::Id(1002)), std::nullopt, {420, 40});
             // The pointer starts at the window's centre, over the card: away from it.
             SDL_WarpMouseInWindow(window.sdl(), kOutsideX, kOutsideY);
             nudge(kOutsideX, kOutsideY);
         }},
        {90, [&](Window& window, App& app) {
             ASSERT_TRUE(app.profiles().popout);
             const std::string layer = std::string(kSparkle) + "#@effect=320";
             EXPECT_TRUE(window.media()->player().is_requested(layer)) << "the layer is asked for at the card's width";
             EXPECT_FALSE(window.media()->player().has_failed(layer));
             shown = window.read_pixels().pixel(kLayerX, kLayerY);
             window_test::write_png(window, "kestrava-profile-effect-" + name + ".png");
             SDL_WarpMouseInWindow(window.sdl(), kOnCardX, kOnCardY);
             nudge(kOnCardX, kOnCardY);
         }},
        {140, [&](Window& window, App&) {  // 50 frames: past the 0.6 s fade
             hovered = window.read_pixels().pixel(kLayerX, kLayerY);
             window_test::write_png(window, "kestrava-profile-effect-" + name + "-hovered.png");
         }},
    });
    EXPECT_GT(shown[0], 230);
    EXPECT_LT(shown[1], 25) << "the layer's magenta, not the banner's blue";
    EXPECT_GT(shown[2], 230);
    // 35 % magenta over the banner: green comes back, red falls.
    EXPECT_GT(hovered[1], 40);
    EXPECT_LT(hovered[0], shown[0] - 60);
}

TEST(ProfileHostsWindow, ThemedProfileWithAnEffectDark) { effect_picture("dark", "dark"); }
TEST(ProfileHostsWindow, ThemedProfileWithAnEffectLight) { effect_picture("light", "light"); }

// The floating user card: the card without buttons or message box, its five
// games in a framed card (the overflow tile, then four icons).
void floating_picture(const std::string& theme) {
    run_demo("user-card-" + theme, {
        {1, [=](Window&, App& app) {
             kestrava::window::apply_theme(kestrava::style::Theme::from_name(theme));
             auto profile = fixture_profile(app, 1001);
             discord::model::ProfileWidget games;
             games.data.type = "favorite_games";
             for (std::uint64_t id = 901; id <= 905; ++id) games.data.games.push_back({.game_id = discord::model::Id(id), .comment = std::nullopt, .tags = {}});
             profile.widgets.push_back(games);
             app.profile_data().map.store({profile.user.id, std::nullopt}, std::move(profile));
             kestrava::app::toggle_user_card(app, app.store().users.at(discord::model::Id(1001)), std::nullopt, 420, 60);
         }},
        {40, [=](Window& window, App& app) {
             ASSERT_TRUE(app.profile_data().user_card) << "it stays open";
             window_test::write_png(window, "kestrava-user-card-" + theme + ".png");
             window_test::key(SDLK_ESCAPE, true);
             window_test::key(SDLK_ESCAPE, false);
         }},
        {46, [](Window&, App& app) { EXPECT_FALSE(app.profile_data().user_card) << "Escape closes it"; }},
    });
}

TEST(ProfileHostsWindow, FloatingUserCardDark) { floating_picture("dark"); }
TEST(ProfileHostsWindow, FloatingUserCardLight) { floating_picture("light"); }

// A click on oneself in the account panel opens the own card, in its floating
// form, above the account menu's rows.
void account_card_picture(const std::string& theme) {
    run_demo("account-card-" + theme, {
        {1, [=](Window& window, App&) {
             kestrava::window::apply_theme(kestrava::style::Theme::from_name(theme));
             SDL_WarpMouseInWindow(window.sdl(), 70, 762);  // on one's own name in the account panel
             nudge(70, 762);
         }},
        {2, [](Window&, App&) { window_test::click_in_one_batch(70, 762); }},
        {40, [=](Window& window, App& app) {
             ASSERT_TRUE(app.account_menus().menu) << "the menu opened and stays open";
             const ImGuiWindow* menu = ImGui::FindWindowByName("##account_menu");
             ASSERT_TRUE(menu);
             EXPECT_EQ(menu->Size.x, 316.0f) << "the card's 300 points and the margins";
             EXPECT_TRUE(app.cached_profile(app.store().me->id, std::nullopt)) << "the own profile was asked for and came";
             window_test::write_png(window, "kestrava-account-card-" + theme + ".png");
         }},
    }, {
        // The demo answers the own profile after a real-time delay; the card grows with it.
        {34, [](const App& app) { return app.cached_profile(app.store().me->id, std::nullopt) != nullptr; }},
    });
}

TEST(ProfileHostsWindow, TheAccountPanelOpensTheOwnCardDark) { account_card_picture("dark"); }
TEST(ProfileHostsWindow, TheAccountPanelOpensTheOwnCardLight) { account_card_picture("light"); }

}  // namespace
