/*
 * Lays out and paints the keyboard shortcuts dialog. Each frame shortcuts_overlay opens the modal
 * frame, whose callback paints the header with its arrow pads, computes the layout of the groups
 * and paints them in a scroll area. State that outlasts a frame, such as pad times and the scroll
 * offset, lives in the caller's ShortcutsSheet. The time of the next needed repaint is passed down
 * by reference and returned in the result, and release_shortcut_pictures gives back the pad
 * pictures.
 */
#include "overlays/shortcuts_overlay.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "i18n/i18n.hpp"
#include "overlays/shortcut_sheet.hpp"
#include "style/theme.hpp"
#include "ui/colors.hpp"
#include "ui/fitted_text.hpp"
#include "ui/image_loader.hpp"
#include "ui/keys.hpp"
#include "ui/modal.hpp"
#include "ui/motion.hpp"
#include "ui/response.hpp"
#include "ui/scroll_area.hpp"
#include "ui/shortcuts_slide.hpp"
#include "ui/svg_image.hpp"
#include "ui/text.hpp"

namespace kestrava::overlays {

namespace {

using ui::Color32;

// The faint fill of the caps and the cells.
constexpr Color32 kTint{12, 12, 11, 20};
constexpr float kPadSize = 50;
// The index of a pad runs through this array, kPadTurns and the sheet's own arrays, so the order
// must be the same in all of them.
constexpr std::array<std::string_view, kArrowPads> kPadNames{"left", "down", "up", "right"};
// The pads' arrows point left, down, up and right: the up arrow turned.
constexpr std::array<int, kArrowPads> kPadTurns{270, 180, 0, 90};

ui::FontId cap_font() { return ui::family_font("bold", 12); }
ui::FontId label_font() { return ui::default_font(14); }

std::string pad_uri(std::size_t pad) { return fmt::format("bytes://keyboard-combos-{}.svg", kPadNames[pad]); }

// A pad's picture: three 50 × 50 frames stacked, idle, flash and lit.
std::string pad_svg(std::size_t pad) {
    struct Look {
        std::string_view fill, stroke, arrow;
    };
    // The order has to match PadFrame's values, as header picks the third of the picture to show
    // from the frame's number.
    constexpr std::array<Look, 3> looks{{{"#2b2d31", "#4e5058", "#b5bac1"},
                                         {"#ffffff", "#ffffff", "#5865f2"},
                                         {"#5865f2", "#7983f5", "#ffffff"}}};
    std::string svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="150" viewBox="0 0 50 150">)svg";
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const int top = static_cast<int>(i) * 50;
        svg += fmt::format(R"svg(<rect x="3" y="{}" width="44" height="44" rx="9" fill="{}" stroke="{}" stroke-width="2"/>)svg",
                           top + 3, looks[i].fill, looks[i].stroke);
        // An upright triangle turned about the centre of its own frame, (25, top + 25); the lit
        // one, with top at 100, turns about (25, 125).
        svg += fmt::format(R"svg(<path d="M25 {} L37 {} L13 {} Z" fill="{}" transform="rotate({} 25 {})"/>)svg", top + 14,
                           top + 33, top + 33, looks[i].arrow, kPadTurns[pad], top + 25);
    }
    svg += "</svg>";
    return svg;
}

float cap_width(std::string_view label) { return std::max(ui::measure(label, cap_font()).x + 14, 14.0f); }

float combination_width(const std::vector<ui::KeyPiece>& keys) {
    float width = 0;
    for (const auto& key : keys) width += cap_width(sheet_cap_label(key));
    // The same gap of 3 that paint_key_caps leaves between caps; if the two differ, cells are
    // measured wrongly. The test keeps size() - 1 from wrapping on an empty list.
    return width + 3 * static_cast<float>(keys.empty() ? 0 : keys.size() - 1);
}

