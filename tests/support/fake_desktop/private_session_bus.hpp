#pragma once
// A D-Bus session bus of the test's own (GLib's test bus: a dbus-daemon
// started for it, which starts no services), which DBUS_SESSION_BUS_ADDRESS
// names while it lives. Made before the test starts threads; the previous
// address comes back after.

#include <optional>
#include <string>

namespace kestrava::fake_desktop {

class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

private:
    void* bus_ = nullptr;  // GTestDBus
    std::optional<std::string> previous_address_;
};

}  // namespace kestrava::fake_desktop
