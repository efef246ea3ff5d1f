#include "app/registry_upkeep.hpp"

#include "app/app.hpp"

namespace kestrava::app {

namespace {

bool invisible(const App& app) { return app.store().status == "invisible"; }

void tell(App& app, const std::optional<AnnounceAsk>& ask) {
    if (ask) app.send({backend::Command::RegistryAnnounce{.user_id = ask->user, .on = ask->on, .invisible = ask->invisible}});
}

}  // namespace

void announce_after_ready(App& app) {
    if (!app.store().me) return;
    tell(app, start_announcing(app.overlay_state().announcement, app.store().me->id, app.prefs().share_kestrava,
                               invisible(app)));
}

void follow_registry_switch(App& app) {
    const auto me = app.store().me ? std::optional(app.store().me->id) : std::nullopt;
    tell(app, follow_announcement(app.overlay_state().announcement, me, app.prefs().share_kestrava, invisible(app)));
}

void forget_registry(App& app) {
    app.overlay_state().announcement = {};
    app.overlay_state().registry = {};
}

}  // namespace kestrava::app
