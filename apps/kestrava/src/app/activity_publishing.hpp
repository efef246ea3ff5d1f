#pragma once
// The local programs' activities on their way to the presence, and the user
// record their READY shows.

namespace kestrava {
class App;
}

namespace kestrava::app {

// Sends the activity list when it changed, at a steady rate (once a frame).
void publish_activity(App& app);

// Hands the signed-in user to the Rich Presence server (after each READY).
void send_rpc_user(App& app);

}  // namespace kestrava::app
