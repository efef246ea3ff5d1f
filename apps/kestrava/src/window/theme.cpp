/*
 * Maps a theme's three backgrounds to the shell's packed colours and sends theme changes through a
 * single install call.
 */
#include "window/theme.hpp"

#include "app/css_theme.hpp"
#include "persistence/local_prefs.hpp"
#include "style/chosen_theme.hpp"
#include "style/theme.hpp"
#include "ui/colors.hpp"

namespace kestrava::window {

ShellColours shell_colours(const style::Theme& theme) {
    return {ui::imgui(theme.bg_tertiary), ui::imgui(theme.bg_secondary), ui::imgui(theme.bg_primary)};
}

// Computed at each call, so a copy kept across apply_theme can go stale.
ShellColours shell_colours() { return shell_colours(style::current_theme()); }

// Filled during static initialisation, so another file's static initialiser may still read zeros
// here.
const ShellColours kDark = shell_colours(style::Theme::from_name("dark"));

style::Theme theme_from_prefs(const LocalPrefs& prefs) {
    return style::chosen_theme(prefs.theme_dark, prefs.theme_color);
}

void apply_theme(const style::Theme& theme) { app::install_theme(theme); }

void apply_dark_theme() { apply_theme(style::Theme::from_name("dark")); }

}  // namespace kestrava::window
