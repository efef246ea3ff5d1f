#include <gtest/gtest.h>

#include <date/tz.h>

#include "hosts/conversation_dialogs.hpp"
#include "hosts/schedule_dialog.hpp"

namespace kestrava::hosts {
namespace {

using namespace std::chrono_literals;

TEST(ScheduleDialog, ScheduleCancelAndTheBackdropSettleTheDialog) {
    const date::time_zone& berlin = *date::locate_zone("Europe/Berlin");
    const date::year_month_day day = date::year{2026} / date::March / 29;  // clocks go forward at 02:00
    const auto now = date::sys_days(day) - 1h;                           // 00:00 in Berlin
    const discord::model::Id channel(9);
    const auto dialog = [&](int minutes) { return ScheduleDialog{channel, minutes, day}; };

    struct Case {
        const char* name;
        ScheduleDialog working;
        bool still_open;
        ScheduleClicks clicks;
        bool open_after, scheduled, rejected;
    } cases[] = {
        {"a later time is handed on", dialog(10 * 60), true, {.schedule = true}, false, true, false},
        {"a time in the spring gap is refused", dialog(2 * 60 + 30), true, {.schedule = true}, true, false, true},
        {"a passed time is refused", dialog(0), true, {.schedule = true}, true, false, true},
        {"cancel closes", dialog(10 * 60), true, {.cancel = true}, false, false, false},
        {"escape or the backdrop close", dialog(10 * 60), false, {}, false, false, false},
        {"nothing clicked keeps it", dialog(10 * 60), true, {}, true, false, false},
    };
    for (const auto& c : cases) {
        const auto settled = settle_schedule(c.working, c.still_open, c.clicks, berlin, now);
        EXPECT_EQ(settled.dialog.has_value(), c.open_after) << c.name;
        EXPECT_EQ(settled.scheduled.has_value(), c.scheduled) << c.name;
        EXPECT_EQ(settled.rejected, c.rejected) << c.name;
    }
    const auto accepted = settle_schedule(dialog(10 * 60), true, {.schedule = true}, berlin, now);
    ASSERT_TRUE(accepted.scheduled);
    EXPECT_EQ(accepted.scheduled->channel_id, channel);
    EXPECT_EQ(accepted.scheduled->moment.utc, date::sys_days(day) + 8h);  // 10:00 summer time
    EXPECT_EQ(accepted.scheduled->moment.offset_seconds, 7200);
}

TEST(ScheduleDialog, CustomOpensForTheChannelAtTheNextQuarterHourAndReplacesAnOpenOne) {
    ConversationDialogs dialogs;
    const date::local_days day{date::year{2026} / date::May / 4};
    dialogs.open_custom_schedule(discord::model::Id(5), day + 10h + 7min);
    ASSERT_TRUE(dialogs.schedule);
    EXPECT_EQ(dialogs.schedule->channel_id, discord::model::Id(5));
    EXPECT_EQ(dialogs.schedule->minutes, 10 * 60 + 30);
    EXPECT_EQ(dialogs.schedule->day, date::year_month_day(day));
    dialogs.open_custom_schedule(discord::model::Id(6), day + 23h + 40min);
    EXPECT_EQ(dialogs.schedule->channel_id, discord::model::Id(6));
    EXPECT_EQ(dialogs.schedule->minutes, 0);
    EXPECT_EQ(dialogs.schedule->day, date::year_month_day(day + date::days(1)));
}

}  // namespace
}  // namespace kestrava::hosts

namespace kestrava::hosts {
namespace {

TEST(ScheduleDialog, TheFieldsOutlineStaysOrangeWhileOpenWhateverTheAccent) {
    const style::Theme plain = style::Theme::from_name("dark");
    const style::Theme recoloured = style::Theme::with_overrides("dark", {{"accent", ui::Color32{20, 200, 90, 255}}});
    ASSERT_NE(plain.accent, recoloured.accent);
    for (const style::Theme* theme : {&plain, &recoloured}) {
        const ui::FieldLook look = schedule_field_look(*theme);
        EXPECT_EQ(ui::field_outline(look, true, true), (ui::Color32{196, 81, 31, 255})) << "open wins over hovered";
        EXPECT_EQ(ui::field_outline(look, false, true), theme->interactive_muted);
        EXPECT_EQ(ui::field_outline(look, false, false), (ui::Color32{19, 18, 17, 31}));
        EXPECT_EQ(look.fill, theme->input_bg);
    }
}

}  // namespace
}  // namespace kestrava::hosts
