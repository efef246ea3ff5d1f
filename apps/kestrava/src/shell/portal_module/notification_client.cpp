// The module's client of the freedesktop notification service
// (org.freedesktop.Notifications, interface version 1.2) through GDBus. One
// thread with a main context of its own makes every call and receives the
// service's signals, so the program's threads only hand it work.
#include <gio/gio.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/desktop_notifications.hpp"

namespace kestrava::desktop_notifications {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr const char* kAppName = "Kestrava";
// Calls block the client's thread for at most this long each. stop() joins that thread, so it can
// wait for a call in progress.
constexpr int kCallTimeoutMs = 5000;
// The specification's reason for a notification closed through CloseNotification.
constexpr std::uint32_t kClosedByCall = 3;

// One running client, handed to the program as an opaque handle. start() fills the first fields
// before the thread exists; the map, the owner and the other fields below are used without a lock
// because the client's thread alone touches them.
struct Client {
    ModuleEvents events{};
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GThread* thread = nullptr;
    // The rest is the thread's own.
    GDBusConnection* bus = nullptr;
    // Needed to end the signal subscription before the connection is closed.
    guint subscription = 0;
    std::map<std::uint64_t, std::uint32_t> shown;  // key -> the service's id
    std::optional<bool> markup;  // whether the service reads markup in bodies; none: not asked yet
    std::string owner;  // the service's unique name: signals from others are not its
    bool unavailable_reported = false;
};

// A request to show one notification, with its own copies of the text and pixels, because it runs
// later on another thread than the caller's.
struct ShowTask {
    Client* client;
    std::uint64_t key;
    std::string summary, body, app_icon, default_label;
    std::vector<std::uint8_t> rgba;
    std::int32_t width, height;
};

struct WithdrawTask {
    Client* client;
    std::uint64_t key;
};

// Tells the program once per outage: the flag stays up through repeated failures, and the next
// successful call lowers it.
void report_unavailable(Client& client, const GError* error) {
    if (std::exchange(client.unavailable_reported, true)) return;
    if (client.events.unavailable) client.events.unavailable(client.events.context, error ? error->message : "no bus");
}

// A method call on the service; none (and the failure reported) when it fails.
GVariant* call(Client& client, const char* method, GVariant* parameters, const char* reply_type) {
    if (!client.bus) {
        // The parameters arrive as a floating reference that the D-Bus call would have consumed.
        // With no call made, sinking and dropping it frees them.
        if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
        report_unavailable(client, nullptr);
        return nullptr;
    }
    GError* error = nullptr;
    // Besides a D-Bus error or a timeout, a reply of another type than reply_type also counts as a
    // failure. The caller owns the reply and must unref it.
    GVariant* reply = g_dbus_connection_call_sync(client.bus, kService, kPath, kInterface, method, parameters,
                                                  G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                                                  nullptr, &error);
    if (!reply) {
        report_unavailable(client, error);
        client.markup.reset();  // a service that comes later is asked again
        client.owner.clear();
    } else {
        // Arms the report again, so that the next outage is told to the program.
        client.unavailable_reported = false;
    }
    if (error) g_error_free(error);
    return reply;
}

// Asks the service once and remembers the answer. A failed call returns false but stores nothing,
// so the next notification asks again.
bool reads_markup(Client& client) {
    if (client.markup) return *client.markup;
    GVariant* reply = call(client, "GetCapabilities", nullptr, "(as)");
    if (!reply) return false;
    bool markup = false;
    GVariantIter* capabilities = nullptr;
    const gchar* capability = nullptr;
    // The "&s" in the loop below borrows each string from the reply, which is why the reply is
    // released after the iterator.
    g_variant_get(reply, "(as)", &capabilities);
    while (g_variant_iter_loop(capabilities, "&s", &capability)) markup |= g_strcmp0(capability, "body-markup") == 0;
    g_variant_iter_free(capabilities);
    g_variant_unref(reply);
    client.markup = markup;
    return markup;
}

// Looks up the unique name behind the well-known one, for on_signal to compare senders with. It
// needs a live bus, so run_show calls it after a successful Notify, when a service started on
// demand by that call has its name too. A failed lookup keeps the name known before and is not
// reported.
void learn_owner(Client& client) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(client.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "GetNameOwner", g_variant_new("(s)", kService),
                                                  G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                                                  nullptr, &error);
    if (error) g_error_free(error);
    if (!reply) return;
    const gchar* owner = nullptr;
    g_variant_get(reply, "(&s)", &owner);
    client.owner = owner;
    g_variant_unref(reply);
}

