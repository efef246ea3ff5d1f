/*
 * Plays the desktop's notification service on the session bus, so tests can see what a client
 * sends and answer as a user would. A thread of its own runs a GLib main context that handles the
 * D-Bus calls and emits the signals. Calls are recorded in State through note(), which changes it
 * under the mutex and wakes waiting tests; the accessors hand out copies. click() and the
 * destructor pass their work to that thread instead of touching the bus themselves. The
 * constructor waits until the thread has reported success or failure, for kWait at most.
 */
#include "support/fake_desktop/notification_server.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kestrava::fake_desktop {

namespace {

constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr std::uint32_t kDismissed = 2;
constexpr std::uint32_t kClosedByCall = 3;

// The interface as freedesktop.org documents it.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)";

}  // namespace

// Capabilities, context and loop are set before the thread starts and only read while it runs, so
// they need no lock. The bus belongs to the thread. From `ready` down, the fields are guarded by
// the mutex.
struct NotificationServer::State {
    std::vector<std::string> capabilities;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    std::thread thread;
    GDBusConnection* bus = nullptr;  // the thread's

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool ready = false;  // the thread got as far as it could
    bool owned = false;
    // Notify calls in order of arrival, replacements included, so one id can appear more than
    // once.
    std::vector<Notification> notified;
    // Ids now shown, without duplicates.
    std::vector<std::uint32_t> open;
    // Ids as the client asked, even those that were not open.
    std::vector<std::uint32_t> closed_by_client;
    // Starts at 1 because a replaces_id of 0 means a new notification.
    std::uint32_t next_id = 1;
    // Counts calls of note(), letting wait_until() notice a change that falls between its check
    // and its wait.
    std::uint64_t changes = 0;

    // Runs `change` under the mutex, which is not recursive: the callback must not call note() or
    // the server's accessors. Waiters are woken after the lock is released, so they can take it at
    // once.
    void note(const std::function<void()>& change) {
        {
            std::lock_guard lock(mutex);
            change();
            ++changes;
        }
        changed.notify_all();
    }

    // No destination is named, so the signal is broadcast to whoever subscribed. The floating
    // `parameters` are consumed by the call.
    void emit(const char* signal, GVariant* parameters) {
        g_dbus_connection_emit_signal(bus, nullptr, kPath, kInterface, signal, parameters, nullptr);
    }

    void notify(GVariant* parameters, GDBusMethodInvocation* invocation) {
        const gchar *app_name = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        std::uint32_t replaces = 0;
        gint32 timeout = 0;
        GVariantIter* actions = nullptr;
        GVariant* hints = nullptr;
        // The &s strings point into `parameters` and are copied below, whereas the actions
        // iterator and the hints are owned here and must be released. GDBus has already checked
        // the argument types against the introspection XML.
        g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app_name, &replaces, &icon, &summary, &body, &actions, &hints,
                      &timeout);
        Notification call;
        call.app_name = app_name;
        call.replaces_id = replaces;
        call.app_icon = icon;
        call.summary = summary;
        call.body = body;
        // Actions arrive as one flat list, key and label in turn, and are stored that way. The
        // loop borrows its strings, so none is freed.
        const gchar* action = nullptr;
        while (g_variant_iter_loop(actions, "&s", &action)) call.actions.emplace_back(action);
        g_variant_iter_free(actions);
        const gchar* category = nullptr;
        if (g_variant_lookup(hints, "category", "&s", &category)) call.category = category;
        // Yields null when the hint is absent or has another type; the image is then left unset.
        if (GVariant* image = g_variant_lookup_value(hints, "image-data", G_VARIANT_TYPE("(iiibiiay)"))) {
            gint32 width = 0, height = 0, rowstride = 0, bits = 0, channels = 0;
            gboolean alpha = FALSE;
            GVariant* data = nullptr;
            g_variant_get(image, "(iiibii@ay)", &width, &height, &rowstride, &alpha, &bits, &channels, &data);
            const auto size = g_variant_n_children(data);
            // The size is kept only if the pixels could really be there. The last row may lack its
            // padding: 2x2 RGB with a rowstride of 8 needs 8 * 1 + 2 * 3 = 14 bytes, not 16.
            if (width > 0 && height > 0 && bits == 8 && channels == (alpha ? 4 : 3) && rowstride >= width * channels &&
                size >= static_cast<gsize>(rowstride) * (height - 1) + static_cast<gsize>(width) * channels)
                call.image = std::pair(width, height);
            g_variant_unref(data);
            g_variant_unref(image);
        }
        g_variant_unref(hints);
        // A replaces_id that is not 0 is the answer, whether or not that one is still shown.
        note([&] {
            // A first call with replaces_id 0 gets id 1 and moves next_id to 2; a call replacing 7
            // gets 7 and leaves next_id alone. An id already open is not added twice, and one
            // closed before opens again.
            call.id = replaces != 0 ? replaces : next_id++;
            if (std::ranges::find(open, call.id) == open.end()) open.push_back(call.id);
            notified.push_back(std::move(call));
        });
        // `call` has been moved from, so the id is read back from the record. Only this thread
        // appends, so the last entry is still this call's.
        std::uint32_t id = 0;
        {
            std::lock_guard lock(mutex);
            id = notified.back().id;
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    }

