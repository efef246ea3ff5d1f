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
#include "spotify/player.hpp"
#include "app/profile_steps.hpp"
#include "i18n/i18n.hpp"
#include "media/animation_player.hpp"
#include "style/palette.hpp"
#include "style/theme.hpp"
#include "media/loader.hpp"
#include "media/pipeline.hpp"
#include "media/registry.hpp"
#include "demo/sample_users.hpp"
#include "drawn_texts.hpp"
#include "shell/link_guard.hpp"
#include "window/layout_settling.hpp"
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
// (what its step shows has arrived; each wait bounded, and named by the
// frame it holds); nor is a frame in `still` until no layer moves in it (its
// picture shows them settled).
using Step = std::function<void(Window&, App&)>;
using Wait = std::function<bool(const App&)>;
// Where the pointer rests between a run's frames (each frame moves it there).
SDL_Point demo_pointer{900, 300};
void run_demo(const std::string& name, const std::map<int, Step>& steps, const std::map<int, Wait>& waits = {},
              const std::set<int>& still = {}) {
    const auto bound = window_test::run_deadline();
    int frame = -1;
    bool finished = false;
    window_test::Awaits awaits;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    demo_pointer = {900, 300};
    hooks.after_frame = [&](Window& window, App& app) {
        if (window_test::person_acting(window, app)) return true;
        nudge(demo_pointer.x, demo_pointer.y);
        if (frame < 0 && !(app.store().me && app.connection() == kestrava::ConnectionState::connected &&
                           !app.store().guild_ids.empty()))
            return std::chrono::steady_clock::now() < bound;
        if (const auto wait = waits.find(frame + 1);
            wait != waits.end() &&
            !awaits.until(wait->second(app), name + ": what frame " + std::to_string(frame + 1) + " waits for"))
            return !awaits.failed() && std::chrono::steady_clock::now() < bound;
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
             // The picture's middle: its area is centred 10 above the window's, the action row 28 below it.
             int width = 0, height = 0;
             SDL_GetWindowSize(window.sdl(), &width, &height);
             window_test::person().click({width / 2, height / 2 - 10 - 14});
         }},
        {40, [](Window& window, App& app) {
             window_test::write_png(window, "kestrava-image-viewer-zoomed.png");
             EXPECT_TRUE(app.chat().message_actions.media_viewer);
             window_test::key(SDLK_ESCAPE, true);
         }},
        {41, [](Window&, App&) { window_test::key(SDLK_ESCAPE, false); }},
        {64, [](Window& window, App& app) {
             window_test::write_png(window, "kestrava-image-viewer-unzoomed.png");
             EXPECT_TRUE(app.chat().message_actions.media_viewer) << "the first Escape only unzooms";
             window_test::key(SDLK_ESCAPE, true);
         }},
        {65, [](Window&, App&) { window_test::key(SDLK_ESCAPE, false); }},
        {68, [](Window&, App& app) {
             EXPECT_FALSE(app.chat().message_actions.media_viewer) << "the second Escape closes the viewer";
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

// In Russian the More menu's labels run longer than its least width: the
// menu and its copy sub-menu grow to hold them whole, "Copy User Info" before
// its sub-menu's chevron.
TEST(ProfileHostsWindow, TheMoreMenuAndItsCopySubMenuHoldTheirRussianLabelsWhole) {
    window_test::DrawnTexts drawn;
    std::optional<ImVec4> menu, copy_menu;
    std::vector<window_test::DrawnTexts::Drawn> texts, copy_texts;
    std::string copy_label;
    std::vector<std::string> labels, copy_labels;
    run_demo("profile-more-ru", {
        {1, [](Window&, App&) { kestrava::i18n::set_language("ru"); }},
        {4, [](Window&, App& app) {
             open_invite_sub_menu(app);
             app.profiles().menu->sub = kestrava::profile_hosts::SubMenu::none;
         }},
        {11, [&](Window&, App&) { drawn.clear(); }},
        {12, [&](Window& window, App& app) {
             window_test::write_png(window, "kestrava-profile-more-ru.png");
             menu = window_test::area_rect("##profile_more");
             texts = window_test::DrawnTexts::take();
             copy_label = kestrava::i18n::tr("Copy User Info");
             for (const std::string_view row : {kestrava::i18n::tr("View Full Profile"), kestrava::i18n::tr("Share Profile"),
                                                kestrava::i18n::tr("Invite to Server"), kestrava::i18n::tr("Ignore"),
                                                kestrava::i18n::tr("Block")})
                 labels.emplace_back(row);
             app.profiles().menu->sub = kestrava::profile_hosts::SubMenu::copy;
             app.profiles().menu->sub_y = 200.0f;
         }},
        {19, [&](Window&, App&) { drawn.clear(); }},
        {20, [&](Window& window, App&) {
             window_test::write_png(window, "kestrava-profile-more-copy-ru.png");
             copy_menu = window_test::area_rect("##profile_more_sub1");
             copy_texts = window_test::DrawnTexts::take();
             for (const std::string_view row : {kestrava::i18n::tr("Copy User ID"), kestrava::i18n::tr("Copy Profile Link")})
                 copy_labels.emplace_back(row);
         }},
    }, {}, {12, 20});
    kestrava::i18n::set_language("");
    const auto whole_inside = [](const std::vector<window_test::DrawnTexts::Drawn>& drawn_texts, const std::string& label,
                                 float right) {
        const auto* row = window_test::DrawnTexts::find(drawn_texts, label);
        ASSERT_TRUE(row) << label;
        ASSERT_FALSE(row->glyphs.empty()) << label;
        EXPECT_NE(row->glyphs.back(), U'\u2026') << "\"" << label << "\" is cut";
        EXPECT_LE(row->rect.z, right + 1) << "\"" << label << "\" runs out of its row";
    };
    ASSERT_TRUE(menu) << "the menu opened";
    // The rows end 8 inside the menu; the chevron takes the last 20 points of its row.
    whole_inside(texts, copy_label, menu->z - 8 - 20);
    for (const auto& label : labels) whole_inside(texts, label, menu->z - 8);
    ASSERT_TRUE(copy_menu) << "the copy sub-menu opened";
    for (const auto& label : copy_labels) whole_inside(copy_texts, label, copy_menu->z - 8);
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

discord::model::UserProfile fixture_profile(App& app, std::uint64_t id);

// Points of a pop-out opened at (420, 90): the banner clear of the avatar and
// the buttons; inside the friend button's circle, clear of its figure; the
// card's right margin below the banner; the name's row.
constexpr int kBannerX = 560, kBannerY = 100;
constexpr int kFriendX = 662, kFriendY = 122, kFriendCentreX = 652, kFriendCentreY = 114;
constexpr int kMarginX = 712, kMarginY = 300;
constexpr int kNameRowY = 253;

using Rgb = std::array<int, 3>;
Rgb pixel_at(const Window& window, int x, int y) {
    const float ppp = window.pixels_per_point();
    const auto p = window.read_pixels().pixel(static_cast<std::size_t>(static_cast<float>(x) * ppp),
                                              static_cast<std::size_t>(static_cast<float>(y) * ppp));
    return {p[0], p[1], p[2]};
}
Rgb rgb_of(std::uint32_t colour) {
    return {static_cast<int>(colour >> 16 & 0xFF), static_cast<int>(colour >> 8 & 0xFF), static_cast<int>(colour & 0xFF)};
}
bool near(const Rgb& a, const Rgb& b, int tolerance = 3) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}
// Each channel of `a` well below that of `b`: a dark circle painted over it.
bool darker(const Rgb& a, const Rgb& b) {
    for (int i = 0; i < 3; ++i)
        if (a[i] > b[i] * 3 / 4 + 2) return false;
    return true;
}
// Whether a pixel of the theme's accent (the bot's APP tag) lies on the name's row.
bool accent_on_name_row(const Window& window, const std::string& theme) {
    const auto accent = kestrava::style::Theme::from_name(theme).accent;
    for (int x = 436; x < 704; ++x)
        if (near(pixel_at(window, x, kNameRowY), {accent.r, accent.g, accent.b}, 4)) return true;
    return false;
}

// What a person sees of a pop-out: the banner's colour, a friend button left
// of More or none, the card in the theme's light or dark, the APP tag after
// the name or none.
struct PopoutLook {
    std::uint32_t banner;
    bool friend_button;
    std::optional<bool> light;  // none: a themed card paints its own colours
    bool app_tag;
};

// The pop-out of a demo user: the card fills in once their profile arrives.
void popout_picture(const std::string& name, std::uint64_t user, const std::string& theme, bool themed_fixture,
                    const PopoutLook& look) {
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
             const Rgb banner = pixel_at(window, kBannerX, kBannerY);
             EXPECT_TRUE(near(banner, rgb_of(look.banner)))
                 << "banner " << banner[0] << "," << banner[1] << "," << banner[2];
             const Rgb button = pixel_at(window, kFriendX, kFriendY);
             if (look.friend_button) EXPECT_TRUE(darker(button, banner)) << "a friend button left of More";
             else EXPECT_TRUE(near(button, banner)) << "no friend button left of More";
             if (look.light) {
                 const Rgb margin = pixel_at(window, kMarginX, kMarginY);
                 const int sum = margin[0] + margin[1] + margin[2];
                 if (*look.light) EXPECT_GT(sum, 3 * 200) << "a light card";
                 else EXPECT_LT(sum, 3 * 80) << "a dark card";
             }
             EXPECT_EQ(accent_on_name_row(window, theme), look.app_tag) << "the APP tag after the name";
         }},
    }, {
        // The demo answers a profile after a real-time delay; the card fills in with it.
        {34, [=](const App& app) { return app.cached_profile(discord::model::Id(user), std::nullopt) != nullptr; }},
    });
}

