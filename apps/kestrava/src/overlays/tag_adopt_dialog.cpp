/*
 * Paints the tag invitation for one frame and reports presses through flags in the view. The
 * description is laid out first, because its row count decides where the left column sits; the
 * resulting rectangles then go to the painters, which share nothing but the view and that layout.
 * Drawing goes to the current ImGui window's draw list, so a window must be open, and what is
 * painted later lies on top. The prompt wrapper builds a new view for each call and turns its
 * flags into a choice.
 */
#include "overlays/tag_adopt_dialog.hpp"

#include <algorithm>

#include "i18n/i18n.hpp"
#include "server_tags/sample_chat.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/close_glyph.hpp"
#include "ui/image_paint.hpp"
#include "ui/person.hpp"
#include "ui/response.hpp"
#include "ui/server_tag_chip.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::overlays {

namespace {

using ui::Color32;

// The column has 24 points on either side: 24 + 320 + 24 = 368, the x at which the right-hand side
// starts.
constexpr float kAdoptAreaWidth = 712, kAdoptAreaHeight = 320, kAdoptColumnWidth = 320, kAdoptLineHeight = 20;
constexpr float kAdoptCardHeight = 50, kAdoptButtonHeight = 40;
constexpr Color32 kAdoptFill = Color32::from_rgb(0xC4, 0x51, 0x1F), kAdoptHover = Color32::from_rgb(0xA9, 0x45, 0x19);
constexpr Color32 kAdoptChipOutline{63, 63, 67, 112};
constexpr Color32 kAdoptEditLabel = Color32::from_rgb(0xDC, 0xDC, 0xDF);

ImDrawList& dialog_list() { return *ImGui::GetWindowDrawList(); }

// Wraps at the column's width with the same line height that adopt_dialog_layout multiplies by the
// row count; if the two differed, the card would no longer sit 24 points below the text.
ui::GalleyPtr adopt_description(const style::Theme& theme) {
    return ui::layout_spaced(std::string(i18n::tr("Represent your favorite server, everywhere you go on Discord.")),
                             ui::default_font(16), theme.text_normal, kAdoptColumnWidth, kAdoptLineHeight);
}

// Works inwards from both ends: the icon is fixed at the left, the chip is measured and set
// against the right, and the name gets whatever lies between.
void paint_server_card(const AdoptTagView& view, const AdoptDialogLayout& at) {
    ImDrawList& l = dialog_list();
    const style::Theme& theme = view.theme;
    l.AddRectFilled(at.card_min, at.card_max, ui::imgui(theme.bg_tertiary), 8);
    l.AddRect({at.card_min.x + 0.5f, at.card_min.y + 0.5f}, {at.card_max.x - 0.5f, at.card_max.y - 0.5f},
              ui::imgui(theme.border), 8);
    const ImVec2 icon{at.card_min.x + 9, at.card_min.y + 9};
    const ImVec2 icon_max{icon.x + 32, icon.y + 32};
    if (view.icon_url) {
        ui::paint_image_cover(l, icon, icon_max, *view.icon_url, 10);
    } else {
        l.AddRectFilled(icon, icon_max, ui::imgui(theme.bg_secondary), 10);
        ui::paint_shrunk_box_label(l, icon, icon_max, ui::acronym(view.server_name), ui::default_font(12),
                                   theme.header_primary, 8, 3);
    }
    const float centre_y = (at.card_min.y + at.card_max.y) / 2;
    const ui::FontId chip_font = ui::family_font("bold", 14);
    const bool badge = view.badge_url.has_value();
    // The tag has to be measured before anything right of the icon is placed. A 30-point tag with
    // a badge makes a 66-point chip, from 75 to 9 points left of the card's right edge.
    const float chip_width = card_chip_width(ui::measure(view.tag, chip_font).x, badge);
    const ImVec2 chip_min{at.card_max.x - 9 - chip_width, centre_y - 14}, chip_max{at.card_max.x - 9, centre_y + 14};
    l.AddRectFilled(chip_min, chip_max, ui::imgui(theme.bg_secondary_alt), 4);
    l.AddRect({chip_min.x + 0.5f, chip_min.y + 0.5f}, {chip_max.x - 0.5f, chip_max.y - 0.5f}, ui::imgui(kAdoptChipOutline), 4);
    if (badge) ui::paint_image_cover(l, {chip_min.x + 9, centre_y - 8}, {chip_min.x + 25, centre_y + 8}, *view.badge_url, 0);
    // Must agree with card_chip_width: 9 + 16 for the badge + 2 puts the text at 27, and 27 + text
    // + 9 equals the text + 36 returned there; without a badge, 9 + text + 9 equals text + 18.
    ui::paint_text(l, {chip_min.x + (badge ? 27.0f : 9.0f), centre_y}, ui::Align2::left_center(), view.tag, chip_font,
                   theme.interactive_normal);
    const float name_left = icon_max.x + 8;
    // A very wide tag can push the chip over the name's start, so the room is held at zero instead
    // of going negative. With the 66-point chip the name gets 320 - 75 - 8 - 49 = 188 points.
    const ui::GalleyPtr name = ui::layout_one_row(view.server_name, ui::family_font("bold", 16), theme.header_primary,
                                                  std::max(chip_min.x - 8 - name_left, 0.0f));
    ui::paint_galley_at(l, {name_left, centre_y}, ui::Align2::left_center(), name);
}

// Takes every state-dependent choice from adopt_button_look, so the painting here needs no test of
// adopted or busy itself.
void adopt_button(AdoptTagView& view, const AdoptDialogLayout& at) {
    const AdoptButtonLook look = adopt_button_look(view.adopted, view.busy);
    // A button that does not react still senses hovering, which the tooltip of an adopted tag
    // depends on.
    const ui::Response r = ui::interact(at.adopt_min, at.adopt_max, ImGui::GetID("tag_adopt_button"),
                                        look.reacts ? ui::Sense::click : ui::Sense::hover);
    const Color32 fill = look.reacts && r.hovered ? kAdoptHover : kAdoptFill;
    ImDrawList& l = dialog_list();
    l.AddRectFilled(at.adopt_min, at.adopt_max, ui::imgui(ui::faded(fill, look.opacity)), 8);
    if (look.spinner) {
        // The angle comes from the clock, so no state is kept: 5 radians a second is one turn in
        // about 1.26 s, and the arc covers 4.4 of the circle's 6.28 radians.
        const float turn = static_cast<float>(ImGui::GetTime()) * 5.0f;
        l.PathArcTo(r.center(), 7, turn, turn + 4.4f, 24);  // 16 across with its stroke
        l.PathStroke(IM_COL32_WHITE, 0, 2);
        // Without this the spinner would stand still whenever no input caused another frame.
        ui::context().request_repaint();
    } else {
        ui::paint_box_label(l, at.adopt_min, at.adopt_max, std::string(i18n::tr("Adopt Tag")),
                            ui::family_font("medium", 16), ui::faded(Color32::white(), look.opacity));
    }
    // Has to come before the return below, since an adopted tag shows the tooltip but does not
    // react.
    if (look.tooltip) ui::tooltip_text_on_hover(r, std::string(i18n::tr("You've already adopted this server's tag")));
    if (!look.reacts) return;
    ui::pointing_hand_on_hover(r);
    if (r.clicked) view.adopt_pressed = true;
}

// Stays clickable whatever the adopted and busy flags say. Its flag is overwritten on every call,
// so an old press does not linger.
void edit_profile_button(AdoptTagView& view, const AdoptDialogLayout& at) {
    const ui::Response r = ui::interact(at.edit_min, at.edit_max, ImGui::GetID("tag_adopt_edit_profile"), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    dialog_list().AddRectFilled(at.edit_min, at.edit_max, ui::imgui(ui::with_alpha(Color32::from_rgb(158, 150, 143), r.hovered ? 51 : 31)), 8);
    ui::paint_box_label(dialog_list(), at.edit_min, at.edit_max, std::string(i18n::tr("Edit Profile")),
                        ui::family_font("medium", 16), kAdoptEditLabel);
    view.edit_profile_pressed = r.clicked;
}

// The round close button: a 32-point circle that fills under the pointer.
void adopt_close_button(AdoptTagView& view, ImVec2 centre) {
    const ui::Response r = ui::interact({centre.x - 16, centre.y - 16}, {centre.x + 16, centre.y + 16},
                                        ImGui::GetID("tag_adopt"), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    // The circle goes down before the glyph, which would otherwise be covered while hovered.
    if (r.hovered) dialog_list().AddCircleFilled(centre, 16, ui::imgui(ui::with_alpha(Color32::from_rgb(158, 150, 143), 41)), 24);
    ui::paint_icon_glyph(dialog_list(), centre, ui::kCloseGlyph, 15, view.theme.interactive_normal);
    ui::tooltip_text_on_hover(r, std::string(i18n::tr("Close")));
    view.close_pressed = r.clicked;
}

// Fills the area from x 368 to its right edge, rounding the right corners only because the left
// ones meet the column.
void adopt_sample_side(const AdoptTagView& view, const AdoptDialogLayout& at) {
    ImDrawList& l = dialog_list();
    l.AddRectFilled({at.area_min.x + 368, at.area_min.y}, at.area_max, ui::imgui(view.theme.bg_primary), 11,
                    ImDrawFlags_RoundCornersRight);
    l.AddRectFilled(at.panel_min, at.panel_max, ui::imgui(view.theme.bg_tertiary), 4);
    server_tags::sample_chat_rows(l, view.theme, at.panel_min, at.panel_max, [&](ImVec2 chip) {
        // The chip is a widget: placed, then the layout cursor goes back.
        const ImVec2 cursor = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos(chip);
        ui::server_tag_chip(view.tag, view.badge_url, ui::imgui(view.theme.border), view.theme);
        ImGui::SetCursorScreenPos(cursor);
    });
}

}  // namespace

// Pure arithmetic on the area's corner. For two rows the height is 28 + 40 + 24 + 50 + 24 + 88 =
// 254, so the column starts at 160 - 127 = 33, the card at 125, the buttons at 199 and 247, and
// the last one ends at 287 = 33 + 254.
AdoptDialogLayout adopt_dialog_layout(ImVec2 area_min, int description_rows) {
    AdoptDialogLayout at;
    at.area_min = area_min;
    at.area_max = {area_min.x + kAdoptAreaWidth, area_min.y + kAdoptAreaHeight};
    // An empty description still takes the room of one row.
    const float rows = static_cast<float>(std::max(description_rows, 1));
    // The terms run from top to bottom: title, description, gap, card, gap, and 88 for two
    // 40-point buttons with 8 between them. A changed gap must also be changed in the positions
    // below, or the column is no longer centred.
    const float height = 28 + kAdoptLineHeight * rows + 24 + kAdoptCardHeight + 24 + 88;
    at.column_x = area_min.x + 24;
    at.column_top = (at.area_min.y + at.area_max.y) / 2 - height / 2;
    const float card_top = at.column_top + 28 + kAdoptLineHeight * rows + 24;
    at.card_min = {at.column_x, card_top};
    at.card_max = {at.column_x + kAdoptColumnWidth, card_top + kAdoptCardHeight};
    // 74 is the card's 50 points plus the 24-point gap.
    at.adopt_min = {at.column_x, card_top + 74};
    at.adopt_max = {at.column_x + kAdoptColumnWidth, card_top + 74 + kAdoptButtonHeight};
    at.edit_min = {at.column_x, at.adopt_min.y + 48};
    at.edit_max = {at.column_x + kAdoptColumnWidth, at.adopt_min.y + 48 + kAdoptButtonHeight};
    at.panel_min = {area_min.x + 392, area_min.y + 24};
    at.panel_max = {at.panel_min.x + 312, at.panel_min.y + server_tags::kSampleChatHeight};
    at.close_centre = {at.area_max.x - 32, area_min.y + 32};
    return at;
}

// The two flags combine: adopted and busy together give a half-opaque fill with both the spinner
// and the tooltip.
AdoptButtonLook adopt_button_look(bool adopted, bool busy) {
    return {.reacts = !adopted && !busy, .opacity = adopted ? 0.5f : 1.0f, .spinner = busy, .tooltip = adopted};
}

float card_chip_width(float tag_text_width, bool badge) { return tag_text_width + (badge ? 26.0f : 8.0f) + 8 + 2; }

void adopt_tag_dialog(AdoptTagView& view) {
    // A wider view reserves more room, but the layout starts from the left edge and stays 712
    // wide; a narrower one still reserves 712.
    const ui::Response area = ui::allocate({std::max(view.width, kAdoptAreaWidth), kAdoptAreaHeight}, ui::Sense::hover);
    const ui::GalleyPtr text = adopt_description(view.theme);
    const AdoptDialogLayout at = adopt_dialog_layout(area.min, static_cast<int>(text->rows.size()));
    // Painted first because the close button's circle, centred 32 points in from the top right
    // corner, overlaps the conversation panel.
    adopt_sample_side(view, at);
    ui::paint_text(dialog_list(), {at.column_x, at.column_top + 12}, ui::Align2::left_center(),
                   std::string(i18n::tr("Adopt this server's tag")), ui::family_font("bold", 20), view.theme.header_primary);
    ui::paint_galley(dialog_list(), {at.column_x, at.column_top + 28}, text);
    paint_server_card(view, at);
    adopt_button(view, at);
    edit_profile_button(view, at);
    adopt_close_button(view, at.close_centre);
}

// The view starts with all three flags false and lives for this call only, so the returned choice
// describes just this frame.
TagPromptChoice adopt_tag_prompt(const TagPromptView& prompt, bool busy, const style::Theme& theme) {
    AdoptTagView view{.width = kAdoptAreaWidth,
                      .theme = theme,
                      .tag = prompt.tag,
                      .badge_url = prompt.badge_url,
                      .icon_url = prompt.icon_url,
                      .server_name = prompt.guild_name,
                      .adopted = prompt.adopted,
                      .busy = busy};
    adopt_tag_dialog(view);
    return {.adopt = view.adopt_pressed, .open_settings = view.edit_profile_pressed, .dismiss = view.close_pressed};
}

}  // namespace kestrava::overlays
