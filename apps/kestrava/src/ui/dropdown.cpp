/*
 * Draws a button with the current choice and, while its popup is the open one in the shared
 * context, a floating list whose rows come from a callback. A click on the button toggles the
 * popup; `dropdown` then paints the button, runs the rows through `dropdown_popup` and closes the
 * list on Escape or on a release elsewhere. A clicked option row closes it too, by clearing the
 * same open popup. Whether the list opened this frame reaches the rows through a temporary flag in
 * the context's memory, not through a parameter.
 */
#include "ui/dropdown.hpp"

#include <fmt/format.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <limits>

#include "ui/context.hpp"
#include "ui/drawn_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/keys.hpp"
#include "ui/layers.hpp"
#include "ui/scroll_area.hpp"
#include "ui/tile_popup.hpp"

namespace kestrava::ui {

namespace {

constexpr Id kJustOpenedId = 0x646a6f70;  // "djop"

}  // namespace

Dropdown Dropdown::make(std::string_view id_value) {
    Dropdown d;
    d.id = ImHashStr(id_value.data(), id_value.size());
    return d;
}

// The name's hash seeds the hash of the number, so one name can serve a series of drop-downs:
// ("role", 1) and ("role", 2) get different ids.
Dropdown Dropdown::make(std::string_view id_value, std::uint64_t number) {
    Dropdown d;
    d.id = ImHashData(&number, sizeof(number), ImHashStr(id_value.data(), id_value.size()));
    return d;
}

Response dropdown_popup(std::string_view name, ImVec2 pos, const AreaOptions& options, TilePopupLook look,
                        const std::function<void()>& rows) {
    // Never taller than the window: a long list scrolls inside it.
    look.max_height = std::min(look.max_height, ImGui::GetIO().DisplaySize.y - 2 * kPopupMargin - 10.0f);
    return tile_popup(name, pos, options, look, [&] {
        // Without item spacing the rows lie edge to edge, which `option_rows_height` counts on: 5
        // rows are 5 * 40 = 200 points. `rows` must leave the style and item width stacks as it
        // found them, since the pops below undo these two pushes.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
        ImGui::PushItemWidth(look.width - 10.0f);
        rows();
        ImGui::PopItemWidth();
        ImGui::PopStyleVar();
    });
}

Color32 field_outline(const FieldLook& look, bool open, bool hovered) {
    if (open) return look.open;
    return hovered ? look.hovered : look.idle;
}

// The flag exists only while `dropdown` draws its rows, so a missing one reads as false.
bool dropdown_just_opened() {
    const bool* flag = context().memory().get<bool>(kJustOpenedId);
    return flag && *flag;
}

DropdownResult dropdown(const Palette& palette, const Dropdown& settings, const std::function<void()>& content) {
    Context& ctx = context();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // Mixing in the window's current ID scope keeps equal settings ids in different scopes apart,
    // while two buttons with the same id in one scope share one list.
    const Id popup_id = ImHashData(&settings.id, sizeof(settings.id), window->IDStack.back());
    const float width = std::max(settings.width.value_or(available_width()), 48.0f);

    DropdownResult result;
    // The button's own item id comes from its place, so that two buttons
    // sharing one list each sense their own clicks.
    Response& r = result.response = allocate({width, settings.height}, Sense::click_and_focus);
    pointing_hand_on_hover(r);
    const bool was_open = ctx.is_popup_open(popup_id);
    // Taken before the toggle below, which changes the open popup: only a click that finds the
    // list closed opens it.
    const bool just_opened = r.clicked && !was_open;
    if (r.clicked) ctx.set_open_popup(was_open ? std::nullopt : std::optional<Id>(popup_id));
    // Read again after the toggle, so the outline and the list follow this frame's click instead
    // of lagging one frame behind.
    const bool open = ctx.is_popup_open(popup_id);

    ImDrawList& list = *ImGui::GetWindowDrawList();
    if (r.visible) {
        if (settings.look) {
            list.AddRectFilled(r.min, r.max, imgui(settings.look->fill), 8.0f);
            list.AddRect({r.min.x + 0.5f, r.min.y + 0.5f}, {r.max.x - 0.5f, r.max.y - 0.5f},
                         imgui(field_outline(*settings.look, open, r.hovered)), 8.0f, 0, 1.0f);
        } else {
            list.AddRectFilled(r.min, r.max, imgui(Color32{0, 0, 0, static_cast<std::uint8_t>(palette.light ? 10 : 31)}), 8.0f);
            if (open)
                list.AddRect({r.min.x + 1, r.min.y + 1}, {r.max.x - 1, r.max.y - 1}, imgui(palette.accent), 7.0f, 0, 2.0f);
            else
                list.AddRect({r.min.x + 0.5f, r.min.y + 0.5f}, {r.max.x - 0.5f, r.max.y - 0.5f}, imgui(palette.controls.outline), 8.0f, 0, 1.0f);
        }
        // The chevron takes 40 points at the right; a caller's own sign (a calendar) about 28.
        const float text_width = width - (settings.chevron ? 53.0f : 41.0f);
        GalleyPtr text;
        if (settings.job) {
            // Copied because `settings` is const and the wrap limits must change. One row, broken
            // anywhere, keeps a long choice inside the button: at a width of 200 with a chevron it
            // gets 200 - 53 = 147 points, from 13 inside the left edge to 40 short of the right
            // one.
            LayoutJob job = *settings.job;
            job.wrap.max_width = text_width;
            job.wrap.max_rows = 1;
            job.wrap.break_anywhere = true;
            text = layout_job(std::move(job));
        } else if (!settings.text.empty()) {
            text = layout_one_row(settings.text, default_font(16.0f), palette.header_primary, text_width);
        }
        if (text) {
            paint_galley(list, {r.min.x + 13.0f, r.center().y - text->rect.height() * 0.5f}, text);
            whole_text_tooltip_if_cut(text, {r.min.x, r.min.y, r.max.x, r.max.y});
        }
        if (settings.chevron)
            paint_icon_glyph(list, {r.max.x - 21.0f, r.center().y}, kChevronDown, 20.0f, palette.header_primary);
    }
    if (!open) return result;

    // The list: below the button, or above it where it lacks the room below.
    const std::string name = fmt::format("##dropdown{:08x}", popup_id);
    // Set before the rows run and removed right after them, so `option_row` can read it in between
    // and a list drawn later does not inherit it.
    ctx.memory().insert_temp<bool>(kJustOpenedId, just_opened);
    AreaOptions options;
    options.anchor = PopupAnchor{{r.min.x, r.min.y, r.max.x, r.max.y}, PopupSide::below, 4.0f};
    const LayerId button_layer = current_layer();
    // A button that itself lies in a foreground layer, as inside another popup, ties its list to
    // that layer.
    if (button_layer.order == Order::foreground) options.sublayer_of = button_layer;
    const Response area_response = dropdown_popup(name, {r.min.x, r.max.y + 4.0f}, options,
                                                  {.width = settings.list_width.value_or(width), .max_height = settings.max_height,
                                                   .content_height = settings.content_height, .fill = palette.bg_floating, .stroke = palette.border},
                                                  content);
    ctx.memory().remove<bool>(kJustOpenedId);
    result.shown = true;

    const ImGuiIO& io = ImGui::GetIO();
    // A click counts when released, as the button's toggle does, so that a
    // button sharing this list toggles it alone.
    const bool clicked = io.MouseReleased[ImGuiMouseButton_Left] || io.MouseReleased[ImGuiMouseButton_Right];
    // A release on the button has been handled by the toggle above. Without this exception the
    // release that opens the list would lie outside the list and close it in the same frame.
    const bool on_button = r.contains(io.MousePos);
    // The popup is checked once more before closing because a row may already have closed it or
    // opened a different one, which clearing the open popup would take away.
    if ((clicked && !area_response.contains(io.MousePos) && !on_button) ||
        ui::escape_pressed())
        if (ctx.is_popup_open(popup_id)) ctx.set_open_popup(std::nullopt);
    return result;
}

Response option_row(const Palette& palette, bool selected, const LayoutJob& label) {
    Response r = allocate({available_width(), kOptionRowHeight}, Sense::click);
    pointing_hand_on_hover(r);
    if (r.visible) {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        if (selected) list.AddRectFilled(r.min, r.max, imgui(palette.bg_selected_row), 4.0f);
        else if (r.hovered) list.AddRectFilled(r.min, r.max, imgui(palette.bg_selected), 4.0f);
        // The caller's wrap limits are replaced by the row's own: a row 300 wide gives its label
        // 260 points, from 8 to 268, which leaves room for the check mark centred at 286.
        LayoutJob job = label;
        job.wrap.max_width = r.width() - 40.0f;
        job.wrap.max_rows = 1;
        job.wrap.break_anywhere = true;
        const GalleyPtr text = layout_job(std::move(job));
        // Must be alive while the label is painted: it tells the drawn text checks which box the
        // letters have to stay in.
        const PaintedBox box(r.min, r.max);
        paint_galley(list, {r.min.x + 8.0f, r.center().y - text->rect.height() * 0.5f}, text);
        whole_text_tooltip_if_cut(text, {r.min.x, r.min.y, r.max.x, r.max.y});
        if (selected) paint_check_mark(list, {r.max.x - 14.0f, r.center().y}, palette.header_primary);
    }
    // Only on the opening frame, or the list would jump back to the selected row whenever the user
    // scrolls. It stands outside the visibility test so that a selected row below the fold is
    // brought into view as well.
    if (selected && dropdown_just_opened()) scroll_to_last_item_centered();
    // Clicking the row that is already selected closes the list too, although `option_row_value`
    // then reports no change.
    if (r.clicked) context().set_open_popup(std::nullopt);
    return r;
}

Response option_row(const Palette& palette, bool selected, std::string_view label) {
    // Once translated, the label goes on as written text, so a translation that happens to read
    // like another key is not reported as untranslated.
    return option_row_written(palette, selected, tr(label));
}

std::string shown_label(std::string_view label, OptionLabels labels) {
    return labels == OptionLabels::keys ? std::string(tr(label)) : std::string(label);
}

Response option_row_written(const Palette& palette, bool selected, std::string_view text) {
    const DrawingWrittenText written;  // a name shown as it is, whatever key it may read as
    // The unlimited width is a placeholder; the layout overload sets the row's own limit before
    // laying the text out.
    return option_row(palette, selected, LayoutJob::simple(std::string(text), default_font(16.0f), palette.header_primary,
                                                           std::numeric_limits<float>::infinity()));
}

}  // namespace kestrava::ui
