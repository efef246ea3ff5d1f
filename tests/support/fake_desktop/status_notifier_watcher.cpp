/*
 * Plays both sides of a desktop tray on one D-Bus connection of its own: the watcher service that
 * items register with, and the host that then calls the first of them. A dedicated thread runs a
 * GLib main loop that owns the name, answers calls and counts signals, writing what it learns into
 * State under a mutex and notifying `changed`. The test's thread waits on that condition variable
 * and calls the item synchronously through call_item. The constructor waits, with a bound, for the
 * name; the destructor stops the loop and joins the thread before it releases the connection.
 */
#include "support/fake_desktop/status_notifier_watcher.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace kestrava::fake_desktop {

namespace {

// GDBus checks incoming calls against this description before the handlers run, so watcher_method
// sees just the declared methods, with one string argument each. The interface must stay first in
// the node, since serve registers interfaces[0].
constexpr const char* kWatcherXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>)xml";

constexpr auto kStartBound = std::chrono::seconds(10);
constexpr int kCallTimeoutMs = 10000;

}  // namespace

// The context, loop, bus and node are set before the thread starts, and the three registration ids
// are used just on that thread, so they need no lock. Once the thread runs, the mutex guards the
// fields declared after `changed`. Callbacks hold a raw pointer to this struct, which stays valid
// because the watcher's destructor joins the thread first. That destructor also releases the bus;
// ~State does not.
struct StatusNotifierWatcher::State {
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    GDBusConnection* bus = nullptr;
    GDBusNodeInfo* node = nullptr;
    std::thread thread;
    guint object = 0;
    guint owner = 0;
    guint item_signals = 0;

    std::mutex mutex;
    std::condition_variable changed;
    bool owned = false;
    bool start_failed = false;
    bool host_registered = true;
    std::vector<std::pair<std::string, std::string>> items;  // bus name, object path
    std::map<std::string, int> signals;

    ~State() {
        if (node) g_dbus_node_info_unref(node);
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }

    // Returns a copy, so that no lock is held during a blocking call to the item: the item may
    // call the watcher meanwhile, and those handlers need the mutex.
    std::optional<std::pair<std::string, std::string>> first_item() {
        std::lock_guard lock(mutex);
        if (items.empty()) return std::nullopt;
        return items.front();
    }

    // Calls the first registered item and returns a reply the caller must unref, or null when
    // there is no item, the call fails or times out, or the reply is not of `reply_type`. With
    // `menu` set, the call goes to the object path that the item's Menu property names, not to the
    // item's own path. A floating `parameters` is used up whatever the outcome.
    GVariant* call_item(const char* interface, const char* method, GVariant* parameters, const char* reply_type,
                        bool menu) {
        const auto item = first_item();
        if (!item) {
            // No call will consume the floating variant here, so it is sunk and dropped by hand;
            // the Menu failure below does the same.
            if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
            return nullptr;
        }
        GError* error = nullptr;
        std::string path = item->second;
        if (menu) {
            GVariant* value = g_dbus_connection_call_sync(
                bus, item->first.c_str(), item->second.c_str(), "org.freedesktop.DBus.Properties", "Get",
                g_variant_new("(ss)", "org.kde.StatusNotifierItem", "Menu"), G_VARIANT_TYPE("(v)"),
                G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error);
            if (!value) {
                ADD_FAILURE() << "no Menu property: " << (error ? error->message : "");
                if (error) g_error_free(error);
                if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
                return nullptr;
            }
            GVariant* inner = nullptr;
            g_variant_get(value, "(v)", &inner);
            path = g_variant_get_string(inner, nullptr);
            g_variant_unref(inner);
            g_variant_unref(value);
        }
        GVariant* reply = g_dbus_connection_call_sync(bus, item->first.c_str(), path.c_str(), interface, method,
                                                      parameters, reply_type ? G_VARIANT_TYPE(reply_type) : nullptr,
                                                      G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error);
        if (error) g_error_free(error);
        return reply;
    }
};

