#pragma once
// The CSS theme as the application holds it: the loaded theme text, and the
// translation of it with the QuickCSS text that gave the colours and fonts;
// and the desktop's appearance the theme follows.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/desktop_portal.hpp"
#include "shell/frame_clock.hpp"
#include "solvane/src/config.hpp"
#include "solvane/src/theme/theme_translate.hpp"

namespace kestrava {
class App;
class FrameHost;
}

namespace kestrava::style {
struct AccountTheme;
struct FontTarget;
struct Theme;
}  // namespace kestrava::style

namespace kestrava::app {

struct CssTheme {
    std::string loaded_text;  // the last theme read or downloaded; empty without one
    // The last translation, for the Themes page; none while no CSS applies.
    std::optional<solvane::theme::Translation> translation;
    std::string status;  // the Themes page's line under its source field; empty shows nothing
    // The https address whose download the theme waits for; empty while it
    // waits for none. A Reset or a later Load leaves an earlier answer unwanted.
    std::string awaited_download;
    bool due = true;  // apply before the next layout; the first frame applies the saved settings
    // The desktop's appearance, read at most every 3 s while a setting follows it.
    desktop_portal::AppearanceWatch device;
    std::optional<shell::Instant> device_read_at;
};

// The stylesheet the theme settings make: the loaded theme text, a line feed
// and the QuickCSS text.
std::string css_stylesheet(std::string_view loaded_text, std::string_view quick_css);

// Translates the loaded theme with the saved QuickCSS, installs the colours
// on the saved base theme (under the gradient preset `theme_color` names, or
// without one the account's own theme) and hands the fonts to `fonts` (none:
// the fonts are left as they are).
void apply_css_theme(CssTheme& state, const solvane::ThemeConfig& config, const std::optional<std::string>& theme_color,
                     style::FontTarget* fonts, const style::AccountTheme* account = nullptr);

// Whether a downloaded theme from `url` is the one awaited; it is then no longer awaited.
bool take_awaited_download(CssTheme& state, std::string_view url);

// Installs `theme` into the current GUI context (it becomes
// style::current_theme()) with the shell's spacing, and the widgets' and the
// login screen's colours taken from it. Nothing without a GUI context.
void install_theme(const style::Theme& theme);

// The base theme the desktop asks for: "light" on a light desktop, else the
// last dark theme ("dark" without one) in place of "light"; none when the
// chosen one stays.
std::optional<std::string> device_theme(std::string_view base, std::string_view last_dark, bool prefers_light);

// Each frame: reads the desktop's appearance every 3 s while a setting follows
// it (asking for the frame of the next read) and applies each answer, which
// wakes the window when it arrives.
void follow_device_appearance(App& app, FrameHost& host, shell::Instant now);

}  // namespace kestrava::app