// The demo's accent colours: Marlow's orange, the bot's green; a themed
// profile's banner is its primary colour. Marlow is a friend, the bot gets
// no friend button but its APP tag.
TEST(ProfileHostsWindow, PopoutOfAPersonDark) {
    popout_picture("1001-dark", 1001, "dark", false, {.banner = 0xE8590C, .friend_button = true, .light = false, .app_tag = false});
}
TEST(ProfileHostsWindow, PopoutOfAPersonLight) {
    popout_picture("1001-light", 1001, "light", false, {.banner = 0xE8590C, .friend_button = true, .light = true, .app_tag = false});
}
TEST(ProfileHostsWindow, PopoutOfTheBot) {
    popout_picture("1004-dark", 1004, "dark", false, {.banner = 0x57F287, .friend_button = false, .light = false, .app_tag = true});
}
TEST(ProfileHostsWindow, PopoutOfAThemedProfile) {
    popout_picture("themed", 1002, "dark", true, {.banner = 0x5865F2, .friend_button = true, .light = std::nullopt, .app_tag = false});
}

// My own pop-out: "Add Status" in the bubble beside the avatar (no status is
// set) and no friend button left of More.
TEST(ProfileHostsWindow, TheOwnCardShowsAddStatusAndNoFriendButton) {
    run_demo("popout-own", {
        {1, [](Window&, App& app) {
             kestrava::window::apply_theme(kestrava::style::Theme::from_name("dark"));
             app.store().custom_status.reset();
             kestrava::app::open_user_popout(app, *app.store().me, std::nullopt, {420, 90});
         }},
        {40, [](Window& window, App& app) {
             ASSERT_TRUE(app.profiles().popout);
             window_test::write_png(window, "kestrava-profile-popout-own.png");
             EXPECT_TRUE(near(pixel_at(window, kFriendX, kFriendY), pixel_at(window, kBannerX, kBannerY)))
                 << "no friend button on my own card";
             // The bubble starts 105 right of the banner's left, 98 below its top; its text 13 and 9 in.
             const float ppp = window.pixels_per_point();
             EXPECT_TRUE(window_test::letters_in_columns(window.read_pixels(), static_cast<int>(538 * ppp),
                                                         static_cast<int>(700 * ppp), static_cast<int>(190 * ppp),
                                                         static_cast<int>(220 * ppp)))
                 << "\"Add Status\" in the bubble";
         }},
    }, {
        {34, [](const App& app) { return app.cached_profile(app.store().me->id, std::nullopt) != nullptr; }},
    });
}

// A person whose profile has no accent colour (the request stood, then they
// were blocked, then nothing): the banner takes their avatar's measured
// colour; the button shows a sent request inert, none for a blocked user,
// and "Add Friend" sends a request.
TEST(ProfileHostsWindow, TheFriendButtonFollowsWhereIStandWithThem) {
    using discord::model::RelationshipType;
    const discord::model::Id cid(1003);
    const auto relate = [cid](App& app, std::optional<RelationshipType> type) {
        if (!type) {
            app.store().relationships.erase(cid);
            return;
        }
        discord::model::Relationship relationship;
        relationship.id = cid;
        relationship.type = *type;
        relationship.user = app.store().users.at(cid);
        app.store().relationships.insert_or_assign(cid, relationship);
    };
    const auto over_button = [](Window& window) {
        SDL_WarpMouseInWindow(window.sdl(), kFriendCentreX, kFriendCentreY);
        nudge(kFriendCentreX, kFriendCentreY);
    };
    Rgb banner{}, avatar{};
    bool sent_drawn = false, sent_hand = true, sent_inert = false, blocked_hidden = false, blocked_inert = false,
         added = false;
    run_demo("profile-friend-button", {
        {1, [&](Window&, App& app) {
             kestrava::window::apply_theme(kestrava::style::Theme::from_name("dark"));
             auto profile = fixture_profile(app, 1003);
             app.profile_data().map.store({cid, std::nullopt}, std::move(profile));
             relate(app, RelationshipType::outgoing_request);
             kestrava::app::open_user_popout(app, app.store().users.at(cid), std::nullopt, {420, 90});
         }},
        {30, [&](Window& window, App& app) {
             ASSERT_TRUE(app.profiles().popout);
             window_test::write_png(window, "kestrava-profile-friend-sent.png");
             banner = pixel_at(window, kBannerX, kBannerY);
             if (const auto measured = kestrava::palette::cached_color(app.store().users.at(cid).avatar_or_default(128)))
                 avatar = {(*measured)[0], (*measured)[1], (*measured)[2]};
             sent_drawn = darker(pixel_at(window, kFriendX, kFriendY), banner);
             over_button(window);
         }},
        {32, [&](Window&, App&) {
             sent_hand = ImGui::GetMouseCursor() == ImGuiMouseCursor_Hand;
             window_test::person().click({kFriendCentreX, kFriendCentreY});
         }},
        {36, [&](Window&, App& app) {
             sent_inert = !app.profiles().pending_friend_changes.contains(cid) && app.profiles().popout;
             relate(app, RelationshipType::blocked);
         }},
        {40, [&](Window& window, App&) {
             window_test::write_png(window, "kestrava-profile-friend-blocked.png");
             blocked_hidden = near(pixel_at(window, kFriendX, kFriendY), banner);
             window_test::person().click({kFriendCentreX, kFriendCentreY});
         }},
        {44, [&](Window&, App& app) {
             blocked_inert = !app.profiles().pending_friend_changes.contains(cid) && app.profiles().popout;
             relate(app, std::nullopt);
         }},
        {48, [&](Window&, App&) { window_test::person().click({kFriendCentreX, kFriendCentreY}); }},
        {52, [&](Window&, App& app) {
             added = app.profiles().pending_friend_changes.contains(cid) ||
                     app.store().relationships.find(cid) != app.store().relationships.end();
         }},
    });
    EXPECT_NE(avatar, (Rgb{0, 0, 0})) << "the avatar was measured";
    EXPECT_TRUE(near(banner, avatar)) << "the banner in the avatar's colour";
    EXPECT_FALSE(near(banner, rgb_of(0x1E1F22)));
    EXPECT_TRUE(sent_drawn) << "a sent request keeps its button";
    EXPECT_FALSE(sent_hand) << "an inert button shows no pointing hand";
    EXPECT_TRUE(sent_inert) << "a click on \"Friend Request Sent\" sends nothing";
    EXPECT_TRUE(blocked_hidden) << "a blocked user has no friend button";
    EXPECT_TRUE(blocked_inert);
    EXPECT_TRUE(added) << "\"Add Friend\" sends a request";
}

