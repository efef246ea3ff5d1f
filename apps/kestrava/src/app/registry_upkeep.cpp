#include "app/registry_upkeep.hpp"

#include "app/app.hpp"

namespace kestrava::app {

namespace {

bool invisible(const App& app) { return app.store().status == "invisible"; }

void tell(App& app, const std::optional<overlays::AnnounceAsk>& ask) {
    if (ask) app.send({backend::Command::RegistryAnnounce{.user_id = ask->user, .on = ask->on, .invisible = ask->invisible}});
}

}  // namespace

void announce_after_ready(App& app) {
    if (!app.store().me) return;
    tell(app, start_announcing(app.overlays().announcement, app.store().me->id, app.prefs().share_kestrava,
                               invisible(app)));
}

void follow_registry_switch(App& app) {
    const auto me = app.store().me ? std::optional(app.store().me->id) : std::nullopt;
    tell(app, follow_announcement(app.overlays().announcement, me, app.prefs().share_kestrava, invisible(app)));
}

void forget_registry(App& app) {
    app.overlays().announcement = {};
    app.overlays().registry = {};
}

}  // namespace kestrava::app
