/*
 * Draws the controls of the member menu and the moderation dialogs in ImGui's immediate style.
 * Each control claims or hit-tests its rectangle, paints straight into the current window's draw
 * list and hands back what the pointer did this pass. Nothing is remembered here: the caller
 * passes in what is checked, selected or chosen, and has to apply a click itself before the next
 * pass can show it. The calls need a current ImGui window, and they paint in call order, so a fill
 * comes before the text on it.
 */
#include "member_menu/widgets.hpp"

#include <string>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "style/controls.hpp"
#include "ui/colors.hpp"
#include "ui/drawn_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/text.hpp"

namespace kestrava::member_menu {
namespace {

// The colours are premultiplied: red, green and blue already carry the alpha, so a faint fill has
// small channels as well as a small alpha. The disabled accent equals scaled(kAccent, 0.5f): 196
// gives 98, 81 gives 41, 31 gives 16 and 255 gives 128. Change the two together.
constexpr ui::Color32 kAccent{196, 81, 31, 255};
constexpr ui::Color32 kAccentDisabled{98, 41, 16, 128};
constexpr ui::Color32 kRadioHover{9, 9, 8, 15};
constexpr ui::Color32 kChipHover{25, 24, 23, 41};
constexpr ui::Color32 kChipFill{12, 12, 11, 20};
constexpr ui::Color32 kSecondaryFill{19, 18, 17, 31};
constexpr ui::Color32 kSecondaryHover{32, 30, 29, 51};

ImDrawList& list() { return *ImGui::GetWindowDrawList(); }

ui::FontId medium(float size) { return ui::has_family("medium") ? ui::family_font("medium", size) : ui::default_font(size); }

// Every channel, alpha included, at `factor` of its strength (premultiplied).
ui::Color32 scaled(ui::Color32 c, float factor) {
    // Adding 0.5 before the cast rounds to the nearest whole number, as the cast alone cuts off:
    // 31 at 0.5 is 15.5 and becomes 16. The factor has to stay within 0 to 1, or the result may
    // not fit in a byte.
    const auto part = [factor](std::uint8_t v) { return static_cast<std::uint8_t>(static_cast<float>(v) * factor + 0.5f); };
    return {part(c.r), part(c.g), part(c.b), part(c.a)};
}

// The colour 15 % darker in each colour channel.
ui::Color32 darker(ui::Color32 c) {
    // A channel of 196 becomes 167. The alpha stays as it is, so a solid button remains solid
    // under the pointer.
    const auto part = [](std::uint8_t v) { return static_cast<std::uint8_t>(static_cast<float>(v) * 0.85f + 0.5f); };
    return {part(c.r), part(c.g), part(c.b), c.a};
}

ui::FontId bold(float size) { return ui::has_family("bold") ? ui::family_font("bold", size) : ui::default_font(size); }

// One row of text from `left`, centred on `cy`, cut with "…" at `right`.
void row_text(std::string_view text, float left, float cy, float right, const ui::FontId& font, ui::Color32 colour) {
    // In a very narrow row the left edge can lie beyond the right one; the width is then held at 0
    // instead of going negative.
    const ui::GalleyPtr galley = ui::layout_one_row(std::string(text), font, colour, std::max(0.0f, right - left));
    ui::paint_galley_at(list(), {left, cy}, ui::Align2::left_center(), galley);
}

}  // namespace

float check_row_height(ui::Density density) {
    switch (density) {
        case ui::Density::compact: return 28;
        case ui::Density::spacious: return 40;
        case ui::Density::normal: break;
    }
    return 34;
}

ui::Response check_row(const style::Theme& theme, std::optional<std::uint32_t> dot_rgb, std::string_view label,
                       bool checked, bool enabled) {
    // A disabled row senses hovering but no clicks, and its clicked flag is cleared as well. The
    // returned hovered flag is left alone, so a caller can still react to the pointer over a
    // disabled row.
    ui::Response row = ui::allocate({ui::available_width(), check_row_height(ui::density_preference())},
                                    enabled ? ui::Sense::click : ui::Sense::hover);
    if (!enabled) row.clicked = false;
    else ui::pointing_hand_on_hover(row);
    if (row.hovered && enabled) list().AddRectFilled(row.min, row.max, ui::imgui(theme.bg_hover), 4);
    const float cy = row.center().y;
    float text_x = row.min.x + 8;
    // An empty optional means no dot, while a colour of 0 paints a black one. The value is read as
    // 0xRRGGBB, so 0xC4511F gives 196, 81, 31. The dot spans 8 to 18 points from the left and
    // moves the text start from 8 to 26.
    if (dot_rgb) {
        const ui::Color32 dot =
            ui::Color32::from_rgb((*dot_rgb >> 16) & 0xFF, (*dot_rgb >> 8) & 0xFF, *dot_rgb & 0xFF);
        list().AddCircleFilled({row.min.x + 13, cy}, 5, ui::imgui(enabled ? dot : scaled(dot, 0.5f)), 12);
        text_x = row.min.x + 26;
    }
    const ui::Color32 text = enabled ? theme.text_normal : scaled(theme.text_muted, 0.6f);
    row_text(label, text_x, cy, row.max.x - 34, medium(14), text);
    const ImVec2 box_min{row.max.x - 27, cy - 9}, box_max{row.max.x - 9, cy + 9};
    if (checked) {
        list().AddRectFilled(box_min, box_max, ui::imgui(enabled ? kAccent : kAccentDisabled), 4);
        ui::paint_icon_glyph(list(), {(box_min.x + box_max.x) / 2, cy}, ui::kCheckGlyph, 11, ui::Color32::white());
    } else {
        // The outline is 1.5 thick and centred on its path, so the path is drawn in by 0.75 to
        // keep the stroke inside the same 18-point box that the checked state fills.
        list().AddRect({box_min.x + 0.75f, box_min.y + 0.75f}, {box_max.x - 0.75f, box_max.y - 0.75f},
                       ui::imgui(enabled ? style::control_colours(theme).outline : theme.text_muted), 4, 0, 1.5f);
    }
    return row;
}

ui::Response radio_row(const style::Theme& theme, std::string_view label, bool selected) {
    const ui::Response row = ui::allocate({ui::available_width(), 36}, ui::Sense::click);
    ui::pointing_hand_on_hover(row);
    if (row.hovered) list().AddRectFilled(row.min, row.max, ui::imgui(kRadioHover), 6);
    const ImVec2 centre{row.min.x + 14, row.center().y};
    if (selected) {
        list().AddCircleFilled(centre, 9, ui::imgui(kAccent));
        list().AddCircleFilled(centre, 3.5f, ui::imgui(ui::Color32::white()));
    } else {
        // Radius 8.25 plus half of the 1.5 stroke reaches 9, the radius of the selected disc, so
        // the circle keeps its size when the selection changes.
        list().AddCircle(centre, 8.25f, ui::imgui(theme.border), 0, 1.5f);
    }
    row_text(label, row.min.x + 34, centre.y, row.max.x - 8, ui::default_font(15), theme.text_normal);
    return row;
}

std::optional<std::uint64_t> chip_row(const style::Theme& theme, std::span<const Choice> choices, std::uint64_t chosen,
                                      float width) {
    std::optional<std::uint64_t> picked;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    float x = 0, y = 0;
    for (const Choice& choice : choices) {
        const ui::GalleyPtr label =
            ui::layout_one_row(std::string(i18n::tr_runtime(choice.label)), medium(14), theme.text_normal, width - 24);
        const float chip_width = ui::galley_size(*label).x + 24;
        // A chip moves to a new line when it would pass the width, but not when it is the first on
        // its line, which would leave an empty line. With width 200 and chips 84 wide, the second
        // starts at 92 and ends at 176; the third would end at 268, so it goes to x 0, y 40.
        if (x > 0 && x + chip_width > width) {
            x = 0;
            y += 32 + 8;
        }
        const ImVec2 min{start.x + x, start.y + y}, max{min.x + chip_width, min.y + 32};
        // The choice's value is the chip's identity, so the values within one row have to differ.
        ImGui::PushID(static_cast<int>(choice.value));
        const ui::Response chip = ui::interact(min, max, ImGui::GetID("chip"), ui::Sense::click);
        ImGui::PopID();
        ui::pointing_hand_on_hover(chip);
        const bool selected = choice.value == chosen;
        const ui::Color32 fill = selected ? kAccent : chip.hovered ? kChipHover : kChipFill;
        list().AddRectFilled(min, max, ui::imgui(fill), 16);
        // The first layout was made in the normal text colour, so the chosen chip is laid out
        // again in white. Text, font and limit are the same, which keeps the measured chip width
        // valid.
        const ui::GalleyPtr shown = selected ? ui::layout_one_row(std::string(i18n::tr_runtime(choice.label)), medium(14),
                                                                  ui::Color32::white(), width - 24)
                                             : label;
        const ui::PaintedBox box(min, max);
        ui::paint_galley_at(list(), {(min.x + max.x) / 2, (min.y + max.y) / 2}, ui::Align2::center_center(), shown);
        if (chip.clicked && !selected) picked = choice.value;
        x += chip_width + 8;
    }
    // The chips were placed by absolute position, so the cursor goes back to the start and one
    // item claims the whole block: two lines take 40 + 32 = 72 points, no choices take 0.
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy({width, choices.empty() ? 0.0f : y + 32});
    return picked;
}

// Takes an untranslated key and looks it up itself, whereas check_row and dialog_button paint the
// text they are given.
void field_heading(const style::Theme& theme, std::string_view key) {
    ui::label(std::string(i18n::tr_runtime(key)), medium(15), theme.text_normal);
    ImGui::Dummy({0, 8});
}

float dialog_button_width(std::string_view shown) {
    // The font must match the one dialog_button paints with, and the 32 is its 16-point padding on
    // both sides. A label 50 wide gets the minimum of 96, one 80 wide gets 112.
    return std::max(96.0f, ui::measure(std::string(shown), bold(14)).x + 32);
}

ui::Response dialog_button(const style::Theme& theme, std::string_view shown, DialogButtonKind kind, bool enabled) {
    ui::Response button = ui::allocate({dialog_button_width(shown), 38}, enabled ? ui::Sense::click : ui::Sense::hover);
    if (!enabled) button.clicked = false;
    else ui::pointing_hand_on_hover(button);
    // Hovering counts only while enabled, so a disabled button fades from its resting colour, not
    // from the hover one.
    const bool hovered = enabled && button.hovered;
    ui::Color32 fill = kSecondaryFill;
    switch (kind) {
        case DialogButtonKind::primary: fill = hovered ? darker(theme.accent) : theme.accent; break;
        case DialogButtonKind::danger: fill = hovered ? darker(theme.danger) : theme.danger; break;
        case DialogButtonKind::secondary: fill = hovered ? kSecondaryHover : kSecondaryFill; break;
    }
    if (!enabled) fill = scaled(fill, 0.5f);
    list().AddRectFilled(button.min, button.max, ui::imgui(fill), 8);
    const ui::Color32 text = kind == DialogButtonKind::secondary ? theme.text_normal : ui::Color32::white();
    ui::paint_box_label(list(), button.min, button.max, std::string(shown), bold(14), text, 16);
    return button;
}

overlays::FrameLook popup_look(const style::Theme& theme) {
    const ImU32 border = theme.light ? IM_COL32(0, 0, 0, 40) : IM_COL32(63, 63, 67, 112);
    return {.fill = ui::imgui(theme.bg_floating), .border = border, .rounding = 8.0f,
            .shadow_offset = 12.0f, .shadow_blur = 24.0f, .shadow_alpha = 61};
}

void menu_separator(const style::Theme& theme) {
    const ui::Response gap = ui::allocate({ui::available_width(), 17}, ui::Sense::hover);
    const float y = gap.min.y + 8.5f;
    list().AddLine({gap.min.x, y}, {gap.max.x, y}, ui::imgui(theme.border), 1);
}

}  // namespace kestrava::member_menu