// A friend's button opens the remove-friend menu in front of the card.
TEST(ProfileHostsWindow, AFriendsButtonOpensItsMenuInFront) {
    const discord::model::Id cid(1003);
    std::optional<ImVec4> menu;
    std::string popup, in_front;
    run_demo("profile-friend-menu", {
        {1, [&](Window&, App& app) {
             kestrava::window::apply_theme(kestrava::style::Theme::from_name("dark"));
             app.profile_data().map.store({cid, std::nullopt}, fixture_profile(app, 1003));
             discord::model::Relationship relationship;
             relationship.id = cid;
             relationship.type = discord::model::RelationshipType::friend_;
             relationship.user = app.store().users.at(cid);
             app.store().relationships.insert_or_assign(cid, relationship);
             kestrava::app::open_user_popout(app, app.store().users.at(cid), std::nullopt, {420, 90});
         }},
        {30, [&](Window& window, App& app) {
             ASSERT_TRUE(app.profiles().popout);
             SDL_WarpMouseInWindow(window.sdl(), kFriendCentreX, kFriendCentreY);
             nudge(kFriendCentreX, kFriendCentreY);
         }},
        {32, [&](Window&, App&) { window_test::person().click({kFriendCentreX, kFriendCentreY}); }},
        {40, [&](Window& window, App&) {
             window_test::write_png(window, "kestrava-profile-friend-menu.png");
             // BeginPopup names its window by a hash: the one pop-up open is it.
             for (const ImGuiWindow* shown : ImGui::GetCurrentContext()->Windows)
                 if ((shown->Flags & ImGuiWindowFlags_Popup) && shown->Active && !shown->Hidden) {
                     menu = ImVec4{shown->Pos.x, shown->Pos.y, shown->Pos.x + shown->Size.x, shown->Pos.y + shown->Size.y};
                     popup = shown->Name;
                 }
             // Its left end, which lies over the card.
             if (menu) in_front = window_test::front_window_at({menu->x + 12, (menu->y + menu->w) / 2});
         }},
    });
    ASSERT_TRUE(menu) << "the friend button opened its menu";
    EXPECT_EQ(in_front, popup) << "the menu is drawn in front where it stands";
}

// A click where a person points: the pointer moves there first (the toolkit
// reads it from SDL's own state), then the press and release.
void point_and_click(Window& window, int x, int y) {
    SDL_WarpMouseInWindow(window.sdl(), x, y);
    nudge(x, y);
    window_test::person().click({x, y});
}

// A click on the name opens the full profile in place of the card; so does
// "View Full Profile" in the card's More menu, which closes with it.
TEST(ProfileHostsWindow, TheFullProfileOpensAndTheCardCloses) {
    const discord::model::Id marlow(1001);
    bool by_name = false, menu_open = false, by_menu = false;
    std::string front_by_name, front_by_menu;
    const auto open_card = [=](App& app) {
        kestrava::app::open_user_popout(app, app.store().users.at(marlow), std::nullopt, {420, 90});
    };
    const auto full_shown = [=](const App& app) {
        const auto& full = app.profile_data().full_profile;
        return full && full->user.id == marlow;
    };
    run_demo("profile-full-asked", {
        {1, [=](Window&, App& app) {
             kestrava::window::apply_theme(kestrava::style::Theme::from_name("dark"));
             app.profile_data().map.store({marlow, std::nullopt}, fixture_profile(app, 1001));
             open_card(app);
         }},
        {20, [](Window& window, App&) { point_and_click(window, 470, kNameRowY); }},
        {24, [&](Window& window, App& app) {
             window_test::write_png(window, "kestrava-profile-full-from-name.png");
             by_name = !app.profiles().popout;
             front_by_name = window_test::front_window_at({560, 200});  // where the card stood
             app.profile_data().full_profile.reset();
             open_card(app);
         }},
        {40, [](Window& window, App&) { point_and_click(window, 692, 114); }},  // More
        {46, [&](Window& window, App& app) {
             window_test::write_png(window, "kestrava-profile-more-menu.png");
             menu_open = app.profiles().menu.has_value();
             // "View Full Profile": the first row, below the menu's 8-point margin.
             if (const auto menu = window_test::area_rect("##profile_more"))
                 point_and_click(window, static_cast<int>(menu->x + 40), static_cast<int>(menu->y + 8 + 16));
         }},
        {50, [&](Window& window, App& app) {
             window_test::write_png(window, "kestrava-profile-full-from-menu.png");
             // Opened with no tab chosen, which the window makes Activity once the profile is there.
             by_menu = app.profile_data().full_profile->section == 0 && !app.profiles().menu && !app.profiles().popout;
             front_by_menu = window_test::front_window_at({560, 200});
         }},
    }, {{24, full_shown}, {50, full_shown}}, {24, 46, 50});
    EXPECT_TRUE(by_name) << "a click on the name opens the full profile and closes the card";
    EXPECT_TRUE(front_by_name.starts_with("##full_profile")) << front_by_name;
    EXPECT_TRUE(menu_open);
    EXPECT_TRUE(by_menu) << "\"View Full Profile\" opens it and closes the menu and the card";
    EXPECT_TRUE(front_by_menu.starts_with("##full_profile")) << front_by_menu;
}