namespace {

using State = StatusNotifierWatcher::State;

void watcher_method(GDBusConnection* bus, const char* sender, const char*, const char*, const char* method,
                    GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* state = static_cast<State*>(data);
    if (std::string_view(method) == "RegisterStatusNotifierItem") {
        const gchar* service = nullptr;
        g_variant_get(parameters, "(&s)", &service);
        // A service name, or an object path on the caller's own connection.
        const bool is_path = service[0] == '/';
        // Name and path joined form the registered id: "/Tray/Item" from sender ":1.7" gives
        // ":1.7/Tray/Item", while "org.example.App" gives "org.example.App/StatusNotifierItem". An
        // item that registers twice is listed twice.
        const std::string name = is_path ? sender : service;
        const std::string path = is_path ? service : "/StatusNotifierItem";
        {
            std::lock_guard lock(state->mutex);
            state->items.emplace_back(name, path);
        }
        state->changed.notify_all();
        const std::string registered = name + path;
        g_dbus_connection_emit_signal(bus, nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                      "StatusNotifierItemRegistered", g_variant_new("(s)", registered.c_str()),
                                      nullptr);
    }
    // An empty reply answers both methods; registering a host changes nothing in State.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* watcher_property(GDBusConnection*, const char*, const char*, const char*, const char* name, GError** error,
                           gpointer data) {
    auto* state = static_cast<State*>(data);
    std::lock_guard lock(state->mutex);
    const std::string_view property(name);
    if (property == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(state->host_registered);
    if (property == "ProtocolVersion") return g_variant_new_int32(0);
    if (property == "RegisteredStatusNotifierItems") {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
        for (const auto& [bus_name, path] : state->items)
            g_variant_builder_add(&builder, "s", (bus_name + path).c_str());
        return g_variant_builder_end(&builder);
    }
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", name);
    return nullptr;
}

constexpr GDBusInterfaceVTable kWatcherVTable{watcher_method, watcher_property, nullptr, {}};

void item_signal(GDBusConnection*, const char*, const char*, const char*, const char* member, GVariant*, gpointer data) {
    auto* state = static_cast<State*>(data);
    {
        std::lock_guard lock(state->mutex);
        // Counted by member name alone, so equal names from different senders or interfaces share
        // one count.
        ++state->signals[member];
    }
    state->changed.notify_all();
}

void name_owned(GDBusConnection*, const char*, gpointer data) {
    auto* state = static_cast<State*>(data);
    {
        std::lock_guard lock(state->mutex);
        state->owned = true;
    }
    state->changed.notify_all();
}

void name_not_owned(GDBusConnection*, const char*, gpointer data) {
    auto* state = static_cast<State*>(data);
    {
        std::lock_guard lock(state->mutex);
        // GLib also calls this when the name is lost later; only a loss before it was owned counts
        // as a failed start.
        state->start_failed = !state->owned;
    }
    state->changed.notify_all();
}

void serve(State* state) {
    // Registered here, so that its calls are served on this thread's context.
    g_main_context_push_thread_default(state->context);
    state->object = g_dbus_connection_register_object(state->bus, "/StatusNotifierWatcher", state->node->interfaces[0],
                                                      &kWatcherVTable, state, nullptr, nullptr);
    // With DO_NOT_QUEUE, a name that someone else holds is refused rather than queued for, so it
    // cannot arrive later.
    state->owner = g_bus_own_name_on_connection(state->bus, "org.kde.StatusNotifierWatcher",
                                                G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, name_owned, name_not_owned, state,
                                                nullptr);
    // Every item's signals, whatever its name.
    state->item_signals = g_dbus_connection_signal_subscribe(state->bus, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                             G_DBUS_SIGNAL_FLAGS_NONE, item_signal, state, nullptr);
    g_main_loop_run(state->loop);
    g_bus_unown_name(state->owner);
    g_dbus_connection_signal_unsubscribe(state->bus, state->item_signals);
    g_dbus_connection_unregister_object(state->bus, state->object);
    g_dbus_connection_close_sync(state->bus, nullptr, nullptr);
    // Runs whatever the teardown left ready, without blocking, while `state` is still alive for
    // the callbacks; the destructor is waiting in join until this returns.
    while (g_main_context_iteration(state->context, FALSE)) {
    }
    g_main_context_pop_thread_default(state->context);
}

}  // namespace

StatusNotifierWatcher::StatusNotifierWatcher(bool host_registered) : state_(std::make_shared<State>()) {
    state_->host_registered = host_registered;
    // A connection of its own rather than GLib's shared one, so that closing it in serve leaves
    // the shared one alone.
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (address)
        state_->bus = g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
    g_free(address);
    if (!state_->bus) {
        ADD_FAILURE() << "the fake tray could not reach the session bus";
        return;
    }
    g_dbus_connection_set_exit_on_close(state_->bus, FALSE);
    state_->node = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
    state_->thread = std::thread(serve, state_.get());
    std::unique_lock lock(state_->mutex);
    // The predicate also covers a name that was owned before the wait began. After a failure here
    // the thread keeps running, so the destructor still takes its normal path.
    if (!state_->changed.wait_for(lock, kStartBound, [&] { return state_->owned || state_->start_failed; }) ||
        !state_->owned)
        ADD_FAILURE() << "the fake tray could not own org.kde.StatusNotifierWatcher";
}

StatusNotifierWatcher::~StatusNotifierWatcher() {
    // Without a bus the thread was never started, and joining it would throw.
    if (!state_->thread.joinable()) {
        if (state_->bus) g_object_unref(state_->bus);
        return;
    }
    // The serving thread owns this context, so the quit runs there, inside its loop, and once.
    g_main_context_invoke(
        state_->context, [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        state_->loop);
    state_->thread.join();
    g_object_unref(state_->bus);
}

std::optional<std::string> StatusNotifierWatcher::wait_for_item(std::chrono::milliseconds bound) {
    std::unique_lock lock(state_->mutex);
    if (!state_->changed.wait_for(lock, bound, [&] { return !state_->items.empty(); })) return std::nullopt;
    return state_->items.front().first + state_->items.front().second;
}

void StatusNotifierWatcher::set_host_registered(bool registered) {
    {
        std::lock_guard lock(state_->mutex);
        state_->host_registered = registered;
    }
    // The new value is stored first, so a client that rereads the property on this signal gets it.
    g_dbus_connection_emit_signal(state_->bus, nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                  registered ? "StatusNotifierHostRegistered" : "StatusNotifierHostUnregistered",
                                  nullptr, nullptr);
}

bool StatusNotifierWatcher::activate() {
    GVariant* reply = state_->call_item("org.kde.StatusNotifierItem", "Activate", g_variant_new("(ii)", 0, 0), "()", false);
    if (!reply) return false;
    g_variant_unref(reply);
    return true;
}

std::vector<StatusNotifierWatcher::MenuEntry> StatusNotifierWatcher::menu() {
    const gchar* none[] = {nullptr};
    // Parent 0 is the root, depth -1 asks for all levels, and the empty list of names asks for all
    // properties. Only the root's direct children become entries below.
    GVariant* reply = state_->call_item("com.canonical.dbusmenu", "GetLayout", g_variant_new("(ii^as)", 0, -1, none),
                                        "(u(ia{sv}av))", true);
    std::vector<MenuEntry> entries;
    if (!reply) return entries;
    guint32 revision = 0;
    GVariant* root = nullptr;
    g_variant_get(reply, "(u@(ia{sv}av))", &revision, &root);
    GVariant* children = g_variant_get_child_value(root, 2);
    for (gsize i = 0; i < g_variant_n_children(children); ++i) {
        GVariant* boxed = g_variant_get_child_value(children, i);
        GVariant* child = g_variant_get_variant(boxed);
        MenuEntry entry;
        GVariant* properties = nullptr;
        g_variant_get(child, "(i@a{sv}av)", &entry.id, &properties, nullptr);
        const gchar* text = nullptr;
        // `&s` borrows from `properties`, so the text is copied into the entry before the unref. A
        // missing key leaves its field empty.
        if (g_variant_lookup(properties, "label", "&s", &text)) entry.label = text;
        if (g_variant_lookup(properties, "type", "&s", &text)) entry.type = text;
        entries.push_back(entry);
        g_variant_unref(properties);
        g_variant_unref(child);
        g_variant_unref(boxed);
    }
    g_variant_unref(children);
    g_variant_unref(root);
    g_variant_unref(reply);
    return entries;
}

bool StatusNotifierWatcher::click(std::int32_t id) {
    GVariant* reply = state_->call_item("com.canonical.dbusmenu", "Event",
                                        g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u), "()", true);
    if (!reply) return false;
    g_variant_unref(reply);
    return true;
}

std::vector<StatusNotifierWatcher::Pixmap> StatusNotifierWatcher::icon() {
    GVariant* reply = state_->call_item("org.freedesktop.DBus.Properties", "Get",
                                        g_variant_new("(ss)", "org.kde.StatusNotifierItem", "IconPixmap"), "(v)", false);
    std::vector<Pixmap> sizes;
    if (!reply) return sizes;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    GVariantIter iter;
    g_variant_iter_init(&iter, value);
    Pixmap size;
    GVariant* bytes = nullptr;
    // Each step hands over a new reference in `bytes`, released at the end of the body. `size` is
    // reused, but assign replaces its bytes and push_back copies it.
    while (g_variant_iter_next(&iter, "(ii@ay)", &size.width, &size.height, &bytes)) {
        gsize count = 0;
        const auto* data = static_cast<const std::uint8_t*>(g_variant_get_fixed_array(bytes, &count, 1));
        size.argb.assign(data, data + count);
        sizes.push_back(size);
        g_variant_unref(bytes);
    }
    g_variant_unref(value);
    g_variant_unref(reply);
    return sizes;
}

bool StatusNotifierWatcher::wait_for_signal(const std::string& member, int seen, std::chrono::milliseconds bound) {
    std::unique_lock lock(state_->mutex);
    // `seen` is a count taken with signals() before the action under test: with `seen` 1, a second
    // signal ends the wait even if it came before the wait began.
    return state_->changed.wait_for(lock, bound, [&] { return state_->signals[member] > seen; });
}

int StatusNotifierWatcher::signals(const std::string& member) {
    std::lock_guard lock(state_->mutex);
    return state_->signals[member];
}

}  // namespace kestrava::fake_desktop
