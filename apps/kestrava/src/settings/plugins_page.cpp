#include "settings/plugins_page.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "i18n/i18n.hpp"
#include "settings/host.hpp"
#include "settings/page_rows.hpp"
#include "settings/settings_state.hpp"
#include "solvane/src/host.hpp"
#include "style/controls.hpp"
#include "ui/colors.hpp"
#include "ui/plugin_switch_row.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/framed_field.hpp"
#include "ui/text_edit.hpp"
#include "ui/theme_palette.hpp"
#include "util/background_finish.hpp"
#include "util/overloaded.hpp"

namespace kestrava::settings {

namespace {

using solvane::settings::SettingValue;

// What an editor produced this frame. Text and number edits come a keystroke
// (or a drag step) at a time: they are saved once the person is done.
struct SettingEdit {
    std::optional<SettingValue> value;
    bool gradual = false;  // a text or a number
    bool left = false;     // the field lost the keyboard or the drag ended
};

struct SettingChange {
    std::size_t plugin;
    std::string key;
    SettingValue value;
    bool gradual = false;
};

constexpr double kTypingPause = 1.0;  // seconds without a change before typed text is saved

std::string credits(const solvane::PluginInfo& info) {
    std::string joined;
    for (const auto author : info.authors) {
        if (!joined.empty()) joined += " & ";
        joined += author;
    }
    return i18n::tr_args("by {authors}", {{"authors", joined}});
}

// One editor per schema entry, its description (when it has one) and 8
// points below; what the user produced this frame, if anything.
SettingEdit plugin_setting_row(const style::Theme& theme, const ui::Palette& palette, std::size_t plugin,
                               const solvane::settings::PluginSettings& settings,
                               const solvane::settings::Setting& setting) {
    SettingEdit edit;
    std::optional<SettingValue>& produced = edit.value;
    const auto label = i18n::tr(setting.label);
    std::visit(util::Overloaded{
                   [&](const solvane::settings::BoolSetting&) {
                       bool state = settings.on(setting.key);
                       ui::plugin_switch_row(state, palette, produced, label);
                   },
                   [&](const solvane::settings::TextSetting& kind) {
                       ui::settings::field_label(theme, label);
                       std::string text = settings.text(setting.key);
                       ui::TextEditOptions options;
                       options.multiline = kind.multiline;
                       options.min_rows = kind.multiline ? 4 : 1;
                       options.hint = std::string(kind.placeholder);
                       options.font = ui::default_font(14);
                       options.colors.text = theme.text_normal;
                       // In a frame as every field of the window, so one without a placeholder shows too.
                       const ui::Response field =
                           ui::framed_field(setting.key, text, options,
                                            {.fill = ui::imgui(ui::Color32{0, 0, 0, 31}),
                                             .border = {.colour = ui::imgui(style::control_colours(theme).outline)}})
                               .edit.response;
                       edit.gradual = true;
                       edit.left = field.lost_focus;
                       if (field.changed) produced = std::move(text);
                   },
                   [&](const solvane::settings::NumberSetting& kind) {
                       const auto value = settings.get(setting.key);
                       double number = std::holds_alternative<double>(value) ? std::get<double>(value) : kind.min;
                       ui::settings::field_label(theme, label);
                       const std::string id = "##" + std::string(setting.key);
                       if (ImGui::SliderScalar(id.c_str(), ImGuiDataType_Double, &number, &kind.min, &kind.max, "%.0f"))
                           produced = number;
                       edit.gradual = true;
                       edit.left = ImGui::IsItemDeactivated();
                   },
                   [&](const solvane::settings::ChoiceSetting& kind) {
                       std::vector<ui::PluginChoiceOption> options;
                       for (const auto& option : kind.options) options.emplace_back(option.value, i18n::tr(option.label));
                       if (auto chosen = ui::plugin_select_setting(palette, plugin, setting.key, label, options,
                                                                   settings.text(setting.key)))
                           produced = std::move(*chosen);
                   },
               },
               setting.kind);
    if (!setting.description.empty())
        ui::wrapped(std::string(i18n::tr(setting.description)), ui::default_font(12), theme.text_muted);
    ImGui::Dummy({1, 8});
    return edit;
}

// The name, a tag when the plugin is a port of another client mod's, and the
// enable switch at the right edge; a flip joins the pending ones.
void plugin_card_header(const style::Theme& theme, const solvane::Entry& entry, std::size_t index,
                        std::vector<std::pair<std::size_t, bool>>& flipped) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ui::label(std::string(entry.info.title), ui::default_font(16), theme.header_primary);
    if (entry.info.port_of) {
        ImGui::SameLine(0, 8);
        const std::string tag = " " + std::string(i18n::tr("Port")) + " ";
        const ui::FontId font = ui::default_font(10.5f);
        const ImVec2 size = ui::measure(tag, font);
        const ImVec2 at{ImGui::GetCursorScreenPos().x, start.y + 3};
        ImDrawList& list = *ImGui::GetWindowDrawList();
        list.AddRectFilled(at, {at.x + size.x, at.y + size.y + 2}, ui::imgui(theme.bg_tertiary), 4);
        ui::paint_text(list, {at.x, at.y + 1}, ui::Align2::left_top(), tag, font, theme.text_muted);
        ImGui::Dummy({size.x, 1});
    }
    bool enabled = entry.enabled;
    ImGui::SetCursorScreenPos({start.x + width - 40, start.y});  // the switch is 40 wide
    if (ui::settings::toggle_switch(theme, enabled).changed) flipped.emplace_back(index, enabled);
    ImGui::SetCursorScreenPos({start.x, std::max(ImGui::GetItemRectMax().y, start.y + 22)});
    ImGui::Dummy({width, 4});
}

// What the page's editors produced this frame.
struct PageEdits {
    std::vector<std::pair<std::size_t, bool>> flipped;
    std::vector<SettingChange> changes;
    bool left_field = false;
};

// One editor per setting of the schema; what they produced joins the pending changes.
void plugin_settings_body(const style::Theme& theme, const ui::Palette& palette, const solvane::Entry& entry,
                          std::size_t index, PageEdits& edits) {
    for (const auto& setting : entry.settings.schema) {
        auto edit = plugin_setting_row(theme, palette, index, entry.settings, setting);
        edits.left_field = edits.left_field || edit.left;
        if (edit.value) edits.changes.push_back({index, std::string(setting.key), std::move(*edit.value), edit.gradual});
    }
}

void plugin_card(const style::Theme& theme, const ui::Palette& palette, const solvane::Entry& entry, std::size_t index,
                 PageEdits& edits) {
    plugin_card_header(theme, entry, index, edits.flipped);
    ui::wrapped(std::string(i18n::tr(entry.info.description)), ui::default_font(14), theme.text_normal);
    if (entry.error) ui::wrapped(std::string(i18n::tr(*entry.error)), ui::default_font(14), theme.danger);
    ui::label(credits(entry.info), ui::default_font(11.5f), theme.text_muted);
    if (entry.settings.schema.empty()) return;
    bool& open = *ImGui::GetStateStorage()->GetBoolRef(ImGui::GetID("plugin_settings"), false);
    const std::string heading = std::string(open ? "\u25BE " : "\u25B8 ") + std::string(i18n::tr("Settings"));
    if (ui::label(heading, ui::default_font(14), theme.text_link, ui::Sense::click).clicked) open = !open;
    if (!open) return;
    ImGui::Indent(12);
    plugin_settings_body(theme, palette, entry, index, edits);
    ImGui::Unindent(12);
}

}  // namespace

