// The member menu and the ban dialog over the demo world under a virtual X
// server: the menu opened on a member of the demo server, its Ban row opening
// the dialog, Ban clicked without a reason asking for one and sending
// nothing, Escape closing it; the dialog again in Brazilian Portuguese; the
// menu of a member in my call whose stream I watch, with its Stream Volume.
// Pictures land in the working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/member_menu_step.hpp"
#include "call/call_state.hpp"
#include "call/voice_call.hpp"
#include "hosts/call_state.hpp"
#include "i18n/i18n.hpp"
#include "member_menu/member_menu.hpp"
#include "ui/buttons.hpp"
#include "drawn_texts.hpp"
#include "window/window.hpp"
#include "person_walk.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;
using window_test::kGeneral;
namespace mm = kestrava::member_menu;

// The author with the lowest id in #general that is neither me nor a bot.
std::optional<discord::model::User> some_member(const App& app) {
    std::optional<discord::model::User> found;
    const auto list = app.store().messages.find(kGeneral);
    if (list == app.store().messages.end()) return found;
    for (const auto& message : list->second.messages) {
        const auto& author = message.author;
        if (app.store().is_me(author.id) || author.bot) continue;
        if (!found || author.id.get() < found->id.get()) found = author;
    }
    return found;
}

// The Ban button at the dialog's lower right (24 points in from its edges).
std::optional<SDL_Point> ban_button() {
    const auto rect = window_test::area_rect("##moderation_dialog");
    if (!rect) return std::nullopt;
    return SDL_Point{static_cast<int>(rect->z) - 24 - 16, static_cast<int>(rect->w) - 24 - 14};
}

TEST(MemberModerationWindow, TheBanDialogAsksForAReasonAndSendsNothingWithout) {
    bool menu_offers_ban = false, dialog_opened = false, reason_asked = false, nothing_sent = false;
    bool escape_closed = false, portuguese_shown = false;
    std::optional<discord::model::User> member;
    window_test::StillPictures pictures({12, 24, 30, 50});
    window_test::run_in_channel("kestrava-member-moderation", kGeneral, [&](Window& window, App& app, int shown) {
        const auto frame = pictures.frame(window, shown);
        if (!frame) return true;
        const auto guild = *app.store().channels.at(kGeneral).guild_id;
        if (*frame == 1) {
            member = some_member(app);
            if (!member) return false;
            kestrava::app::open_member_menu(app, guild, *member, {420, 140});
        }
        if (*frame == 12) {
            window_test::write_png(window, "kestrava-member-menu.png");
            const auto& open = app.member_menu().open;
            if (open) {
                const auto facts = mm::menu_facts(app.store(), guild, open->user, app.member_menu().member_timeouts, 0);
                for (const auto& row : mm::entries(facts)) menu_offers_ban = menu_offers_ban || row.entry == mm::Entry::ban;
            }
            // The Ban row's effect, as the menu carries it out.
            app.member_menu().open.reset();
            app.member_menu().mod_dialog = mm::dialog::Ban{.user = *member, .guild = guild, .choice = std::nullopt,
                                                       .other_reason = {}};
        }
        // The pointer goes to the button first, as a person's does.
        if (*frame == 22)
            if (const auto at = ban_button()) SDL_WarpMouseInWindow(window.sdl(), at->x, at->y);
        if (*frame == 24) {
            dialog_opened = app.member_menu().mod_dialog.has_value();
            if (const auto at = ban_button()) window_test::person().click({at->x, at->y});
        }
        if (*frame == 30) {
            const auto* ban = app.member_menu().mod_dialog ? std::get_if<mm::dialog::Ban>(&*app.member_menu().mod_dialog) : nullptr;
            reason_asked = ban && ban->reason_missing;
            nothing_sent = app.member_menu().mod_pending.empty();
            window_test::write_png(window, "kestrava-ban-dialog.png");
            window_test::person().key(SDLK_ESCAPE);
        }
        if (*frame == 36) {
            escape_closed = !app.member_menu().mod_dialog;
            kestrava::i18n::set_language("pt-BR");
            app.member_menu().mod_dialog = mm::dialog::Ban{.user = *member, .guild = guild, .choice = 2, .other_reason = {}};
        }
        if (*frame == 50) {
            portuguese_shown = app.member_menu().mod_dialog.has_value();
            window_test::write_png(window, "kestrava-ban-dialog-pt-BR.png");
            app.member_menu().mod_dialog.reset();
            kestrava::i18n::set_language("en");
            return false;
        }
        return true;
    });
    ASSERT_TRUE(member) << "the demo server has a member besides me";
    EXPECT_TRUE(menu_offers_ban) << "the demo's owner may ban a member";
    EXPECT_TRUE(dialog_opened);
    EXPECT_TRUE(reason_asked) << "Ban without a reason says so";
    EXPECT_TRUE(nothing_sent) << "and starts no request";
    EXPECT_TRUE(escape_closed);
    EXPECT_TRUE(portuguese_shown);
}

