#include "ui/voice_menu_rows.hpp"

#include "ui/fitted_text.hpp"

#include <fmt/format.h>
#include <imgui/imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "i18n/i18n.hpp"
#include "style/controls.hpp"
#include "ui/colors.hpp"
#include "ui/controls.hpp"
#include "ui/cursor.hpp"
#include "ui/glyphs.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::ui::voice_menu {
namespace {

constexpr Color32 kRowHoverFill{25, 24, 23, 41};
constexpr Color32 kRowAccent{196, 81, 31, 255};
constexpr Color32 kRowDanger{218, 62, 68, 255};
constexpr Color32 kKnobShadow{0, 0, 0, 70};
constexpr Color32 kBubbleFill{17, 18, 20, 255};
constexpr Color32 kMeterOff{44, 42, 40, 71};
constexpr Color32 kMeterBelow{34, 81, 70, 115};
constexpr Color32 kMeterAbove{76, 181, 155, 255};
constexpr Color32 kRowSeparator{19, 18, 17, 31};
constexpr std::string_view kSubmenuChevron = "\uE76C";
// Where a row's label starts and how much it leaves at the right end: the
// submenu's chevron, a toggle's box or a radio's circle.
constexpr float kTextInset = 8;
constexpr float kIconTextInset = 36;
constexpr float kChevronEnd = 28;
constexpr float kMarkEnd = 34;

FontId row_font() { return family_font("medium", 14.0f); }
FontId value_font() { return default_font(12); }

float shown_width(std::string_view key, const FontId& font) { return measure(i18n::tr(key), font).x; }

ImDrawList& row_list() { return *ImGui::GetWindowDrawList(); }

void fill(ImVec2 min, ImVec2 max, Color32 colour, float radius) {
    row_list().AddRectFilled(min, max, imgui(colour), radius);
}

// One row of text, its left end at x and centred on cy, cut with "…" at `right` and then whole as a
// tooltip, unless the row shows its label as its tooltip anyway.
void row_text(std::string_view text, ImVec2 at, float right, const FontId& font, Color32 colour,
              bool own_tooltip = false) {
    const std::string shown(i18n::tr_contextual(text));
    const float width = std::max(0.0f, right - at.x);
    if (own_tooltip)
        paint_galley_at(row_list(), at, Align2::left_center(), layout_one_row(shown, font, colour, width));
    else
        paint_fitted_text(row_list(), at, Align2::left_center(), shown, font, colour, width);
}

Response clickable_row(float height) {
    Response row = allocate({available_width(), height}, Sense::click);
    pointing_hand_on_hover(row);
    return row;
}

// The strip, track, knob and bubble of a slider in `strip`.
SliderChange slider_in(const style::Theme& theme, std::string_view id, ImVec2 min, ImVec2 max, float& value,
                       float limit, bool decibels, float bubble_y) {
    const Id key = ImGui::GetID(id.data(), id.data() + id.size());
    const Response strip = interact(min, max, key, Sense::click);
    if (strip.hovered) set_cursor(CursorIcon::pointing_hand);
    const float left = min.x + 5, right = max.x - 5;
    SliderChange change;
    const ImGuiIO& io = ImGui::GetIO();
    if ((strip.held || strip.clicked) && ImGui::IsMousePosValid(&io.MousePos)) {
        const float v = slider_value_at(io.MousePos.x, left, right, limit);
        if (std::abs(v - value) > 1.1920929e-7f) {
            value = v;
            change.changed = true;
        }
    }
    change.released = strip.clicked || released_after_press(key);
    const float cy = (min.y + max.y) / 2;
    const style::ControlColours colours = style::control_colours(theme);
    const float knob = left + (right - left) * std::clamp(limit > 0 ? value / limit : 0.0f, 0.0f, 1.0f);
    paint_slider_track(row_list(), min.x, max.x, cy, knob, colours, 4);
    row_list().AddCircleFilled({knob, cy + 1}, 8.5f, imgui(kKnobShadow));
    paint_slider_grab(row_list(), {knob - 8, cy - 8}, {knob + 8, cy + 8}, 8, colours);
    if (strip.hovered || strip.held) {
        const std::string text = decibels ? i18n::tr_args("{value} dB", {{"value", fmt::format("{}", value - 70)}}) : fmt::format("{}%", value);
        const ImVec2 size = measure(text, row_font());
        const ImVec2 bubble{size.x + 16, size.y + 10};
        ImDrawList& top = *ImGui::GetForegroundDrawList();
        const ImVec2 bmin{knob - bubble.x / 2, bubble_y - bubble.y / 2}, bmax{bmin.x + bubble.x, bmin.y + bubble.y};
        top.AddRectFilled(bmin, bmax, imgui(kBubbleFill), 6);
        paint_box_label(top, bmin, bmax, text, row_font(), Color32::white(), 4);
    }
    return change;
}

SliderChange labelled_slider(const style::Theme& theme, std::string_view id, std::string_view label, float& value,
                             float max, bool decibels) {
    const Response row = allocate({available_width(), 58}, Sense::hover);
    row_text(label, {row.min.x + kTextInset, row.min.y + 17}, row.max.x - kTextInset, row_font(), theme.text_normal);
    return slider_in(theme, id, {row.min.x + 8, row.min.y + 30}, {row.max.x - 8, row.min.y + 54}, value, max, decibels,
                     row.min.y + 16);
}

int round_half_away(float v) { return static_cast<int>(std::round(v)); }

}  // namespace

