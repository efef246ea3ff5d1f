/*
 * Draws the two pop-ups and hands what was clicked back to the caller. Each one builds its body
 * inside ui::popup_area and then uses the returned area to tell a click outside from one inside.
 * The view menu edits a working copy of the stored entry and returns it as a choice, while the tag
 * picker writes into ForumRequests and leaves the choice empty. Neither stores a preference or
 * clears its own anchor; the caller does both from the PopupFrame.
 */
#include "pages/forum_menus.hpp"

#include "i18n/i18n.hpp"
#include "pages/forum_cards.hpp"
#include "style/theme.hpp"
#include "ui/card.hpp"
#include "ui/colors.hpp"
#include "ui/keys.hpp"
#include "ui/layers.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::forum {

namespace {

using ondrel::Color32;

// The two widths are measured differently: 162 is a menu row, and the card around it is 16 wider
// for its margins, while 370 is the whole picker card, whose body gets the inner width.
constexpr float kMenuWidth = 162;
constexpr float kPickerWidth = 370;

// Closes on Escape, or on a click outside in a later frame than the one that opened it.
bool closes(const ui::Response& area, const PopupAnchor& anchor, std::uint64_t pass) {
    if (ui::escape_pressed()) return true;
    const ImGuiIO& io = ImGui::GetIO();
    const bool clicked = io.MouseClicked[0] || io.MouseClicked[1];
    // With opened_pass 10, clicks in passes 10 and 11 are ignored and 12 is the first that can
    // close, so the click that opened the pop-up doesn't shut it again. Escape has no such delay.
    return clicked && pass > anchor.opened_pass + 1 && !area.contains(io.MousePos);
}

void header_row(const std::string& title, const style::Theme& theme) {
    const ui::Response row = ui::allocate({kMenuWidth, 36}, ui::Sense::hover);
    ui::paint_text(*ImGui::GetWindowDrawList(), {row.min.x + 8, row.center().y}, ui::Align2::left_center(), title,
                   ui::family_font("medium", 14), theme.text_muted);
}

void rule(float width, const style::Theme& theme, float inset = 0) {
    ImGui::Dummy({1, 8});
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine({at.x + inset, at.y + 0.5f}, {at.x + width - inset, at.y + 0.5f}, im(theme.border), 1);
    ImGui::Dummy({1, 9});
}

}  // namespace

// The label doubles as the widget id, so two rows in one window need different labels. A click on
// the selected row also returns true; the caller decides whether that means anything.
bool option_row(const style::Theme& theme, const std::string& label, bool selected, float width) {
    const ui::Response row = ui::allocate({width, 36}, ui::Sense::click, ImGui::GetID(label.c_str()));
    ui::pointing_hand_on_hover(row);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    if (row.hovered) list.AddRectFilled(row.min, row.max, im(kHoverOverlay), 4);
    ui::paint_text(list, {row.min.x + 8, row.center().y}, ui::Align2::left_center(), label, ui::family_font("medium", 14),
                   theme.header_primary);
    const ImVec2 mark{row.max.x - 18, row.center().y};
    if (selected) {
        list.AddCircleFilled(mark, 10, im(theme.accent));
        list.AddCircleFilled(mark, 4, im(Color32{255, 255, 255, 255}));
    } else {
        list.AddCircle(mark, 9, im(theme.interactive_normal), 0, 2);
    }
    return row.clicked;
}

// Tests whether a field is set, not whether it is true. Choosing "Recently Active" stores
// by_creation as false, which still counts as an entry and is kept; an entry goes away when all
// three fields are null, as after a reset. A reset wins over an edit made in the same frame.
std::optional<ForumView> apply_view_choice(ForumView working, bool reset) {
    if (reset) working = {};
    if (!working.by_creation && !working.gallery && !working.match_all) return std::nullopt;
    return working;
}