float header(ShortcutsSheet& sheet, const style::Theme& theme, float width, double now, std::optional<double>& redraw_at) {
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float l = origin.x, t = origin.y;
    const auto subtitle = ui::layout(
        std::string(i18n::tr("Learn these and Kestrava keeps up with your fingers.")), ui::default_font(16),
        theme.text_normal, std::max(width - 80, 1.0f));
    const float height = ui::galley_size(*subtitle).y + 80;
    const ImVec4 title = ui::paint_text(list, {l + 40, t + 37}, ui::Align2::left_center(),
                                        std::string(i18n::tr("Keyboard Combos")), ui::default_font(26),
                                        theme.header_primary);
    paint_key_caps(list, {{ui::KeyPart::control, {}}, {ui::KeyPart::other, "/"}}, {title.z + 20, t + 25}, theme);
    ui::paint_galley(list, {l + 40, t + 59}, subtitle);
    for (std::size_t pad = 0; pad < kArrowPads; ++pad) {
        // Pads step by 58, so 8 lie between them, and the last of four ends 44 short of the right
        // edge.
        const ImVec2 min{l + width - 268 + 58 * static_cast<float>(pad), t + 26};
        const ImVec2 max{min.x + kPadSize, min.y + kPadSize};
        const ui::Response r = ui::interact(min, max, ImGui::GetID(kPadNames[pad].data()), ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        const bool pressed = r.clicked || (r.hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left));
        // Called before the picture is checked, so that the pad's times move on while the picture
        // is not ready.
        const PadFrame frame = step_pad(sheet, pad, pressed, now, redraw_at);
        const std::string svg = pad_svg(pad);
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size());
        const ui::ImageResult picture = ui::svg_image(pad_uri(pad), bytes, {kPadSize, kPadSize * 3});
        if (picture.state != ui::ImageState::ready) continue;
        sheet.pictures_loaded = true;
        const float v0 = static_cast<float>(frame) / 3;
        ui::paint_texture(list, picture, min, max, 0, {0, v0}, {1, v0 + 1.0f / 3});
    }
    list.AddLine({l, t + height - 0.5f}, {l + width, t + height - 0.5f}, IM_COL32(0, 0, 0, 20), 1);
    ImGui::Dummy({width, height});
    return height;
}

void paint_groups(const ShortcutGroupsLayout& layout, const style::Theme& theme, float width) {
    auto& list = *ImGui::GetWindowDrawList();
    // Read inside the scroll area, so it moves with the scrolling, and before Dummy moves the
    // cursor on.
    const ImVec2 o = ImGui::GetCursorScreenPos();
    ImGui::Dummy({width, layout.height});
    for (std::size_t g = 0; g < layout.groups.size(); ++g) {
        const auto& group = layout.groups[g];
        ui::paint_text(list, {o.x + 24, o.y + group.top + 36}, ui::Align2::left_center(), group.title,
                       ui::family_font("bold", 20), theme.header_primary);
        for (const auto& cell : group.cells) {
            const ImVec2 min{o.x + cell.rect.x, o.y + cell.rect.y};
            list.AddRectFilled(min, {o.x + cell.rect.z, o.y + cell.rect.w}, ui::imgui(kTint), 8);
            // The wrap width is the cell's width less 12 on each side, as in
            // layout_shortcut_groups; another width could break the label into more lines than
            // label_height allows for.
            ui::paint_galley(list, {min.x + 12, min.y + 12},
                             ui::layout(cell.label, label_font(), theme.text_normal, cell.rect.z - cell.rect.x - 24));
            for (std::size_t k = 0; k < cell.combinations.size(); ++k)
                paint_key_caps(list, cell.combinations[k],
                               {min.x + 12, min.y + 12 + cell.label_height + 8 + 31 * static_cast<float>(k)}, theme);
        }
        if (g + 1 < layout.groups.size())
            list.AddLine({o.x + 16, o.y + group.bottom + 0.5f}, {o.x + width - 16, o.y + group.bottom + 0.5f},
                         ui::imgui(theme.border), 1);
    }
}

}  // namespace

ImVec2 shortcuts_overlay_size(ImVec2 screen) {
    // A screen 1600 wide gives 950, 900 gives 800 and 700 gives 668, as the last limit keeps 32 of
    // the screen's width free.
    const float width = std::min(std::clamp(0.8f * screen.x, 800.0f, 950.0f), screen.x - 32.0f);
    return {width, 0.8f * screen.y};
}

