#include "settings/theme_slot_table.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <string>

#include "i18n/i18n.hpp"
#include "ui/paint_shapes.hpp"
#include "ui/text.hpp"

namespace kestrava::settings {

namespace {

constexpr float kSwatch = 18, kColumnGap = 12, kRowGap = 4;

}  // namespace

ui::Color32 slot_swatch_colour(solvane::theme::Rgba colour) {
    return ui::Color32::from_rgba_unmultiplied(colour.r, colour.g, colour.b, colour.a);
}

void theme_slot_table(std::span<const solvane::theme::Mapped> slots, const style::Theme& theme) {
    const ui::FontId font = ui::default_font(14);
    float label_width = 0;
    for (const auto& slot : slots) label_width = std::max(label_width, ui::measure(i18n::tr_runtime(slot.label), font).x);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 start = ImGui::GetCursorScreenPos();
    float y = start.y;
    for (const auto& slot : slots) {
        const std::string label(i18n::tr_runtime(slot.label));
        const float height = std::max(kSwatch, ui::measure(label, font).y);
        const float middle = y + height / 2;
        ImGui::SetCursorScreenPos({start.x, middle - kSwatch / 2});
        ui::color_swatch({slot.color.r, slot.color.g, slot.color.b, slot.color.a});
        const float label_x = start.x + kSwatch + kColumnGap;
        ui::paint_text(list, {label_x, middle}, ui::Align2::left_center(), label, font, theme.text_normal);
        ui::paint_text(list, {label_x + label_width + kColumnGap, middle}, ui::Align2::left_center(), slot.variable, font,
                       theme.text_muted);
        y += height + kRowGap;
    }
    ImGui::SetCursorScreenPos(start);
    if (!slots.empty()) ImGui::Dummy({ImGui::GetContentRegionAvail().x, y - kRowGap - start.y});
}

}  // namespace kestrava::settings
