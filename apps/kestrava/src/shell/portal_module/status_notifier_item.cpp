// The tray icon through GIO: a StatusNotifierItem (org.kde.StatusNotifierItem
// at /StatusNotifierItem) with its menu (com.canonical.dbusmenu at /MenuBar),
// offered under the name org.kde.StatusNotifierItem-PID-N and registered with
// org.kde.StatusNotifierWatcher whenever a watcher is on the bus. The item
// runs on a thread of its own with its own main context: no call of the
// program's waits for the bus.
#include <gio/gio.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "shell/tray_module.hpp"

namespace kestrava::tray {

namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kWatcherInterface = "org.kde.StatusNotifierWatcher";
constexpr int kCallTimeoutMs = 5000;

// GDBus checks incoming calls against this description before they reach the handlers, so the
// handlers can unpack parameters without testing their types. A property or method changed here
// must change in item_property or item_method too.
constexpr const char* kItemXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// The menu's half of the contract: the format strings in menu_method and the signal sent by
// set_menu must keep to these signatures.
constexpr const char* kMenuXml = R"xml(<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/>
      <arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/>
      <arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg name="id" type="i" direction="in"/>
      <arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/>
      <arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/>
      <arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg name="events" type="a(isvu)" direction="in"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/>
      <arg name="needUpdate" type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="updatesNeeded" type="ai" direction="out"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg name="updatedProps" type="a(ia{sv})"/>
      <arg name="removedProps" type="a(ias)"/>
    </signal>
    <signal name="LayoutUpdated"><arg name="revision" type="u"/><arg name="parent" type="i"/></signal>
    <signal name="ItemActivationRequested"><arg name="id" type="i"/><arg name="timestamp" type="u"/></signal>
  </interface>
</node>)xml";

// A copy of one icon size that the item owns, holding width * height * 4 bytes. The program's own
// buffers are needed only during start().
struct OwnedPixmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> argb;
};
using OwnedIcon = std::vector<OwnedPixmap>;

// One menu row. The code is what the program receives when the row is clicked; a separator's code
// is never sent.
struct OwnedEntry {
    std::optional<std::string> label;  // none: a separator
    std::uint8_t code = 0;
};
using OwnedMenu = std::vector<OwnedEntry>;

// Takes over the sizes that have positive sides and pixel data and drops the others, so pixmaps()
// can send what is stored without further checks.
OwnedIcon copied(const Icon& icon) {
    OwnedIcon sizes;
    for (std::size_t i = 0; i < icon.count; ++i) {
        const Pixmap& size = icon.sizes[i];
        if (size.width <= 0 || size.height <= 0 || !size.argb) continue;
        // A 22 by 22 icon takes 1936 bytes.
        const auto bytes = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4;
        sizes.push_back({size.width, size.height, std::vector<std::uint8_t>(size.argb, size.argb + bytes)});
    }
    return sizes;
}

OwnedMenu copied(const Menu& menu) {
    OwnedMenu entries;
    for (std::size_t i = 0; i < menu.count; ++i) {
        const MenuEntry& entry = menu.entries[i];
        // A null label becomes an empty optional instead of a string built from null, and so marks
        // a separator.
        entries.push_back({entry.label ? std::optional<std::string>(entry.label) : std::nullopt, entry.code});
    }
    return entries;
}

// Parsed once and kept for the process: the registered objects refer to them.
GDBusInterfaceInfo* item_interface() {
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kItemXml, nullptr);
    return node ? node->interfaces[0] : nullptr;
}

GDBusInterfaceInfo* menu_interface() {
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kMenuXml, nullptr);
    return node ? node->interfaces[0] : nullptr;
}

// Sets apart several items of one process: their names end in -1, -2 and so on. Atomic because
// each item takes its number on its own thread.
std::atomic<int> next_item_number{1};

}  // namespace

// All the state of one tray icon. start() fills it before its thread exists; after that the
// program reaches it through work queued on its context, so the fields carry no lock. stop()
// deletes it once the thread has been joined.
struct Item {
    GMainContext* context = g_main_context_new();
    // Built from the context, so it must stay declared after it.
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    // Handed to each asynchronous call, so that withdraw() can end those still under way.
    GCancellable* cancellable = g_cancellable_new();
    std::thread thread;

