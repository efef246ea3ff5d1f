// The tray icon in the application: started once the first frame is on the
// screen, kept to the unread mentions and the interface language, the
// window's close that only hides it while the icon is shown, and the reset its
// menu offers.

#include <array>
#include <chrono>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "app/app_log.hpp"
#include "app/frame_steps.hpp"
#include "discord/http/server_base.hpp"
#include "i18n/i18n.hpp"
#include "login/saved_login.hpp"
#include "persistence/disk_cache.hpp"
#include "friends/friend_dialogs.hpp"
#include "shell/shell_actions.hpp"
#include "shell/tray_icon.hpp"
#include "store/store_view.hpp"
#include "ui/context.hpp"
#include "ui/keys.hpp"
#include "ui/modal.hpp"
#include "shell/program_icon.hpp"

namespace kestrava {

namespace {

// The sizes panels draw a tray icon at; a host scales the nearest.
constexpr std::array kTrayIconSizes = {16, 22, 24, 32, 48, 64};

// One pixmap for each listed size. start_tray calls this twice, plain and marked, and hands both
// sets over at once, so a later change of the mark renders nothing here.
std::vector<shell::TrayPixmap> tray_icon(bool marked) {
    std::vector<shell::TrayPixmap> sizes;
    for (int size : kTrayIconSizes) sizes.push_back({size, shell::program_icon_rgba(size, marked)});
    return sizes;
}

// The labels are translated while the menu is built, so a finished menu keeps the language it was
// made in until keep_tray_current replaces it.
std::vector<shell::TrayMenuEntry> tray_menu() {
    using shell::ShellAction;
    return {{std::string(i18n::tr("Open Kestrava")), ShellAction::show_window},
            {std::string(i18n::tr("About")), ShellAction::about},
            {"", ShellAction::show_window},
            {std::string(i18n::tr("Restart")), ShellAction::restart},
            {std::string(i18n::tr("Reset")), ShellAction::reset},
            {"", ShellAction::show_window},
            {std::string(i18n::tr("Quit")), ShellAction::quit}};
}

}  // namespace

// A second call while a tray exists returns at once and drops its wake callback.
void App::start_tray(std::function<void()> wake) {
    if (shell_.tray) return;
    // Noted together with the menu's labels, so the first keep_tray_current in the same language
    // finds nothing to rebuild.
    shell_.tray_language = i18n::current_language();
    shell_.tray = shell::TrayIcon::start({.icon = tray_icon(false),
                                          .marked_icon = tray_icon(true),
                                          .menu = tray_menu(),
                                          .actions = shell_.actions,
                                          .wake = std::move(wake)});
}

void App::keep_tray_current(const StoreView& view) {
    if (!shell_.tray) return;
    // Mentions alone don't mark the icon: without a signed-in view the mark is taken off, whatever
    // the store still counts.
    shell_.tray->set_marked(login_.session.signed_in_view && view.total_mentions() > 0);
    if (const auto language = i18n::current_language(); shell_.tray_language != language) {
        shell_.tray_language = language;
        shell_.tray->set_menu(tray_menu());
    }
}

// Begins the reset that run_reset finishes: log-outs are sent here, files are removed there once
// the wait is over. The question goes away with either answer.
void App::answer_reset(bool confirmed) {
    shell_.reset.asked = false;
    // A run under way is left as it is; a second confirmation would otherwise replace its deadline
    // and its list of awaited replies.
    if (!confirmed || shell_.reset.run) return;
    // One deadline, taken before the sends, covers all the replies together, so more accounts
    // don't lengthen the wait.
    shell::ResetRun run{.deadline = options_.now() + shell::kResetWait, .replies = {}};
    auto& saved = login_.state.saved;
    // The ids are copied first because remove() below is handed the same saved list, and walking
    // that list while it changes could break the loop.
    std::vector<accounts::Id> ids;
    for (const auto& account : saved.list) ids.push_back(account.id);
    for (const accounts::Id id : ids) {
        // A token goes only to the server that issued it.
        if (auto token = login::token_for_base(login_.state.accounts, id, discord::server::base())) {
            // The id keeps the replies apart: account 42 waits under "tray_reset:42". The command
            // takes a copy, as the key itself moves into the run afterwards.
            std::string key = "tray_reset:" + std::to_string(id.get());
            send({backend::Command::LogoutToken{.reply_key = key, .token = std::move(*token)}});
            run.replies.push_back(std::move(key));
        }
        // Runs after the token was looked up in these same accounts. An account with no token for
        // this server is removed too, only without a reply to wait for.
        login_.state.accounts.remove(saved, id);
    }
    log_out();
    shell_.reset.run = std::move(run);
}

// Polls the run that answer_reset stored. While it waits it asks for a repaint 50 ms later, so the
// check goes on even when no input arrives.
void App::run_reset(FrameHost& host, shell::Instant now) {
    auto& reset = shell_.reset;
    if (!reset.run) return;
    // An entry counts as answered once a result is there, even one that holds an error, so a
    // failed log-out doesn't hold up the reset.
    const bool over = shell::reset_wait_over(*reset.run, now, [&](const std::string& key) { return take_result(key).has_value(); });
    if (!over) {
        host.request_repaint(std::chrono::milliseconds(50));
        return;
    }
    // Dropped before the files go, so a later call returns at the top and doesn't clear again.
    reset.run.reset();
    if (options_.data_dir) shell::clear_data_dir(*options_.data_dir);
    if (options_.cache_dir) cache::remove_dir_all(*options_.cache_dir);
    reset.done = true;
    log().info("tray: reset Kestrava (settings and cache cleared)");
    restart(host);
}

// A tray that exists but isn't shown counts as none: the window then closes, rather than hide with
// no icon to bring it back.
void App::close_or_hide(FrameHost& host) {
    if (shell_.tray && shell_.tray->shown()) {
        shell_.window_hidden = true;
        host.hide_window();
        return;
    }
    host.close_window();
}

namespace app {

void tray_reset_step(App& app, const FrameSteps& frame) {
    if (!app.reset_asked() || !ui::has_context()) return;
    // Filled inside the dialog's callback and read after the dialog has been drawn, so the answer
    // is given outside its drawing.
    friends::DialogReport report;
    const bool backdrop = ui::modal_dialog_frame("tray_reset", ui::modal_colours(frame.theme), 440.0f, [&](float width) {
        report = friends::dialog_anatomy(
            frame.theme, width,
            {.title = std::string(i18n::tr("Reset Kestrava?")),
             .text = std::string(i18n::tr("This logs every account out and deletes Kestrava's settings and cache, then restarts it.")),
             .confirm = i18n::marked("Reset"),
             .style = friends::ConfirmStyle::danger});
    });
    // Confirm is looked at first and wins if the same frame also reports a close, a backdrop press
    // or Escape.
    if (report.confirm) app.answer_reset(true);
    else if (report.close || backdrop || ui::escape_pressed()) app.answer_reset(false);
}

}  // namespace app

}  // namespace kestrava
