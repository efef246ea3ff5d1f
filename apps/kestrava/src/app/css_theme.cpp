#include "app/css_theme.hpp"

#include <atomic>
#include <map>
#include <memory>

#include <imgui/imgui.h>

#include "login/theme_palette.hpp"
#include "persistence/prefs_globals.hpp"
#include "style/chosen_theme.hpp"
#include "style/fonts.hpp"
#include "style/theme.hpp"
#include "style/theme_font.hpp"
#include "ui/theme_palette.hpp"
#include "util/utf8.hpp"

namespace kestrava::app {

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
    if (state.awaited_download.empty() || state.awaited_download != url) return false;
    state.awaited_download.clear();
    return true;
}

void install_theme(const style::Theme& chosen) {
    if (!ImGui::GetCurrentContext()) return;
    // A saturation below full greys every colour out; nearly full keeps the theme exact.
    const float saturation = prefs::THEME_SATURATION.load(std::memory_order_relaxed);
    style::Theme theme = saturation < 0.995f ? chosen.with_saturation(saturation) : chosen;
    if (prefs::HIGH_CONTRAST.load(std::memory_order_relaxed)) theme = theme.with_high_contrast();
    theme.apply_to_visuals(*ImGui::GetCurrentContext());
    // The shell's panels are edge-to-edge windows.
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0.0f;
    style.WindowBorderSize = 0.0f;
    style.FrameRounding = 4.0f;
    style.WindowPadding = {12.0f, 10.0f};
    ui::set_current_ui_palette(ui::ui_palette(theme));
    login::set_current_login_palette(login::login_palette(theme));
}

}  // namespace kestrava::app