    // The request is recorded even for an id that is not open; such a call gets the same empty
    // reply but no signal. For an open id, the reply goes out before NotificationClosed.
    void close(GVariant* parameters, GDBusMethodInvocation* invocation) {
        std::uint32_t id = 0;
        g_variant_get(parameters, "(u)", &id);
        bool was_open = false;
        note([&] {
            closed_by_client.push_back(id);
            was_open = std::erase(open, id) > 0;
        });
        g_dbus_method_invocation_return_value(invocation, nullptr);
        if (was_open) emit("NotificationClosed", g_variant_new("(uu)", id, kClosedByCall));
    }

    // No lock is needed, as the list is not changed after the thread starts. Building the reply
    // also uses up the builder.
    void capabilities_answer(GDBusMethodInvocation* invocation) {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
        for (const auto& capability : capabilities) g_variant_builder_add(&builder, "s", capability.c_str());
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(as)", &builder));
    }

    // Runs on the server's thread, with the State given at registration as `data`. Each branch
    // must answer its invocation exactly once, or the caller waits until its timeout.
    static void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                          GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto& state = *static_cast<State*>(data);
        const std::string_view name = method;
        if (name == "Notify") state.notify(parameters, invocation);
        else if (name == "CloseNotification") state.close(parameters, invocation);
        else if (name == "GetCapabilities") state.capabilities_answer(invocation);
        else if (name == "GetServerInformation")
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(ssss)", "fake-notifications", "kestrava tests", "1", "1.2"));
        else
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
    }
};

// The thread gets a plain pointer to State, which stays valid because the destructor joins the
// thread before state_ is freed.
NotificationServer::NotificationServer(std::vector<std::string> capabilities) : state_(std::make_unique<State>()) {
    state_->capabilities = std::move(capabilities);
    state_->context = g_main_context_new();
    state_->loop = g_main_loop_new(state_->context, FALSE);
    State* state = state_.get();
    state_->thread = std::thread([state] {
        // Must come before the connection and the registration: GDBus delivers method calls to the
        // context that is the thread's default when the object is registered.
        g_main_context_push_thread_default(state->context);
        GError* error = nullptr;
        // A connection of its own: the process's shared one would outlive the bus.
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        // The message bus flag makes GDBus say Hello and obtain a unique name, without which the
        // bus would refuse the calls that follow. Later steps are skipped after a failure, so
        // `error` is set at most once.
        if (address)
            state->bus = g_dbus_connection_new_for_address_sync(
                address,
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, &error);
        g_free(address);
        GDBusNodeInfo* node = state->bus ? g_dbus_node_info_new_for_xml(kIntrospection, &error) : nullptr;
        static const GDBusInterfaceVTable vtable{State::on_method, nullptr, nullptr, {}};
        guint registration = 0;
        if (node)
            registration = g_dbus_connection_register_object(state->bus, kPath, node->interfaces[0], &vtable, state,
                                                             nullptr, &error);
        if (error) g_error_free(error);
        bool owned = false;
        // The object is registered before the name is requested, so a client that sees the name
        // also finds the object. With DO_NOT_QUEUE, a name held by someone else gives an answer
        // other than 1; a failed call leaves it at 0.
        if (registration) {
            GVariant* reply = g_dbus_connection_call_sync(
                state->bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", kName, 4u /* DO_NOT_QUEUE */), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
                5000, nullptr, nullptr);
            std::uint32_t answer = 0;
            if (reply) {
                g_variant_get(reply, "(u)", &answer);
                g_variant_unref(reply);
            }
            owned = answer == 1;  // PRIMARY_OWNER
        }
        // Reported on failure too, so the constructor need not sit out its whole wait.
        state->note([&] {
            state->ready = true;
            state->owned = owned;
        });
        // Serves calls until the destructor quits the loop; without the name, the thread goes
        // straight to its cleanup.
        if (owned) g_main_loop_run(state->loop);
        if (registration) g_dbus_connection_unregister_object(state->bus, registration);
        if (node) g_dbus_node_info_unref(node);
        // Closing can leave callbacks on the context. The loop below runs them, as nothing
        // iterates this context afterwards.
        if (state->bus) {
            g_dbus_connection_close_sync(state->bus, nullptr, nullptr);
            g_object_unref(state->bus);
        }
        while (g_main_context_pending(state->context)) g_main_context_iteration(state->context, FALSE);
        g_main_context_pop_thread_default(state->context);
    });
    std::unique_lock lock(state_->mutex);
    // The predicate is checked under the lock first, so a report made before this point is not
    // missed. A timeout raises no error; owns_name() tells whether the server came up.
    state_->changed.wait_for(lock, kWait, [&] { return state_->ready; });
}

