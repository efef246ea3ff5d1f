/*
 * Draws the composer's Apps button from plain draw-list shapes and reports a click. The pointer is
 * tested first, because hovering picks the colour that the icon is then painted in. Nothing is
 * kept here between frames, and acting on the click is left to the caller.
 */
#include "chat/composer_apps_button.hpp"

#include "chat/composer_expression_buttons.hpp"
#include "i18n/i18n.hpp"
#include "ui/colors.hpp"
#include "ui/response.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::chat {

void paint_apps_icon(ImDrawList& list, ImVec2 c, ImU32 colour) {
    // Top left: a rounded square.
    list.AddRectFilled({c.x - 4.8f - 4, c.y - 4.6f - 4}, {c.x - 4.8f + 4, c.y - 4.6f + 4}, colour, 2.6f);
    // Top right: a triangle with its apex up, outlined as well.
    const ImVec2 t{c.x + 4.8f, c.y - 4.6f};
    const ImVec2 apex{t.x, t.y - 4.4f}, left{t.x - 4.4f, t.y + 3.4f}, right{t.x + 4.4f, t.y + 3.4f};
    // Apex, right, left runs clockwise on screen, which ImGui's anti-aliased fills need for their
    // soft edge.
    list.AddTriangleFilled(apex, right, left, colour);
    list.AddTriangle(apex, right, left, colour, 1.2f);
    // Bottom left: a circle.
    list.AddCircleFilled({c.x - 4.8f, c.y + 4.8f}, 4.0f, colour, 16);
    // Bottom right: a four-pointed star.
    const ImVec2 s{c.x + 4.8f, c.y + 4.8f};
    const ImVec2 star[] = {{s.x, s.y - 4.6f},        {s.x + 1.2f, s.y - 1.2f}, {s.x + 4.6f, s.y},
                           {s.x + 1.2f, s.y + 1.2f}, {s.x, s.y + 4.6f},        {s.x - 1.2f, s.y + 1.2f},
                           {s.x - 4.6f, s.y},        {s.x - 1.2f, s.y - 1.2f}};
    // Even points are the tips, odd ones the inner corners. Each tip forms a triangle with its two
    // neighbours: i = 0 takes points 0, 1 and 7, the + 7 stepping back one without going negative.
    // The quad below fills the middle.
    for (int i = 0; i < 8; i += 2) list.AddTriangleFilled(star[i], star[(i + 1) % 8], star[(i + 7) % 8], colour);
    list.AddQuadFilled(star[1], star[3], star[5], star[7], colour);
}

bool apps_button(ImVec2 at, const ui::Palette& palette) {
    const ImVec2 max{at.x + kAppsButtonWidth, at.y + kExpressionButtonSize};
    const ui::Response button = ui::interact(at, max, ImGui::GetID("composer_apps"), ui::Sense::click);
    ui::pointing_hand_on_hover(button);
    const auto colour = button.hovered ? palette.interactive_hover : palette.interactive_normal;
    paint_apps_icon(*ImGui::GetWindowDrawList(), button.center(), ui::imgui(colour));
    ui::tooltip_text_on_hover(button, std::string(i18n::tr("Apps")));
    return button.clicked;
}

}  // namespace kestrava::chat