// Runs one pad's flash and lit time. press_start is NaN while the pad is idle and otherwise keeps
// the time it was first lit, so a click during the lit time extends it without a new flash. A
// click at 10.0 sets lit_until to 10.5: the pad flashes until 10.1, is lit until 10.5 and then
// idle, with repaints asked for at 10.1 and 10.5. A held arrow keeps it lit beyond that.
PadFrame step_pad(ShortcutsSheet& sheet, std::size_t pad, bool clicked, double now, std::optional<double>& redraw_at) {
    const auto soonest = [&](double at) { redraw_at = redraw_at ? std::min(*redraw_at, at) : at; };
    if (clicked) sheet.lit_until[pad] = now + 0.5;
    double& start = sheet.press_start[pad];
    if (!sheet.arrow_held[pad] && !(now < sheet.lit_until[pad])) start = std::numeric_limits<double>::quiet_NaN();
    else if (std::isnan(start)) start = now;
    if (now < sheet.lit_until[pad]) soonest(sheet.lit_until[pad]);
    if (std::isnan(start)) return PadFrame::idle;
    if (now - start < 0.1) {
        soonest(start + 0.1);
        return PadFrame::flash;
    }
    return PadFrame::lit;
}

float paint_key_caps(ImDrawList& list, const std::vector<ui::KeyPiece>& keys, ImVec2 at, const style::Theme& theme) {
    float x = at.x;
    for (const auto& key : keys) {
        const std::string label = sheet_cap_label(key);
        const float w = cap_width(label);
        list.AddRectFilled({x, at.y}, {x + w, at.y + 23}, ui::imgui(kTint), 4);
        list.AddRect({x, at.y}, {x + w, at.y + 23}, ui::imgui(theme.border), 4, 0, 1);
        list.AddRectFilled({x + 1, at.y + 18}, {x + w - 1, at.y + 22}, ui::imgui(kTint), 3,
                           ImDrawFlags_RoundCornersBottom);
        ui::paint_box_label(list, {x, at.y}, {x + w, at.y + 20}, label, cap_font(), theme.interactive_active, 4);
        x += w + 3;
    }
    return x;
}

float key_caps_width(const std::vector<ui::KeyPiece>& keys) { return combination_width(keys); }

// Works in two passes per group: first the natural width of each column, then the rows, since
// label wrapping and so row height depend on the final widths. Positions are relative to the top
// left corner of the scrolled content.
ShortcutGroupsLayout layout_shortcut_groups(float width) {
    const float inner = width - 48;
    const auto columns = static_cast<std::size_t>(shortcut_columns(inner));
    ShortcutGroupsLayout out;
    float top = 0;
    for (const ShortcutGroup& group : shown_shortcut_groups()) {
        ShortcutGroupLayout laid{std::string(i18n::tr(group.title)), top, top, {}};
        std::vector<float> natural(columns, 0);
        for (std::size_t i = 0; i < group.rows.size(); ++i) {
            ShortcutCell cell{std::string(i18n::tr(group.rows[i].label)), 0, group.rows[i].combinations, {}};
            float widest = ui::measure(cell.label, label_font()).x;
            for (const auto& combination : cell.combinations) widest = std::max(widest, combination_width(combination));
            // Row i goes to column i % columns, so a column's natural width is its widest cell's,
            // with 12 of padding on each side. A column without cells stays at 0 and asks for no
            // more than the minimum.
            natural[i % columns] = std::max(natural[i % columns], widest + 24);
            laid.cells.push_back(std::move(cell));
        }
        const std::vector<float> widths = shortcut_column_widths(inner, natural);
        float y = top + 64;
        for (std::size_t first = 0; first < laid.cells.size(); first += columns) {
            const std::size_t end = std::min(first + columns, laid.cells.size());
            float x = 24, row_height = 0;
            for (std::size_t i = first; i < end; ++i) {
                auto& cell = laid.cells[i];
                const float w = widths[i - first];
                cell.label_height =
                    ui::galley_size(*ui::layout(cell.label, label_font(), Color32::white(), std::max(w - 24, 1.0f))).y;
                // A label 17 high with one combination gives 12 + 17 + 8 + 31 + 12 = 80; a second
                // combination adds 31, a cap's 23 and a gap of 8.
                row_height = std::max(row_height,
                                      12 + cell.label_height + 8 + 31 * static_cast<float>(cell.combinations.size()) + 12);
                cell.rect = {x, y, x + w, y};
                x += w + 24;
            }
            // The bottom edge is known once the whole row is measured, and its cells all take the
            // tallest one's height.
            for (std::size_t i = first; i < end; ++i) laid.cells[i].rect.w = y + row_height;
            y += row_height + 24;
        }
        // y already includes the 24 after the last row, so the group ends 32 below its cells.
        laid.bottom = y + 8;
        top = laid.bottom + 1;
        out.height = laid.bottom;
        out.groups.push_back(std::move(laid));
    }
    return out;
}

