#include "login/theme_palette.hpp"

#include <string_view>

#include "style/theme.hpp"
#include "ui/colors.hpp"

namespace kestrava::login {
namespace {

style::Colour token_or(const style::Theme& theme, std::string_view name, style::Colour fallback) {
    return theme.token(name).value_or(fallback);
}

Palette& current() {
    static Palette palette = login_palette(style::current_theme());
    return palette;
}

}  // namespace

login::Palette login_palette(const style::Theme& theme) {
    login::Palette p;
    p.header_primary = ui::imgui(theme.header_primary);
    p.header_secondary = ui::imgui(theme.header_secondary);
    p.text_normal = ui::imgui(theme.text_normal);
    p.text_muted = ui::imgui(theme.text_muted);
    p.text_faint = ui::imgui(theme.text_faint);
    p.text_link = ui::imgui(theme.text_link);
    p.accent = ui::imgui(theme.accent);
    p.danger = ui::imgui(theme.danger);
    p.input_bg = ui::imgui(theme.input_bg);
    p.bg_primary = ui::imgui(theme.bg_primary);
    p.bg_tertiary = ui::imgui(theme.bg_tertiary);
    p.bg_hover = ui::imgui(theme.bg_hover);
    p.bg_modal = ui::imgui(token_or(theme, "bg_modal", theme.bg_floating));
    p.border = ui::imgui(theme.border);
    p.interactive_normal = ui::imgui(theme.interactive_normal);
    p.interactive_hover = ui::imgui(theme.interactive_hover);
    p.hairline = ui::imgui(token_or(theme, "hairline", theme.border));
    return p;
}

const login::Palette& current_login_palette() { return current(); }
void set_current_login_palette(const Palette& palette) { current() = palette; }

}  // namespace kestrava::login
