#include "hosts/schedule_dialog.hpp"

#include <date/tz.h>
#include <fmt/format.h>
#include <imgui/imgui.h>

#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "persistence/prefs_globals.hpp"
#include "ui/buttons.hpp"
#include "ui/close_glyph.hpp"
#include "ui/glyphs.hpp"
#include "ui/response.hpp"
#include "ui/dropdown.hpp"
#include "ui/text.hpp"

namespace kestrava::hosts {
namespace {

std::string day_text(date::year_month_day day) { return i18n::format_day("%a %d %b %Y", date::sys_days(day)); }

std::string time_text(int minutes) { return fmt::format("{:02}:{:02}", minutes / 60, minutes % 60); }

// "<", the value, ">": -1, 0 or +1 for the arrow pressed.
int stepper(const ui::Palette& palette, const char* id, const std::string& value, float width) {
    int step = 0;
    ImGui::PushID(id);
    if (ImGui::ArrowButton("earlier", ImGuiDir_Left)) step = -1;
    ImGui::SameLine(0, 8);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float value_width = width - 2 * (ImGui::GetFrameHeight() + 8);
    const ImVec2 size = ui::measure(value, ui::default_font(16));
    ImGui::Dummy({value_width, ImGui::GetFrameHeight()});
    ui::paint_text(*ImGui::GetWindowDrawList(), {at.x + (value_width - size.x) / 2, at.y + ImGui::GetFrameHeight() / 2},
                   ui::Align2::left_center(), value, ui::default_font(16), palette.header_primary);
    ImGui::SameLine(0, 8);
    if (ImGui::ArrowButton("later", ImGuiDir_Right)) step = 1;
    ImGui::PopID();
    return step;
}

// The quarter hours of the day, on the clock the user prefers; a time off
// the quarter hours shows as itself with no row chosen.
void time_dropdown(const ui::Palette& palette, int& minutes, float width) {
    std::vector<std::pair<int, std::string>> rows;
    for (auto& option : time_of_day_options(prefs::HOUR24.load())) rows.emplace_back(option.minutes, std::move(option.label));
    ui::select_dropdown(palette, "schedule_time", minutes, rows, time_text(minutes), width);
}

}  // namespace

ScheduleSettled settle_schedule(const ScheduleDialog& working, bool still_open, ScheduleClicks clicks,
                                const date::time_zone& zone, std::chrono::system_clock::time_point now) {
    ScheduleSettled settled;
    if (clicks.schedule) {
        if (const auto moment = resolve_schedule(working.day, working.minutes, zone, now)) {
            settled.scheduled = PendingSchedule{working.channel_id, *moment};
            return settled;
        }
        settled.rejected = true;
    }
    if (still_open && !clicks.cancel) settled.dialog = working;
    return settled;
}

ScheduleClicks schedule_dialog_body(const ui::Palette& palette, ScheduleDialog& dialog, float width) {
    ScheduleClicks clicks;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ui::label(std::string(i18n::tr("Schedule Message")), ui::family_font("bold", 20), palette.header_primary);
    {
        // The close glyph, centred 10 left of the right edge and 12 below the top.
        const ImVec2 resume = ImGui::GetCursorScreenPos();
        const ImVec2 centre{origin.x + width - 10, origin.y + 12};
        const ui::Response close = ui::interact({centre.x - 13, centre.y - 13}, {centre.x + 13, centre.y + 13},
                                                ImGui::GetID("schedule_dialog_close"), ui::Sense::click);
        ui::pointing_hand_on_hover(close);
        ui::paint_icon_glyph(*ImGui::GetWindowDrawList(), centre, ui::kCloseGlyph, 15,
                             close.hovered ? palette.header_primary : palette.interactive_normal);
        if (close.clicked) clicks.cancel = true;
        ImGui::SetCursorScreenPos(resume);
    }
    ImGui::Dummy({0, 16});
    ui::label(std::string(i18n::tr("Date")), ui::family_font("bold", 14), palette.header_primary);
    ImGui::Dummy({0, 6});
    if (const int step = stepper(palette, "day", day_text(dialog.day), width))
        dialog.day = date::year_month_day(date::sys_days(dialog.day) + date::days(step));
    ImGui::Dummy({0, 12});
    ui::label(std::string(i18n::tr("Time")), ui::family_font("bold", 14), palette.header_primary);
    ImGui::Dummy({0, 6});
    time_dropdown(palette, dialog.minutes, width);
    ImGui::Dummy({0, 20});
    const ui::DialogButtons buttons =
        ui::dialog_buttons(palette, ui::ButtonKind::primary, i18n::marked("Schedule"), width);
    clicks.cancel = clicks.cancel || buttons.cancel;
    clicks.schedule = buttons.confirm;
    return clicks;
}

}  // namespace kestrava::hosts
