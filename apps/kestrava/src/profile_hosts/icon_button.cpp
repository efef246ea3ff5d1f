#include "profile_hosts/icon_button.hpp"

#include <cstdint>
#include <span>
#include <string>

#include "profiles/theme_colors.hpp"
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

// A speech bubble, in white: what the pill button shows for the message glyph.
constexpr std::string_view kChatUri = "bytes://chat.svg";
constexpr std::string_view kChatSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#ffffff" )"
    R"(d="M12 2.5c5.5 0 10 3.9 10 8.8s-4.5 8.7-10 8.7c-1.2 0-2.4-.2-3.5-.5L3.6 21.4a.8.8 0 0 1-1.1-.9l1-3.9 )"
    R"(C2.6 15.2 2 13.3 2 11.3 2 6.4 6.5 2.5 12 2.5z"/></svg>)";
constexpr std::string_view kMessageGlyph = "\uE8BD";

// A program picture of side 16 centred on `centre`, once it is ready.
void paint_svg(ImDrawList& list, ImVec2 centre, std::string_view uri, std::string_view svg) {
    const ImVec2 side{16, 16};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(svg.data());
    const auto image = ui::svg_image(uri, std::span(bytes, svg.size()), side);
    if (image.state == ui::ImageState::ready)
        ui::paint_texture(list, image, {centre.x - 8, centre.y - 8}, {centre.x + 8, centre.y + 8});
}

void paint_user_check(ImDrawList& list, ImVec2 centre) { paint_svg(list, centre, kUserCheckUri, kUserCheckSvg); }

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

ui::Response pill_button(ImGuiID id, std::optional<std::uint32_t> themed_primary, std::string_view icon,
                         std::string_view label) {
    const auto font = ui::family_font("medium", 14.0f);
    const std::string text(label);
    const ui::Response r = ui::allocate({ui::measure(text, font).x + 44, 32}, ui::Sense::click, id);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, ui::imgui(ui::profile::pill_fill(themed_primary, r.hovered)), 8.0f);
    list.AddRect(r.min, r.max, IM_COL32(20, 20, 20, 20), 8.0f, 0, 1.0f);
    const ImVec2 icon_centre{r.min.x + 20, r.center().y};
    if (icon == kMessageGlyph)
        paint_svg(list, icon_centre, kChatUri, kChatSvg);
    else
        ui::paint_text(list, icon_centre, ui::Align2::center_center(), std::string(icon), ui::family_font("icons", 16.0f),
                       ui::Color32::white());
    ui::paint_text(list, {r.min.x + 32, r.center().y}, ui::Align2::left_center(), text, font, ui::Color32::white());
    ui::pointing_hand_on_hover(r);
    return r;
}

}  // namespace kestrava::profile_hosts
