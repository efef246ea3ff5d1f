// The tray icon in the application: started once the first frame is on the
// screen, kept to the unread mentions and the interface language, and the
// window's close that only hides it while the icon is shown.

#include <array>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "i18n/i18n.hpp"
#include "shell/tray_icon.hpp"
#include "store/store_view.hpp"
#include "window/window_icon.hpp"

namespace kestrava {

namespace {

// The sizes panels draw a tray icon at; a host scales the nearest.
constexpr std::array kTrayIconSizes = {16, 22, 24, 32, 48, 64};

std::vector<shell::TrayPixmap> tray_icon(bool marked) {
    std::vector<shell::TrayPixmap> sizes;
    for (int size : kTrayIconSizes) sizes.push_back({size, window::window_icon_rgba(size, marked)});
    return sizes;
}

std::vector<shell::TrayMenuEntry> tray_menu() {
    using shell::ShellAction;
    return {{std::string(i18n::tr("Open Kestrava")), ShellAction::show_window},
            {std::string(i18n::tr("About")), ShellAction::about},
            {"", ShellAction::show_window},
            {std::string(i18n::tr("Restart")), ShellAction::restart},
            {"", ShellAction::show_window},
            {std::string(i18n::tr("Quit")), ShellAction::quit}};
}

}  // namespace

void App::start_tray(std::function<void()> wake) {
    if (shell_.tray) return;
    shell_.tray_language = i18n::current_language();
    shell_.tray = shell::TrayIcon::start({.icon = tray_icon(false),
                                          .marked_icon = tray_icon(true),
                                          .menu = tray_menu(),
                                          .actions = shell_.actions,
                                          .wake = std::move(wake)});
}

void App::keep_tray_current(const StoreView& view) {
    if (!shell_.tray) return;
    shell_.tray->set_marked(login_.session.signed_in_view && view.total_mentions() > 0);
    if (const auto language = i18n::current_language(); shell_.tray_language != language) {
        shell_.tray_language = language;
        shell_.tray->set_menu(tray_menu());
    }
}

void App::close_or_hide(FrameHost& host) {
    if (shell_.tray && shell_.tray->shown()) {
        shell_.window_hidden = true;
        host.hide_window();
        return;
    }
    host.close_window();
}

}  // namespace kestrava