float slider_value_at(float pointer_x, float left, float right, float max) {
    const float t = right > left ? std::clamp((pointer_x - left) / (right - left), 0.0f, 1.0f) : 0.0f;
    return std::round(t * max);
}

SliderChange slider_row(const style::Theme& theme, std::string_view id, std::string_view label, float& value, float max) {
    return labelled_slider(theme, id, label, value, max, false);
}

SliderChange db_slider_row(const style::Theme& theme, std::string_view id, std::string_view label, float& value,
                           float max) {
    return labelled_slider(theme, id, label, value, max, true);
}

SliderChange slider(const style::Theme& theme, std::string_view id, ImVec2 min, ImVec2 max, float& value, float limit) {
    return slider_in(theme, id, min, max, value, limit, false, min.y - 14);
}

SliderChange db_slider(const style::Theme& theme, std::string_view id, ImVec2 min, ImVec2 max, float& value,
                       float limit) {
    return slider_in(theme, id, min, max, value, limit, true, min.y - 14);
}

MeterBars meter_bars(float width, float level_db, float sensitivity_db) {
    const int count = static_cast<int>(std::floor((width + 2) / 4));
    if (count <= 0) return {};
    const auto share = [](float db) { return std::isnan(db) ? 0.0f : std::clamp((db + 70) / 70, 0.0f, 1.0f); };
    return {count, round_half_away(share(level_db) * count), round_half_away(share(sensitivity_db) * count)};
}

void level_meter(const style::Theme& theme, float level_db, float sensitivity_db) {
    const Response row = allocate({available_width(), 58}, Sense::hover);
    row_text(i18n::marked("Input Level"), {row.min.x + 8, row.min.y + 17}, row.max.x - 8, row_font(), theme.text_normal);
    const float left = row.min.x + 8;
    const MeterBars bars = meter_bars((row.max.x - 8) - left, level_db, sensitivity_db);
    for (int i = 0; i < bars.count; ++i) {
        const Color32 colour = i >= bars.lit ? kMeterOff : i < bars.threshold ? kMeterBelow : kMeterAbove;
        const float x = left + 4.0f * static_cast<float>(i);
        fill({x, row.min.y + 34}, {x + 2, row.min.y + 50}, colour, 1);
    }
}

Response submenu_row(const style::Theme& theme, std::string_view label, std::string_view value_text, bool open) {
    const Response row = clickable_row(52);
    if (row.hovered || open) fill(row.min, row.max, kRowHoverFill, 4);
    if (open && !row.hovered) fill(row.min, row.max, kRowHoverFill, 4);
    const Color32 colour = row.hovered || open ? theme.header_primary : theme.text_normal;
    row_text(label, {row.min.x + kTextInset, row.min.y + 17}, row.max.x - kChevronEnd, row_font(), colour);
    row_text(value_text, {row.min.x + kTextInset, row.min.y + 35}, row.max.x - kChevronEnd, value_font(),
             theme.text_muted);
    paint_icon_glyph(row_list(), {row.max.x - 14, row.center().y}, kSubmenuChevron, 11, colour);
    return row;
}

