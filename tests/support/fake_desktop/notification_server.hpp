#pragma once
// A notification server for tests, speaking org.freedesktop.Notifications as
// freedesktop.org documents the interface (version 1.2), on the private
// session bus of the test (GLib's test bus, which starts no services). Its
// calls are recorded; a test clicks and waits with a bound.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_desktop/private_session_bus.hpp"

namespace kestrava::fake_desktop {

// One Notify call as the server received it.
struct Notification {
    std::uint32_t id = 0;  // the id the server answered with
    std::string app_name;
    std::uint32_t replaces_id = 0;
    std::string app_icon;
    std::string summary;
    std::string body;
    std::vector<std::string> actions;
    std::optional<std::string> category;
    // The "image-data" hint's width and height, when it was sent well formed.
    std::optional<std::pair<std::int32_t, std::int32_t>> image;
};

class NotificationServer {
public:
    static constexpr auto kWait = std::chrono::seconds(10);

    // Owns org.freedesktop.Notifications on the session bus before it returns;
    // `capabilities` is what GetCapabilities answers.
    explicit NotificationServer(std::vector<std::string> capabilities = {"body", "actions"});
    ~NotificationServer();
    NotificationServer(const NotificationServer&) = delete;
    NotificationServer& operator=(const NotificationServer&) = delete;

    bool owns_name() const;

    // Every Notify call so far, in arrival order.
    std::vector<Notification> notified() const;
    // Ids of notifications open now (shown, neither closed nor clicked).
    std::vector<std::uint32_t> open() const;
    // Ids that CloseNotification closed, in order.
    std::vector<std::uint32_t> closed_by_client() const;

    // Waits up to kWait until `done` holds; true when it does.
    bool wait_until(const std::function<bool(const NotificationServer&)>& done) const;
    bool wait_for_notifications(std::size_t count) const;

    // The user clicks the notification: ActionInvoked(id, "default"), then
    // NotificationClosed(id, 2), as a server that closes on an action does.
    void click(std::uint32_t id);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kestrava::fake_desktop
