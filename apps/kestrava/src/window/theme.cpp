#include "window/theme.hpp"

#include <charconv>
#include <string_view>

#include <imgui/imgui.h>

#include "login/theme_palette.hpp"
#include "persistence/local_prefs.hpp"
#include "style/client_theme_presets.hpp"
#include "style/theme.hpp"
#include "ui/colors.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::window {
namespace {

constexpr std::string_view kPresetPrefix = "preset:";

std::optional<std::uint32_t> preset_id(const std::optional<std::string>& theme_color) {
    if (!theme_color || !theme_color->starts_with(kPresetPrefix)) return std::nullopt;
    const std::string_view digits = std::string_view(*theme_color).substr(kPresetPrefix.size());
    std::uint32_t id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    return id;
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
    ui::set_current_ui_palette(ui::ui_palette(theme));
    login::set_current_login_palette(login::login_palette(theme));
}

void apply_dark_theme() { apply_theme(style::Theme::from_name("dark")); }

}  // namespace kestrava::window
