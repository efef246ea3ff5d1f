#include "ui/buttons.hpp"

#include "ui/fitted_text.hpp"

#include <atomic>

#include <imgui/imgui_internal.h>

#include <algorithm>

#include "i18n/i18n.hpp"
#include "ui/animate.hpp"
#include "ui/controls.hpp"
#include "ui/drawn_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/text.hpp"
#include "ui/translate.hpp"

namespace kestrava::ui {

namespace {

constexpr std::string_view kDetailArrow = "\uE76C";
constexpr std::string_view kDetailArrowDrawn = "\U000F101C";

}  // namespace

Color32 button_fill(const Palette& palette, ButtonKind kind, bool enabled, bool hovered) {
    Color32 idle{}, hover{};
    switch (kind) {
    case ButtonKind::primary: idle = palette.accent, hover = darkened(palette.accent, 0.82f); break;
    case ButtonKind::secondary: idle = warm_gray(31), hover = warm_gray(51); break;
    case ButtonKind::danger: idle = palette.danger, hover = darkened(palette.danger, 0.75f); break;
    case ButtonKind::success: idle = Color32::from_rgb(0x24, 0x80, 0x46), hover = Color32::from_rgb(0x1a, 0x63, 0x34); break;
    }
    if (!enabled) return dimmed(idle, 0.5f);
    return hovered ? hover : idle;
}

namespace {

float button_width_for(float text_width) { return std::max(text_width + 32.0f, 64.0f); }

Color32 button_text_colour(const Palette& palette, ButtonKind kind, bool enabled) {
    const Color32 colour = kind == ButtonKind::secondary ? palette.header_primary : Color32::white();
    return enabled ? colour : dimmed(colour, 0.5f);
}

Response button_with_label(const Palette& palette, ButtonKind kind, const GalleyPtr& galley, bool enabled) {
    const ImVec2 text = galley_size(*galley);
    Response r = allocate({button_width_for(text.x), 36.0f}, enabled ? Sense::click : Sense::hover);
    pointing_hand_on_hover(r);
    if (!r.visible) return r;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, imgui(button_fill(palette, kind, enabled, r.hovered)), 8.0f);
    const ImVec2 c = r.center();
    const PaintedBox box(r.min, r.max);
    paint_galley(list, {c.x - text.x * 0.5f, c.y - text.y * 0.5f}, galley);
    return r;
}

}  // namespace

Response button(const Palette& palette, ButtonKind kind, std::string_view label, bool enabled) {
    return button_with_label(palette, kind, layout(tr(label), family_font("bold", 14.0f), button_text_colour(palette, kind, enabled)),
                             enabled);
}

Response button(const Palette& palette, ButtonKind kind, TextMemo& texts, std::string_view label, bool enabled) {
    return button_with_label(
        palette, kind, texts.layout(tr(label), family_font("bold", 14.0f), button_text_colour(palette, kind, enabled)),
        enabled);
}

float button_width(std::string_view label) { return button_width_for(measure(tr(label), family_font("bold", 14.0f)).x); }

DialogButtons dialog_buttons(const Palette& palette, ButtonKind kind, std::string_view confirm, float width,
                             bool confirm_enabled) {
    constexpr std::string_view kCancel = i18n::marked("Cancel");
    constexpr float kGap = 8.0f;
    const float row = button_width(kCancel) + kGap + button_width(confirm);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(width - row, 0.0f));
    DialogButtons clicks;
    clicks.cancel = button(palette, ButtonKind::secondary, kCancel).clicked;
    ImGui::SameLine(0, kGap);
    clicks.confirm = button(palette, kind, confirm, confirm_enabled).clicked;
    return clicks;
}

Response icon_button_small(const Palette& palette, std::string_view glyph, bool active) {
    Response r = allocate({24, 24}, active ? Sense::click : Sense::hover);
    pointing_hand_on_hover(r);
    if (!r.visible) return r;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const bool lit = active && r.hovered;
    if (lit) list.AddRectFilled(r.min, r.max, imgui(warm_gray(41)), 6.0f);
    paint_icon_glyph(list, r.center(), glyph, 12.0f, lit ? palette.interactive_hover : palette.interactive_normal);
    return r;
}

Response bold_label(std::string_view text, Color32 color) {
    const GalleyPtr galley = layout(tr(text), family_font("bold", 14.0f), color);
    const ImVec2 size = galley_size(*galley);
    Response r = allocate({size.x + 8.0f, size.y + 12.0f}, Sense::click);
    pointing_hand_on_hover(r);
    if (!r.visible) return r;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 top_left{r.center().x - size.x * 0.5f, r.center().y - size.y * 0.5f};
    paint_galley(list, top_left, galley);
    const bool enabled = !(ImGui::GetItemFlags() & ImGuiItemFlags_Disabled);
    if (r.hovered && enabled)
        list.AddLine({top_left.x, top_left.y + size.y}, {top_left.x + size.x, top_left.y + size.y}, imgui(color), 1.0f);
    return r;
}