namespace {

// The menu's working copy of the forum's entry and what a click did to it this frame.
struct ViewMenuEdit {
    // Starts as the stored entry, so a click fills one field and the others stay as they were,
    // null included.
    ForumView working{};
    bool changed = false;
    bool reset = false;
};

// A section's title and its two rows; a click on the row not selected stores its value.
void view_menu_section(const style::Theme& theme, const char* title, const char* first, const char* second, bool value,
                       std::optional<bool>& slot, bool& changed) {
    header_row(std::string(i18n::tr_runtime(title)), theme);
    for (const bool option : {false, true}) {
        const char* label = option ? second : first;
        // option_row comes first in the condition because it also draws the row; testing the value
        // first would make the selected row vanish.
        if (option_row(theme, std::string(i18n::tr_runtime(label)), value == option, kMenuWidth) && value != option) {
            slot = option;
            changed = true;
        }
    }
    rule(kMenuWidth, theme);
}

// Sort by, View as (forums only), Tag Matching (with tags), then "Reset to default".
void view_menu_body(const PanelInput& in, ViewMenuEdit& edit) {
    const auto& theme = in.theme;
    // The marks show the view in effect, while clicks go to the working copy, so a field that is
    // null there still has one of its rows marked.
    const EffectiveView& view = in.frame.view;
    const bool is_forum = static_cast<std::uint8_t>(in.forum.type) == 15;
    // The rows and rules bring their own heights and gaps; ImGui's item spacing would add to each
    // of them.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    view_menu_section(theme, i18n::marked("Sort by"), i18n::marked("Recently Active"), i18n::marked("Date Posted"),
                      view.by_creation, edit.working.by_creation, edit.changed);
    if (is_forum)
        view_menu_section(theme, i18n::marked("View as"), i18n::marked("List"), i18n::marked("Gallery"), view.gallery,
                          edit.working.gallery, edit.changed);
    if (!in.forum.available_tags.empty())
        view_menu_section(theme, i18n::marked("Tag Matching"), i18n::marked("Match Some"), i18n::marked("Match All"),
                          view.match_all, edit.working.match_all, edit.changed);
    const ui::Response row = ui::allocate({kMenuWidth, 34}, ui::Sense::click, ImGui::GetID("forum_view_reset"));
    ui::pointing_hand_on_hover(row);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    if (row.hovered) list.AddRectFilled(row.min, row.max, im(kHoverOverlay), 4);
    ui::paint_text(list, {row.min.x + 8, row.center().y}, ui::Align2::left_center(),
                   std::string(i18n::tr("Reset to default")), ui::family_font("medium", 14), theme.header_primary);
    if (row.clicked) edit.reset = true;
    ImGui::PopStyleVar();
}

// "Select Tags" with the count of chosen tags, every tag as a chip, then "Clear all".
void tag_picker_body(const PanelInput& in, const ForumState& state, ForumRequests& out, float inner) {
    const auto& theme = in.theme;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    const ui::Response header = ui::allocate({inner, 28}, ui::Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // The z of the returned rectangle is the text's right edge, so the badge follows the title in
    // any language.
    const float end = ui::paint_text(list, {header.min.x + 8, header.center().y}, ui::Align2::left_center(),
                                     std::string(i18n::tr("Select Tags")), ui::family_font("bold", 16),
                                     theme.interactive_normal).z;
    paint_count_badge(list, {end + 18, header.center().y}, state.tag_filter.size(), theme.accent);
    ImGui::Dummy({1, 8});
    tag_picker_chips(in, state, out, inner);
    ImGui::Dummy({1, 8});
    rule(inner, theme, 4);
    const std::string clear(i18n::tr("Clear all"));
    const auto font = ui::family_font("medium", 16);
    const ui::Response link = ui::allocate(ui::measure(clear, font), ui::Sense::click, ImGui::GetID("forum_clear_tags"));
    ui::pointing_hand_on_hover(link);
    ui::paint_text(list, link.min, ui::Align2::left_top(), clear, font, theme.text_link);
    if (link.hovered) list.AddLine({link.min.x, link.max.y - 1}, {link.max.x, link.max.y - 1}, im(theme.text_link), 1);
    if (link.clicked) out.clear_tags = true;
    ImGui::PopStyleVar();
}

}  // namespace

PopupFrame view_menu_popup(const PanelInput& in, const PopupAnchor& anchor, const ForumView& stored,
                           std::uint64_t pass) {
    const auto& theme = in.theme;
    ViewMenuEdit edit{.working = stored};
    const ui::Response area = ui::popup_area("forum_view_menu", {anchor.x, anchor.y}, [&] {
        ui::framed_card({.fill = theme.bg_floating, .outline = theme.border, .margin_x = 8, .margin_y = 8, .rounding = 8,
                         .shadow_offset = 12, .shadow_blur = 24, .shadow_alpha = 61},
                        kMenuWidth + 16, [&](float) { view_menu_body(in, edit); });
    });
    PopupFrame out;
    if (edit.changed || edit.reset) {
        // A choice that holds no entry means "remove it", which differs from no choice at all.
        // Either kind closes the menu in the same frame.
        out.choice = ViewMenuChoice{apply_view_choice(edit.working, edit.reset)};
        out.close = true;
    }
    out.close = out.close || closes(area, anchor, pass);
    return out;
}

PopupFrame tag_picker_popup(const PanelInput& in, const PopupAnchor& anchor, const ForumState& state, ForumRequests& out,
                            std::uint64_t pass) {
    const auto& theme = in.theme;
    // Opens to the left: the anchor is the card's right edge, so an anchor at x 900 puts the left
    // edge at 530.
    const ui::Response area = ui::popup_area("forum_tag_picker", {anchor.x - kPickerWidth, anchor.y}, [&] {
        ui::framed_card({.fill = theme.bg_floating, .outline = theme.border, .margin_x = 16, .margin_y = 16,
                         .rounding = 12, .shadow_offset = 4, .shadow_blur = 8, .shadow_alpha = 41},
                        kPickerWidth, [&](float inner) { tag_picker_body(in, state, out, inner); });
    });
    // Clicks on tags don't close the picker, so several can be toggled in one visit.
    return {.choice = std::nullopt, .close = closes(area, anchor, pass)};
}

}  // namespace kestrava::forum
