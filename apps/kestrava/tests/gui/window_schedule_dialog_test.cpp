// "Schedule Message" as a person meets it: a click on the dim or Escape while
// the time drop-down is open closes only the drop-down and keeps the chosen
// moment; the close glyph at the top right, or a second Escape, closes the dialog.
// The date's calendar shows all seven columns, so a Sunday can be picked.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include <SDL.h>
#include <date/date.h>

#include "app/app.hpp"
#include "drawn_texts.hpp"
#include "i18n/dates.hpp"
#include "ui/date_picker.hpp"
#include "ui/context.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;
using window_test::kGeneral;

// The callback runs once per shown frame and acts as a script: each step is keyed to a frame
// number, so input gets several frames to take effect before its result is read. Returning true
// keeps the run going, false ends it. Findings go into locals captured by reference and are
// checked only after the run, which lets a step that found nothing fall through to a clear
// assertion instead of stopping halfway.
TEST(WindowScheduleDialog, TheDimClosesTheOpenTimeListFirstAndTheCloseGlyphClosesTheDialog) {
    std::optional<ImVec4> rect;
    std::optional<kestrava::hosts::ScheduleDialog> chosen, after_dim;
    bool list_opened = false, list_closed_by_dim = false, closed_by_glyph = false;
    // Holds the last place the mouse was sent, so a click some frames later lands on the same
    // spot. It stays at 0, 0 if the dialog's area was never found.
    SDL_Point pointer{0, 0};
    const auto point_at = [&](Window& window, int x, int y) {
        pointer = {x, y};
        SDL_WarpMouseInWindow(window.sdl(), x, y);
    };
    window_test::StillPictures still({24, 36});  // the list and the glyph's hover shade faded in
    window_test::run_in_channel("kestrava-schedule-dialog", kGeneral, [&](Window& window, App& app, int shown) {
        const auto at = still.frame(window, shown);
        // No step number for this shown frame means the script waits. The steps below therefore
        // compare against `frame`, not `shown`, or they would run early.
        if (!at) return true;
        const int frame = *at;
        // The popup is looked up in the current widget context, so the window's own context is
        // made current for the length of the call.
        const auto list_open = [&] {
            kestrava::ui::ContextScope scope(window.widgets());
            return kestrava::ui::context().open_popup().has_value();
        };
        if (frame == 1) {
            // The UTC second count is relabelled as local time without a zone shift: 12:00 UTC is
            // handed over as 12:00 local, whatever zone the machine is in.
            const auto now = date::floor<std::chrono::seconds>(std::chrono::system_clock::now());
            app.conversation_dialogs().open_custom_schedule(kGeneral, date::local_seconds(now.time_since_epoch()));
        }
        // The time drop-down is the right column above the buttons, which sit 16 inside the panel.
        if (frame == 14 && (rect = window_test::area_rect("schedule_dialog")))
            point_at(window, static_cast<int>((rect->x + rect->z) / 2 + 40), static_cast<int>(rect->w - 16 - 38 - 20 - 20));
        // The rectangle holds left, top, right and bottom in x, y, z and w. For a dialog at 400,
        // 200, 880, 600 the click lands at x = 640 + 40 = 680 and y = 600 - 94 = 506.
        if (frame == 16) window_test::person().click({pointer.x, pointer.y});
        if (frame == 24 && rect) {
            list_opened = list_open();
            // A copy taken while the list is open, before the click on the dim, so the later state
            // has something to be compared with.
            chosen = app.conversation_dialogs().schedule;
            window_test::write_png(window, "kestrava-schedule-dialog-time-list.png");
            point_at(window, static_cast<int>(rect->x - 80), static_cast<int>(rect->y + 20));  // on the dim
        }
        if (frame == 26) window_test::person().click({pointer.x, pointer.y});
        if (frame == 32 && rect) {
            // A closed list alone would also fit a dialog that vanished with it; the copy on the
            // next line tells the two apart.
            list_closed_by_dim = !list_open();
            after_dim = app.conversation_dialogs().schedule;
            // The close glyph: 10 left of the body's right edge, 12 below its top.
            point_at(window, static_cast<int>(rect->z - 16 - 10), static_cast<int>(rect->y + 16 + 12));
        }
        if (frame == 36) window_test::write_png(window, "kestrava-schedule-dialog-close-hovered.png");
        // By now `pointer` holds the close glyph's position, set at frame 32, no longer the dim's.
        if (frame == 38) window_test::person().click({pointer.x, pointer.y});
        if (frame == 44) {
            closed_by_glyph = !app.conversation_dialogs().schedule;
            return false;
        }
        return true;
    });
    ASSERT_TRUE(rect) << "the dialog showed";
    EXPECT_TRUE(list_opened) << "a click on the time opens its list";
    // Must stay an ASSERT: the comparisons below dereference both copies.
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(list_closed_by_dim);
    ASSERT_TRUE(after_dim) << "the click on the dim left the dialog open";
    EXPECT_EQ(after_dim->day, chosen->day);
    EXPECT_EQ(after_dim->minutes, chosen->minutes);
    EXPECT_TRUE(closed_by_glyph);
}