    // Set before the thread starts, read on it.
    std::string id;
    std::string title;
    Events events;

    // The thread's own.
    OwnedIcon icon;
    OwnedIcon marked_icon;
    // Chooses which of the two icons IconPixmap returns.
    bool marked = false;
    OwnedMenu menu;
    // Grows with each new menu and goes out with the layout, so a host can tell whether the one it
    // holds is current.
    std::uint32_t revision = 1;
    // Null until offer() has connected, and for good when that failed; emit() and withdraw() test
    // it.
    GDBusConnection* bus = nullptr;
    std::string bus_name;
    // True once the item has a name to register under, whether the well-known one or the
    // connection's own.
    bool name_ready = false;
    bool watcher_present = false;
    // For this and the four ids below, 0 means not set up, which lets withdraw() undo an offer
    // that stopped halfway.
    guint item_object = 0;
    guint menu_object = 0;
    guint name_owner = 0;
    guint watcher_watch = 0;
    guint host_signals = 0;
    // The last answer given to the program. None differs from both true and false, so the first
    // report goes out whatever it says.
    std::optional<bool> reported;
    // Set when the item is being withdrawn; from then on no event reaches the program.
    bool stopping = false;

    ~Item() {
        g_object_unref(cancellable);
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }
};

namespace {

// Passes on changes only. Several paths may find the icon hidden one after another, and the
// program hears of it once.
void report_shown(Item* item, bool shown) {
    if (item->stopping || item->reported == shown) return;
    item->reported = shown;
    if (item->events.shown) item->events.shown(item->events.context, shown);
}

void send_action(Item* item, std::uint8_t code) {
    if (!item->stopping && item->events.action) item->events.action(item->events.context, code);
}

// A callback of a cancelled call returns without touching the item, so this is asked before
// anything else is done with the result.
bool cancelled(GError* error) { return error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

// ---- the item's properties and methods

GVariant* pixmaps(const OwnedIcon& icon) {
    // The builder is given its type up front, so that an icon without sizes still becomes a valid
    // empty array. The pixel bytes are copied into the variant.
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
    for (const auto& size : icon)
        g_variant_builder_add(&builder, "(ii@ay)", size.width, size.height,
                              g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, size.argb.data(), size.argb.size(), 1));
    return g_variant_builder_end(&builder);
}

GVariant* no_pixmaps() { return pixmaps({}); }

// Answers one property read. Each branch returns a new floating value that GDBus takes over; an
// unknown name sets the error and returns null, as GDBus expects.
GVariant* item_property(GDBusConnection*, const char*, const char*, const char*, const char* name, GError** error,
                        gpointer data) {
    auto* item = static_cast<Item*>(data);
    const std::string_view property(name);
    if (property == "Category") return g_variant_new_string("Communications");
    if (property == "Id") return g_variant_new_string(item->id.c_str());
    if (property == "Title") return g_variant_new_string(item->title.c_str());
    if (property == "Status") return g_variant_new_string("Active");
    if (property == "WindowId") return g_variant_new_int32(0);
    // The choice is made at each read, so set_marked() has only to flip the flag and announce a
    // new icon.
    if (property == "IconPixmap") return pixmaps(item->marked ? item->marked_icon : item->icon);
    if (property == "OverlayIconPixmap" || property == "AttentionIconPixmap") return no_pixmaps();
    if (property == "IconName" || property == "IconThemePath" || property == "OverlayIconName" ||
        property == "AttentionIconName" || property == "AttentionMovieName")
        return g_variant_new_string("");
    // The fields are icon name, icon pixels, title and text; the title alone is filled.
    if (property == "ToolTip") return g_variant_new("(s@a(iiay)ss)", "", no_pixmaps(), item->title.c_str(), "");
    // Tells the host that the item is more than a menu, so a plain click calls Activate.
    if (property == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    if (property == "Menu") return g_variant_new_object_path(kMenuPath);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", name);
    return nullptr;
}

void item_method(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant*,
                 GDBusMethodInvocation* invocation, gpointer data) {
    auto* item = static_cast<Item*>(data);
    const std::string_view name(method);
    // A click on the icon brings the window; the host opens the menu itself.
    if (name == "Activate" || name == "SecondaryActivate") send_action(item, 0);
    // Context menu and scroll calls get this empty reply too; without one the caller would wait
    // for its timeout.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

// The third place would be the property setter. It is empty because the description declares each
// property as read-only.
constexpr GDBusInterfaceVTable kItemVTable{item_method, item_property, nullptr, {}};

// ---- the menu: id 0 is its root, entry i has id i + 1

const OwnedEntry* entry_of(const Item* item, gint32 id) {
    // With three entries the ids 1 to 3 are valid. The root's 0, negative ids and 4 give null, and
    // the test for less than 1 comes first so that the cast never sees a negative number.
    if (id < 1 || static_cast<std::size_t>(id) > item->menu.size()) return nullptr;
    return &item->menu[static_cast<std::size_t>(id) - 1];
}

bool wanted(GVariant* names, const char* name) {
    // The menu protocol reads an empty list as a request for all properties; null means the same
    // for calls made from this code.
    if (!names || g_variant_n_children(names) == 0) return true;
    const gchar** list = g_variant_get_strv(names, nullptr);
    bool found = false;
    for (const gchar** at = list; *at; ++at) found = found || std::string_view(*at) == name;
    // The array is new but its strings belong to the variant, so the array alone is freed.
    g_free(list);
    return found;
}

// Builds the dictionary of one entry, reduced to the names asked for. The root says only that it
// has a submenu, a separator only its type, and an unknown id gives an empty dictionary. Callers
// therefore check the id first when they must report it.
GVariant* entry_properties(const Item* item, gint32 id, GVariant* names) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    if (id == 0) {
        if (wanted(names, "children-display")) g_variant_builder_add(&builder, "{sv}", "children-display", g_variant_new_string("submenu"));
    } else if (const OwnedEntry* entry = entry_of(item, id)) {
        if (!entry->label) {
            if (wanted(names, "type")) g_variant_builder_add(&builder, "{sv}", "type", g_variant_new_string("separator"));
        } else {
            if (wanted(names, "label")) g_variant_builder_add(&builder, "{sv}", "label", g_variant_new_string(entry->label->c_str()));
            if (wanted(names, "enabled")) g_variant_builder_add(&builder, "{sv}", "enabled", g_variant_new_boolean(TRUE));
            if (wanted(names, "visible")) g_variant_builder_add(&builder, "{sv}", "visible", g_variant_new_boolean(TRUE));
        }
    }
    return g_variant_builder_end(&builder);
}

// Builds an entry and, for the root, its children. Entries have no children of their own, so the
// recursion ends one level down even for a depth of -1, which asks for everything. A depth of 0
// gives the root with an empty list.
GVariant* layout(const Item* item, gint32 id, gint32 depth, GVariant* names) {
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    if (id == 0 && depth != 0)
        for (std::size_t i = 0; i < item->menu.size(); ++i)
            g_variant_builder_add(&children, "v", layout(item, static_cast<gint32>(i + 1), depth - 1, names));
    return g_variant_new("(i@a{sv}@av)", id, entry_properties(item, id, names), g_variant_builder_end(&children));
}

// The root counts as known although entry_of() has no entry for it.
bool known_id(const Item* item, gint32 id) { return id == 0 || entry_of(item, id) != nullptr; }

void unknown_id(GDBusMethodInvocation* invocation, gint32 id) {
    g_dbus_method_invocation_return_dbus_error(invocation, "com.canonical.dbusmenu.Error.UnknownId",
                                               ("No menu entry " + std::to_string(id)).c_str());
}

// A click on an entry sends its code; other events change nothing. False for an unknown id.
bool menu_event(Item* item, gint32 id, const char* event_id) {
    if (!known_id(item, id)) return false;
    // Null for the root, which accepts events but has nothing to send.
    const OwnedEntry* entry = entry_of(item, id);
    // A separator is left out by its missing label, so a click reported for it is accepted without
    // an action.
    if (entry && entry->label && std::string_view(event_id) == "clicked") send_action(item, entry->code);
    return true;
}

// An empty list still gets the type "ai", as the replies require.
GVariant* id_list(const std::vector<gint32>& ids) {
    return g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, ids.data(), ids.size(), sizeof(gint32));
}

// Serves the whole menu protocol on the item's thread, where the menu cannot change during a call.
// Each branch must answer the invocation exactly once, with a value or an error, because answering
// also gives up the invocation.
void menu_method(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant* parameters,
                 GDBusMethodInvocation* invocation, gpointer data) {
    auto* item = static_cast<Item*>(data);
    const std::string_view name(method);
    if (name == "GetLayout") {
        gint32 parent = 0, depth = 0;
        GVariant* names = nullptr;
        // The "@as" hands out a reference of its own, which is released at the end of the branch
        // after both outcomes.
        g_variant_get(parameters, "(ii@as)", &parent, &depth, &names);
        if (known_id(item, parent))
            g_dbus_method_invocation_return_value(invocation,
                                                  g_variant_new("(u@(ia{sv}av))", item->revision, layout(item, parent, depth, names)));
        else
            unknown_id(invocation, parent);
        g_variant_unref(names);
    } else if (name == "GetGroupProperties") {
        GVariant* ids = nullptr;
        GVariant* names = nullptr;
        g_variant_get(parameters, "(@ai@as)", &ids, &names);
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a(ia{sv})"));
        gsize count = 0;
        // The list points into the variant, so `ids` is released only after the loop. Unknown ids
        // are left out of the reply and cause no error.
        const auto* list = static_cast<const gint32*>(g_variant_get_fixed_array(ids, &count, sizeof(gint32)));
        for (gsize i = 0; i < count; ++i)
            if (known_id(item, list[i]))
                g_variant_builder_add(&builder, "(i@a{sv})", list[i], entry_properties(item, list[i], names));
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&builder)));
        g_variant_unref(ids);
        g_variant_unref(names);
    } else if (name == "GetProperty") {
        gint32 id = 0;
        const gchar* property = nullptr;
        g_variant_get(parameters, "(i&s)", &id, &property);
        // Built with all properties and then searched for one name. Null here means an unknown id
        // and a missing value an unknown property, which is how the branches below pick their
        // error.
        GVariant* properties = known_id(item, id) ? entry_properties(item, id, nullptr) : nullptr;
        GVariant* value = properties ? g_variant_lookup_value(properties, property, nullptr) : nullptr;
        if (value) g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
        else if (!properties) unknown_id(invocation, id);
        else
            g_dbus_method_invocation_return_dbus_error(invocation, "com.canonical.dbusmenu.Error.UnknownProperty", property);
        if (value) g_variant_unref(value);
        // The dictionary is still floating, since nothing took it over; it has to be sunk before
        // the unref can free it.
        if (properties) g_variant_unref(g_variant_ref_sink(properties));
    } else if (name == "Event") {
        gint32 id = 0;
        const gchar* event_id = nullptr;
        // The two nulls pass over the event's data and timestamp, which are not used.
        g_variant_get(parameters, "(i&svu)", &id, &event_id, nullptr, nullptr);
        if (menu_event(item, id, event_id)) g_dbus_method_invocation_return_value(invocation, nullptr);
        else unknown_id(invocation, id);
    } else if (name == "EventGroup") {
        GVariantIter* events = nullptr;
        g_variant_get(parameters, "(a(isvu))", &events);
        std::vector<gint32> errors;
        gint32 id = 0;
        const gchar* event_id = nullptr;
        // Must start as null, because the loop releases the previous round's value each time. The
        // loop also has to run to its end, as leaving it early would keep the last value
        // referenced.
        GVariant* event_data = nullptr;
        guint32 timestamp = 0;
        // An unknown id is noted and the events after it are still handled: for ids 1, 9 and 2 in
        // a menu of three, the reply lists 9 and the clicks on 1 and 2 are sent.
        while (g_variant_iter_loop(events, "(i&svu)", &id, &event_id, &event_data, &timestamp))
            if (!menu_event(item, id, event_id)) errors.push_back(id);
        g_variant_iter_free(events);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(@ai)", id_list(errors)));
    } else if (name == "AboutToShow") {
        gint32 id = 0;
        g_variant_get(parameters, "(i)", &id);
        // False says that the layout the host holds needs no refresh before showing, as changes
        // are announced by set_menu() when they happen.
        if (known_id(item, id)) g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
        else unknown_id(invocation, id);
    } else if (name == "AboutToShowGroup") {
        GVariant* ids = nullptr;
        g_variant_get(parameters, "(@ai)", &ids);
        gsize count = 0;
        const auto* list = static_cast<const gint32*>(g_variant_get_fixed_array(ids, &count, sizeof(gint32)));
        std::vector<gint32> errors;
        for (gsize i = 0; i < count; ++i)
            if (!known_id(item, list[i])) errors.push_back(list[i]);
        // The first list names entries needing an update and is empty for the same reason; the
        // second names the unknown ids.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(@ai@ai)", id_list({}), id_list(errors)));
        g_variant_unref(ids);
    } else {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
    }
}