// A failed profile load says so under the user name; until an answer comes
// three bars stand in its place.
TEST(ProfileHostsWindow, AFailedProfileLoadSaysSo) {
    const discord::model::Id marlow(1001);
    bool said = false;
    run_demo("profile-load-failed", {
        {1, [=](Window&, App& app) {
             kestrava::window::apply_theme(kestrava::style::Theme::from_name("dark"));
             // Asked for when the pop-out opens; the answer, a failure, comes while it is open
             // (a failure kept from before is asked for again by the opening).
             app.profile_data().map.claim({marlow, std::nullopt});
             kestrava::app::open_user_popout(app, app.store().users.at(marlow), std::nullopt, {420, 90});
         }},
        {2, [=](Window&, App& app) {
             app.profile_data().map.store({marlow, std::nullopt}, std::unexpected(std::string("Service unavailable")));
         }},
        {30, [&](Window& window, App& app) {
             ASSERT_TRUE(app.profiles().popout);
             window_test::write_png(window, "kestrava-profile-load-failed.png");
             const float ppp = window.pixels_per_point();
             // Below the name (242 to 266) and the user name's row (24 high).
             said = window_test::letters_in_columns(window.read_pixels(), static_cast<int>(436 * ppp),
                                                    static_cast<int>(700 * ppp), static_cast<int>(292 * ppp),
                                                    static_cast<int>(306 * ppp));
         }},
    });
    EXPECT_TRUE(said) << "\"Couldn't load the full profile\" under the user name";
}

// Asked for and not answered yet: three faint bars under the user name
// stand for the profile (the first 0.62 of the body wide, the card's own
// fill beyond it).
TEST(ProfileHostsWindow, AProfileStillLoadingShowsThreeBars) {
    const discord::model::Id sorrel(1002);
    int bar_rows = 0;
    run_demo("profile-loading", {
        {1, [=](Window&, App& app) {
             kestrava::window::apply_theme(kestrava::style::Theme::from_name("dark"));
             app.profile_data().map.claim({sorrel, std::nullopt});  // asked for, its answer never comes
             kestrava::app::open_user_popout(app, app.store().users.at(sorrel), std::nullopt, {420, 90});
         }},
        {30, [&](Window& window, App& app) {
             ASSERT_TRUE(app.profiles().popout);
             ASSERT_FALSE(app.cached_profile(sorrel, std::nullopt));
             window_test::write_png(window, "kestrava-profile-loading.png");
             for (int y = 296; y < 380; ++y) {
                 const Rgb bar = pixel_at(window, 450, y), card = pixel_at(window, 690, y);
                 bar_rows += bar[0] - card[0] >= 6 && bar[1] - card[1] >= 6 && bar[2] - card[2] >= 6;
             }
         }},
    });
    EXPECT_GE(bar_rows, 3 * 10) << "three bars 12 points high";
    EXPECT_LE(bar_rows, 3 * 12 + 3);
}

// A card taller than the screen leaves room for scrolls its body: the
// pop-out stays on the screen and the wheel moves the body.
TEST(ProfileHostsWindow, ATallPopoutScrollsItsBody) {
    const discord::model::Id marlow(1001);
    std::optional<ImVec4> card, body;
    ImVec2 screen{0, 0};
    float scrolled = 0;
    run_demo("profile-tall", {
        {1, [=](Window& window, App& app) {
             kestrava::window::apply_theme(kestrava::style::Theme::from_name("dark"));
             app.profile_data().map.store({marlow, std::nullopt}, fixture_profile(app, 1001));
             std::vector<discord::model::Activity> games;
             for (int i = 0; i < 10; ++i) {
                 discord::model::Activity game;
                 game.type = discord::model::ActivityType::playing;
                 game.name = "Harbour Chess " + std::to_string(i);
                 game.details = "Move " + std::to_string(i);
                 games.push_back(game);
             }
             app.store().presences[marlow] = {.status = "online", .activities = games, .client_status = {}};
             kestrava::app::open_user_popout(app, app.store().users.at(marlow), std::nullopt, {420, 90});
             SDL_WarpMouseInWindow(window.sdl(), 560, 400);
         }},
        {30, [&](Window& window, App&) {
             window_test::write_png(window, "kestrava-profile-tall.png");
             card = window_test::area_rect("##user_popout");
             screen = ImGui::GetIO().DisplaySize;
             body = window_test::panel_rect("profile_popout_body");
             SDL_WarpMouseInWindow(window.sdl(), 560, 400);
             nudge(560, 400);
             SDL_Event wheel{};
             wheel.type = SDL_MOUSEWHEEL;
             wheel.wheel.y = -3;
             SDL_PushEvent(&wheel);
         }},
        {36, [&](Window& window, App&) {
             for (const ImGuiWindow* shown : GImGui->Windows)
                 if (shown->Active && std::string_view(shown->Name).contains("profile_popout_body")) scrolled = shown->Scroll.y;
             window_test::write_png(window, "kestrava-profile-tall-scrolled.png");
         }},
    });
    ASSERT_TRUE(card && body);
    EXPECT_GE(card->y, 8);
    EXPECT_LE(card->w, screen.y - 8) << "the card ends above the screen's bottom";
    EXPECT_LT(body->w, card->w - 46) << "the message box below the body";
    EXPECT_GT(scrolled, 0) << "the wheel scrolls the body";
}

// The emoji button at the message box's end hands the box the keyboard:
// what is typed next lands in it.
TEST(ProfileHostsWindow, TheMessageBoxEmojiButtonTakesTheKeyboard) {
    const discord::model::Id marlow(1001);
    SDL_Point pointer{0, 0};
    int aimed = 0;
    bool typed = false;
    const Step aim = [&](Window& window, App&) {
        if (aimed) return;
        if (ImGui::GetMouseCursor() == ImGuiMouseCursor_Hand && pointer.y) {
            aimed = ImGui::GetFrameCount();
            return;
        }
        const auto card = window_test::area_rect("##user_popout");
        if (!card) return;
        // Up the column of the button's centre (28 in from the box's right) from the card's bottom.
        pointer = {static_cast<int>(card->z) - 16 - 28, pointer.y ? pointer.y - 3 : static_cast<int>(card->w) - 4};
        SDL_WarpMouseInWindow(window.sdl(), pointer.x, pointer.y);
        nudge(pointer.x, pointer.y);
    };
    std::map<int, Step> steps{
        {1, [=](Window&, App& app) {
             kestrava::window::apply_theme(kestrava::style::Theme::from_name("dark"));
             app.profile_data().map.store({marlow, std::nullopt}, fixture_profile(app, 1001));
             kestrava::app::open_user_popout(app, app.store().users.at(marlow), std::nullopt, {420, 90});
         }}};
    for (int frame = 20; frame < 60; ++frame) steps[frame] = aim;
    steps[60] = [&](Window&, App&) {
        if (aimed) window_test::person().click({pointer.x, pointer.y});
    };
    steps[63] = [](Window&, App&) { window_test::person().type("hi"); };
    steps[70] = [&](Window& window, App& app) {
        window_test::write_png(window, "kestrava-profile-message-box.png");
        typed = app.profiles().popout_text == "hi";
    };
    run_demo("profile-emoji-button", steps);
    EXPECT_GT(aimed, 0) << "the box has a button that shows the pointing hand";
    EXPECT_TRUE(typed) << "typing after the button's click fills the message box";
}

