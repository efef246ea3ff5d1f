#include "settings/themes_page.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "settings/host.hpp"
#include "settings/theme_slot_table.hpp"
#include "solvane/src/host.hpp"
#include "solvane/src/theme/theme_translate.hpp"
#include "style/controls.hpp"
#include "style/theme_font.hpp"
#include "ui/framed_field.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "util/ascii.hpp"
#include "util/utf8.hpp"

namespace kestrava::settings {

namespace {

using i18n::marked;
using ui::settings::SettingsButtonKind;

void small_line(std::string text, ui::Color32 colour) { ui::wrapped(std::move(text), ui::default_font(12), colour); }

// A text edit on a field's box `options.width` wide inside, as high as its lines (at least its rows).
ui::TextEditOutput boxed_edit(std::string_view id, std::string& text, const ui::TextEditOptions& options,
                              const style::Theme& theme) {
    return ui::framed_field(id, text, options,
                            {.width = options.width + 20,
                             .padding = {10, 10},
                             .fill = ui::imgui(ui::Color32{0, 0, 0, 31}),
                             .border = {.colour = ui::imgui(style::control_colours(theme).outline)}})
        .edit;
}

void theme_source_row(Host& host, ThemesPageState& state, const style::Theme& theme) {
    ui::TextEditOptions options;
    options.hint = i18n::tr_args("{address}   or   {path}", {{"address", "https://…/theme.css"}, {"path", "/path/to/theme.css"}});
    const float buttons = ui::settings::button_width(i18n::tr("Load")) + ui::settings::button_width(i18n::tr("Reset")) + 16;
    options.width = std::max(ImGui::GetContentRegionAvail().x - buttons - 20, 120.0f);
    options.font = ui::default_font(15);
    options.colors.text = theme.text_normal;
    options.colors.hint = theme.text_muted;
    const auto field = boxed_edit("theme_source", state.source, options, theme);
    ImGui::SameLine(0, 8);
    const bool load = ui::settings::button(theme, marked("Load"), SettingsButtonKind::primary).clicked || field.submitted;
    ImGui::SameLine(0, 8);
    const bool reset = ui::settings::button(theme, marked("Reset"), SettingsButtonKind::secondary).clicked;
    if (load) load_theme_source(host, state.source);
    if (reset) {
        reset_theme(host);
        state.source.clear();
    }
}

// One small line per variable the translation left out.
void theme_warnings_list(const std::vector<solvane::theme::UnreadColor>& warnings, const style::Theme& theme) {
    for (const auto& unread : warnings)
        small_line(i18n::tr_args("{variable}: couldn't read \"{value}\" as a color",
                                 {{"variable", unread.variable}, {"value", unread.value}}),
                   theme.text_muted);
}

void report_block(Host& host, const style::Theme& theme) {
    const solvane::theme::Translation* report = host.theme_translation();
    if (!report) return;
    ImGui::Dummy({1, 8});
    ui::wrapped(i18n::tr_args("Translated {mapped} of {total} color slots ({variables}).",
                              {{"mapped", report->mapped.size()},
                               {"total", solvane::theme::slots().size()},
                               {"variables", i18n::tr_count("{n} CSS variables found", "n", report->found)}}),
                ui::default_font(14), theme.text_normal);
    ImGui::Dummy({1, 6});
    theme_slot_table(report->mapped, theme);
    if (const auto fonts = style::theme_font_status()) small_line(*fonts, theme.text_muted);
    if (report->warnings.empty()) return;
    bool& open = *ImGui::GetStateStorage()->GetBoolRef(ImGui::GetID("theme_warnings"), false);
    const std::string heading =
        std::string(open ? "\u25BE " : "\u25B8 ") +
        i18n::tr_args("{n} variables couldn't be translated", {{"n", std::to_string(report->warnings.size())}});
    if (ui::label(heading, ui::default_font(14), theme.text_link, ui::Sense::click).clicked) open = !open;
    if (open) theme_warnings_list(report->warnings, theme);
}

void quick_css_block(Host& host, ThemesPageState& state, const style::Theme& theme) {
    ui::settings::page_separator(theme, 16);
    ui::settings::heading(theme, marked("QuickCSS"));
    ui::wrapped(std::string(i18n::tr("Variables and fonts set here override the theme, e.g.  :root { "
                                     "--brand-experiment: #e8590c; --font-primary: Arial; }")),
                ui::default_font(14), theme.text_muted);
    ImGui::Dummy({1, 8});
    ui::TextEditOptions options;
    options.multiline = true;
    options.min_rows = 8;
    options.width = ImGui::GetContentRegionAvail().x - 20;
    options.font = ui::FontId{14, ui::FontFamily::monospace()};
    options.colors.text = theme.text_normal;
    options.colors.hint = theme.text_muted;
    boxed_edit("quick_css", state.quick_css, options, theme);
    ImGui::Dummy({1, 8});
    if (ui::settings::button(theme, marked("Apply QuickCSS"), SettingsButtonKind::primary).clicked) {
        if (auto* plugins = host.plugins()) {
            plugins->theme.quick_css = state.quick_css;
            plugins->save();
        }
        host.apply_theme();
    }
}

}  // namespace

ThemeSourceKind theme_source_kind(std::string_view text) {
    if (text.empty()) return ThemeSourceKind::empty;
    if (util::ascii_starts_with_ignoring_case(text, "http://")) return ThemeSourceKind::plain_http;
    if (util::ascii_starts_with_ignoring_case(text, "https://")) return ThemeSourceKind::https;
    return ThemeSourceKind::file;
}

void open_theme_source(Host& host, std::string_view source) {
    const std::string text(util::trim_white_space(source));
    const ThemeSourceKind kind = theme_source_kind(text);
    if (kind == ThemeSourceKind::https) {
        host.theme_status() = i18n::tr_args("Loading {src}…", {{"src", text}});
        host.download_theme(text);
    } else if (kind == ThemeSourceKind::file) {
        host.load_css_theme(text);
    }
}

void load_theme_source(Host& host, std::string_view typed) {
    const std::string text(util::trim_white_space(typed));
    const ThemeSourceKind kind = theme_source_kind(text);
    if (kind == ThemeSourceKind::empty) return;
    if (kind == ThemeSourceKind::plain_http) {
        host.theme_status() =
            i18n::tr("Themes load over https:// only (a plain http:// link could be changed on its way to you).");
        return;
    }
    if (auto* plugins = host.plugins()) {
        plugins->theme.source = text;
        plugins->save();
    }
    open_theme_source(host, text);
}

void reset_theme(Host& host) {
    if (auto* plugins = host.plugins()) {
        plugins->theme.source.reset();
        plugins->save();
    }
    host.clear_loaded_theme();
    host.theme_status() = i18n::tr("Using the default theme.");
    host.apply_theme();
}

void themes_page(Host& host, const style::Theme& theme) {
    auto& state = host.window().themes;
    if (!state.filled) {
        if (const auto* plugins = host.plugins()) {
            state.source = plugins->theme.source.value_or("");
            state.quick_css = plugins->theme.quick_css;
        }
        state.filled = true;
    }
    ui::settings::subheading(theme, marked("Themes"));
    ui::wrapped(std::string(i18n::tr("Load a client-mod theme from a URL or a local .css file. Kestrava applies the "
                                     "theme's colour variables (--background-primary, --text-normal, "
                                     "--brand-experiment, …) and the font it names, if that font is installed on "
                                     "this computer.")),
                ui::default_font(14), theme.text_muted);
    ImGui::Dummy({1, 12});
    theme_source_row(host, state, theme);
    if (!host.theme_status().empty()) {
        ImGui::Dummy({1, 4});
        small_line(host.theme_status(), theme.text_muted);
    }
    report_block(host, theme);
    quick_css_block(host, state, theme);
}

}  // namespace kestrava::settings
