#include "settings/colour_button.hpp"

#include <algorithm>

#include "profiles/theme_colors.hpp"
#include "style/theme.hpp"
#include "ui/colors.hpp"
#include "ui/response.hpp"

namespace kestrava::settings {

namespace {

// The picker's top-left: 8 under the button, or 8 above it when it would
// pass the screen's bottom; its left edge the button's, or its right edge
// the button's when it would pass the screen's right.
ImVec2 picker_place(const ui::Response& button) {
    const ImVec2 screen = ImGui::GetIO().DisplaySize, size = server_settings::colour_picker_size();
    const float x = button.min.x + size.x <= screen.x ? button.min.x : std::max(button.max.x - size.x, 0.0f);
    const float below = button.max.y + 8;
    return {x, below + size.y > screen.y ? std::max(button.min.y - 8 - size.y, 0.0f) : below};
}

}  // namespace

bool colour_button(const style::Theme& theme, int which, std::uint32_t& rgb, ColourButtonPicking& picking, ImVec2 size,
                   float rounding) {
    const ui::Response r = ui::allocate(size, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    if (r.visible) {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        list.AddRectFilled(r.min, r.max, ui::imgui(ui::profile::opaque(rgb)), rounding);
        list.AddRect(r.min, r.max, ui::imgui(r.hovered ? theme.header_primary : theme.border), rounding, 0, 1);
    }
    if (r.clicked) {
        if (picking.button == which) picking.button.reset();
        else picking = {which, server_settings::pick_of(rgb)};
    }
    if (picking.button != which) return false;
    server_settings::follow_colour(picking.pick, rgb);
    const float opener[4] = {r.min.x, r.min.y, r.max.x, r.max.y};
    const ImVec2 at = picker_place(r);
    const auto report = server_settings::colour_picker_popout(theme, at.x, at.y, opener, picking.pick, true);
    if (report.close) picking.button.reset();
    if (!report.picked || *report.picked == rgb) return false;
    rgb = *report.picked;
    return true;
}

}  // namespace kestrava::settings