// The More menu of the card beside a direct message opens inside the window.
TEST(ProfileHostsWindow, TheDirectMessagePanelsMoreMenuStaysOnScreen) {
    std::optional<ImVec4> menu;
    float screen_width = 0;
    run_demo("dm-profile-more", {
        {1, [](Window&, App& app) {
             const auto channel = app.dm_channel_with(discord::model::Id(1001));
             ASSERT_TRUE(channel);
             app.select_channel(*channel);
         }},
        {30, [](Window& window, App&) {
             // More: 10 in from the panel's right and top, 32 square.
             if (const auto panel = window_test::panel_rect("##dm_profile_card"))
                 point_and_click(window, static_cast<int>(panel->z) - 26, static_cast<int>(panel->y) + 26);
         }},
        {40, [&](Window& window, App&) {
             window_test::write_png(window, "kestrava-dm-profile-more.png");
             menu = window_test::area_rect("##profile_more");
             screen_width = ImGui::GetIO().DisplaySize.x;
         }},
    });
    ASSERT_TRUE(menu) << "More opened the menu";
    EXPECT_LE(menu->z, screen_width - 8) << "inside the window's right edge";
}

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
        {41, [](Window&, App&) { window_test::person().click({570, 375}); }},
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
             window_test::person().key(SDLK_ESCAPE);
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
        // The note is kept once the service has it.
        {56, [](const App& app) {
             const auto* note = app.result("note:1001");
             return !app.in_flight("note:save") && note && note->has_value();
         }},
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

// The pointer comes to rest over a point, as a person moves it.
void hover(Window& window, int x, int y) {
    demo_pointer = {x, y};
    SDL_WarpMouseInWindow(window.sdl(), x, y);
    nudge(x, y);
}

bool shows_tooltip_list() {
    return std::ranges::any_of(GImGui->Windows, [](const ImGuiWindow* w) {
        return w->Active && !w->Hidden && std::string_view(w->Name).starts_with("##Tooltip_");
    });
}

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
             window_test::person().click({451, 258});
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
        {37, [](Window&, App&) { window_test::person().click({584, 232}); }},
        {42, [=](Window& window, App& app) {
             ASSERT_TRUE(app.overlays().guild_profile_popup) << "the chip shows its server's profile";
             EXPECT_EQ(app.overlays().guild_profile_popup->guild_id, app.store().users.at(marlow).server_tag_guild());
             app.overlays().guild_profile_popup.reset();
             hover(window, 451 + 7 * 22, 258);  // "+1" after six badges and the program's own
         }},
        {46, [](Window& window, App&) {
             EXPECT_TRUE(shows_tooltip_list()) << "the seventh profile badge is listed";
             window_test::write_png(window, "kestrava-profile-badge-overflow.png");
         }},
    }, {}, {46});
}

// Eight earnable badges as the service answers another user's list: Zovar
// with its Gold tier, one with a label, one hidden and one not owned (which
// the row leaves out), then five more.
boost::json::value earnable_answer() {
    return boost::json::parse(R"({"badges": [
        {"badge_id": 1, "name": "Zovar", "owned": true, "current_tier": "gold",
         "tiers": [{"key": "gold", "name": "Gold", "owned": true}]},
        {"badge_id": 14, "name": "Quester", "info_label": "Finished 3 quests", "owned": true},
        {"badge_id": 5, "name": "Bug Hunter", "owned": true, "hidden": true},
        {"badge_id": 12, "name": "Server Booster", "owned": false},
        {"badge_id": 19, "name": "Early Tester", "owned": true},
        {"badge_id": 20, "name": "Night Owl", "owned": true},
        {"badge_id": 16, "name": "Orb Collector", "owned": true},
        {"badge_id": 21, "name": "Helper", "owned": true},
        {"badge_id": 7, "name": "Painter", "owned": true},
        {"badge_id": 8, "name": "Sailor", "owned": true}]})");
}

// Another user's card with their earnable badges and the program's own,
// hovered one after the other: each badge's tooltip hangs above it with its
// arrow under the badge, and "+2" lists the seventh and eighth.
void earnable_badge_tooltips(const std::string& language) {
    const discord::model::Id marlow(1001);
    constexpr int kRowY = 258, kFirstX = 451, kPitch = 22;
    const std::string suffix = language.empty() ? "" : "-" + language;
    const auto hangs_above = [](const char* name, int badge_x) {
        const auto rect = window_test::area_rect(name);
        ASSERT_TRUE(rect) << name << " is shown";
        EXPECT_FLOAT_EQ(rect->z - rect->x, 200) << "176 wide inside 12-point margins";
        EXPECT_NEAR((rect->x + rect->z) / 2, badge_x, 1.0f) << "centred over the badge";
        // The frame ends 11 above the badge row's icons (their top 9 above the pointer), the arrow 8 below it.
        EXPECT_NEAR(rect->w, kRowY - 10 - 11 + 8, 2.0f);
    };
    run_demo("badge-tooltips" + suffix, {
        {1, [=](Window&, App& app) {
             kestrava::window::apply_theme(kestrava::style::Theme::from_name("dark"));
             kestrava::i18n::set_language(language);
             auto profile = fixture_profile(app, 1001);
             profile.badges.push_back({.id = "legacy", .description = "Not shown beside earnable ones", .icon = "x", .link = {}});
             app.profile_data().map.store({marlow, std::nullopt}, std::move(profile));
             app.replace_result("badges:1001", earnable_answer());
             const kestrava::profiles::RegistryAnswerEntry listed{.user = marlow, .listed = true, .since = 1700000000, .last_seen = 100};
             app.profile_data().registry.apply(std::span(&listed, 1), 100, app.now());
             kestrava::app::open_user_popout(app, app.store().users.at(marlow), std::nullopt, {420, 40});
         }},
        {30, [=](Window& window, App& app) {
             ASSERT_TRUE(app.profiles().popout);
             EXPECT_FALSE(window_test::area_rect("badge_tooltip1"));
             hover(window, kFirstX, kRowY);
         }},
        {34, [=](Window& window, App&) {
             hangs_above("badge_tooltip1", kFirstX);
             window_test::write_png(window, "kestrava-badge-tooltip" + suffix + ".png");
             hover(window, kFirstX + kPitch, kRowY);
         }},
        {38, [=](Window& window, App&) {
             hangs_above("badge_tooltip14", kFirstX + kPitch);
             EXPECT_FALSE(window_test::area_rect("badge_tooltip1")) << "nothing survives the hover";
             window_test::write_png(window, "kestrava-badge-tooltip-label" + suffix + ".png");
             hover(window, kFirstX + 6 * kPitch, kRowY);  // the program's own badge after six
         }},
        {42, [=](Window& window, App&) {
             hangs_above("badge_tooltip4294967295", kFirstX + 6 * kPitch);
             window_test::write_png(window, "kestrava-product-badge-tooltip" + suffix + ".png");
             hover(window, kFirstX + 7 * kPitch, kRowY);  // "+2"
         }},
        {46, [=](Window& window, App&) {
             EXPECT_FALSE(window_test::area_rect("badge_tooltip4294967295"));
             EXPECT_TRUE(shows_tooltip_list()) << "the seventh and eighth badges are listed";
             window_test::write_png(window, "kestrava-earnable-overflow" + suffix + ".png");
             kestrava::i18n::set_language("");
         }},
    }, {}, {34, 38, 42, 46});
}

TEST(ProfileHostsWindow, EarnableBadgeTooltipsAndTheirOverflowList) { earnable_badge_tooltips(""); }
TEST(ProfileHostsWindow, EarnableBadgeTooltipsInPortuguese) { earnable_badge_tooltips("pt-BR"); }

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
             window_test::person().key(SDLK_ESCAPE);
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
        {2, [](Window&, App&) { window_test::person().click({70, 762}); }},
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

