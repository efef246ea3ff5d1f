// The "Schedule Message" dialog in the frame: a future local moment goes to
// the composer, any other is refused with a toast and the dialog stays.

#include <date/tz.h>
#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "app/host_dialog.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "login/manage_accounts.hpp"
#include "ui/keys.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {
namespace {

constexpr float kScheduleDialogWidth = 420.0f;

}  // namespace

void schedule_dialog_step(App& app, const FrameSteps& frame) {
    if (!app.conversation_dialogs().schedule || !widgets_ready()) return;
    auto working = std::exchange(app.conversation_dialogs().schedule, std::nullopt);
    hosts::ScheduleClicks clicks;
    const bool open = ui::modal("schedule_dialog", modal_window_colours(frame.theme.light), kScheduleDialogWidth, true, [&](float width) {
        clicks = hosts::schedule_dialog_body(ui::current_ui_palette(), *working, width);
    }, kModalWindowLayout);
    const auto clock = i18n::system_clock();
    const date::time_zone& zone = clock.zone ? *clock.zone : *date::locate_zone("UTC");
    auto settled = hosts::settle_schedule(*working, open, clicks, zone, app.store().clocks.utc());
    if (settled.rejected) app.push_toast_str(i18n::tr("Pick a time in the future."), true);
    if (settled.scheduled) app.conversation_dialogs().pending_schedule = settled.scheduled;
    app.conversation_dialogs().schedule = std::move(settled.dialog);
}

}  // namespace kestrava::app
