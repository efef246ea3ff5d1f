#include "chat/composer_expression_buttons.hpp"

#include <numbers>

#include "i18n/i18n.hpp"
#include "ui/colors.hpp"
#include "ui/response.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::chat {

using ui::expression::PickerTab;

namespace {

void gif_mark(ImDrawList& list, ImVec2 centre, ImU32 colour) {
    list.AddRect({centre.x - 9, centre.y - 6}, {centre.x + 9, centre.y + 6}, colour, 3.0f, 0, 1.5f);
    const ImVec2 size = ImGui::GetFont()->CalcTextSizeA(10.0f, 100.0f, 0.0f, "GIF");
    list.AddText(ImGui::GetFont(), 10.0f, {centre.x - size.x / 2, centre.y - size.y / 2}, colour, "GIF");
}

void sticker_mark(ImDrawList& list, ImVec2 centre, ImU32 colour) {
    // A square with its bottom-right corner folded.
    const float r = 8.0f;
    list.PathLineTo({centre.x - r, centre.y - r});
    list.PathLineTo({centre.x + r, centre.y - r});
    list.PathLineTo({centre.x + r, centre.y + 2});
    list.PathLineTo({centre.x + 2, centre.y + r});
    list.PathLineTo({centre.x - r, centre.y + r});
    list.PathStroke(colour, ImDrawFlags_Closed, 1.5f);
    list.AddLine({centre.x + 2, centre.y + r}, {centre.x + 2, centre.y + 2}, colour, 1.5f);
    list.AddLine({centre.x + 2, centre.y + 2}, {centre.x + r, centre.y + 2}, colour, 1.5f);
}

void emoji_mark(ImDrawList& list, ImVec2 centre, ImU32 colour) {
    list.AddCircle(centre, 9.0f, colour, 24, 1.5f);
    list.AddCircleFilled({centre.x - 3.5f, centre.y - 2.5f}, 1.3f, colour);
    list.AddCircleFilled({centre.x + 3.5f, centre.y - 2.5f}, 1.3f, colour);
    list.PathArcTo({centre.x, centre.y + 0.5f}, 4.5f, 0.15f * std::numbers::pi_v<float>, 0.85f * std::numbers::pi_v<float>);
    list.PathStroke(colour, 0, 1.5f);
}

}  // namespace

ExpressionButtons expression_buttons(ImVec2 at, const ui::Palette& palette, std::optional<PickerTab> open_tab) {
    ExpressionButtons out;
    out.rect = {at.x, at.y, at.x + kExpressionButtonsWidth, at.y + kExpressionButtonSize};
    ImDrawList& list = *ImGui::GetWindowDrawList();
    constexpr struct {
        PickerTab tab;
        const char* id;
        void (*mark)(ImDrawList&, ImVec2, ImU32);
    } kButtons[] = {{PickerTab::Gifs, "composer_gif", gif_mark},
                    {PickerTab::Stickers, "composer_sticker", sticker_mark},
                    {PickerTab::Emoji, "composer_emoji", emoji_mark}};
    for (int i = 0; i < 3; ++i) {
        const ImVec2 min{at.x + kExpressionButtonSize * static_cast<float>(i), at.y};
        const ImVec2 max{min.x + kExpressionButtonSize, min.y + kExpressionButtonSize};
        const ui::Response button = ui::interact(min, max, ImGui::GetID(kButtons[i].id), ui::Sense::click);
        ui::pointing_hand_on_hover(button);
        const bool lit = button.hovered || open_tab == kButtons[i].tab;
        const auto colour = lit ? palette.interactive_hover : palette.interactive_normal;
        kButtons[i].mark(list, {(min.x + max.x) / 2, (min.y + max.y) / 2}, ui::imgui(colour));
        if (kButtons[i].tab == PickerTab::Emoji) ui::tooltip_text_on_hover(button, std::string(i18n::tr("Select emoji")));
        if (button.clicked) out.pressed = kButtons[i].tab;
    }
    return out;
}

}  // namespace kestrava::chat