namespace {

// Marlow's profile with a game on the board, two connections and two mutual friends.
discord::model::UserProfile full_fixture(App& app) {
    auto profile = fixture_profile(app, 1001);
    discord::model::ConnectedAccount steam{.type = "steam", .id = "76561190000000001", .name = "marlow_paints", .verified = true,
                                           .metadata = boost::json::parse(R"({"game_count": "12", "item_count_dota2": 3,
                                                                              "created_at": "2019-05-06T07:08:09"})")};
    discord::model::ConnectedAccount tiktok{.type = "tiktok", .id = "t1", .name = "marlow.paints", .verified = true,
                                            .metadata = boost::json::parse(R"({"follower_count": 1234567, "verified": "1"})")};
    profile.connected_accounts = {steam, tiktok};
    discord::model::ProfileWidget board;
    board.data.type = "favorite_games";
    board.data.games.push_back({.game_id = discord::model::Id(5001), .comment = std::nullopt, .tags = {}});
    profile.widgets.push_back(board);
    for (const std::uint64_t friend_id : {1002, 1003}) profile.mutual_friends.push_back(app.store().users.at(discord::model::Id(friend_id)));
    profile.mutual_guilds.push_back({.id = app.store().guild_ids.front(), .nick = std::string("Marlow (painting)")});
    app.profile_data().apps.store({{.id = discord::model::Id(5001), .name = "Harbour Chess", .icon = std::nullopt,
                                    .cover_image = std::nullopt, .game_cover = std::nullopt}});
    return profile;
}

bool full_profile_ready(const App& app) {
    return app.result("outbox:1001") && app.result("note:1001") && app.cached_profile(discord::model::Id(1001), std::nullopt);
}

}  // namespace

// A person's full profile lands on Board and shows connections and the
// recent activity; the note is asked for once; Escape with the image viewer
// open leaves it open, the next Escape closes it; an application opened at
// Activity shows Bio.
TEST(ProfileHostsWindow, FullProfileOfAPersonAndOfABot) {
    const discord::model::Id marlow(1001), bot(kestrava::demo::SAMPLE_BOT_ID);
    run_demo("full-profile", {
        {1, [=](Window&, App& app) {
             kestrava::window::apply_theme(kestrava::style::Theme::from_name("dark"));
             app.profile_data().map.store({marlow, std::nullopt}, full_fixture(app));
             app.request_profile(app.store().users.at(marlow), std::nullopt, 255);
         }},
        {30, [=](Window& window, App& app) {
             window_test::write_png(window, "kestrava-full-profile-board.png");
             EXPECT_EQ(window_test::front_window_at({100, 500}), "##full_profile##dim") << "the backdrop covers the window";
             ASSERT_TRUE(app.profile_data().full_profile);
             EXPECT_EQ(app.profile_data().full_profile->section, 3) << "Board, as the profile has a game";
             app.profile_data().full_profile->section = 0;
         }},
        {40, [=](Window& window, App&) {
             window_test::write_png(window, "kestrava-full-profile-activity.png");
             // The track card's "More", 32 points in from the card's right, level with its picture.
             SDL_WarpMouseInWindow(window.sdl(), 1064, 187);
         }},
        {42, [](Window&, App&) { window_test::person().click({1064, 187}); }},
        {46, [=](Window& window, App& app) {
             window_test::write_png(window, "kestrava-full-profile-track-menu.png");
             const auto& menu = app.spotify().link_menu;
             ASSERT_TRUE(menu) << "More opens the Play on Spotify menu";
             EXPECT_TRUE(menu->link.starts_with("https://open.spotify.com/track/")) << menu->link;
             EXPECT_EQ(window_test::front_window_at({1090, 200}), "##play-on-spotify") << "over the full profile";
             app.spotify().link_menu.reset();
             app.profile_data().full_profile->section = 1;
         }},
        {50, [=](Window& window, App& app) {
             window_test::write_png(window, "kestrava-full-profile-friends.png");
             const std::string url = app.store().users.at(marlow).avatar_or_default(1024);
             app.chat().message_actions.media_viewer =
                 kestrava::content::MediaView{.shown_url = url, .url = url, .caption_url = std::nullopt, .size_known = true, .width = 64, .height = 64};
             window_test::key(SDLK_ESCAPE, true);
         }},
        {51, [](Window&, App&) { window_test::key(SDLK_ESCAPE, false); }},
        {54, [](Window&, App& app) {
             EXPECT_TRUE(app.profile_data().full_profile) << "Escape went to the image viewer";
             EXPECT_FALSE(app.chat().message_actions.media_viewer);
             window_test::key(SDLK_ESCAPE, true);
         }},
        {55, [](Window&, App&) { window_test::key(SDLK_ESCAPE, false); }},
        {58, [=](Window&, App& app) {
             EXPECT_FALSE(app.profile_data().full_profile);
             // The demo's bot, as its messages carry it, in its server.
             discord::model::User user;
             user.id = bot;
             user.username = "solvane-bot";
             user.bot = true;
             app.request_profile(user, app.store().guild_ids.front(), 0);
         }},
        {80, [=](Window& window, App& app) {
             window_test::write_png(window, "kestrava-full-profile-bot.png");
             EXPECT_EQ(window_test::front_window_at({100, 500}), "##full_profile_app##dim") << "the backdrop covers the window";
             ASSERT_TRUE(app.profile_data().full_profile);
             EXPECT_EQ(app.profile_data().full_profile->section, 4) << "Bio";
             const std::string note = "note:" + bot.to_string();
             EXPECT_FALSE(app.result(note) || app.in_flight(note)) << "an application has no note";
         }},
    }, {
        {30, full_profile_ready},
        {80, [=](const App& app) { return app.cached_profile(bot, app.store().guild_ids.front()) != nullptr; }},
    }, {30, 80});
}

// My own profile asks for no note and offers no mutual tabs.
TEST(ProfileHostsWindow, TheOwnFullProfileAsksForNoNote) {
    run_demo("full-profile-own", {
        {1, [](Window&, App& app) { app.request_profile(*app.store().me, std::nullopt, 1); }},
        {12, [](Window& window, App& app) {
             window_test::write_png(window, "kestrava-full-profile-own.png");
             const std::string key = "note:" + app.store().me->id.to_string();
             EXPECT_FALSE(app.result(key) || app.in_flight(key));
             EXPECT_TRUE(app.result("outbox:" + app.store().me->id.to_string()) ||
                         app.in_flight("outbox:" + app.store().me->id.to_string()));
             ASSERT_TRUE(app.profile_data().full_profile);
             EXPECT_EQ(app.profile_data().full_profile->section, 0) << "Mutual Friends is no tab of one's own";
             discord::model::User user;
             user.id = discord::model::Id(kestrava::demo::SAMPLE_BOT_ID);
             user.username = "solvane-bot";
             user.bot = true;
             app.request_profile(user, std::nullopt, 2);
         }},
        {30, [](Window& window, App&) { window_test::write_png(window, "kestrava-full-profile-bot-servers.png"); }},
    });
}

