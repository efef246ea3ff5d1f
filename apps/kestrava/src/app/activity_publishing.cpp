#include "app/activity_publishing.hpp"

#include <chrono>

#include "app/app.hpp"
#include "app/settings_host.hpp"
#include "settings/account_settings.hpp"

namespace kestrava::app {

void publish_activity(App& app) {
    if (app.demo()) return;
    auto& presence = app.integrations().rich_presence;
    const bool show = settings::user_setting_bool(*settings_host(app), "show_current_game", true);
    const auto now = app.now();
    if (auto list = presence.take_due(show, now)) {
        app.send({backend::Command::SetActivity{.activities = std::move(*list)}});
        return;
    }
    if (auto wait = presence.wait_for_due(show, now))
        app.request_frame_after(std::chrono::ceil<std::chrono::milliseconds>(*wait));
}

void send_rpc_user(App& app) {
    if (app.store().me) app.send({backend::Command::SetRpcUser{integrations::rpc_user_record(*app.store().me)}});
}

}  // namespace kestrava::app