namespace {

struct OverlayBodyPlace {
    float width = 0;
    float height_limit = 0;
    float page_steps = 0;  // Page Down presses less Page Up presses this frame
    double now = 0;
};

// The header, then the groups in a scroll area at least 120 high that the page keys move.
void overlay_body(ShortcutsSheet& sheet, const style::Theme& theme, const OverlayBodyPlace& place,
                  std::optional<double>& redraw_at) {
    const float header_height = header(sheet, theme, place.width, place.now, redraw_at);
    const ShortcutGroupsLayout groups = layout_shortcut_groups(place.width);
    float height = std::min(place.height_limit - header_height, groups.height);
    // std::min returns its first argument when that is NaN, so a limit that is not a number gets
    // through to here; the groups' full height then stands in. Without this, the std::max below
    // would give 120.
    if (std::isnan(height)) height = groups.height;
    height = std::max(120.0f, height);
    ui::ScrollAreaOptions options;
    options.max_height = height;
    options.width = place.width;
    options.min_scrolled_size = {64, height};
    // A page is the visible height, counted from the last frame's offset. Without page keys
    // offset_y is left alone, so the scroll area keeps its own offset.
    if (place.page_steps != 0) options.offset_y = std::max(0.0f, sheet.scroll + place.page_steps * height);
    const auto scrolled = ui::scroll_area("##shortcut_groups", options, [&] { paint_groups(groups, theme, place.width); });
    sheet.scroll = scrolled.offset_y;
}

}  // namespace

ShortcutsOverlayFrame shortcuts_overlay(ShortcutsSheet& sheet, const style::Theme& theme, float page_steps, double now) {
    ShortcutsOverlayFrame out;
    const ImVec2 size = shortcuts_overlay_size(ImGui::GetIO().DisplaySize);
    ui::ModalLayout look;
    look.shadow_offset = 4;
    look.shadow_blur = 8;
    look.shadow_alpha = 41;
    const ui::ModalColours colours{.fill = ui::imgui(theme.bg_primary),
                                   .border = ui::imgui(theme.token("border_subtle").value_or(theme.border))};
    out.close = ui::modal_dialog_frame("shortcuts_overlay", colours, size.x, [&](float width) {
        // Its layer is clipped to the screen.
        ui::motion::spawn_effect(ui::shortcuts_slide(ImGui::GetWindowPos().y, ImGui::GetIO().DisplaySize.y));
        overlay_body(sheet, theme, {.width = width, .height_limit = size.y, .page_steps = page_steps, .now = now},
                     out.redraw_at);
    }, look);
    return out;
}

void release_shortcut_pictures(ShortcutsSheet& sheet) {
    // The flag is cleared as it is read, so a second call does nothing until header has had a
    // ready picture again. The names and size are those header loaded the pictures with.
    if (!std::exchange(sheet.pictures_loaded, false)) return;
    for (std::size_t pad = 0; pad < kArrowPads; ++pad) ui::forget_svg_image(pad_uri(pad), {kPadSize, kPadSize * 3});
}

}  // namespace kestrava::overlays
