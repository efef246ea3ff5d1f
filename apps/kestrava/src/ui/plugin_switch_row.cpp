#include "ui/plugin_switch_row.hpp"

#include <imgui/imgui.h>

#include <limits>
#include <string>

#include "ui/buttons.hpp"
#include "ui/dropdown.hpp"
#include "ui/text.hpp"

namespace kestrava::ui {

bool plugin_switch(bool& state, const Palette& palette, std::string_view label) {
    const bool changed = check_toggle(state, palette).changed;
    ImGui::SameLine(0.0f, 6.0f);
    wrapped(std::string(label), default_font(), palette.header_primary);
    return changed;
}

std::string plugin_choice_text(std::span<const PluginChoiceOption> options, std::string_view current) {
    for (const auto& [value, label] : options)
        if (value == current) return std::string(label);
    return std::string(current);
}

std::optional<std::string> plugin_select_setting(const Palette& palette, std::size_t plugin, std::string_view key,
                                                 std::string_view label, std::span<const PluginChoiceOption> options,
                                                 std::string_view current) {
    Dropdown settings = Dropdown::make("setting" + std::string(key), plugin);
    // The label centred on the drop-down's height.
    const ImVec2 row = ImGui::GetCursorScreenPos();
    const float label_height = measure(std::string(label), default_font()).y;
    ImGui::SetCursorScreenPos({row.x, row.y + (settings.height - label_height) / 2});
    ui::label(std::string(label), default_font(), palette.header_primary);
    ImGui::SameLine(0.0f, 8.0f);
    ImGui::SetCursorScreenPos({ImGui::GetCursorScreenPos().x, row.y});
    settings.width = 220;
    settings.text = plugin_choice_text(options, current);
    std::optional<std::string> chosen;
    dropdown(palette, settings, [&] {
        for (const auto& [value, option_label] : options)
            if (option_row(palette, value == current,
                           LayoutJob::simple(std::string(option_label), default_font(16), palette.header_primary,
                                             std::numeric_limits<float>::infinity()))
                    .clicked)
                chosen = std::string(value);
    });
    return chosen;
}

}  // namespace kestrava::ui
