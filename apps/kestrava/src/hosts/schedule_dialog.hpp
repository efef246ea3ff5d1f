#pragma once
// The "Schedule Message" dialog: the local date and time the user picks, the
// moment handed to the composer once it lies in the future, and its drawing.

#include <chrono>
#include <optional>

#include "discord/model/id.hpp"
#include "hosts/schedule_time.hpp"
#include "style/theme.hpp"
#include "ui/dropdown.hpp"
#include "ui/palette.hpp"

namespace kestrava::hosts {

struct ScheduleDialog {
    discord::model::Id channel_id;
    int minutes = 0;  // after local midnight
    date::year_month_day day;
};

// What the composer takes to send its next message later.
struct PendingSchedule {
    discord::model::Id channel_id;
    ScheduledMoment moment;
};

struct ScheduleClicks {
    bool schedule = false;
    bool cancel = false;
};

struct ScheduleSettled {
    std::optional<ScheduleDialog> dialog;      // still open with these values
    std::optional<PendingSchedule> scheduled;  // accepted
    bool rejected = false;                     // "Pick a time in the future."
};

// After a frame of the dialog: Schedule accepts a future moment (closing the
// dialog) or is rejected (the dialog stays); Cancel, Escape and the backdrop
// close it.
ScheduleSettled settle_schedule(const ScheduleDialog& working, bool still_open, ScheduleClicks clicks,
                                const date::time_zone& zone, std::chrono::system_clock::time_point now);

// The fields' look: the theme's input fill, its outline at rest, the muted
// interactive colour under the pointer and a fixed orange while open.
ui::FieldLook schedule_field_look(const style::Theme& theme);

// The date and time fields side by side, each (width - 12) / 2 wide: the
// calendar field and the quarter-hour list.
void schedule_picker_columns(const ui::Palette& palette, ScheduleDialog& dialog, float width);

// The body: the title, the date and time fields, then Cancel and Set Schedule.
ScheduleClicks schedule_dialog_body(const ui::Palette& palette, ScheduleDialog& dialog, float width);

}  // namespace kestrava::hosts