// The member menu at each density: a plain row is 28, 34 or 40 points high,
// a row with an icon or an arrow (Copy User ID, Roles) 2 more, one line each.
TEST(MemberModerationWindow, TheMenusRowsFollowTheDensity) {
    using kestrava::ui::Density;
    struct Case {
        Density density;
        float plain, arrowed;
        const char* picture;
    };
    const Case cases[] = {{Density::compact, 28, 30, "kestrava-member-menu-compact.png"},
                          {Density::normal, 34, 36, "kestrava-member-menu-normal.png"},
                          {Density::spacious, 40, 42, "kestrava-member-menu-spacious.png"}};
    constexpr float kSeparator = 17;
    struct Seen {
        float plain = 0, roles = 0, copy = 0;
    };
    std::vector<Seen> seen;
    std::optional<discord::model::User> member;
    window_test::DrawnTexts texts;
    window_test::Awaits awaits;
    std::size_t at = 0;
    bool opened = false;
    window_test::run_in_channel("kestrava-member-menu-density", kGeneral, [&](Window& window, App& app, int) {
        const auto guild = *app.store().channels.at(kGeneral).guild_id;
        if (!opened) {
            member = some_member(app);
            if (!member) return false;
            kestrava::ui::set_density_preference(cases[at].density);
            kestrava::app::open_member_menu(app, guild, *member, {420, 120});
            opened = true;
            texts.clear();
            return true;
        }
        const auto menu = window_test::area_rect("##member_menu");
        const auto middle = [&](const char* row) -> std::optional<float> {
            const auto r = texts.find(row, menu);
            return r ? std::optional((r->y + r->w) / 2) : std::nullopt;
        };
        const auto profile = middle("Profile"), mention = middle("Mention"), block = middle("Block"),
                   roles = middle("Roles"), copy = middle("Copy User ID");
        texts.clear();
        const bool drawn = menu && profile && mention && block && roles && copy && window_test::layers_still(window);
        if (!awaits.until(drawn, "the member menu with its Roles and Copy User ID rows")) return !awaits.failed();
        // Roles follows Block across a separator; Copy User ID ends the menu, 8 above its bottom.
        seen.push_back({.plain = *mention - *profile,
                        .roles = 2 * (*roles - *block - kSeparator) - cases[at].plain,
                        .copy = 2 * (menu->w - 8 - *copy)});
        window_test::write_png(window, cases[at].picture);
        app.member_menu().open.reset();
        opened = false;
        return ++at < std::size(cases);
    });
    kestrava::ui::set_density_preference(Density::normal);
    ASSERT_TRUE(member) << "the demo server has a member besides me";
    ASSERT_EQ(seen.size(), std::size(cases));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(cases[i].picture);
        EXPECT_NEAR(seen[i].plain, cases[i].plain, 0.5f) << "a plain row";
        EXPECT_NEAR(seen[i].roles, cases[i].arrowed, 1.0f) << "the Roles row, one line with its arrow";
        EXPECT_NEAR(seen[i].copy, cases[i].arrowed, 1.0f) << "Copy User ID with its icon";
    }
}

constexpr discord::model::Id kMenuCallChannel{16};
constexpr std::uint64_t kWatchedMember = 1002;  // in Hangout in the demo

// I am connected in Hangout and watch Sorrel's stream at 150 %.
void in_hangout_watching_sorrel(App& app) {
    auto call = kestrava::call::new_call(app.store().channels.at(kMenuCallChannel).guild_id, kMenuCallChannel, app.now(),
                                         app.store().session_id);
    call.connected = true;
    app.voice_call().current = std::move(call);
    kestrava::call::publish_call(app);
    app.call().hosts.watched_streams.push_back(kestrava::hosts::WatchedStream{
        .streamer = kWatchedMember, .channel_id = kMenuCallChannel.get(), .stream_key = "guild:10:16:1002", .volume = 1.5f, .connected = true});
}