GVariant* menu_property(GDBusConnection*, const char*, const char*, const char*, const char* name, GError** error,
                        gpointer) {
    const std::string_view property(name);
    if (property == "Version") return g_variant_new_uint32(3);
    if (property == "TextDirection") return g_variant_new_string("ltr");
    if (property == "Status") return g_variant_new_string("normal");
    // The length of 0 is what makes the null pointer valid: it gives an empty array, whereas -1
    // would look for a terminator.
    if (property == "IconThemePath") return g_variant_new_strv(nullptr, 0);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", name);
    return nullptr;
}

constexpr GDBusInterfaceVTable kMenuVTable{menu_method, menu_property, nullptr, {}};

// Broadcasts a signal if the item is on the bus. Sending takes over the floating parameters, so
// without a bus they are freed here and callers need not care which happened.
void emit(Item* item, const char* path, const char* interface, const char* signal, GVariant* parameters) {
    if (item->bus) g_dbus_connection_emit_signal(item->bus, nullptr, path, interface, signal, parameters, nullptr);
    else if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
}

// ---- the watcher: registration and whether a host shows the item

void host_answer(GObject* source, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    // Finished even for a cancelled call, since this is what tells a cancellation from another
    // failure.
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    const bool was_cancelled = cancelled(error);
    if (error) g_error_free(error);
    if (was_cancelled) return;
    auto* item = static_cast<Item*>(data);
    bool host = false;
    if (reply) {
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        // The property comes inside a variant whose type the signature does not fix, so it is
        // tested before reading. A failed call or another type counts as no host.
        host = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
        g_variant_unref(value);
        g_variant_unref(reply);
    }
    // The watcher may have vanished while the question was under way, and an answer from before
    // that no longer holds.
    report_shown(item, item->watcher_present && host);
}