// Same opening steps as the test above, but the keyboard does the closing. The state is read at
// frame 32, between the two Escapes, so each press is judged on its own.
TEST(WindowScheduleDialog, EscapeClosesTheOpenTimeListFirstThenTheDialog) {
    std::optional<ImVec4> rect;
    std::optional<kestrava::hosts::ScheduleDialog> chosen, after_escape;
    bool list_opened = false, list_closed = false, closed_by_second = false;
    window_test::StillPictures still({24});
    window_test::run_in_channel("kestrava-schedule-dialog-escape", kGeneral, [&](Window& window, App& app, int shown) {
        const auto at = still.frame(window, shown);
        if (!at) return true;
        const int frame = *at;
        const auto list_open = [&] {
            kestrava::ui::ContextScope scope(window.widgets());
            return kestrava::ui::context().open_popup().has_value();
        };
        if (frame == 1) {
            const auto now = date::floor<std::chrono::seconds>(std::chrono::system_clock::now());
            app.conversation_dialogs().open_custom_schedule(kGeneral, date::local_seconds(now.time_since_epoch()));
        }
        if (frame == 14 && (rect = window_test::area_rect("schedule_dialog"))) {
            const int x = static_cast<int>((rect->x + rect->z) / 2 + 40), y = static_cast<int>(rect->w - 16 - 38 - 20 - 20);
            SDL_WarpMouseInWindow(window.sdl(), x, y);
        }
        // Repeats the point computed at frame 14; change both together or the click misses the
        // place the mouse was moved to.
        if (frame == 16 && rect)
            window_test::person().click({static_cast<int>((rect->x + rect->z) / 2 + 40), static_cast<int>(rect->w - 16 - 38 - 20 - 20)});
        if (frame == 24) {
            list_opened = list_open();
            chosen = app.conversation_dialogs().schedule;
        }
        // Called on every step with the current frame and the frame the press begins at, so it
        // must not be moved inside a single-frame check.
        window_test::key_over_frames(frame, 26, SDLK_ESCAPE);
        if (frame == 32) {
            list_closed = !list_open();
            after_escape = app.conversation_dialogs().schedule;
            window_test::write_png(window, "kestrava-schedule-dialog-after-escape.png");
        }
        window_test::key_over_frames(frame, 34, SDLK_ESCAPE);
        if (frame == 40) {
            closed_by_second = !app.conversation_dialogs().schedule;
            return false;
        }
        return true;
    });
    ASSERT_TRUE(rect) << "the dialog showed";
    EXPECT_TRUE(list_opened) << "a click on the time opens its list";
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(list_closed) << "Escape closes the list";
    ASSERT_TRUE(after_escape) << "the first Escape left the dialog open";
    EXPECT_EQ(after_escape->day, chosen->day);
    EXPECT_EQ(after_escape->minutes, chosen->minutes);
    EXPECT_TRUE(closed_by_second) << "a second Escape closes the dialog";
}

