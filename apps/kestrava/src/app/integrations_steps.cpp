#include "app/integrations_steps.hpp"

#include <chrono>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "i18n/i18n.hpp"
#include "integrations/request_log.hpp"
#include "ui/clipboard.hpp"

namespace kestrava::app {

void request_log_step(App& app, const FrameSteps& frame) {
    auto& view = app.integrations().request_log;
    // With the experiment off the window stays hidden and keeps its open flag
    // (the settings' switch sets both together).
    if (!app.prefs().experiments.request_log || !view.open || !widgets_ready()) return;
    auto result = ui::request_log::window(view, frame.theme);
    // The list and the chart move without input.
    if (view.open) app.request_frame_after(std::chrono::milliseconds(500));
    if (result.copy) {
        ui::clipboard::set_text(*result.copy);
        app.push_toast_str(i18n::tr("Copied."), false);
    }
}

}  // namespace kestrava::app