void read_host(Item* item) {
    g_dbus_connection_call(item->bus, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", kWatcherInterface, "IsStatusNotifierHostRegistered"),
                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, item->cancellable,
                           host_answer, item);
}

// The watcher's answer to the registration. A refusal means that the icon is not shown; an
// acceptance alone does not prove the opposite, so the host is asked for next.
void registered(GObject* source, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    const bool was_cancelled = cancelled(error);
    if (error) g_error_free(error);
    if (was_cancelled) return;
    auto* item = static_cast<Item*>(data);
    if (!reply) {
        report_shown(item, false);
        return;
    }
    g_variant_unref(reply);
    read_host(item);
}

// Registration needs both a name and a watcher, and the two can arrive in either order. Both sides
// call this, and whichever comes second makes the call.
void register_when_ready(Item* item) {
    if (!item->name_ready || !item->watcher_present) return;
    g_dbus_connection_call(item->bus, kWatcherName, kWatcherPath, kWatcherInterface, "RegisterStatusNotifierItem",
                           g_variant_new("(s)", item->bus_name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                           kCallTimeoutMs, item->cancellable, registered, item);
}

// Also runs when a watcher comes back, for example after the desktop shell restarts, and a new
// watcher has to be told of the item again.
void watcher_appeared(GDBusConnection*, const char*, const char*, gpointer data) {
    auto* item = static_cast<Item*>(data);
    item->watcher_present = true;
    register_when_ready(item);
}

// The item stays on the bus and keeps its name, ready for the next watcher.
void watcher_vanished(GDBusConnection*, const char*, gpointer data) {
    auto* item = static_cast<Item*>(data);
    item->watcher_present = false;
    report_shown(item, false);
}

void host_changed(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*, gpointer data) {
    auto* item = static_cast<Item*>(data);
    // The subscription takes all of the watcher's signals, so this asks for the current state
    // instead of judging from the signal which way it changed.
    if (item->watcher_present && item->name_ready) read_host(item);
}

void name_acquired(GDBusConnection*, const char*, gpointer data) {
    auto* item = static_cast<Item*>(data);
    item->name_ready = true;
    register_when_ready(item);
}

// Without the well-known name the item is still reachable under the connection's own.
void name_lost(GDBusConnection* bus, const char*, gpointer data) {
    auto* item = static_cast<Item*>(data);
    // Losing the name after registration changes nothing here, and a null bus means that the
    // connection itself is gone, with no name left to fall back on.
    if (item->name_ready || !bus) return;
    item->bus_name = g_dbus_connection_get_unique_name(bus);
    item->name_ready = true;
    register_when_ready(item);
}

// ---- the thread

GDBusConnection* connect_session_bus() {
    // A private connection, because withdraw() closes it; closing the process's shared one would
    // cut off its other users. A missing address or a failed connection gives null, and the reason
    // is not kept.
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!address) return nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    // Losing the session bus must not take the program down with it.
    if (bus) g_dbus_connection_set_exit_on_close(bus, FALSE);
    return bus;
}

