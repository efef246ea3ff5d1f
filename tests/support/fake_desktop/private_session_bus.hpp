#pragma once
// A D-Bus session bus of the test's own: a dbus-daemon started for it, whose
// address DBUS_SESSION_BUS_ADDRESS names while it lives.

#include <optional>
#include <string>
#include <sys/types.h>

namespace kestrava::test::fake_desktop {

class PrivateSessionBus {
public:
    PrivateSessionBus();  // the test fails when the daemon does not start
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    const std::string& address() const { return address_; }

private:
    pid_t daemon_ = -1;
    std::string address_;
    std::optional<std::string> previous_address_;
};

}  // namespace kestrava::test::fake_desktop
