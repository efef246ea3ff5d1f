/*
 * Draws the About page from top to bottom, once per frame: a painted header, three paragraphs, and
 * an updates section whose button opens the releases page. The page keeps no state of its own.
 * Text and buttons move the layout cursor themselves, while the header is painted at fixed offsets
 * and then reserves its own space.
 */
#include "settings/about_page.hpp"

#include <imgui/imgui.h>

#include <string>

#include "i18n/i18n.hpp"
#include "settings/host.hpp"
#include "ui/glyphs.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"

namespace kestrava::settings {

namespace {

using i18n::marked;

// The badge: the product's mark on the accent colour, 64 square.
void about_badge(ImVec2 min) {
    // Painting into the draw list doesn't move ImGui's cursor, so the caller has to reserve the 64
    // by 64 square itself.
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 max{min.x + 64, min.y + 64};
    list.AddRectFilled(min, max, IM_COL32(196, 81, 31, 255), 16);
    ui::paint_icon_glyph(list, {min.x + 32, min.y + 32}, ui::kProductMarkGlyph, 40, ui::Color32::white());
}

// Takes the cursor position first and places everything relative to it: badge at the left, then a
// gap of 12, with the name 10 and the version 42 below the top edge.
void about_header(const style::Theme& theme) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    about_badge(at);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const float x = at.x + 64 + 12;
    ui::paint_text(list, {x, at.y + 10}, ui::Align2::left_top(), std::string(i18n::verbatim("Kestrava")),
                   ui::family_font("bold", 24), theme.header_primary);
    ui::paint_text(list, {x, at.y + 42}, ui::Align2::left_top(),
                   i18n::tr_args("Version {version}", {{"version", KESTRAVA_VERSION}}), ui::default_font(14),
                   theme.text_muted);
    // Reserves the full width at the badge's height. Without it the first paragraph would be drawn
    // over the header.
    ImGui::Dummy({ImGui::GetContentRegionAvail().x, 64});
}

}  // namespace

std::string_view releases_page() { return KESTRAVA_RELEASES_PAGE; }

void about_page(Host& host, const style::Theme& theme) {
    about_header(theme);
    ImGui::Dummy({1, 16});
    ui::wrapped(std::string(i18n::tr("Kestrava is a native desktop client for Discord: it runs on its own, with no web "
                                     "browser inside it.")),
                ui::default_font(16), theme.text_normal);
    ImGui::Dummy({1, 8});
    ui::wrapped(std::string(i18n::tr("Solvane is Kestrava's mod system: turn its plugins on and off on the Solvane "
                                     "Plugins page.")),
                ui::default_font(16), theme.text_normal);
    ImGui::Dummy({1, 12});
    ui::wrapped(std::string(i18n::tr("Unofficial and not endorsed by Discord. Third-party clients are against Discord's "
                                     "Terms of Service; use at your own risk.")),
                ui::default_font(16), theme.text_muted);
    ui::settings::page_separator(theme, 32);
    ui::settings::heading(theme, marked("Updates"));
    ui::wrapped(std::string(i18n::tr("This copy of Kestrava wasn't installed with its setup program, so it doesn't "
                                     "update itself. New versions are on GitHub.")),
                ui::default_font(14), theme.text_muted);
    ImGui::Dummy({1, 12});
    // True only in the frame of the click, so one click opens the link once.
    if (ui::settings::button(theme, marked("Open Releases"), ui::settings::SettingsButtonKind::secondary).clicked)
        host.open_link(std::string(releases_page()));
}

}  // namespace kestrava::settings
