#pragma once
// A date field of our own (the toolkit has none): a button showing the date
// ("5 Mar 2026") that opens a month calendar under it, with arrows for the
// month and the year and a grid of days whose weekends stand out.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <date/date.h>

#include <imgui/imgui.h>

#include "ui/dropdown.hpp"
#include "ui/palette.hpp"

namespace kestrava::ui {

struct CalendarDay {
    date::year_month_day day;
    bool in_month = false;
    bool weekend = false;
};
// The six weeks shown for a month, Monday first.
std::array<CalendarDay, 42> calendar_days(date::year_month month);
// "5 Mar 2026".
std::string date_text(date::year_month_day day);

// True when a day was chosen (written into `day`).
// With `calendar_glyph` the button shows the calendar sign instead of the chevron.
bool date_picker(const Palette& palette, std::string_view id, float width, date::year_month_day& day,
                 float height = 38.0f, bool calendar_glyph = false, const std::optional<FieldLook>& look = std::nullopt);
// The picker's button as last drawn, (min, max) on screen.
std::optional<ImVec4> date_picker_button(std::string_view id);

}  // namespace kestrava::ui