Response check_toggle(bool& value, const Palette& palette) {
    Response r = allocate({40, 24}, Sense::click);
    if (r.clicked) {
        value = !value;
        r.mark_changed();
    }
    const float t = animate_bool(r.id, value);
    pointing_hand_on_hover(r);
    if (!r.visible) return r;
    paint_switch(*ImGui::GetWindowDrawList(), r.min, r.max, t, value, palette.controls, {.knob_radius = 9.0f});
    return r;
}

bool setting_row(const Palette& palette, std::string_view title, std::optional<std::string_view> description,
                 bool& value, std::optional<float> width) {
    const float available = width.value_or(available_width());
    const float column = std::max(available - 60.0f, 80.0f);
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImGui::BeginGroup();
    galley_widget(layout(tr(title), default_font(15.0f), palette.header_primary, column));
    if (description) {
        ImGui::Dummy({0, 4.0f - ImGui::GetStyle().ItemSpacing.y});
        galley_widget(layout(tr(*description), default_font(13.0f), palette.text_muted, column));
    }
    ImGui::EndGroup();
    const float row_bottom = ImGui::GetItemRectMax().y;
    ImGui::SetCursorScreenPos({start.x + available - 40.0f, start.y});
    const bool changed = check_toggle(value, palette).changed;
    ImGui::SetCursorScreenPos({start.x, std::max(row_bottom, start.y + 24.0f)});
    ImGui::Dummy({0, 12.0f - ImGui::GetStyle().ItemSpacing.y});
    return changed;
}

float menu_item_height(bool has_icon_or_detail, Density density) {
    const float base = has_icon_or_detail ? 36.0f : 34.0f;
    return density == Density::compact ? base - 6.0f : density == Density::spacious ? base + 6.0f : base;
}

namespace {
std::atomic<Density> g_density{Density::normal};
}  // namespace

void set_density_preference(Density density) { g_density = density; }
Density density_preference() { return g_density; }

namespace {

constexpr float kMenuLabelInset = 8.0f, kMenuLabelAfterIcon = 36.0f;
FontId menu_label_font() { return family_font("medium", 14.0f); }

}  // namespace

float menu_item_width(std::string_view label, bool has_icon) {
    return (has_icon ? kMenuLabelAfterIcon : kMenuLabelInset) + measure(tr(label), menu_label_font()).x + kMenuLabelInset;
}

Response menu_item(const Palette& palette, std::optional<std::string_view> icon, std::string_view label,
                   std::optional<std::string_view> detail, bool danger, bool enabled, std::optional<Density> density) {
    Response r = allocate({available_width(), menu_item_height(icon || detail, density.value_or(g_density))},
                          enabled ? Sense::click : Sense::hover);
    pointing_hand_on_hover(r);
    if (!r.visible) return r;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const bool lit = enabled && r.hovered;
    if (lit) list.AddRectFilled(r.min, r.max, imgui(danger ? palette.danger : palette.bg_hover), 4.0f);
    Color32 label_color{}, icon_color{};
    if (!enabled) label_color = icon_color = dimmed(palette.text_muted, 0.6f);
    else if (danger) label_color = icon_color = lit ? Color32::white() : Color32::from_rgb(0xfb, 0x9b, 0x98);
    else label_color = palette.header_primary, icon_color = lit ? palette.header_primary : palette.interactive_normal;
    const float cy = r.center().y;
    float text_left = r.min.x + kMenuLabelInset;
    if (icon) {
        paint_icon_glyph(list, {r.min.x + 18.0f, cy}, *icon, 20.0f, icon_color);
        text_left = r.min.x + kMenuLabelAfterIcon;
    }
    const bool has_detail = detail && !detail->empty();
    const float clip_right = r.max.x - (detail ? 32.0f : kMenuLabelInset);
    list.PushClipRect({text_left, r.min.y}, {std::max(clip_right, text_left), r.max.y}, true);
    // A label longer than the row ends in "…" at its clip.
    const GalleyPtr shown =
        layout_one_row(std::string(tr(label)), menu_label_font(), label_color, std::max(clip_right - text_left, 0.0f));
    whole_text_tooltip_if_cut(shown, paint_galley_at(list, {text_left, cy}, Align2::left_center(), shown));
    list.PopClipRect();
    if (has_detail) {
        const bool arrow = *detail == kDetailArrow;
        const Color32 arrow_color = !enabled ? icon_color : lit ? Color32::white() : palette.text_muted;
        paint_icon_glyph(list, {r.max.x - 18.0f, cy}, arrow ? kDetailArrowDrawn : *detail, 20.0f,
                         arrow ? arrow_color : icon_color);
    }
    return r;
}

}  // namespace kestrava::ui