// Puts the item on the bus. The two objects are exported before the name is requested, so whoever
// sees the name can already read the icon and the menu. On false some steps may be done already;
// withdraw() takes them back.
bool offer(Item* item) {
    item->bus = connect_session_bus();
    if (!item->bus) return false;
    item->item_object = g_dbus_connection_register_object(item->bus, kItemPath, item_interface(), &kItemVTable, item,
                                                          nullptr, nullptr);
    item->menu_object = g_dbus_connection_register_object(item->bus, kMenuPath, menu_interface(), &kMenuVTable, item,
                                                          nullptr, nullptr);
    if (!item->item_object || !item->menu_object) return false;
    // Process 4242 asks for org.kde.StatusNotifierItem-4242-1 first.
    item->bus_name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(next_item_number++);
    // Without queueing, a name that is already taken leads to name_lost() instead of an endless
    // wait, and the item goes on under its unique name.
    item->name_owner = g_bus_own_name_on_connection(item->bus, item->bus_name.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                                                    name_acquired, name_lost, item, nullptr);
    item->host_signals = g_dbus_connection_signal_subscribe(item->bus, kWatcherName, kWatcherInterface, nullptr,
                                                            kWatcherPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                            host_changed, item, nullptr);
    // The watch first reports the present state, so one of its two callbacks runs even if nothing
    // changes. Without a watcher, that is how the program learns that the icon is not shown.
    item->watcher_watch = g_bus_watch_name_on_connection(item->bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                         watcher_appeared, watcher_vanished, item, nullptr);
    return true;
}

