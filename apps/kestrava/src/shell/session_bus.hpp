#pragma once
// Whether this session has a D-Bus session bus to talk to. GLib would
// otherwise start a bus of its own (dbus-launch) where the session has none.

namespace kestrava::shell {

// DBUS_SESSION_BUS_ADDRESS is set, or $XDG_RUNTIME_DIR/bus exists.
bool session_bus_known();

}  // namespace kestrava::shell
