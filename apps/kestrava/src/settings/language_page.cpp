#include "settings/language_page.hpp"

#include <imgui/imgui.h>

#include "persistence/local_prefs.hpp"
#include "i18n/i18n.hpp"
#include "settings/account_settings.hpp"
#include "settings/host.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"

namespace kestrava::settings {

std::string shown_locale(const Host& host) {
    const auto value = account_setting_value(host, "locale");
    if (value && value->is_string()) {
        std::string code(value->get_string());
        const auto resolved = i18n::resolve_language(code);
        const bool drawn_in = resolved ? *resolved == i18n::current_language() : !i18n::current_language_code();
        if (drawn_in) return code;
    }
    return std::string(i18n::current_language_code().value_or("en-US"));
}

std::string language_display(std::string_view code) { return ui::settings::language_name(code); }

void choose_language(Host& host, std::string_view code) {
    if (code == shown_locale(host)) return;
    set_account_setting(host, "locale", boost::json::value(code));
}

void choose_hour24(Host& host, bool hour24) {
    if (host.prefs().hour24 == hour24) return;
    host.prefs().hour24 = hour24;
    host.save_prefs();
}

void language_page(Host& host, const style::Theme& theme) {
    ui::settings::section_heading(theme, 0, i18n::marked("Select a Language"));
    ui::wrapped(std::string(i18n::tr("Choose the language Discord uses for your account, in its official apps and "
                                     "emails. Kestrava's own menus and settings follow it too.")),
                ui::default_font(14), theme.text_muted);
    ImGui::Dummy({1, 12});
    if (account_settings_ready(host, theme)) {
        const std::string current = shown_locale(host);
        const auto picked = ui::settings::language_dropdown(theme, current);
        if (picked) choose_language(host, *picked);
    }
    ImGui::Dummy({1, 24});
    ui::settings::heading(theme, i18n::marked("Time format"));
    if (ui::settings::radio_row(theme, i18n::marked("12-hour"), "", !host.prefs().hour24)) choose_hour24(host, false);
    if (ui::settings::radio_row(theme, i18n::marked("24-hour"), "", host.prefs().hour24)) choose_hour24(host, true);
}

}  // namespace kestrava::settings
