#pragma once
// Desktop notifications through the freedesktop Notifications service
// (org.freedesktop.Notifications on the session bus). GIO lives in the desktop
// portal's module (kestrava-portal.so), loaded when the first notification is
// shown. Every call runs on the module's own thread: a slow or missing service
// never holds up a frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "util/loadable_module.hpp"

namespace kestrava::desktop_notifications {

inline constexpr std::uint32_t kApiVersion = 1;
inline constexpr const char* kEntryName = "kestrava_notifications_module_api";

// One notification as the module takes it; the module copies what it needs.
struct ModuleContent {
    const char* summary;
    const char* body;  // plain text: escaped by the module where the service reads markup
    const char* app_icon;  // the program's icon name (the picture, when there is one, comes first)
    const char* default_label;  // the label of the default action (a click)
    const std::uint8_t* rgba;  // straight-alpha RGBA rows, or null
    std::int32_t width;
    std::int32_t height;
};

// What the service reports, called on the module's thread. `key` is the one
// the notification was shown with.
struct ModuleEvents {
    void* context;
    void (*activated)(void* context, std::uint64_t key);
    void (*closed)(void* context, std::uint64_t key);
    // The service could not be reached; `why` says how (once until it answers again).
    void (*unavailable)(void* context, const char* why);
};

struct Api {
    std::uint32_t version = kApiVersion;
    // Starts the client on a thread of its own; the events stay valid until stop.
    void* (*start)(const ModuleEvents* events);
    // Shows the notification of `key`, replacing the one shown last with that key.
    void (*show)(void* client, std::uint64_t key, const ModuleContent* content);
    // Closes the notification of `key`, if one is shown.
    void (*withdraw)(void* client, std::uint64_t key);
    // Ends the thread; no event is reported after it returns.
    void (*stop)(void* client);
};

// The module's seam for this table (the portal module's file).
const util::loadable_module::Seam<Api>& seam();

// One notification as the program gives it.
struct Content {
    std::string summary;
    std::string body;
    std::string default_label;
    std::vector<std::uint8_t> rgba;  // the picture; empty: the program's icon
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct Events {
    std::function<void(std::uint64_t key)> activated;
    std::function<void(std::uint64_t key)> closed;
};

// The program's client of the service: started by the first show, after which
// its events run on the module's thread. Without a session bus or the module
// nothing is shown, and one log line says why.
class Notifier {
public:
    explicit Notifier(Events events);
    ~Notifier();
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    void show(std::uint64_t key, const Content& content);
    void withdraw(std::uint64_t key);

private:
    struct Client;
    bool started();

    Events events_;
    std::unique_ptr<Client> client_;
    bool tried_ = false;
};

}  // namespace kestrava::desktop_notifications