// Takes the item off the bus, on its own thread after the loop has ended. Silence comes first,
// then the calls are cancelled, the watches, name and objects are given up while the connection is
// open, and the connection is closed last.
void withdraw(Item* item) {
    item->stopping = true;
    g_cancellable_cancel(item->cancellable);
    if (!item->bus) return;
    if (item->watcher_watch) g_bus_unwatch_name(item->watcher_watch);
    if (item->host_signals) g_dbus_connection_signal_unsubscribe(item->bus, item->host_signals);
    if (item->name_owner) g_bus_unown_name(item->name_owner);
    if (item->menu_object) g_dbus_connection_unregister_object(item->bus, item->menu_object);
    if (item->item_object) g_dbus_connection_unregister_object(item->bus, item->item_object);
    g_dbus_connection_close_sync(item->bus, nullptr, nullptr);
    // The cancelled calls' callbacks, and the freeing of what they held.
    while (g_main_context_iteration(item->context, FALSE)) {
    }
    // Released after the draining above, since callbacks dispatched there still belong to this
    // connection.
    g_object_unref(item->bus);
    item->bus = nullptr;
}

void run(Item* item) {
    // Linux allows 15 characters for a thread's name; this one has 13.
    pthread_setname_np(pthread_self(), "kestrava-tray");
    // Must come before offer(): GDBus sends the callbacks of calls, names and objects to the
    // context that is the thread's default when they are set up.
    g_main_context_push_thread_default(item->context);
    if (!offer(item)) report_shown(item, false);
    // Runs even after a failed offer, so that set_marked(), set_menu() and the quit from stop()
    // still find a loop that handles them.
    g_main_loop_run(item->loop);
    withdraw(item);
    g_main_context_pop_thread_default(item->context);
}

