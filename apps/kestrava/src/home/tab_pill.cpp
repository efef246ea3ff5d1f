/*
 * Draws the pieces of the home headers: a clickable pill with an optional count badge, the glyph,
 * title and dot that start a header, and the Friends header built from both. A pill's width is
 * computed apart from its painting but from the same paddings and fonts, so the two must change
 * together. Nothing is kept between calls: the chosen tab and the pending count come in, and a
 * click goes out as an action.
 */
#include "home/tab_pill.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include <imgui/imgui.h>

#include "home/colours.hpp"
#include "i18n/i18n.hpp"
#include "style/theme.hpp"
#include "ui/fitted_text.hpp"
#include "ui/text.hpp"

namespace kestrava::home {
namespace {

using ui::Color32;

constexpr Color32 kBadge = Color32::from_rgb(0xF2, 0x3F, 0x43);

// The floor of 16 equals the badge's height, so a narrow digit gets a circle: a text 6 wide would
// make 15 and is raised to 16.
float badge_width(unsigned count) {
    return std::max(ui::measure(std::to_string(count), ui::family_font("bold", 12)).x + 9, 16.0f);
}

// An empty fill means that no background is painted, as for an unselected pill at rest.
struct PillColours {
    std::optional<Color32> fill;
    Color32 text;
};

// Hovering changes only the two unselected styles; the selected ones look the same either way.
PillColours pill_colours(const style::Theme& theme, PillStyle style, bool hovered) {
    switch (style) {
    case PillStyle::plain:
        return {hovered ? std::optional(Color32{19, 18, 17, 31}) : std::nullopt,
                hovered ? theme.interactive_hover : theme.interactive_normal};
    case PillStyle::selected: return {Color32{32, 30, 29, 51}, theme.header_primary};
    case PillStyle::add_friend: return {hovered ? kAccentOrangeHover : kAccentOrange, kWhite};
    case PillStyle::add_friend_selected: return {Color32{31, 13, 5, 40}, Color32::from_rgb(0xF2, 0x94, 0x5C)};
    }
    // Reached only by a value outside the named styles, each of which returns above.
    return {std::nullopt, theme.interactive_normal};
}

}  // namespace

// Padding of 12 at both ends, and 8 between text and badge when there is one: a text 50 wide with
// a 16-wide badge takes 50 + 24 + 8 + 16 = 98.
float tab_pill_width(std::string_view label, unsigned count) {
    const float text = ui::measure(i18n::tr_contextual(label), ui::default_font(16)).x;
    return text + 24 + (count > 0 ? 8 + badge_width(count) : 0);
}

ui::Response tab_pill(const style::Theme& theme, std::string_view label, PillStyle style, unsigned count) {
    const std::string text(i18n::tr_contextual(label));
    const float text_width = ui::measure(text, ui::default_font(16)).x;
    // Built from the untranslated key, so neither the language nor the count changes the ID. Two
    // pills with the same key in one ID scope would share it.
    const std::string id = "tab_pill" + std::string(label);
    const ui::Response r =
        ui::allocate({tab_pill_width(label, count), 32}, ui::Sense::click, ImGui::GetID(id.data(), id.data() + id.size()));
    const PillColours colours = pill_colours(theme, style, r.hovered);
    auto& list = *ImGui::GetWindowDrawList();
    if (colours.fill) list.AddRectFilled(r.min, r.max, ui::imgui(*colours.fill), 8);
    const float cy = r.center().y;
    ui::paint_text(list, {r.min.x + 12, cy}, ui::Align2::left_center(), text, ui::default_font(16), colours.text);
    if (count > 0) {
        // Follows the sum in tab_pill_width, which leaves the closing 12 of padding to the right
        // of the badge.
        const float left = r.min.x + 12 + text_width + 8;
        const ImVec2 min{left, cy - 8}, max{left + badge_width(count), cy + 8};
        list.AddRectFilled(min, max, ui::imgui(kBadge), 8);
        ui::paint_text(list, {(min.x + max.x) / 2, cy}, ui::Align2::center_center(), std::to_string(count),
                       ui::family_font("bold", 12), kWhite);
    }
    ui::pointing_hand_on_hover(r);
    return r;
}

void header_title(const style::Theme& theme, std::string_view glyph, float glyph_size, std::string_view title,
                  float title_room) {
    // Each piece a 32-high cell, so they centre on the pills' line; the title
    // ends in "…" (whole in its tooltip) past `title_room`.
    const auto cell = [](std::string_view text, const ui::FontId& font, ui::Color32 colour, float room) {
        const ui::Response r = ui::allocate({std::min(ui::measure(text, font).x, room), 32}, ui::Sense::hover);
        ui::paint_fitted_text(*ImGui::GetWindowDrawList(), {r.min.x, r.center().y}, ui::Align2::left_center(),
                              std::string(text), font, colour, room);
        ImGui::SameLine();
    };
    // An infinite room makes the cell keep the measured width, so the glyph is never shortened.
    const float unbounded = std::numeric_limits<float>::infinity();
    cell(glyph, ui::family_font("icons", glyph_size), theme.text_muted, unbounded);
    // A caller's negative room becomes 0, so the cell never gets a negative width.
    cell(i18n::tr_runtime(title), ui::family_font("bold", 16), theme.header_primary, std::max(title_room, 0.0f));
    // No SameLine follows the dot: the caller continues the line itself, as friends_header does
    // before each pill.
    const ui::Response dot = ui::allocate({12, 32}, ui::Sense::hover);
    ImGui::GetWindowDrawList()->AddCircleFilled(dot.center(), 2, ui::imgui(theme.interactive_muted));
}

void friends_header(const style::Theme& theme, friends::FriendsTab tab, unsigned pending,
                    std::optional<friends::FriendAction>& action) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {8, 0});
    ImGui::SetCursorPosY((48 - 32) / 2);
    header_title(theme, "\uE716", 20, i18n::marked("Friends"));
    ImGui::PopStyleVar();
    // SameLine uses the spacing in force when it is called, so the gap from the dot to the first
    // pill is already 16, while glyph, title and dot stand 8 apart.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {16, 0});
    struct Pill {
        const char* label;
        friends::FriendsTab tab;
    };
    // The part before \x04 is context for the translation, not label text. The literal is split
    // after it because a hex escape takes in every hex digit that follows, and the A of "All" is
    // one.
    static constexpr Pill kPills[] = {{i18n::marked("Online"), friends::kOnlineTab},
                                      {i18n::marked("the friends list's tab with every friend\x04" "All"), friends::kAllTab},
                                      {i18n::marked("Pending"), friends::kPendingTab},
                                      {i18n::marked("Add Friend"), kAddFriendTab}};
    for (const Pill& pill : kPills) {
        ImGui::SameLine();
        const bool chosen = tab == pill.tab;
        const PillStyle style = pill.tab == kAddFriendTab
                                    ? (chosen ? PillStyle::add_friend_selected : PillStyle::add_friend)
                                    : (chosen ? PillStyle::selected : PillStyle::plain);
        const unsigned count = pill.tab == friends::kPendingTab ? pending : 0;
        // The chosen pill can be clicked too and yields the same action with its own tab.
        if (tab_pill(theme, pill.label, style, count).clicked)
            action = friends::FriendAction{.kind = friends::kStoreByte, .value = pill.tab};
    }
    ImGui::PopStyleVar();
}

}  // namespace kestrava::home