namespace {

// The signed-in user's profile with one profile badge, so that the account menu offers Badges.
// The page as the waits read it (the family has no reader for a const App).
const std::optional<kestrava::profiles::BadgesPageState>& badges_page_of(const App& app) {
    return const_cast<App&>(app).profiles().badges_page;
}

// A click where the pointer then rests.
void click_at(Window& window, int x, int y) {
    demo_pointer = {x, y};
    SDL_WarpMouseInWindow(window.sdl(), x, y);
    nudge(x, y);
    window_test::person().click({x, y});
}

bool account_menu_open(const App& app) { return const_cast<App&>(app).account_menus().menu.has_value(); }

// The menu is open, the service's list of the own badges and the own profile
// have come (the profile, after a real-time delay, grows the card above the
// rows), and the menu has taken its size: the same rectangle two frames
// running (it fits itself to what it held a frame before) and no window
// waiting for its size (in the frame its card grows it keeps its rectangle
// while its rows move).
Wait own_badges_shown_in_menu() {
    return [last = std::optional<ImVec4>()](const App& app) mutable {
        const kestrava::Id me = app.store().me->id;
        if (!account_menu_open(app) || !app.result("badges:" + me.to_string()) || !app.cached_profile(me, std::nullopt))
            return false;
        const auto menu = window_test::area_rect("##account_menu");
        const bool settled = menu && last && menu->y == last->y && menu->w == last->w;
        last = menu;
        return settled && !kestrava::window::layout_pending(*ImGui::GetCurrentContext());
    };
}


bool own_badges_listed(const App& app) {
    return badges_page_of(app) && app.result("badges:" + app.store().me->id.to_string());
}

std::vector<std::uint32_t> badge_order(const App& app) {
    return badges_page_of(app) ? badges_page_of(app)->display_order : std::vector<std::uint32_t>{};
}

// The centre of tile `i` of the customise grid, one row above "View Badges".
SDL_Point customise_tile(const ImVec4& panel, int i) {
    const float grid_top = panel.w - 16 - 32 - 16 - 48;
    return {static_cast<int>(panel.x + 16 + static_cast<float>(i) * 56 + 24), static_cast<int>(grid_top + 24)};
}

}  // namespace

// The own card of the demo's account menu shows the badges the service
// lists, and the menu offers their Badges row, which opens the page on the
// first owned badge; "Customise Your Badges" shows the owned ones; the tile
// menu's "Move to Front" on 19 moves it after the pinned one and shows the
// unsaved bar; Save sends the arrangement, and the page takes it back from
// the service's list; Escape then closes.
TEST(ProfileHostsWindow, TheBadgesPageBrowsesCustomisesAndSaves) {
    window_test::DrawnTexts drawn;
    std::optional<ImVec4> page, panel;
    SDL_Point from{};
    run_demo("badges-page", {
        {1, [&](Window& window, App&) {
             kestrava::window::apply_theme(kestrava::style::Theme::from_name("dark"));
             const auto user_area = window_test::area_rect("##user_area");
             ASSERT_TRUE(user_area);
             click_at(window, static_cast<int>(user_area->x + 40), static_cast<int>(user_area->w - 29));
         }},
        {2, [&](Window& window, App& app) {
             ASSERT_TRUE(app.account_menus().menu) << "the click opened the account menu";
             window_test::write_png(window, "kestrava-account-menu-badges.png");
             // The menu's Badges row, found where its label is drawn.
             const auto texts = window_test::DrawnTexts::take();
             const auto* row = window_test::DrawnTexts::find(texts, kestrava::i18n::tr("Badges"));
             ASSERT_TRUE(row) << "the menu shows its Badges row";
             click_at(window, static_cast<int>((row->rect.x + row->rect.z) / 2), static_cast<int>((row->rect.y + row->rect.w) / 2));
         }},
        {6, [&](Window&, App& app) {
             EXPECT_FALSE(app.account_menus().menu) << "the menu closes behind the page";
             ASSERT_TRUE(app.profiles().badges_page) << "the menu's Badges row opened the page";
         }},
        {30, [&](Window& window, App& app) {
             window_test::write_png(window, "kestrava-badges-browse.png");
             ASSERT_TRUE(app.profiles().badges_page);
             EXPECT_EQ(app.profiles().badges_page->selected, std::optional<std::uint32_t>(22)) << "the first owned badge";
             page = window_test::area_rect("##badges_page");
             ASSERT_TRUE(page);
             EXPECT_FLOAT_EQ(page->z - page->x, 680);
             EXPECT_FLOAT_EQ(page->w - page->y, 560);
             click_at(window, static_cast<int>(page->x + 16 + 116), static_cast<int>(page->w - 65 + 17 + 16));
         }},
        {50, [&](Window& window, App& app) {
             ASSERT_TRUE(app.profiles().badges_page && app.profiles().badges_page->editing) << "customising";
             EXPECT_EQ(badge_order(app), (std::vector<std::uint32_t>{22, 1, 14, 19, 5}));
             window_test::write_png(window, "kestrava-badges-customise.png");
             panel = window_test::area_rect("##badges_customise");
             ASSERT_TRUE(panel);
             from = customise_tile(*panel, 3);
             demo_pointer = from;
             SDL_WarpMouseInWindow(window.sdl(), from.x, from.y);
             nudge(from.x, from.y);
         }},
        {52, [&](Window& window, App& app) {
             EXPECT_FALSE(app.profiles().badges_page->menu);
             // The hovered tile's more button, 6 in from its top-right corner.
             click_at(window, from.x + 24 - 6, from.y - 24 + 6);
         }},
        {60, [&](Window& window, App& app) {
             const auto& menu = app.profiles().badges_page->menu;
             ASSERT_TRUE(menu) << "the more button opened the tile menu";
             EXPECT_EQ(menu->id, 19u);
             const auto rows = window_test::area_rect("##badge_tile_menu");
             ASSERT_TRUE(rows);
             window_test::write_png(window, "kestrava-badges-tile-menu.png");
             // 161 wide would cut "View Badge Details" short: the menu grows to hold it.
             EXPECT_GT(rows->z - rows->x - 16, 161);
             // Under the 36-point header, the second of four rows: Move to Front.
             const float row = (rows->w - rows->y - 16 - 36) / 4;
             click_at(window, static_cast<int>(rows->x + 60), static_cast<int>(rows->y + 8 + 36 + row * 1.5f));
         }},
        {70, [&](Window& window, App& app) {
             const auto& state = *app.profiles().badges_page;
             EXPECT_FALSE(state.menu) << "the menu closes behind its row";
             EXPECT_EQ(state.display_order, (std::vector<std::uint32_t>{22, 19, 1, 14, 5}));
             EXPECT_TRUE(state.dirty);
             window_test::write_png(window, "kestrava-badges-unsaved.png");
             const auto bar = window_test::area_rect("##badges_unsaved");
             ASSERT_TRUE(bar);
             EXPECT_FLOAT_EQ(bar->z - bar->x, std::min(ImGui::GetIO().DisplaySize.x - 40, 700.0f));
             click_at(window, static_cast<int>(bar->z - 10 - 20), static_cast<int>((bar->y + bar->w) / 2));
         }},
        {90, [&](Window& window, App& app) {
             const auto& state = *app.profiles().badges_page;
             EXPECT_FALSE(state.dirty);
             EXPECT_FALSE(state.saving);
             EXPECT_EQ(state.display_order, (std::vector<std::uint32_t>{22, 19, 1, 14, 5})) << "as the service lists them now";
             window_test::write_png(window, "kestrava-badges-saved.png");
             window_test::key(SDLK_ESCAPE, true);
         }},
        {91, [](Window&, App&) { window_test::key(SDLK_ESCAPE, false); }},
        {94, [](Window&, App& app) { EXPECT_FALSE(app.profiles().badges_page) << "Escape leaves a saved page"; }},
    }, {
        {2, own_badges_shown_in_menu()},
        // Each step waits for what the one before it did, not for a number of frames.
        {6, [](const App& app) { return !const_cast<App&>(app).account_menus().menu && badges_page_of(app); }},
        {30, own_badges_listed},
        {50, [](const App& app) { return badges_page_of(app) && badges_page_of(app)->editing; }},
        {60, [](const App& app) { return badges_page_of(app) && badges_page_of(app)->menu.has_value(); }},
        {70, [](const App& app) { return badges_page_of(app) && !badges_page_of(app)->menu && badges_page_of(app)->dirty; }},
        {90, [](const App& app) { return badges_page_of(app) && !badges_page_of(app)->dirty && !badges_page_of(app)->saving; }},
        {94, [](const App& app) { return !badges_page_of(app); }},
    }, {2, 30, 50, 70, 90});
}