// ---- what the program asks of the item, run on its thread

template <class Change>
void on_item_thread(Item* item, Change change) {
    // Carries the change and its captured data to the item's thread.
    struct Call {
        Item* item;
        Change change;
    };
    // Changes of equal priority run in the order they were queued. GLib calls the last function
    // after the change has run, and that frees the Call.
    g_main_context_invoke_full(
        item->context, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto* call = static_cast<Call*>(data);
            call->change(call->item);
            return G_SOURCE_REMOVE;
        },
        new Call{item, std::move(change)}, [](gpointer data) { delete static_cast<Call*>(data); });
}

// Copies all it needs from the setup and returns without waiting for the bus; whether the icon
// shows comes later through the shown event. Null means that no thread could be started.
Item* start(const Setup& setup) {
    auto* item = new Item;
    item->id = setup.id ? setup.id : "kestrava";
    item->title = setup.title ? setup.title : "";
    item->events = setup.events;
    item->icon = copied(setup.icon);
    item->marked_icon = copied(setup.marked_icon);
    item->menu = copied(setup.menu);
    try {
        // The last step, because the thread reads the fields above without a lock.
        item->thread = std::thread(run, item);
    } catch (const std::system_error&) {
        // No thread is attached at this point, so the item can be deleted without a join.
        delete item;
        return nullptr;
    }
    return item;
}

void set_marked(Item* item, bool marked) {
    on_item_thread(item, [marked](Item* on) {
        // An unchanged mark sends no signal, which spares the host a new read of the pixels.
        if (on->marked == marked) return;
        on->marked = marked;
        // The signal carries no icon; a host that receives it reads IconPixmap again.
        emit(on, kItemPath, kItemInterface, "NewIcon", nullptr);
    });
}

void set_menu(Item* item, const Menu& menu) {
    // The copy is made here on the caller's thread, so the program's menu need not outlive the
    // call.
    on_item_thread(item, [entries = copied(menu)](Item* on) {
        on->menu = entries;
        // Raised before the signal, so the announced number is the one GetLayout returns with the
        // new entries.
        ++on->revision;
        // Parent 0 is the root: the whole menu is to be read again.
        emit(on, kMenuPath, kMenuInterface, "LayoutUpdated", g_variant_new("(ui)", on->revision, 0));
    });
}

// Ends the item and frees it; null is accepted. It must not be called from an event callback,
// because those run on the thread that is joined here.
void stop(Item* item) {
    if (!item) return;
    // Queued rather than called directly, since a quit before the loop starts would have no
    // effect. Changes queued earlier are carried out first.
    on_item_thread(item, [](Item* on) { g_main_loop_quit(on->loop); });
    item->thread.join();
    delete item;
}

constexpr Api kApi{kApiVersion, start, set_marked, set_menu, stop};

}  // namespace
}  // namespace kestrava::tray

// The C linkage keeps the name unmangled and the visibility exports it, so the table can be found
// by name in the loaded module.
extern "C" __attribute__((visibility("default"))) const kestrava::tray::Api* kestrava_tray_module_api() {
    return &kestrava::tray::kApi;
}
