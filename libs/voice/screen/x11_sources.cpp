/*
 * Lists the monitors and windows of an X display. list_sources opens a connection of its own,
 * read_inventory collects numbered monitors and the windows it can still read, and
 * build_source_list makes the result from both. Window details come from property reads that share
 * one set of atoms, looked up once per inventory. A failed reply reads as an absent value, so the
 * connection itself is checked before and after the reading.
 */
#include "voice/screen/x11_sources.hpp"

#include "voice/screen/x11_replies.hpp"

#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace voice::screen::x11 {

namespace {

// Property reads are bounded: 4,096 32-bit units (16 KiB of title).
constexpr uint32_t kMaxPropertyUnits = 4096;
// A client list cannot exceed this, since a property read stops at 4,096 values; the cap matters
// for the root's children. Each window costs read_window up to seven round trips.
constexpr size_t kMaxClientWindows = 4096;

xcb_atom_t atom(xcb_connection_t* c, std::string_view name) {
    // The 1 means "only if it exists": a name nobody has interned gives XCB_ATOM_NONE, and
    // property() then answers without asking the server.
    auto reply = own(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

struct Atoms {
    xcb_atom_t client_list, wm_name, utf8, pid, type, type_normal, type_dialog;
    explicit Atoms(xcb_connection_t* c)
        : client_list(atom(c, "_NET_CLIENT_LIST")),
          wm_name(atom(c, "_NET_WM_NAME")),
          utf8(atom(c, "UTF8_STRING")),
          pid(atom(c, "_NET_WM_PID")),
          type(atom(c, "_NET_WM_WINDOW_TYPE")),
          type_normal(atom(c, "_NET_WM_WINDOW_TYPE_NORMAL")),
          type_dialog(atom(c, "_NET_WM_WINDOW_TYPE_DIALOG")) {}
};

// The property's value, or nothing when it is absent, of another type or the window is gone.
Reply<xcb_get_property_reply_t> property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                                         xcb_atom_t type) {
    if (name == XCB_ATOM_NONE) return own<xcb_get_property_reply_t>(nullptr);
    auto reply = own(xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, kMaxPropertyUnits),
                                            nullptr));
    // On a type mismatch the server still replies, with the actual type and no value. The format
    // test catches an absent property when `type` itself is XCB_ATOM_NONE, since both types are
    // then 0.
    if (reply && (reply->type != type || reply->format == 0)) reply.reset();
    return reply;
}

std::string text_property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    auto reply = property(c, window, name, type);
    if (!reply || reply->format != 8) return {};
    // The value has no closing NUL of its own and may hold NULs inside, as WM_CLASS does, so the
    // length is passed.
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       size_t(xcb_get_property_value_length(reply.get())));
}

std::vector<uint32_t> cardinals(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    auto reply = property(c, window, name, type);
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes make 3 values.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// WM_CLASS holds instance and class, each NUL-terminated; the class names the program.
std::string application_class(xcb_connection_t* c, xcb_window_t window) {
    const std::string both = text_property(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    const size_t split = both.find('\0');
    if (split == std::string::npos) return {};
    // With "editor", NUL, "Editor", NUL, `split` is 6 and the rest is cut at its own NUL, leaving
    // "Editor".
    const std::string_view rest = std::string_view(both).substr(split + 1);
    return std::string(rest.substr(0, rest.find('\0')));
}

std::optional<WindowInfo> read_window(xcb_connection_t* c, const Atoms& atoms, xcb_window_t window) {
    auto attributes = own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    auto geometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!attributes || !geometry) return std::nullopt;  // gone
    WindowInfo info;
    info.id = window;
    info.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    info.width = geometry->width;
    info.height = geometry->height;
    // Menus and tooltips usually set override_redirect to bypass the window manager, and an
    // input-only window has no pixels to share.
    info.ordinary = !attributes->override_redirect && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
    if (const auto types = cardinals(c, window, atoms.type, XCB_ATOM_ATOM); !types.empty()) {
        // Only the first type counts, as clients list them in order of preference. A window that
        // states no type keeps the result above.
        info.ordinary = info.ordinary && (types.front() == atoms.type_normal || types.front() == atoms.type_dialog);
    }
    info.title = text_property(c, window, atoms.wm_name, atoms.utf8);
    if (info.title.empty()) info.title = text_property(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    info.application = application_class(c, window);
    if (const auto pid = cardinals(c, window, atoms.pid, XCB_ATOM_CARDINAL); !pid.empty()) info.pid = pid.front();
    return info;
}

std::vector<DisplayInfo> displays(xcb_connection_t* c, const xcb_screen_t* screen) {
    std::vector<DisplayInfo> out;
    // The number is the monitor's place in the list plus 1, as locate() expects it for a display.
    for (size_t i = 0; i < monitors(c, screen).size(); ++i) out.push_back({uint32_t(i + 1)});
    return out;
}

std::vector<xcb_window_t> top_level_windows(xcb_connection_t* c, const Atoms& atoms, xcb_window_t root) {
    std::vector<xcb_window_t> windows;
    if (auto clients = cardinals(c, root, atoms.client_list, XCB_ATOM_WINDOW); !clients.empty()) {
        windows.assign(clients.begin(), clients.end());
    } else if (auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr))) {
        // No window manager: the root's children, bottom to top.
        const auto* children = xcb_query_tree_children(tree.get());
        windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
    }
    if (windows.size() > kMaxClientWindows) windows.resize(kMaxClientWindows);
    return windows;
}

}  // namespace

Inventory read_inventory(xcb_connection_t* connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const Atoms atoms(connection);
    Inventory inventory{displays(connection, screen), {}};
    for (xcb_window_t window : top_level_windows(connection, atoms, screen->root)) {
        if (auto info = read_window(connection, atoms, window)) inventory.windows.push_back(std::move(*info));
    }
    return inventory;
}

std::expected<std::vector<NativeSource>, std::string> list_sources(const std::string& display) {
    xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owned(connection, &xcb_disconnect);
    // xcb_connect returns an object even when it fails, so it is owned first and tested after. The
    // test must come before read_inventory, which reads the connection's setup.
    if (xcb_connection_has_error(connection)) return std::unexpected(kListFailed);
    const Inventory inventory = read_inventory(connection);
    // A connection lost midway makes the remaining replies null, which would otherwise pass for a
    // shorter list.
    if (xcb_connection_has_error(connection)) return std::unexpected(kListFailed);
    return build_source_list(inventory.displays, inventory.windows, ::getpid());
}

}  // namespace voice::screen::x11
