/*
 * Redirects the process to a private bus and back: GLib's up call overwrites the address variable
 * and its down call clears it.
 */
#include "support/fake_desktop/private_session_bus.hpp"

#include <gio/gio.h>

#include <cstdlib>

namespace kestrava::fake_desktop {

PrivateSessionBus::PrivateSessionBus() {
    // Read before the bus starts, since afterwards the variable holds the new address.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS")) previous_address_ = address;
    auto* bus = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus);
    bus_ = bus;
}

PrivateSessionBus::~PrivateSessionBus() {
    auto* bus = static_cast<GTestDBus*>(bus_);
    g_test_dbus_down(bus);
    g_object_unref(bus);
    if (previous_address_) setenv("DBUS_SESSION_BUS_ADDRESS", previous_address_->c_str(), 1);
    else unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace kestrava::fake_desktop
