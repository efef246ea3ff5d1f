#include "app/member_menu_step.hpp"

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "app/profile_steps.hpp"
#include "member_menu/member_menu.hpp"
#include "ui/clipboard.hpp"
#include "ui/keys.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {
namespace {

void carry_out(App& app, member_menu::Entry entry, const member_menu::MemberMenu& menu) {
    using member_menu::Entry;
    switch (entry) {
        case Entry::profile:
            // Guild 0: a menu opened outside any server (the friends screen's).
            open_user_popout(app, menu.user, menu.guild.get() != 0 ? std::optional(menu.guild) : std::nullopt, menu.at);
            break;
        case Entry::mention:
            if (const auto channel = app.place().channel) {
                auto& draft = app.chat().message_actions.drafts[*channel];
                draft = member_menu::with_mention(std::move(draft), menu.user.id);
                app.chat().message_actions.composer_focus = true;
            }
            break;
        case Entry::message: app.open_dm(menu.user.id); break;
        case Entry::block: set_blocked(app, menu.user.id, true); break;
        case Entry::unblock: set_blocked(app, menu.user.id, false); break;
        case Entry::copy_id: ui::clipboard::set_text(menu.user.id.to_string()); break;
    }
}

}  // namespace

void open_member_menu(App& app, discord::model::Id guild, const discord::model::User& user, ImVec2 at) {
    app.call().hosts.voice_menu.reset();
    app.member_menu().open = member_menu::MemberMenu{user, guild, at, app.frames()};
}

void member_menu_step(App& app, const FrameSteps& frame) {
    auto& open = app.member_menu().open;
    if (!open || !widgets_ready()) return;
    const auto rows = member_menu::entries(frame.view.store(), *open);
    const auto outcome =
        member_menu::run(*open, rows, ui::current_ui_palette(), app.frames(), ui::escape_pressed());
    if (!outcome.close) return;
    const member_menu::MemberMenu menu = std::move(*open);
    open.reset();
    if (outcome.picked) carry_out(app, *outcome.picked, menu);
}

}  // namespace kestrava::app
