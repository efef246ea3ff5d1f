/*
 * Draws parts of a profile card into the current ImGui window and picks the name to show. The name
 * row and the tabs reserve their space at the layout cursor first, then paint into the rectangle
 * they got back; the chip row only steers the cursor and leaves drawing to a callback. No state is
 * kept here, so the caller stores the tab that a click returns.
 */
#include "ui/profile_pieces.hpp"

#include <imgui/imgui.h>

#include <algorithm>

#include "discord/model/user_name.hpp"
#include "ui/chips.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::ui {

std::string profile_shown_name(const std::optional<std::string>& profile_nick, const std::optional<std::string>& known_nick,
                               const discord::model::User& user) {
    for (const auto* nick : {&profile_nick, &known_nick})
        if (*nick && !(*nick)->empty()) return **nick;
    return discord::model::display_name(user);
}

void profile_name_row(std::string_view name, const discord::model::User& person, const Palette& palette, Color32 colour) {
    constexpr float kTagGap = 8.0f;
    const float tag = app_tag_width(person);
    // The tag's share comes off first, so a long name gives way to it: 300 available and a tag of
    // 40 leave 300 - 48 = 252. The floor of 1 keeps the width positive when the window is too
    // narrow for both.
    const float room = std::max(1.0f, ImGui::GetContentRegionAvail().x - (tag > 0 ? tag + kTagGap : 0.0f));
    const GalleyPtr text = layout_one_row(std::string(name), family_font("bold", 24), colour, room);
    const ImVec2 size = galley_size(*text);
    const Response row = allocate({size.x + (tag > 0 ? kTagGap + tag : 0.0f), size.y}, Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    paint_galley(list, row.min, text);
    paint_app_tag(list, person, palette, row.min.x + size.x + kTagGap, row.center().y);
}

std::optional<std::size_t> profile_tabs(std::span<const std::string> labels, std::optional<std::size_t> selected,
                                        Color32 active, Color32 inactive) {
    const FontId font = family_font("bold", 14);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    std::optional<std::size_t> clicked;
    ImGui::BeginGroup();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) ImGui::SameLine(0, 24);
        ImGui::PushID(static_cast<int>(i));
        const Response tab = allocate({measure(labels[i], font).x, kProfileTabHeight}, Sense::click);
        ImGui::PopID();
        pointing_hand_on_hover(tab);
        // An empty `selected` equals no index, so then no tab is underlined.
        const bool chosen = selected == i;
        paint_text(list, tab.min, Align2::left_top(), labels[i], font, chosen || tab.hovered ? active : inactive);
        if (chosen) list.AddRectFilled({tab.min.x, tab.max.y - 2}, tab.max, imgui(active), 1.0f);
        if (tab.clicked) clicked = i;
    }
    ImGui::EndGroup();
    return clicked;
}

void profile_roles_wrap(std::span<const float> widths, float width, const std::function<void(std::size_t)>& item) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {kProfileRolesGap, kProfileRolesGap});
    ImGui::BeginGroup();
    const float right = ImGui::GetCursorScreenPos().x + width;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // Measured from the item drawn last, so `item` has to end on an ImGui item that reaches
        // its chip's right edge. With `width` 100 and widths 40, 40, 30, the second chip would end
        // at 86 and stays; the third would end at 122 and wraps.
        if (i > 0 && ImGui::GetItemRectMax().x + kProfileRolesGap + widths[i] <= right) ImGui::SameLine(0, kProfileRolesGap);
        item(i);
    }
    ImGui::EndGroup();
    ImGui::PopStyleVar();
}

}  // namespace kestrava::ui