// In Portuguese, a badge with tiers and progress in detail.
TEST(ProfileHostsWindow, TheBadgesPageInPortuguese) {
    run_demo("badges-page-pt-BR", {
        {1, [](Window&, App& app) {
             kestrava::window::apply_theme(kestrava::style::Theme::from_name("dark"));
             kestrava::i18n::set_language("pt-BR");
             app.profiles().badges_page.emplace().selected = 1;
         }},
        {30, [](Window& window, App&) {
             window_test::write_png(window, "kestrava-badges-detail-pt-BR.png");
             kestrava::i18n::set_language("");
         }},
    }, {{30, own_badges_listed}}, {30});
}

// The status list beside the account menu while I am invisible: the check
// mark on Invisible, whose dot is the offline one.
TEST(ProfileHostsWindow, TheStatusPickerChecksInvisible) {
    run_demo("status-picker", {
        {1, [](Window& window, App& app) {
             kestrava::window::apply_theme(kestrava::style::Theme::from_name("dark"));
             app.store().status = "invisible";
             const auto user_area = window_test::area_rect("##user_area");
             ASSERT_TRUE(user_area);
             click_at(window, static_cast<int>(user_area->x + 40), static_cast<int>(user_area->w - 29));
         }},
        {2, [](Window&, App& app) {
             ASSERT_TRUE(app.account_menus().menu);
             // As hovering the status row leaves it.
             app.account_menus().menu->flags.status_open = true;
         }},
        {30, [](Window& window, App& app) {
             ASSERT_TRUE(app.account_menus().menu);
             window_test::write_png(window, "kestrava-status-picker.png");
         }},
    }, {{2, account_menu_open}}, {30});
}

// The custom status field refuses a 129th character, and Enter saves.
TEST(ProfileHostsWindow, TheCustomStatusKeeps128CharactersAndEnterSaves) {
    const std::string typed(130, 'a');
    run_demo("custom-status", {
        {1, [](Window&, App& app) {
             kestrava::window::apply_theme(kestrava::style::Theme::from_name("dark"));
             app.account_menus().begin_custom_status_edit(std::nullopt);
         }},
        {10, [&](Window&, App&) { window_test::person().type(typed); }},
        {30, [](Window& window, App&) { window_test::write_png(window, "kestrava-custom-status-editor.png"); }},
        // The last two keys come a frame or two after the 128th.
        {40, [](Window&, App& app) {
             ASSERT_TRUE(app.account_menus().status_editor);
             EXPECT_EQ(app.account_menus().status_editor->size(), 128u) << "the 129th and 130th were refused";
             window_test::key(SDLK_RETURN, true);
         }},
        {41, [](Window&, App&) { window_test::key(SDLK_RETURN, false); }},
        {50, [](Window&, App& app) {
             EXPECT_FALSE(app.account_menus().status_editor) << "Enter submitted";
             ASSERT_TRUE(app.store().custom_status);
             EXPECT_EQ(app.store().custom_status->text, std::string(128, 'a'));
         }},
    }, {{30, [](const App& app) {
            const auto& editor = const_cast<App&>(app).account_menus().status_editor;
            return editor && editor->size() >= 128;
        }}}, {30});
}

// A bot's pop-out offers its first four commands as chips under "Commands";
// a click on one puts it into the composer of the channel in view. The card
// is clicked once its profile has answered and its layout has settled (it and
// the chip stand where they stood the frame before, and no window waits for
// its size): until then the loading bars above the chips go, and the chips
// move up under the pointer.
TEST(ProfileHostsWindow, ABotsFirstFourCommandsAreChipsThatFillTheComposer) {
    window_test::DrawnTexts drawn;
    const kestrava::Id bot_id(kestrava::demo::SAMPLE_BOT_ID);
    std::optional<kestrava::Id> guild;
    const Window* shown = nullptr;
    std::vector<window_test::DrawnTexts::Drawn> texts;
    std::optional<ImVec4> roll, roll_before, card, card_before;
    const auto same = [](const std::optional<ImVec4>& a, const std::optional<ImVec4>& b) {
        return a && b && a->x == b->x && a->y == b->y && a->z == b->z && a->w == b->w;
    };
    const auto drafted = [](const App& app) {
        for (const auto& [channel, text] : const_cast<App&>(app).chat().message_actions.drafts)
            if (!text.empty()) return text;
        return std::string();
    };
    std::string draft;
    run_demo("profile-bot-commands", {
        {1, [&](Window& window, App& app) {
             shown = &window;
             guild = app.store().guild_ids.front();
             app.select_guild(*guild);
             if (const auto channel = app.store().default_channel(*guild)) app.select_channel(*channel);
             boost::json::array commands;
             for (const char* name : {"roll", "flip", "ping", "help", "fifth"})
                 commands.push_back(boost::json::object{
                     {"application_id", bot_id.to_string()}, {"type", 1}, {"name", name}});
             app.replace_result("apps:g:" + guild->to_string(),
                                boost::json::object{{"application_commands", std::move(commands)}});
             discord::model::User bot;
             bot.id = bot_id;
             bot.username = "solvane-bot";
             bot.bot = true;
             kestrava::app::open_user_popout(app, bot, *guild, {360.0f, 120.0f});
         }},
        {2, [&](Window& window, App&) {
             window_test::write_png(window, "kestrava-profile-bot-commands.png");
             point_and_click(window, static_cast<int>((roll->x + roll->z) / 2), static_cast<int>((roll->y + roll->w) / 2));
         }},
        {3, [&](Window&, App& app) { draft = drafted(app); }},
    }, {
        {2, [&](const App& app) {
             // Each frame's card and chip, against the frame before.
             texts = window_test::DrawnTexts::take();
             roll_before = std::exchange(roll, std::nullopt);
             if (const auto* chip = window_test::DrawnTexts::find(texts, "/roll")) roll = chip->rect;
             card_before = std::exchange(card, window_test::area_rect("##user_popout"));
             const bool answered = app.profile_data().map.entry({bot_id, guild}) != nullptr;
             return answered && same(roll, roll_before) && same(card, card_before) &&
                    !shown->last_frame_layout_pending();
         }},
        {3, [&](const App& app) { return !drafted(app).empty(); }},
    }, {2});
    for (const char* chip : {"/roll", "/flip", "/ping", "/help"})
        EXPECT_TRUE(window_test::DrawnTexts::find(texts, chip)) << chip << " is a chip";
    EXPECT_FALSE(window_test::DrawnTexts::find(texts, "/fifth")) << "only the first four become chips";
    ASSERT_TRUE(roll);
    const auto* heading = window_test::DrawnTexts::find(texts, "Commands");
    ASSERT_TRUE(heading) << "the commands have their heading";
    EXPECT_GE(roll->y, heading->rect.w) << "the chips stand under their heading";
    EXPECT_EQ(draft, "/roll ") << "the chosen command fills the composer";
}