void plugins_page(Host& host, const style::Theme& theme) {
    ui::settings::section_heading(theme, 0, i18n::marked("Solvane Plugins"));
    ui::wrapped(std::string(i18n::tr("Plugins built into Kestrava. Switch one on to use it; its settings are kept in "
                                     "solvane.json in your data folder.")),
                ui::default_font(14), theme.text_muted);
    ImGui::Dummy({1, 12});
    auto* plugins = host.plugins();
    if (!plugins) return;
    const ui::Palette palette = ui::ui_palette(theme);
    PageEdits edits;
    const auto entries = plugins->entries();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        ImGui::PushID(static_cast<int>(index));
        framed_card(theme, {14, 14}, [&](float) { plugin_card(theme, palette, entries[index], index, edits); });
        ImGui::PopID();
    }
    auto& pending = host.window().plugin_save;
    // A switch saves the whole file itself, typed text with it.
    if (!edits.flipped.empty()) pending.reset();
    for (const auto& [index, state] : edits.flipped) plugins->set_enabled(index, state);
    bool save_now = false, typed = false;
    for (auto& change : edits.changes) {
        plugins->entries()[change.plugin].settings.set(change.key, std::move(change.value));
        (change.gradual ? typed : save_now) = true;
    }
    const double now = ImGui::GetTime();
    if (save_now || typed) {
        pending = PendingPluginSave{.write = plugins->save_job(), .due = now + kTypingPause};
        if (typed) host.request_frame_after(std::chrono::milliseconds(static_cast<int>(kTypingPause * 1000)));
    }
    write_pending_plugin_save(host.window(), save_now || edits.left_field, now);
    if (!edits.flipped.empty() || !edits.changes.empty()) host.plugins_changed();
}

void write_pending_plugin_save(SettingsWindow& window, bool now_anyway, double now) {
    auto& pending = window.plugin_save;
    if (!pending || (!now_anyway && now < pending->due)) return;
    if (pending->write) util::finish_in_background(std::move(pending->write));
    pending.reset();
}

}  // namespace kestrava::settings