Response item_row(const style::Theme& theme, std::optional<std::string_view> icon, std::string_view label, bool danger) {
    const Response row = clickable_row(36);
    Color32 colour = danger ? kRowDanger : theme.text_normal;
    if (row.hovered) {
        fill(row.min, row.max, danger ? kRowDanger : kRowHoverFill, 4);
        colour = danger ? Color32::white() : theme.header_primary;
    }
    float text_x = row.min.x + kTextInset;
    if (icon) {
        paint_icon_glyph(row_list(), {row.min.x + 18, row.center().y}, *icon, 17, colour);
        text_x = row.min.x + kIconTextInset;
    }
    row_text(label, {text_x, row.center().y}, row.max.x - kTextInset, row_font(), colour);
    return row;
}

Response toggle_row(const style::Theme& theme, std::string_view label, bool on) {
    const Response row = clickable_row(36);
    if (row.hovered) fill(row.min, row.max, kRowHoverFill, 4);
    const Color32 colour = row.hovered ? theme.header_primary : theme.text_normal;
    const float cy = row.center().y;
    row_text(label, {row.min.x + kTextInset, cy}, row.max.x - kMarkEnd, row_font(), colour);
    const ImVec2 box_min{row.max.x - 27, cy - 9}, box_max{row.max.x - 9, cy + 9};
    if (on) {
        fill(box_min, box_max, kRowAccent, 4);
        paint_icon_glyph(row_list(), {(box_min.x + box_max.x) / 2, cy}, kCheckGlyph, 11, Color32::white());
    } else {
        row_list().AddRect({box_min.x + 0.75f, box_min.y + 0.75f}, {box_max.x - 0.75f, box_max.y - 0.75f},
                           imgui(theme.interactive_normal), 4, 0, 1.5f);
    }
    return row;
}

Response radio_row(const style::Theme& theme, std::string_view label, bool selected) {
    const Response row = clickable_row(36);
    if (row.hovered) fill(row.min, row.max, kRowHoverFill, 4);
    const Color32 colour = row.hovered || selected ? theme.header_primary : theme.text_normal;
    const float cy = row.center().y;
    row_text(label, {row.min.x + kTextInset, cy}, row.max.x - kMarkEnd, row_font(), colour, true);
    const ImVec2 centre{row.max.x - 18, cy};
    if (selected) {
        row_list().AddCircleFilled(centre, 9, imgui(kRowAccent));
        row_list().AddCircleFilled(centre, 3.5f, imgui(Color32::white()));
    } else {
        row_list().AddCircle(centre, 8.25f, imgui(theme.interactive_normal), 0, 1.5f);
    }
    // A device name cut at the indicator can be read whole.
    tooltip_text_on_hover(row, std::string(i18n::tr(label)));
    return row;
}

float label_width(std::string_view label) { return shown_width(label, row_font()); }

float submenu_row_width(std::string_view label, std::string_view value_text) {
    return kTextInset + std::max(label_width(label), shown_width(value_text, value_font())) + kChevronEnd;
}

float item_row_width(bool with_icon, std::string_view label) {
    return (with_icon ? kIconTextInset : kTextInset) + label_width(label) + kTextInset;
}

float marked_row_width(std::string_view label) { return kTextInset + label_width(label) + kMarkEnd; }

void placeholder_row(const style::Theme& theme, std::string_view text) {
    const Response row = allocate({available_width(), 40}, Sense::hover);
    row_text(text, {row.min.x + kTextInset, row.center().y}, row.max.x - kTextInset, default_font(14), theme.text_muted);
}

void separator(const style::Theme&) {
    const Response row = allocate({available_width(), 17}, Sense::hover);
    const float y = row.min.y + 8;
    row_list().AddLine({row.min.x + 4, y}, {row.max.x - 4, y}, imgui(kRowSeparator));
}

}  // namespace kestrava::ui::voice_menu
