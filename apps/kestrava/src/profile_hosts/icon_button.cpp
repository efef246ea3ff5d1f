#include "profile_hosts/icon_button.hpp"

#include <cstdint>
#include <span>
#include <string>

#include "ui/colors.hpp"
#include "ui/image_loader.hpp"
#include "ui/svg_image.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::profile_hosts {

namespace {

// A person's head and shoulders with a check mark at the lower right, in white.
constexpr std::string_view kUserCheckUri = "bytes://user-check.svg";
constexpr std::string_view kUserCheckSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#ffffff" fill-rule="evenodd" )"
    R"(d="M10 3a4.5 4.5 0 1 1 0 9 4.5 4.5 0 0 1 0-9zM2 20.5c0-3.6 3.6-6.5 8-6.5 1.4 0 2.7.3 3.9.8a6.5 6.5 0 0 0-.9 )"
    R"(6.7H3a1 1 0 0 1-1-1zM22.7 15.3a1 1 0 0 1 0 1.4l-4.5 4.5a1 1 0 0 1-1.4 0l-2.5-2.5a1 1 0 1 1 1.4-1.4l1.8 1.8 )"
    R"(3.8-3.8a1 1 0 0 1 1.4 0z"/></svg>)";

void paint_user_check(ImDrawList& list, ImVec2 centre) {
    const ImVec2 side{16, 16};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(kUserCheckSvg.data());
    const auto image = ui::svg_image(kUserCheckUri, std::span(bytes, kUserCheckSvg.size()), side);
    if (image.state == ui::ImageState::ready)
        ui::paint_texture(list, image, {centre.x - 8, centre.y - 8}, {centre.x + 8, centre.y + 8});
}

}  // namespace

ui::Response icon_button(ImVec2 min, ImVec2 max, ImGuiID id, std::optional<std::string_view> glyph,
                         std::string_view tooltip, IconButtonStyle style, bool inert) {
    const ui::Response r = ui::interact(min, max, id, ui::Sense::click);
    if (!inert) ui::pointing_hand_on_hover(r);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 centre = r.center();
    if (style == IconButtonStyle::overlay) {
        list.AddCircleFilled(centre, 16.0f, IM_COL32(0, 0, 0, 143));
        list.AddCircle(centre, 16.0f, IM_COL32(20, 20, 20, 20), 0, 1.0f);
    } else {
        const auto fill = ui::Color32::from_rgba_unmultiplied(158, 150, 143, r.hovered ? 51 : 31);
        list.AddRectFilled(min, max, ui::imgui(fill), 8.0f);
        list.AddRect(min, max, IM_COL32(6, 6, 6, 10), 8.0f, 0, 1.0f);
    }
    if (glyph)
        ui::paint_text(list, centre, ui::Align2::center_center(), std::string(*glyph), ui::family_font("icons", 16.0f),
                       ui::Color32::white());
    else
        paint_user_check(list, centre);
    ui::tooltip_text_on_hover(r, std::string(tooltip));
    return r;
}

}  // namespace kestrava::profile_hosts
