/*
 * Draws the dialog that picks a date and time for a message, and settles what a pass's clicks lead
 * to. schedule_dialog_body edits the ScheduleDialog in place through the two columns and collects
 * the clicks. settle_schedule takes the edited dialog and those clicks and yields a pending
 * schedule, the dialog to keep open, or neither. It draws nothing and gets the time zone and the
 * current time as arguments, so its result doesn't hang on when the drawing ran.
 */
#include "hosts/schedule_dialog.hpp"

#include <date/tz.h>
#include <fmt/format.h>
#include <imgui/imgui.h>

#include "content/compose_view.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "persistence/prefs_globals.hpp"
#include "ui/buttons.hpp"
#include "ui/close_glyph.hpp"
#include "ui/glyphs.hpp"
#include "ui/response.hpp"
#include "ui/date_picker.hpp"
#include "ui/dropdown.hpp"
#include "ui/text.hpp"

namespace kestrava::hosts {
namespace {

constexpr float kColumnGap = 12.0f;
// Not the theme's accent: a theme that changes its accent keeps this.
constexpr ui::Color32 kScheduleFieldOpen{196, 81, 31, 255};

// "Date *": the field's name and the star of a required field.
void field_label(const ui::Palette& palette, std::string_view name) {
    // Only the horizontal spacing shrinks, to bring the star close to the name; the vertical one
    // keeps the style's value.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {2, ImGui::GetStyle().ItemSpacing.y});
    ui::label(std::string(name), ui::family_font("bold", 14), palette.header_primary);
    ImGui::SameLine();
    ui::label(std::string(i18n::verbatim("*")), ui::family_font("bold", 14), palette.danger);
    ImGui::PopStyleVar();
    ImGui::Dummy({0, 8});
}

void date_column(const ui::Palette& palette, const ui::FieldLook& look, date::year_month_day& day, float column) {
    field_label(palette, i18n::tr("Date"));
    ui::date_picker(palette, "schedule_date", column, day, 40.0f, true, look);
}

// The quarter hours of the day, on the clock the user prefers; a time off
// the quarter hours shows as itself with no row chosen.
void time_column(const ui::Palette& palette, const ui::FieldLook& look, int& minutes, float column) {
    field_label(palette, i18n::tr("Time"));
    // Read once, so that the field's text and the rows of the list use the same clock.
    const bool hour24 = prefs::HOUR24.load();
    ui::Dropdown settings = ui::Dropdown::make("schedule_time");
    settings.width = column - 24;
    settings.max_height = 260.0f;
    settings.look = look;
    settings.text = schedule_time_text(minutes, hour24);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    ui::dropdown(palette, settings, [&] {
        for (const TimeOfDayOption& option : time_of_day_options(hour24))
            ui::option_row_value(palette, minutes, option.minutes, option.label);
    });
    ImGui::PopStyleVar();
}

}  // namespace

ScheduleSettled settle_schedule(const ScheduleDialog& working, bool still_open, ScheduleClicks clicks,
                                const date::time_zone& zone, std::chrono::system_clock::time_point now) {
    ScheduleSettled settled;
    // Scheduling is looked at before cancel and `still_open`, so a moment that resolves wins even
    // if the dialog is closed in the same pass.
    if (clicks.schedule) {
        if (const auto moment = resolve_schedule(working.day, working.minutes, zone, now)) {
            settled.scheduled = PendingSchedule{working.channel_id, *moment};
            return settled;
        }
        // No return here: a moment that doesn't resolve falls through, and the dialog stays open
        // with the user's values unless it was closed or cancelled too.
        settled.rejected = true;
    }
    // When this is skipped, `dialog` stays empty, which tells the caller that nothing is left
    // open.
    if (still_open && !clicks.cancel) settled.dialog = working;
    return settled;
}

ui::FieldLook schedule_field_look(const style::Theme& theme) {
    return {.fill = theme.input_bg,
            .idle = theme.border,
            .hovered = theme.interactive_muted,
            .open = kScheduleFieldOpen};
}

void schedule_picker_columns(const ui::Palette& palette, ScheduleDialog& dialog, float width) {
    // A width of 412 gives two columns of 200 with the gap of 12 between them.
    const float column = (width - kColumnGap) / 2;
    const ui::FieldLook look = schedule_field_look(style::current_theme());
    // The group turns label and picker into one item, so SameLine puts the time column beside the
    // whole date column and not just beside its last row.
    ImGui::BeginGroup();
    ImGui::PushItemWidth(column);
    date_column(palette, look, dialog.day, column);
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    ImGui::SameLine(0, kColumnGap);
    ImGui::BeginGroup();
    time_column(palette, look, dialog.minutes, column);
    ImGui::EndGroup();
}

ScheduleClicks schedule_dialog_body(const ui::Palette& palette, ScheduleDialog& dialog, float width) {
    ScheduleClicks clicks;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ui::label(std::string(i18n::tr("Schedule Message")), ui::family_font("bold", 20), palette.header_primary);
    {
        // The close glyph, centred 10 left of the right edge and 12 below the top.
        const ImVec2 resume = ImGui::GetCursorScreenPos();
        // With the origin at x 100 and a width of 400 the centre is at 490 and the click area
        // spans 477 to 503, 3 points past the right edge.
        const ImVec2 centre{origin.x + width - 10, origin.y + 12};
        const ui::Response close = ui::interact({centre.x - 13, centre.y - 13}, {centre.x + 13, centre.y + 13},
                                                ImGui::GetID("schedule_dialog_close"), ui::Sense::click);
        ui::pointing_hand_on_hover(close);
        ui::paint_icon_glyph(*ImGui::GetWindowDrawList(), centre, ui::kCloseGlyph, 15,
                             close.hovered ? palette.header_primary : palette.interactive_normal);
        if (close.clicked) clicks.cancel = true;
        // Back below the title, so that the glyph in the corner doesn't shift the rows that
        // follow.
        ImGui::SetCursorScreenPos(resume);
    }
    ImGui::Dummy({0, 16});
    schedule_picker_columns(palette, dialog, width);
    ImGui::Dummy({0, 20});
    const content::ScheduleButtons buttons = content::schedule_buttons(palette, width);
    // The close glyph may have set cancel already; a plain assignment would lose that click.
    clicks.cancel = clicks.cancel || buttons.cancel;
    clicks.schedule = buttons.set;
    return clicks;
}

}  // namespace kestrava::hosts
