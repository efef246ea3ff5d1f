#include "overlays/file_drop.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <cmath>

#include "i18n/i18n.hpp"
#include "ui/colors.hpp"
#include "ui/fitted_text.hpp"
#include "ui/text.hpp"

namespace kestrava::overlays {

void hand_over_drop(std::vector<std::string> dropped, std::optional<discord::model::Id> channel, bool form_open,
                    const AttachFiles& attach) {
    if (dropped.empty() || !channel || form_open || !attach) return;
    for (auto& path : dropped)
        if (!path.empty()) attach(*channel, {std::filesystem::path(std::move(path))});
}

style::Colour ninety_percent(style::Colour colour) {
    const auto scaled = [](std::uint8_t c) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(c * 0.9), 0L, 255L));
    };
    style::Colour out = colour;
    out.r = scaled(colour.r);
    out.g = scaled(colour.g);
    out.b = scaled(colour.b);
    out.a = scaled(colour.a);
    return out;
}

void paint_drop_hint(const style::Theme& theme, const std::string& channel_label) {
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    list.AddRectFilled({0, 0}, screen, IM_COL32(0, 0, 0, 160));
    const ImVec2 centre{screen.x / 2, screen.y / 2};
    list.AddRectFilled({centre.x - 160, centre.y - 100}, {centre.x + 160, centre.y + 100},
                       ui::imgui(ninety_percent(theme.accent)), 12.0f);
    list.AddRect({centre.x - 160, centre.y - 100}, {centre.x + 160, centre.y + 100}, IM_COL32_WHITE, 12.0f, 0, 1.5f);
    ui::paint_box_label(list, {centre.x - 160, centre.y - 28}, {centre.x + 160, centre.y},
                        i18n::tr_args("Upload to {name}", {{"name", channel_label}}), ui::family_font("bold", 20.0f),
                        ui::Color32::from_rgb(255, 255, 255), 16);
    ui::paint_box_label(list, {centre.x - 160, centre.y + 8}, {centre.x + 160, centre.y + 28},
                        std::string(i18n::tr("Up to 10 files")), ui::default_font(14.0f),
                        ui::Color32::from_rgb(255, 255, 255), 16);
}

}  // namespace kestrava::overlays
