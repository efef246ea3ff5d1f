#include "settings/system_page.hpp"

#include <imgui/imgui.h>

#include <string>
#include <vector>

#include "i18n/i18n.hpp"
#include "overlays/shortcut_sheet.hpp"
#include "persistence/voice_prefs.hpp"
#include "settings/host.hpp"
#include "settings/voice_video.hpp"
#include "ui/key_cap.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"

namespace kestrava::settings {

namespace {

using i18n::marked;

void muted_paragraph(const style::Theme& theme, std::string text) {
    ui::wrapped(std::move(text), ui::default_font(14), theme.text_muted);
    ImGui::Dummy({1, 12});
}

// One built-in shortcut: its label on the left, its chords as key caps at the right end.
void shortcut_line(const overlays::ShortcutRow& row, const style::Theme& theme) {
    constexpr float kHeight = 36;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ui::paint_text(list, {top.x, top.y + kHeight / 2}, ui::Align2::left_center(), std::string(i18n::tr_runtime(row.label)),
                   ui::default_font(16), theme.text_normal);
    std::vector<std::vector<std::string>> chords;
    for (const auto& combination : row.combinations) {
        auto& labels = chords.emplace_back();
        for (const auto& key : combination) labels.push_back(overlays::sheet_cap_label(key));
    }
    ui::keybind_chords(chords, top.x + width, top.y + kHeight / 2, theme);
    ImGui::Dummy({width, kHeight});
}

}  // namespace

void system_page(Host& host, const style::Theme& theme) {
    ui::settings::section_heading(theme, 0, marked("Custom Keybinds"));
    muted_paragraph(theme, std::string(i18n::tr("Keybinds are custom keyboard shortcuts that let you perform specific "
                                                "actions without needing to click through menus. The Push to Talk "
                                                "shortcut works in any app.")));
    auto& voice = host.voice_prefs();
    if (const auto on = ui::settings::row(
            theme, marked("Push to Talk"),
            marked("Send your microphone only while the shortcut is held (Voice & Video → Input Mode)."),
            voice.push_to_talk)) {
        voice.push_to_talk = *on;
        host.save_voice_prefs();
    }
    push_to_talk_shortcut(host, theme);

    ui::settings::section_heading(theme, 1, marked("Default Keybinds"));
    const std::vector<ui::KeyPiece> sheet_keys{{ui::KeyPart::control, {}}, {ui::KeyPart::other, "/"}};
    muted_paragraph(theme, i18n::tr_args("Kestrava's built-in keyboard shortcuts. {keys} shows them anywhere.",
                                         {{"keys", overlays::combo_text(sheet_keys, false)}}));
    for (const auto& group : overlays::shown_shortcut_groups()) {
        ui::settings::heading(theme, group.title);
        for (const auto& row : group.rows) shortcut_line(row, theme);
        ImGui::Dummy({1, 12});
    }
}

}  // namespace kestrava::settings