// The map is keyed by the program's key, so finding a service id means walking it. None is a
// normal answer, because the service also signals about other programs' notifications.
std::optional<std::uint64_t> key_of(const Client& client, std::uint32_t id) {
    for (const auto& [key, shown] : client.shown)
        if (shown == id) return key;
    return std::nullopt;
}

// Returns a floating dictionary, which the "@a{sv}" of the Notify parameters takes over.
GVariant* hints(const ShowTask& task) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&builder, "{sv}", "category", g_variant_new_string("im.received"));
    g_variant_builder_add(&builder, "{sv}", "urgency", g_variant_new_byte(1));
    // Four bytes a pixel, multiplied as size_t so that large sides do not overflow an int: 64 by
    // 64 gives 16384.
    const auto bytes = static_cast<std::size_t>(task.width) * static_cast<std::size_t>(task.height) * 4;
    // Pixels that do not fill the stated size exactly are left out, and the notification goes
    // without an image.
    if (task.width > 0 && task.height > 0 && task.rgba.size() == bytes) {
        GVariant* pixels = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, task.rgba.data(), bytes, 1);
        // The fields are width, height, row stride, alpha, bits per sample, channels and bytes.
        // Rows have no padding, so a width of 64 gives a stride of 256.
        g_variant_builder_add(&builder, "{sv}", "image-data",
                              g_variant_new("(iiibii@ay)", task.width, task.height, task.width * 4, TRUE, 8, 4, pixels));
    }
    return g_variant_builder_end(&builder);
}

// Runs on the client's thread as one step of its main loop. Signals are dispatched by the same
// loop, so none is handled between the Notify reply and the storing of its id and owner.
gboolean run_show(gpointer data) {
    auto& task = *static_cast<ShowTask*>(data);
    Client& client = *task.client;
    std::string body = task.body;
    // Escaping depends on the service: one that reads markup needs "a &lt; b" to show "a < b",
    // while another would show the escape itself.
    if (reads_markup(client)) {
        gchar* escaped = g_markup_escape_text(body.c_str(), -1);
        body = escaped;
        g_free(escaped);
    }
    const auto replaced = client.shown.find(task.key);
    // Zero asks for a new notification; the id already shown for this key replaces that one in
    // place.
    const std::uint32_t replaces = replaced == client.shown.end() ? 0 : replaced->second;
    // Pairs of action name and label, ended by the null that "^as" requires. "default" is what a
    // click on the notification itself invokes.
    const gchar* actions[] = {"default", task.default_label.c_str(), nullptr};
    // The -1 leaves the time on screen to the service.
    GVariant* reply = call(client, "Notify",
                           g_variant_new("(susss^as@a{sv}i)", kAppName, replaces, task.app_icon.c_str(),
                                         task.summary.c_str(), body.c_str(), actions, hints(task), -1),
                           "(u)");
    if (!reply) return G_SOURCE_REMOVE;
    std::uint32_t id = 0;
    g_variant_get(reply, "(u)", &id);
    g_variant_unref(reply);
    client.shown[task.key] = id;
    // Asked after each notification, since the service may have been restarted under another
    // unique name.
    learn_owner(client);
    return G_SOURCE_REMOVE;
}

gboolean run_withdraw(gpointer data) {
    auto& task = *static_cast<WithdrawTask*>(data);
    Client& client = *task.client;
    const auto shown = client.shown.find(task.key);
    if (shown == client.shown.end()) return G_SOURCE_REMOVE;
    const std::uint32_t id = shown->second;
    // Forgotten before the call, so the NotificationClosed signal that follows finds no key and
    // the program is not told of its own withdrawal.
    client.shown.erase(shown);
    if (GVariant* reply = call(client, "CloseNotification", g_variant_new("(u)", id), "()")) g_variant_unref(reply);
    return G_SOURCE_REMOVE;
}

// Handles the service's signals on the client's thread. A signal passes three filters: the sender
// must be the learnt owner, the parameters must have the expected type, and the id must belong to
// a notification still in the map.
void on_signal(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* member,
               GVariant* parameters, gpointer data) {
    Client& client = *static_cast<Client*>(data);
    // Until an owner is known no signal is accepted, an empty name matching nobody.
    if (client.owner.empty() || g_strcmp0(sender, client.owner.c_str()) != 0) return;
    if (g_strcmp0(member, "ActionInvoked") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        std::uint32_t id = 0;
        const gchar* action = nullptr;
        g_variant_get(parameters, "(u&s)", &id, &action);
        if (g_strcmp0(action, "default") != 0) return;
        const auto key = key_of(client, id);
        if (!key) return;
        // Acted on, it is done with: the conversation's next message is a new entry.
        client.shown.erase(*key);
        if (client.events.activated) client.events.activated(client.events.context, *key);
    } else if (g_strcmp0(member, "NotificationClosed") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        std::uint32_t id = 0, reason = 0;
        g_variant_get(parameters, "(uu)", &id, &reason);
        const auto key = key_of(client, id);
        if (!key) return;  // withdrawn by us already, or not ours
        // Erased whatever the reason, so that the next message under this key does not try to
        // replace a closed notification.
        client.shown.erase(*key);
        if (reason != kClosedByCall && client.events.closed) client.events.closed(client.events.context, *key);
    }
}