TEST(WindowScheduleDialog, ASundayInTheCalendarIsPickedByAClick) {
    std::optional<ImVec4> field, sunday_heading;
    std::optional<date::year_month_day> shown_day, picked;
    bool calendar_closed = false;
    window_test::DrawnTexts drawn;
    window_test::StillPictures still({24});
    window_test::run_in_channel("kestrava-schedule-dialog-sunday", kGeneral, [&](Window& window, App& app, int shown) {
        const auto at = still.frame(window, shown);
        if (!at) return true;
        const int frame = *at;
        if (frame == 1) {
            const auto now = date::floor<std::chrono::seconds>(std::chrono::system_clock::now());
            app.conversation_dialogs().open_custom_schedule(kGeneral, date::local_seconds(now.time_since_epoch()));
        }
        if (frame == 14 && (field = kestrava::ui::date_picker_button("schedule_date"))) {
            // Read before the calendar is touched, so the expected date is later worked out from
            // the month the dialog opened with, not from the click's result.
            shown_day = app.conversation_dialogs().schedule->day;
            const int x = static_cast<int>((field->x + field->z) / 2), y = static_cast<int>((field->y + field->w) / 2);
            SDL_WarpMouseInWindow(window.sdl(), x, y);
            window_test::person().click({x, y});
        }
        // Forgets the texts gathered so far, so the heading search at frame 24 sees only what was
        // drawn since the calendar had time to open.
        if (frame == 22) drawn.clear();
        if (frame == 24 && field) {
            window_test::write_png(window, "kestrava-schedule-dialog-calendar.png");
            // Sunday's column: the last heading; the grid's second row lies 22 + 30 below the headings' middle.
            sunday_heading = drawn.find(kestrava::i18n::weekday_heading(6));
            if (sunday_heading) {
                const int x = static_cast<int>((sunday_heading->x + sunday_heading->z) / 2);
                // From the heading's middle, 11 reaches the top of the grid, 30 passes the first
                // row and 15 reaches the middle of the second. With the heading's middle at 300,
                // the second row spans 341 to 371 and the click lands at 356.
                const int y = static_cast<int>((sunday_heading->y + sunday_heading->w) / 2 + 11 + 30 + 15);
                SDL_WarpMouseInWindow(window.sdl(), x, y);
                window_test::person().click({x, y});
            }
        }
        if (frame == 32) {
            picked = app.conversation_dialogs().schedule->day;
            kestrava::ui::ContextScope scope(window.widgets());
            calendar_closed = !kestrava::ui::context().open_popup().has_value();
            window_test::write_png(window, "kestrava-schedule-dialog-sunday-picked.png");
            return false;
        }
        return true;
    });
    ASSERT_TRUE(field) << "the dialog showed its date";
    ASSERT_TRUE(sunday_heading) << "the calendar shows the Sunday column";
    ASSERT_TRUE(shown_day && picked);
    const auto month = shown_day->year() / shown_day->month();
    // Cells run row by row, seven to a row, so the second row's last column is index 1 * 7 + 6 =
    // 13.
    const date::year_month_day second_sunday = kestrava::ui::calendar_days(month)[13].day;
    // Checks the layout the index relies on. If weeks began on Sunday, cell 13 would be a
    // Saturday, and the test would stop here rather than blame the click.
    ASSERT_EQ(date::weekday(date::sys_days(second_sunday)), date::Sunday);
    EXPECT_EQ(*picked, second_sunday) << "the click picks the Sunday under the pointer";
    EXPECT_TRUE(calendar_closed) << "picking a day closes the calendar";
}

}  // namespace
