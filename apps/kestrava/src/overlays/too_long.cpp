#include "overlays/too_long.hpp"

#include <imgui/imgui.h>

#include <string>

#include "i18n/i18n.hpp"
#include "ui/colors.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/text.hpp"

namespace kestrava::overlays {

namespace {

constexpr float kTooLongWrap = 350.0f, kTooLongLineHeight = 20.0f;
constexpr ImU32 kOkayFill = IM_COL32(196, 81, 31, 255);
constexpr ImU32 kOkayHovered = IM_COL32(169, 69, 25, 255);

bool clicked_with_hand(const char* id, ImVec2 min, ImVec2 size, bool& hovered) {
    ImGui::SetCursorScreenPos(min);
    const bool clicked = ImGui::InvisibleButton(id, size);
    hovered = ImGui::IsItemHovered();
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    return clicked;
}

}  // namespace

void too_long_dialog(const TooLong& too_long, const style::Theme& theme, bool& close) {
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const auto body = ui::layout_spaced(
        i18n::tr_args("Please make your message of {len} characters shorter. We\u2019ve set the limit at {limit} "
                      "characters to be courteous to others.",
                      {{"len", std::to_string(too_long.length)}, {"limit", std::to_string(too_long.limit)}}),
        ui::default_font(16.0f), theme.header_secondary, kTooLongWrap, kTooLongLineHeight);
    const float height = ui::galley_size(*body).y + 144.0f;
    const float x1 = origin.x + kTooLongWidth;
    const float y1 = origin.y + height;
    ImGui::Dummy({kTooLongWidth, height});

    ui::paint_text(list, {origin.x + 24, origin.y + 36}, ui::Align2::left_center(),
                   std::string(i18n::tr("Your message is too long.")), ui::family_font("bold", 20.0f),
                   theme.header_primary);
    bool close_hovered = false;
    if (clicked_with_hand("##too_long_close", {x1 - 48, origin.y + 8}, {40, 40}, close_hovered)) close = true;
    if (close_hovered) list.AddRectFilled({x1 - 48, origin.y + 8}, {x1 - 8, origin.y + 48}, ui::imgui(theme.bg_hover), 8);
    ui::paint_icon_glyph(list, {x1 - 28, origin.y + 28}, "\uE711", 14.0f,
                         close_hovered ? theme.header_primary : theme.interactive_normal);
    ui::paint_galley(list, {origin.x + 24, origin.y + 56}, body);

    const ImVec2 okay_min{origin.x + 24, y1 - 64};
    const ImVec2 okay_max{origin.x + 374, y1 - 24};
    bool okay_hovered = false;
    if (clicked_with_hand("##too_long_okay", okay_min, {350, 40}, okay_hovered)) close = true;
    list.AddRectFilled(okay_min, okay_max, okay_hovered ? kOkayHovered : kOkayFill, 8);
    list.AddRect(okay_min, okay_max, IM_COL32(255, 255, 255, 20), 8, 0, 1.0f);
    ui::paint_box_label(list, okay_min, okay_max, std::string(i18n::tr("Okay")), ui::family_font("medium", 16.0f),
                        ondrel::Color32::white());
    ImGui::SetCursorScreenPos({origin.x, y1});
}

}  // namespace kestrava::overlays