// Opens a connection of its own instead of the process's shared one, because thread_main closes it
// at the end. On failure the bus stays null, and later calls take the early exit in call().
void connect(Client& client) {
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (address) {
        client.bus = g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        g_free(address);
    }
    if (!client.bus) {
        report_unavailable(client, error);
        if (error) g_error_free(error);
        return;
    }
    // Losing the session bus must not end the program.
    g_dbus_connection_set_exit_on_close(client.bus, FALSE);
    // Matched here against the service's unique name: the bus delivers any sender's.
    client.subscription = g_dbus_connection_signal_subscribe(client.bus, nullptr, kInterface, nullptr, kPath, nullptr,
                                                             G_DBUS_SIGNAL_FLAGS_NONE, on_signal, &client, nullptr);
}

gpointer thread_main(gpointer data) {
    Client& client = *static_cast<Client*>(data);
    // Pushed before connect(), since GDBus delivers a subscription's signals to the context that
    // is the thread's default when subscribing.
    g_main_context_push_thread_default(client.context);
    connect(client);
    g_main_loop_run(client.loop);
    if (client.bus) {
        g_dbus_connection_signal_unsubscribe(client.bus, client.subscription);
        g_dbus_connection_close_sync(client.bus, nullptr, nullptr);
        // Cleared as well as released, so that the work drained below sees there is no bus.
        g_object_unref(std::exchange(client.bus, nullptr));
    }
    // Work still queued finds no bus and reports nothing: the program stopped listening.
    client.unavailable_reported = true;
    while (g_main_context_pending(client.context)) g_main_context_iteration(client.context, FALSE);
    g_main_context_pop_thread_default(client.context);
    return nullptr;
}

// The handle is returned before the bus is connected. Work handed over early waits in the context
// until the loop runs, and a failed connection is told through the unavailable event.
void* start(const ModuleEvents* events) {
    auto* client = new Client;
    client->events = *events;
    client->context = g_main_context_new();
    client->loop = g_main_loop_new(client->context, FALSE);
    client->thread = g_thread_new("kestrava-notify", thread_main, client);
    return client;
}

// Queues a task for the client's thread, in order with earlier ones. GLib calls `free` once the
// task has run, which makes the context the task's owner.
void invoke(Client& client, GSourceFunc run, gpointer task, GDestroyNotify free) {
    g_main_context_invoke_full(client.context, G_PRIORITY_DEFAULT, run, task, free);
}

void show(void* handle, std::uint64_t key, const ModuleContent* content) {
    auto& client = *static_cast<Client*>(handle);
    auto* task = new ShowTask{&client, key, content->summary, content->body, content->app_icon,
                              content->default_label, {}, content->width, content->height};
    // Without usable pixels the vector stays empty, and hints() then adds no image.
    if (content->rgba && content->width > 0 && content->height > 0)
        task->rgba.assign(content->rgba, content->rgba + static_cast<std::size_t>(content->width) * content->height * 4);
    invoke(client, run_show, task, [](gpointer data) { delete static_cast<ShowTask*>(data); });
}

void withdraw(void* handle, std::uint64_t key) {
    auto& client = *static_cast<Client*>(handle);
    invoke(client, run_withdraw, new WithdrawTask{&client, key},
           [](gpointer data) { delete static_cast<WithdrawTask*>(data); });
}

// Ends the thread and frees the client; the handle is dead afterwards. No other function may be
// using it at the same time.
void stop(void* handle) {
    auto* client = static_cast<Client*>(handle);
    // The quit goes through the context rather than being called here: a quit made before the loop
    // starts would be lost, while a queued one waits for it.
    g_main_context_invoke(
        client->context,
        [](gpointer loop) {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        client->loop);
    // The loop, the context and the client are still in use until the thread has ended, so they
    // are released after the join.
    g_thread_join(client->thread);
    g_main_loop_unref(client->loop);
    g_main_context_unref(client->context);
    delete client;
}

constexpr Api kApi{kApiVersion, start, show, withdraw, stop};

}  // namespace
}  // namespace kestrava::desktop_notifications

extern "C" __attribute__((visibility("default"))) const kestrava::desktop_notifications::Api*
kestrava_notifications_module_api() {
    return &kestrava::desktop_notifications::kApi;
}
