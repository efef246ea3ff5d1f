#include "window/theme.hpp"

#include <charconv>
#include <string_view>

#include <imgui/imgui.h>

#include "persistence/local_prefs.hpp"
#include "style/client_theme_presets.hpp"
#include "style/theme.hpp"
#include "ui/colors.hpp"

namespace kestrava::window {
namespace {

constexpr std::string_view kPresetPrefix = "preset:";

struct Palettes {
    ui::Palette widgets;
    login::Palette login;
};

Palettes& palettes() {
    static Palettes current{ui_palette(style::current_theme()), login_palette(style::current_theme())};
    return current;
}

std::optional<std::uint32_t> preset_id(const std::optional<std::string>& theme_color) {
    if (!theme_color || !theme_color->starts_with(kPresetPrefix)) return std::nullopt;
    const std::string_view digits = std::string_view(*theme_color).substr(kPresetPrefix.size());
    std::uint32_t id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    return id;
}

style::Colour token_or(const style::Theme& theme, std::string_view name, style::Colour fallback) {
    return theme.token(name).value_or(fallback);
}

}  // namespace

ShellColours shell_colours(const style::Theme& theme) {
    return {ui::imgui(theme.bg_tertiary), ui::imgui(theme.bg_secondary), ui::imgui(theme.bg_primary)};
}

ShellColours shell_colours() { return shell_colours(style::current_theme()); }

const ShellColours kDark = shell_colours(style::Theme::from_name("dark"));

style::Theme theme_from_prefs(const LocalPrefs& prefs) {
    const std::string_view base = prefs.theme_dark.empty() ? std::string_view("dark") : prefs.theme_dark;
    const style::Theme theme = style::Theme::from_name(base);
    if (const auto id = preset_id(prefs.theme_color))
        if (const auto preset = style::client_theme_preset(*id)) {
            const style::Theme under = preset->light ? style::Theme::from_name("light") : theme;
            return under.from_custom_colors(*preset);
        }
    return theme;
}

void apply_theme(const style::Theme& theme) {
    theme.apply_to_visuals(*ImGui::GetCurrentContext());
    // The shell's panels are edge-to-edge windows.
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0.0f;
    style.WindowBorderSize = 0.0f;
    style.FrameRounding = 4.0f;
    style.WindowPadding = {12.0f, 10.0f};
    palettes() = {ui_palette(theme), login_palette(theme)};
}

void apply_dark_theme() { apply_theme(style::Theme::from_name("dark")); }

ui::Palette ui_palette(const style::Theme& theme) {
    ui::Palette p;
    p.light = theme.light;
    p.accent = theme.accent;
    p.danger = theme.danger;
    p.header_primary = theme.header_primary;
    p.text_normal = theme.text_normal;
    p.text_muted = theme.text_muted;
    p.text_link = theme.text_link;
    p.interactive_normal = theme.interactive_normal;
    p.interactive_hover = theme.interactive_hover;
    p.interactive_muted = theme.interactive_muted;
    p.bg_floating = theme.bg_floating;
    p.bg_hover = theme.bg_hover;
    p.bg_selected = theme.bg_selected;
    p.bg_selected_row = theme.bg_selected_row;
    p.border = theme.border;
    return p;
}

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

const ui::Palette& current_ui_palette() { return palettes().widgets; }
const login::Palette& current_login_palette() { return palettes().login; }

}  // namespace kestrava::window
