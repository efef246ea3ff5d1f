#pragma once
// The own user's announcement at the user registry: started once the account
// is ready, followed when the switch or the invisibility changes, forgotten
// with the login.

namespace kestrava {
class App;
}

namespace kestrava::app {

void announce_after_ready(App& app);
void follow_registry_switch(App& app);
void forget_registry(App& app);

}  // namespace kestrava::app
