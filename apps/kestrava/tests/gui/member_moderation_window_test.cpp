// The member menu and the ban dialog over the demo world under a virtual X
// server: the menu opened on a member of the demo server, its Ban row opening
// the dialog, Ban clicked without a reason asking for one and sending
// nothing, Escape closing it; the dialog again in Brazilian Portuguese.
// Pictures land in the working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <string>

#include "app/app.hpp"
#include "app/member_menu_step.hpp"
#include "i18n/i18n.hpp"
#include "member_menu/member_menu.hpp"
#include "window/window.hpp"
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
                const auto facts = mm::menu_facts(app.store(), guild, open->user, app.member_menu().timeouts, 0);
                for (const auto& row : mm::entries(facts)) menu_offers_ban = menu_offers_ban || row.entry == mm::Entry::ban;
            }
            // The Ban row's effect, as the menu carries it out.
            app.member_menu().open.reset();
            app.member_menu().dialog = mm::dialog::Ban{.user = *member, .guild = guild, .choice = std::nullopt,
                                                       .other_reason = {}};
        }
        // The pointer goes to the button first, as a person's does.
        if (*frame == 22)
            if (const auto at = ban_button()) SDL_WarpMouseInWindow(window.sdl(), at->x, at->y);
        if (*frame == 24) {
            dialog_opened = app.member_menu().dialog.has_value();
            if (const auto at = ban_button()) window_test::click_in_one_batch(at->x, at->y);
        }
        if (*frame == 30) {
            const auto* ban = app.member_menu().dialog ? std::get_if<mm::dialog::Ban>(&*app.member_menu().dialog) : nullptr;
            reason_asked = ban && ban->reason_missing;
            nothing_sent = app.member_menu().pending.empty();
            window_test::write_png(window, "kestrava-ban-dialog.png");
            window_test::key(SDLK_ESCAPE, true);
            window_test::key(SDLK_ESCAPE, false);
        }
        if (*frame == 36) {
            escape_closed = !app.member_menu().dialog;
            kestrava::i18n::set_language("pt-BR");
            app.member_menu().dialog = mm::dialog::Ban{.user = *member, .guild = guild, .choice = 2, .other_reason = {}};
        }
        if (*frame == 50) {
            portuguese_shown = app.member_menu().dialog.has_value();
            window_test::write_png(window, "kestrava-ban-dialog-pt-BR.png");
            app.member_menu().dialog.reset();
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

}  // namespace
