#include "app/notification_steps.hpp"

#include "app/app.hpp"
#include "app/chat_panel.hpp"
#include "notifications/notification_center.hpp"
#include "settings/host.hpp"

namespace kestrava::app {

void notify_created_message(App& app, const store::DispatchOutcome& outcome, bool window_focused) {
    if (!outcome.created || !outcome.created->notified) return;
    const LocalPrefs& prefs = app.prefs();
    const auto& place = app.place();
    const notifications::Situation situation{
        .enabled = prefs.desktop_notifications,
        .streamer_silenced = prefs.streamer_mode && prefs.streamer_no_notifications,
        .window_focused = window_focused,
        .shown_channel = place.page ? std::nullopt : place.channel,
    };
    app.notifications().message_arrived(app.store(), *outcome.created->notified, situation);
}

void open_notification_target(App& app) {
    const auto target = app.notifications().take_target();
    if (!target || !app.store().channels.contains(target->channel)) return;
    settings::close_settings(app.settings_window());
    go_to_channel(app, target->channel, target->message);
}

}  // namespace kestrava::app
