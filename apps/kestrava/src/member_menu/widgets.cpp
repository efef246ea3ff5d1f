#include "member_menu/widgets.hpp"

#include <string>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "ui/colors.hpp"
#include "ui/drawn_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/text.hpp"

namespace kestrava::member_menu {
namespace {

constexpr ui::Color32 kAccent{196, 81, 31, 255};
constexpr ui::Color32 kAccentDisabled{98, 41, 16, 128};
constexpr ui::Color32 kRadioHover{9, 9, 8, 15};
constexpr ui::Color32 kChipHover{25, 24, 23, 41};
constexpr ui::Color32 kChipFill{12, 12, 11, 20};

ImDrawList& list() { return *ImGui::GetWindowDrawList(); }

ui::FontId medium(float size) { return ui::has_family("medium") ? ui::family_font("medium", size) : ui::default_font(size); }

// Every channel, alpha included, at `factor` of its strength (premultiplied).
ui::Color32 scaled(ui::Color32 c, float factor) {
    const auto part = [factor](std::uint8_t v) { return static_cast<std::uint8_t>(static_cast<float>(v) * factor + 0.5f); };
    return {part(c.r), part(c.g), part(c.b), part(c.a)};
}

// One row of text from `left`, centred on `cy`, cut with "…" at `right`.
void row_text(std::string_view text, float left, float cy, float right, const ui::FontId& font, ui::Color32 colour) {
    const ui::GalleyPtr galley = ui::layout_one_row(std::string(text), font, colour, std::max(0.0f, right - left));
    ui::paint_galley_at(list(), {left, cy}, ui::Align2::left_center(), galley);
}

}  // namespace

float check_row_height(ui::Density density) {
    switch (density) {
        case ui::Density::compact: return 28;
        case ui::Density::spacious: return 40;
        case ui::Density::normal: break;
    }
    return 34;
}

ui::Response check_row(const style::Theme& theme, std::optional<std::uint32_t> dot_rgb, std::string_view label,
                       bool checked, bool enabled) {
    ui::Response row = ui::allocate({ui::available_width(), check_row_height(ui::density_preference())},
                                    enabled ? ui::Sense::click : ui::Sense::hover);
    if (!enabled) row.clicked = false;
    else ui::pointing_hand_on_hover(row);
    if (row.hovered && enabled) list().AddRectFilled(row.min, row.max, ui::imgui(theme.bg_hover), 4);
    const float cy = row.center().y;
    float text_x = row.min.x + 8;
    if (dot_rgb) {
        const ui::Color32 dot =
            ui::Color32::from_rgb((*dot_rgb >> 16) & 0xFF, (*dot_rgb >> 8) & 0xFF, *dot_rgb & 0xFF);
        list().AddCircleFilled({row.min.x + 13, cy}, 5, ui::imgui(enabled ? dot : scaled(dot, 0.5f)), 12);
        text_x = row.min.x + 26;
    }
    const ui::Color32 text = enabled ? theme.text_normal : scaled(theme.text_muted, 0.6f);
    row_text(label, text_x, cy, row.max.x - 34, medium(14), text);
    const ImVec2 box_min{row.max.x - 27, cy - 9}, box_max{row.max.x - 9, cy + 9};
    if (checked) {
        list().AddRectFilled(box_min, box_max, ui::imgui(enabled ? kAccent : kAccentDisabled), 4);
        ui::paint_icon_glyph(list(), {(box_min.x + box_max.x) / 2, cy}, ui::kCheckGlyph, 11, ui::Color32::white());
    } else {
        list().AddRect({box_min.x + 0.75f, box_min.y + 0.75f}, {box_max.x - 0.75f, box_max.y - 0.75f},
                       ui::imgui(enabled ? theme.border : theme.text_muted), 4, 0, 1.5f);
    }
    return row;
}

ui::Response radio_row(const style::Theme& theme, std::string_view label, bool selected) {
    const ui::Response row = ui::allocate({ui::available_width(), 36}, ui::Sense::click);
    ui::pointing_hand_on_hover(row);
    if (row.hovered) list().AddRectFilled(row.min, row.max, ui::imgui(kRadioHover), 6);
    const ImVec2 centre{row.min.x + 14, row.center().y};
    if (selected) {
        list().AddCircleFilled(centre, 9, ui::imgui(kAccent));
        list().AddCircleFilled(centre, 3.5f, ui::imgui(ui::Color32::white()));
    } else {
        list().AddCircle(centre, 8.25f, ui::imgui(theme.border), 0, 1.5f);
    }
    row_text(label, row.min.x + 34, centre.y, row.max.x - 8, ui::default_font(15), theme.text_normal);
    return row;
}

std::optional<std::uint64_t> chip_row(const style::Theme& theme, std::span<const Choice> choices, std::uint64_t chosen,
                                      float width) {
    std::optional<std::uint64_t> picked;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    float x = 0, y = 0;
    for (const Choice& choice : choices) {
        const ui::GalleyPtr label =
            ui::layout_one_row(std::string(i18n::tr_runtime(choice.label)), medium(14), theme.text_normal, width - 24);
        const float chip_width = ui::galley_size(*label).x + 24;
        if (x > 0 && x + chip_width > width) {
            x = 0;
            y += 32 + 8;
        }
        const ImVec2 min{start.x + x, start.y + y}, max{min.x + chip_width, min.y + 32};
        ImGui::PushID(static_cast<int>(choice.value));
        const ui::Response chip = ui::interact(min, max, ImGui::GetID("chip"), ui::Sense::click);
        ImGui::PopID();
        ui::pointing_hand_on_hover(chip);
        const bool selected = choice.value == chosen;
        const ui::Color32 fill = selected ? kAccent : chip.hovered ? kChipHover : kChipFill;
        list().AddRectFilled(min, max, ui::imgui(fill), 16);
        const ui::GalleyPtr shown = selected ? ui::layout_one_row(std::string(i18n::tr_runtime(choice.label)), medium(14),
                                                                  ui::Color32::white(), width - 24)
                                             : label;
        const ui::PaintedBox box(min, max);
        ui::paint_galley_at(list(), {(min.x + max.x) / 2, (min.y + max.y) / 2}, ui::Align2::center_center(), shown);
        if (chip.clicked && !selected) picked = choice.value;
        x += chip_width + 8;
    }
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy({width, choices.empty() ? 0.0f : y + 32});
    return picked;
}

}  // namespace kestrava::member_menu
