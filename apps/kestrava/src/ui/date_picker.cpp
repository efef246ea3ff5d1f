#include "ui/date_picker.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "i18n/dates.hpp"
#include "ui/colors.hpp"
#include "ui/glyphs.hpp"
#include "ui/text.hpp"
#include "ui/context.hpp"
#include "ui/dropdown.hpp"
#include "ui/response.hpp"

namespace kestrava::ui {

namespace {

constexpr float kCell = 30.0f;
// The calendar's own width: seven day columns.
constexpr float kCalendarWidth = 7 * kCell;
// The chosen day and choice: the fixed orange, whatever the theme's accent.
constexpr Color32 kChosenFill{196, 81, 31, 255};

void text_at(ImDrawList& list, ImVec2 pos, Align2 anchor, std::string_view text, std::string_view family, float size,
             Color32 colour) {
    paint_text(list, pos, anchor, std::string(text), family_font(family, size), colour);
}

ImGuiID keyed_id(std::string_view key, std::uint64_t n) {
    const std::string text = std::string(key) + "#" + std::to_string(n);
    return ImGui::GetID(text.data(), text.data() + text.size());
}

// Where each picker's button was last drawn (interface thread only).
std::unordered_map<std::string, ImVec4>& button_rects() {
    static std::unordered_map<std::string, ImVec4> rects;
    return rects;
}

// The month the calendar shows, kept in the toolkit's storage under the picker's id.
date::year_month shown_month(ImGuiID id, date::year_month_day day, bool just_opened) {
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const int chosen = static_cast<int>(day.year()) * 12 + static_cast<int>(static_cast<unsigned>(day.month())) - 1;
    if (just_opened) storage.SetInt(id, chosen);
    const int months = storage.GetInt(id, chosen);
    return date::year(months / 12) / date::month(static_cast<unsigned>(months % 12 + 1));
}

void set_shown_month(ImGuiID id, date::year_month month) {
    ImGui::GetStateStorage()->SetInt(
        id, static_cast<int>(month.year()) * 12 + static_cast<int>(static_cast<unsigned>(month.month())) - 1);
}

bool arrow(const Palette& palette, std::string_view glyph, std::string_view key, ImVec2 centre) {
    const Response r = interact({centre.x - 12, centre.y - 12}, {centre.x + 12, centre.y + 12},
                                       ImGui::GetID(key.data(), key.data() + key.size()), Sense::click);
    pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    if (r.hovered) list.AddCircleFilled(centre, 12, imgui(palette.bg_selected));
    text_at(list, centre, Align2::center_center(), glyph, "proportional", 14, palette.header_primary);
    return r.clicked;
}

// The selectors above the arrows: the shown year and month and the chosen
// day, each opening its choices in place of the day grid.
enum class Selector : int { none = 0, year = 1, month = 2, day = 3 };

Selector open_selector(ImGuiID id, bool just_opened) {
    auto& storage = *ImGui::GetStateStorage();
    if (just_opened) storage.SetInt(id, 0);
    return static_cast<Selector>(storage.GetInt(id, 0));
}

bool selector_button(const Palette& palette, std::string_view key, ImVec2 min, ImVec2 max, const std::string& text,
                     bool open) {
    const Response r = interact(min, max, ImGui::GetID(key.data(), key.data() + key.size()), Sense::click);
    pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(min, max, imgui(open || r.hovered ? palette.bg_selected_row : palette.bg_selected), 4);
    text_at(list, {(min.x + max.x) / 2, (min.y + max.y) / 2}, Align2::center_center(), text,
            "proportional", 13, palette.header_primary);
    return r.clicked;
}

// The choices of an open selector, a grid of `columns` in the grid's room;
// the index clicked, if any.
std::optional<int> selector_choices(const Palette& palette, const std::vector<std::string>& labels, int current,
                                    int columns, float width, float height) {
    const Response area = allocate({width, height}, Sense::hover);
    const int rows = (static_cast<int>(labels.size()) + columns - 1) / columns;
    const float cell_w = width / static_cast<float>(columns), cell_h = std::min(height / static_cast<float>(rows), 36.0f);
    auto& list = *ImGui::GetWindowDrawList();
    std::optional<int> clicked;
    for (int i = 0; i < static_cast<int>(labels.size()); ++i) {
        const ImVec2 min{area.min.x + cell_w * static_cast<float>(i % columns),
                         area.min.y + cell_h * static_cast<float>(i / columns)};
        const ImVec2 max{min.x + cell_w, min.y + cell_h};
        const Response r =
            interact(min, max, keyed_id("calendar_choice", static_cast<std::uint64_t>(i)), Sense::click);
        pointing_hand_on_hover(r);
        const ImVec2 centre{(min.x + max.x) / 2, (min.y + max.y) / 2};
        if (i == current) list.AddRectFilled({min.x + 2, min.y + 2}, {max.x - 2, max.y - 2}, imgui(kChosenFill), 6);
        else if (r.hovered) list.AddRectFilled({min.x + 2, min.y + 2}, {max.x - 2, max.y - 2}, imgui(palette.bg_selected), 6);
        text_at(list, centre, Align2::center_center(), labels[static_cast<std::size_t>(i)], "proportional", 13,
                i == current ? Color32{255, 255, 255, 255} : palette.header_primary);
        if (r.clicked) clicked = i;
    }
    return clicked;
}

// The calendar's content; true when a day was clicked.
bool calendar(const Palette& palette, ImGuiID id, date::year_month_day& day, bool just_opened) {
    date::year_month month = shown_month(id, day, just_opened);
    const float width = kCalendarWidth;
    const ImGuiID selector_id = ImHashStr("selector", 0, id);
    Selector selector = open_selector(selector_id, just_opened);
    {
        const Response row = allocate({width, 30}, Sense::hover);
        const float third = width / 3;
        const std::string texts[] = {std::to_string(static_cast<int>(month.year())), i18n::format_day("%b", date::sys_days(month / 1)),
                                     std::to_string(static_cast<unsigned>(day.day()))};
        constexpr std::string_view keys[] = {"select_year", "select_month", "select_day"};
        for (int i = 0; i < 3; ++i) {
            const auto which = static_cast<Selector>(i + 1);
            const ImVec2 min{row.min.x + third * static_cast<float>(i) + 2, row.min.y + 2};
            if (selector_button(palette, keys[i], min, {min.x + third - 4, row.max.y - 2}, texts[i], selector == which))
                selector = selector == which ? Selector::none : which;
        }
    }
    ImGui::GetStateStorage()->SetInt(selector_id, static_cast<int>(selector));
    if (selector != Selector::none) {
        // The choices take the room of the arrows, the weekday names and the grid.
        const float room = 30 + 22 + kCell * 6;
        std::vector<std::string> labels;
        int current = 0, first_year = static_cast<int>(month.year()) - 5;
        if (selector == Selector::year)
            for (int y = first_year; y < first_year + 12; ++y) labels.push_back(std::to_string(y));
        else if (selector == Selector::month)
            for (unsigned m = 1; m <= 12; ++m) labels.push_back(i18n::format_day("%b", date::sys_days(date::year(2000) / date::month(m) / 1)));
        else
            for (unsigned d = 1; d <= static_cast<unsigned>((month / date::last).day()); ++d) labels.push_back(std::to_string(d));
        if (selector == Selector::year) current = 5;
        else if (selector == Selector::month) current = static_cast<int>(static_cast<unsigned>(month.month())) - 1;
        else current = day.year() / day.month() == month ? static_cast<int>(static_cast<unsigned>(day.day())) - 1 : -1;
        const auto clicked = selector_choices(palette, labels, current, selector == Selector::day ? 7 : 4, width, room);
        ImGui::Dummy({width, 4});
        if (!clicked) return false;
        ImGui::GetStateStorage()->SetInt(selector_id, 0);
        if (selector == Selector::year) set_shown_month(id, date::year(first_year + *clicked) / month.month());
        else if (selector == Selector::month) set_shown_month(id, month.year() / date::month(static_cast<unsigned>(*clicked + 1)));
        else {
            day = month / date::day(static_cast<unsigned>(*clicked + 1));
            return true;
        }
        return false;
    }
    const Response header = allocate({width, 30}, Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    const float cy = header.center().y;
    if (arrow(palette, "«", "year_back", {header.min.x + 12, cy})) month -= date::years(1);
    if (arrow(palette, "‹", "month_back", {header.min.x + 38, cy})) month -= date::months(1);
    if (arrow(palette, "›", "month_next", {header.max.x - 38, cy})) month += date::months(1);
    if (arrow(palette, "»", "year_next", {header.max.x - 12, cy})) month += date::years(1);
    set_shown_month(id, month);
    text_at(list, header.center(), Align2::center_center(),
            i18n::format_day("%b %Y", date::sys_days(month / 1)), "bold", 14,
            palette.header_primary);
    const Response names = allocate({width, 22}, Sense::hover);
    for (int c = 0; c < 7; ++c)
        text_at(list, {names.min.x + kCell * (static_cast<float>(c) + 0.5f), names.center().y},
                Align2::center_center(), i18n::weekday_heading(static_cast<unsigned>(c)), "proportional", 12,
                palette.text_muted);
    bool chosen = false;
    const auto days = calendar_days(month);
    const Response grid = allocate({width, kCell * 6}, Sense::hover);
    for (int i = 0; i < 42; ++i) {
        const CalendarDay& cell = days[static_cast<std::size_t>(i)];
        const ImVec2 min{grid.min.x + kCell * static_cast<float>(i % 7), grid.min.y + kCell * static_cast<float>(i / 7)};
        const ImVec2 max{min.x + kCell, min.y + kCell};
        const Response r = interact(min, max, keyed_id("calendar_day", static_cast<std::uint64_t>(i)), Sense::click);
        pointing_hand_on_hover(r);
        const bool selected = cell.day == day;
        const ImVec2 centre{(min.x + max.x) / 2, (min.y + max.y) / 2};
        if (selected) list.AddCircleFilled(centre, 13, imgui(kChosenFill));
        else if (r.hovered) list.AddCircleFilled(centre, 13, imgui(palette.bg_selected));
        Color32 colour = cell.weekend ? palette.accent : palette.header_primary;
        if (!cell.in_month) colour = palette.text_muted;
        if (selected) colour = {255, 255, 255, 255};
        text_at(list, centre, Align2::center_center(), std::to_string(static_cast<unsigned>(cell.day.day())),
                "proportional", 13, colour);
        if (r.clicked) {
            day = cell.day;
            chosen = true;
        }
    }
    ImGui::Dummy({width, 4});
    return chosen;
}

}  // namespace

std::array<CalendarDay, 42> calendar_days(date::year_month month) {
    const date::sys_days first = date::sys_days(month / 1);
    const unsigned from_monday = (date::weekday(first).iso_encoding() + 6) % 7;
    const date::sys_days start = first - date::days(from_monday);
    std::array<CalendarDay, 42> days;
    for (int i = 0; i < 42; ++i) {
        const date::sys_days d = start + date::days(i);
        const date::year_month_day ymd(d);
        const unsigned weekday = date::weekday(d).iso_encoding();
        days[static_cast<std::size_t>(i)] = {ymd, ymd.year() / ymd.month() == month, weekday >= 6};
    }
    return days;
}

std::string date_text(date::year_month_day day) {
    return i18n::format_day("%-d %b %Y", date::sys_days(day));
}

bool date_picker(const Palette& palette, std::string_view id, float width, date::year_month_day& day, float height,
                 bool calendar_glyph, const std::optional<FieldLook>& look) {
    Dropdown settings = Dropdown::make(std::string(id) + "_date");
    settings.text = date_text(day);
    settings.width = width;
    // The list holds the whole calendar (its rows sit 5 inside the frame on each side), however narrow the button.
    settings.list_width = std::max(width, kCalendarWidth + 10.0f);
    settings.height = height;
    settings.chevron = !calendar_glyph;
    settings.max_height = 320;
    settings.look = look;
    const ImGuiID month_id = ImGui::GetID(id.data(), id.data() + id.size());
    bool chosen = false;
    const auto shown = dropdown(palette, settings, [&] {
        chosen = calendar(palette, month_id, day, dropdown_just_opened());
        if (chosen) context().set_open_popup(std::nullopt);
    });
    button_rects()[std::string(id)] =
        ImVec4{shown.response.min.x, shown.response.min.y, shown.response.max.x, shown.response.max.y};
    if (calendar_glyph)
        paint_icon_glyph(*ImGui::GetWindowDrawList(), {shown.response.max.x - 16, shown.response.center().y}, "\uE787",
                         15, palette.interactive_normal);
    return chosen;
}

std::optional<ImVec4> date_picker_button(std::string_view id) {
    const auto found = button_rects().find(std::string(id));
    return found == button_rects().end() ? std::nullopt : std::optional(found->second);
}

}  // namespace kestrava::ui