// A secondary click on Sorrel in the member list opens the member menu with
// User Volume, Stream Volume (at the stream's 150 %) and Mute; a click at the
// Stream Volume slider's right end sets the stream to 200 % and keeps the menu.
TEST(MemberModerationWindow, AWatchedMembersMenuSetsTheStreamsVolume) {
    using window_test::WalkStep;
    const ImVec4 member_list{980, 40, 1280, 800};
    window_test::walk_in_general<window_test::Walker>("kestrava-member-menu-stream", [&](window_test::Walker& w) {
        const auto menu_rect = [] { return window_test::area_rect("##member_menu"); };
        return window_test::steps_of(
            WalkStep{"in Hangout, watching Sorrel", [&w] { in_hangout_watching_sorrel(*w.app); },
                     [&w] { return w.texts.shows("\uE716", ImVec4{380, 30, 1280, 80}); }},
            WalkStep{"the pointer on the member list's button",
                     [&w] {
                         if (const auto r = w.texts.find("\uE716", ImVec4{380, 30, 1280, 80}))
                             w.pointer.move_to(window_test::centre_of(*r));
                     },
                     [] { return true; }},
            WalkStep{"the member list with Sorrel", [&w] { w.pointer.click(); },
                     [&w, member_list] { return w.texts.shows("Sorrel", member_list) && w.still(); }},
            WalkStep{"the pointer on Sorrel in the member list",
                     [&w, member_list] {
                         if (const auto r = w.texts.find("Sorrel", member_list)) w.pointer.move_to(window_test::centre_of(*r));
                     },
                     [] { return true; }},
            WalkStep{"the member menu with Stream Volume", [&w] { w.pointer.secondary_click(); },
                     [&w, menu_rect] {
                         return w.app->member_menu().open && w.shows_in_area("##member_menu", "Stream Volume") &&
                                w.texts.shows("User Volume", menu_rect()) && w.texts.shows("Mute", menu_rect());
                     }},
            w.picture("kestrava-member-menu-stream"),
            WalkStep{"the pointer at the slider's right end",
                     [&w, menu_rect] {
                         const auto label = w.texts.find("Stream Volume", menu_rect());
                         const auto menu = menu_rect();
                         if (label && menu)
                             w.pointer.move_to({static_cast<int>(menu->z) - 8 - 8 - 2,
                                                static_cast<int>((label->y + label->w) / 2) + 25});
                     },
                     [] { return true; }},
            WalkStep{"the stream at 200 %", [&w] { w.pointer.click(); },
                     [&w] {
                         const auto& streams = w.app->call().hosts.watched_streams;
                         return !streams.empty() && streams.front().volume == 2.0f;
                     }},
            WalkStep{"the menu still open and the volume kept", [] {},
                     [&w] {
                         const auto& kept = w.app->voice_prefs().stream_volumes;
                         const auto found = kept.find(kWatchedMember);
                         return w.app->member_menu().open && found != kept.end() && found->second == 200.0f;
                     }});
    });
}

// The Roles submenu opens while the pointer rests on the Roles row, beside
// it: its left edge 4 inside the row's right end where the screen has room
// on the right, else its right edge 4 inside the row's left end; its top 9
// above the row's.
TEST(MemberModerationWindow, TheRolesSubmenuOpensBesideItsRow) {
    using window_test::WalkStep;
    struct Seen {
        std::optional<ImVec4> menu, roles;
        float row_top = 0;
    };
    Seen right_side, left_side;
    window_test::walk_in_general<window_test::Walker>("kestrava-member-roles-submenu", [&](window_test::Walker& w) {
        const auto open_at = [&w](ImVec2 at) {
            return WalkStep{"the member menu with its Roles row",
                            [&w, at] {
                                const auto member = some_member(*w.app);
                                if (!member) return;
                                const auto guild = *w.app->store().channels.at(kGeneral).guild_id;
                                kestrava::app::open_member_menu(*w.app, guild, *member, at);
                            },
                            [&w] { return w.app->member_menu().open && w.shows_in_area("##member_menu", "Roles") && w.still(); }};
        };
        const auto hover_roles = [&w](Seen& seen, const char* picture) {
            return std::vector<WalkStep>{
                {"the pointer on Roles",
                 [&w] {
                     if (const auto r = w.texts.find("Roles", window_test::area_rect("##member_menu")))
                         w.pointer.move_to(window_test::centre_of(*r));
                 },
                 [] { return true; }},
                {"the Roles submenu beside the menu", [] {},
                 [&w, &seen] {
                     const auto& open = w.app->member_menu().open;
                     seen.menu = window_test::area_rect("##member_menu");
                     seen.roles = window_test::area_rect("##member_roles_menu");
                     if (open) seen.row_top = open->roles_anchor;
                     return open && open->roles_open && seen.roles && w.still();
                 }},
                w.picture(picture),
                {"the menu closed", [&w] { w.app->member_menu().open.reset(); }, [&w] { return !w.app->member_menu().open; }}};
        };
        std::vector<WalkStep> steps{open_at({420, 120})};
        for (auto& step : hover_roles(right_side, "kestrava-member-roles-right")) steps.push_back(std::move(step));
        steps.push_back(open_at({1200, 120}));  // too near the right edge for the menu, which grows to the left
        for (auto& step : hover_roles(left_side, "kestrava-member-roles-left")) steps.push_back(std::move(step));
        return steps;
    });
    ASSERT_TRUE(right_side.menu && right_side.roles && left_side.menu && left_side.roles);
    constexpr float kInner = 8, kOverlap = 4, kAbove = 9;
    EXPECT_NEAR(right_side.roles->x, right_side.menu->z - kInner - kOverlap, 1) << "over the row's right end";
    EXPECT_NEAR(right_side.roles->y, right_side.row_top - kAbove, 1);
    EXPECT_NEAR(left_side.roles->z, left_side.menu->x + kInner + kOverlap, 1) << "over the row's left end";
    EXPECT_NEAR(left_side.roles->y, left_side.row_top - kAbove, 1);
}

}  // namespace
