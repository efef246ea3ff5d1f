/*
 * Shows and withdraws desktop notifications through a function table loaded from the desktop
 * portal's module. Showing goes through a lazy start that loads the table, starts the module's
 * client and hands it callbacks into the owner's events. Withdrawing never starts anything and
 * does nothing without a running client. The first attempt decides: if it fails, later
 * notifications are dropped silently.
 */
#include "shell/desktop_notifications.hpp"

#include <utility>

#include "shell/desktop_portal.hpp"
#include "shell/session_bus.hpp"
#include "util/log.hpp"

namespace kestrava::desktop_notifications {
namespace {

// The icon the desktop shows while a notification has no picture of its own.
constexpr const char* kProgramIcon = "kestrava";

spdlog::logger& notify_log() {
    static const auto logger = util::log::logger("kestrava::shell");
    return *logger;
}

}  // namespace

const util::loadable_module::Seam<Api>& seam() {
    // The same file as the portal's table: its build path is known there.
    static const util::loadable_module::Seam<Api> notifications{
        .file_name = desktop_portal::kFileName, .entry_name = kEntryName, .version = kApiVersion,
        .what = "desktop portal module", .build_path = desktop_portal::seam.build_path,
        .log_target = "kestrava::shell", .what_fails = "showing desktop notifications"};
    return notifications;
}

// The module's client and the events it reports, which outlive it.
struct Notifier::Client {
    const Api* api = nullptr;
    void* handle = nullptr;
    // Held here because the module gets a pointer to this struct, so it has to stay in place until
    // stop has returned.
    ModuleEvents module_events{};

    ~Client() {
        // The handle stays null when start failed, and stop is then skipped.
        if (handle) api->stop(handle);
    }
};

Notifier::Notifier(Events events) : events_(std::move(events)) {}

// Defined here, where Client is complete. Members go in reverse order, so the client is stopped
// before the events its callbacks point to are destroyed.
Notifier::~Notifier() = default;

bool Notifier::started() {
    if (client_) return true;
    // Set before anything can fail, so a missing bus or module is looked for and logged once, not
    // on each notification.
    if (std::exchange(tried_, true)) return false;
    if (!shell::session_bus_known()) {
        notify_log().info("notifications: no session bus, so no desktop notifications");
        return false;
    }
    const auto& module = seam().module();
    if (!module) return false;  // the seam logged why
    auto client = std::make_unique<Client>();
    client->api = *module;
    client->module_events = ModuleEvents{
        .context = &events_,
        .activated = [](void* context, std::uint64_t key) {
            if (auto& activated = static_cast<Events*>(context)->activated) activated(key);
        },
        .closed = [](void* context, std::uint64_t key) {
            if (auto& closed = static_cast<Events*>(context)->closed) closed(key);
        },
        .unavailable = [](void*, const char* why) {
            notify_log().info("notifications: no notification service on the session bus ({})", why);
        },
    };
    // Callbacks may come from the module's thread from here on, so the struct is filled in
    // beforehand.
    client->handle = client->api->start(&client->module_events);
    if (!client->handle) return false;
    client_ = std::move(client);
    return true;
}

void Notifier::show(std::uint64_t key, const Content& content) {
    if (!started()) return;
    const ModuleContent shown{
        .summary = content.summary.c_str(),
        .body = content.body.c_str(),
        .app_icon = kProgramIcon,
        .default_label = content.default_label.c_str(),
        .rgba = content.rgba.empty() ? nullptr : content.rgba.data(),
        .width = content.width,
        .height = content.height,
    };
    client_->api->show(client_->handle, key, &shown);
}

void Notifier::withdraw(std::uint64_t key) {
    if (client_) client_->api->withdraw(client_->handle, key);
}

}  // namespace kestrava::desktop_notifications