// The quit is sent as a source on the loop's own context, because g_main_loop_quit() called before
// g_main_loop_run() would have no effect; as a source it waits until the loop runs. The thread
// uses loop and context up to its end, so the join comes before both are released.
NotificationServer::~NotificationServer() {
    g_main_context_invoke(
        state_->context,
        [](gpointer loop) {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        state_->loop);
    state_->thread.join();
    g_main_loop_unref(state_->loop);
    g_main_context_unref(state_->context);
}

// False also when the bus could not be reached or the thread has not reported yet.
bool NotificationServer::owns_name() const {
    std::lock_guard lock(state_->mutex);
    return state_->owned;
}

std::vector<Notification> NotificationServer::notified() const {
    std::lock_guard lock(state_->mutex);
    return state_->notified;
}

std::vector<std::uint32_t> NotificationServer::open() const {
    std::lock_guard lock(state_->mutex);
    return state_->open;
}

std::vector<std::uint32_t> NotificationServer::closed_by_client() const {
    std::lock_guard lock(state_->mutex);
    return state_->closed_by_client;
}

// The counter is read before `done` runs: if it was 4 and a Notify makes it 5 meanwhile, the wait
// returns at once and `done` is asked again. `done` is called without the lock because the
// accessors take it. The deadline spans the whole call, and a timeout means nothing changed since
// the last check, so its answer still holds.
bool NotificationServer::wait_until(const std::function<bool(const NotificationServer&)>& done) const {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (true) {
        std::uint64_t seen = 0;
        {
            std::lock_guard lock(state_->mutex);
            seen = state_->changes;
        }
        if (done(*this)) return true;
        std::unique_lock lock(state_->mutex);
        if (!state_->changed.wait_until(lock, deadline, [&] { return state_->changes != seen; })) return false;
    }
}

// Counts Notify calls, not open notifications, so a replacement counts as well.
bool NotificationServer::wait_for_notifications(std::size_t count) const {
    return wait_until([count](const NotificationServer& server) { return server.notified().size() >= count; });
}

// Acts as a user clicking the notification. The work normally runs later on the server's thread,
// so a test should wait for the effect instead of expecting it on return.
void NotificationServer::click(std::uint32_t id) {
    struct Click {
        State* state;
        std::uint32_t id;
    };
    g_main_context_invoke_full(
        state_->context, G_PRIORITY_DEFAULT,
        [](gpointer data) {
            const auto& click = *static_cast<Click*>(data);
            bool was_open = false;
            // The lock is released again before the signals go out. A second click on the same id,
            // or one on a closed notification, finds nothing to erase and emits nothing.
            click.state->note([&] { was_open = std::erase(click.state->open, click.id) > 0; });
            if (!was_open) return G_SOURCE_REMOVE;
            // The action goes out before the close, so a client that forgets a notification once
            // it is closed still gets the click.
            click.state->emit("ActionInvoked", g_variant_new("(us)", click.id, "default"));
            click.state->emit("NotificationClosed", g_variant_new("(uu)", click.id, kDismissed));
            return G_SOURCE_REMOVE;
        },
        new Click{state_.get(), id}, [](gpointer data) { delete static_cast<Click*>(data); });
}

}  // namespace kestrava::fake_desktop
