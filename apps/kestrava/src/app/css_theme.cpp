/*
 * Turns the saved theme settings, the CSS text and the desktop's appearance into the colours and
 * fonts in use. apply_css_theme joins and translates the CSS, lays the result over the chosen base
 * theme and passes it to install_theme, which adjusts it and writes it to the GUI style and
 * palettes. follow_device_appearance runs each frame, and its answers change the preferences first
 * and then ask the application to apply the theme again.
 */
#include "app/css_theme.hpp"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <utility>

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "login/theme_palette.hpp"
#include "persistence/local_prefs.hpp"
#include "persistence/prefs_globals.hpp"
#include "style/chosen_theme.hpp"
#include "style/fonts.hpp"
#include "style/theme.hpp"
#include "style/theme_font.hpp"
#include "ui/theme_palette.hpp"
#include "util/utf8.hpp"

namespace kestrava::app {
namespace {

constexpr auto kDeviceReadEvery = std::chrono::seconds(3);

// Compares the effective flag before and after the preferences are applied, so an unchanged answer
// does not rebuild the theme.
void take_contrast(App& app, bool high) {
    const bool before = prefs::HIGH_CONTRAST.load();
    prefs::set_desktop_high_contrast(high);
    LocalPrefs::apply_globals(app.prefs());
    if (prefs::HIGH_CONTRAST.load() != before) app.apply_theme();
}

void take_light_or_dark(App& app, bool prefers_light) {
    auto& base = app.plugins().theme.base;
    // An empty base counts as "dark". Once the base is switched, the same desktop answer yields
    // nothing, so saving and applying happen only on a change.
    const auto wanted = device_theme(base.empty() ? "dark" : base, app.prefs().theme_dark, prefers_light);
    if (!wanted) return;
    base = *wanted;
    app.plugins().save();
    app.apply_theme();
}

}  // namespace

std::string css_stylesheet(std::string_view loaded_text, std::string_view quick_css) {
    std::string sheet;
    sheet.reserve(loaded_text.size() + 1 + quick_css.size());
    sheet.append(loaded_text).append("\n").append(quick_css);
    return sheet;
}

void apply_css_theme(CssTheme& state, const solvane::ThemeConfig& config, const std::optional<std::string>& theme_color,
                     style::FontTarget* fonts, const style::AccountTheme* account) {
    const std::string sheet = css_stylesheet(state.loaded_text, config.quick_css);
    std::map<std::string, style::Colour, std::less<>> overrides;
    // With both texts empty the sheet is still a single line feed, hence the trim. Dropping the
    // translation also clears the colours and fonts of earlier CSS.
    if (util::trim_white_space(sheet).empty()) {
        state.translation.reset();
    } else {
        state.translation = solvane::theme::translate(sheet);
        for (const auto& [token, c] : state.translation->overrides) overrides.emplace(token, style::Colour{c.r, c.g, c.b, c.a});
    }
    install_theme(style::chosen_theme(config.base, theme_color, overrides, account));
    if (!fonts) return;
    style::theme_font(std::make_shared<style::FontTarget>(*fonts),
                      state.translation ? state.translation->fonts : std::vector<std::string>{},
                      state.translation ? state.translation->code_fonts : std::vector<std::string>{});
}

bool take_awaited_download(CssTheme& state, std::string_view url) {
    // An empty awaited address matches nothing, not even an empty url. A match clears it, so a
    // second answer from the same address is refused.
    if (state.awaited_download.empty() || state.awaited_download != url) return false;
    state.awaited_download.clear();
    return true;
}

void install_theme(const style::Theme& chosen) {
    if (!ImGui::GetCurrentContext()) return;
    // A saturation below full greys every colour out; nearly full keeps the theme exact.
    const float saturation = prefs::THEME_SATURATION.load(std::memory_order_relaxed);
    // With a saturation of 0.5 the colours are reduced, while 0.996 leaves them as they are. High
    // contrast is applied afterwards, to the already reduced colours.
    style::Theme theme = saturation < 0.995f ? chosen.with_saturation(saturation) : chosen;
    if (prefs::HIGH_CONTRAST.load(std::memory_order_relaxed)) theme = theme.with_high_contrast();
    theme.apply_to_visuals(*ImGui::GetCurrentContext());
    // The shell's panels are edge-to-edge windows.
    ImGuiStyle& style = ImGui::GetStyle();
    // Set after apply_to_visuals, so these values hold over whatever it wrote.
    style.WindowRounding = 0.0f;
    style.WindowBorderSize = 0.0f;
    style.FrameRounding = 4.0f;
    style.WindowPadding = {12.0f, 10.0f};
    ui::set_current_ui_palette(ui::ui_palette(theme));
    login::set_current_login_palette(login::login_palette(theme));
}

// For example, "light" with no last dark theme on a dark desktop gives "dark", and "dark" on a
// light desktop gives "light". A last dark theme of "light" gives none, so the result always
// differs from the base.
std::optional<std::string> device_theme(std::string_view base, std::string_view last_dark, bool prefers_light) {
    if (prefers_light) return base == "light" ? std::nullopt : std::optional<std::string>("light");
    if (base != "light") return std::nullopt;
    const std::string dark = last_dark.empty() ? "dark" : std::string(last_dark);
    if (dark == "light") return std::nullopt;
    return dark;
}

void follow_device_appearance(App& app, FrameHost& host, shell::Instant now) {
    const auto& prefs = app.prefs();
    if (!prefs.theme_follow_device && !prefs.contrast_sync) return;
    auto& state = app.css_theme();
    if (!state.device_read_at || shell::elapsed_since(*state.device_read_at, now) >= kDeviceReadEvery) {
        state.device_read_at = now;
        state.device.read(host.waker());
    }
    // An idle window reads again too: the next read's frame.
    const auto next = kDeviceReadEvery - shell::elapsed_since(*state.device_read_at, now);
    host.request_repaint(std::chrono::ceil<std::chrono::milliseconds>(next));
    const auto seen = state.device.take();
    if (!seen) return;
    if (prefs.contrast_sync) take_contrast(app, seen->high_contrast);
    if (prefs.theme_follow_device) take_light_or_dark(app, seen->prefers_light);
}

}  // namespace kestrava::app
