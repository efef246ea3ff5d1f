// The desktop portal module: one call of org.freedesktop.portal.Settings
// through GIO. Its one exported symbol is the table of its functions.
#include <gio/gio.h>

#include "shell/desktop_portal.hpp"

namespace kestrava::desktop_portal {
namespace {

// The limit for one call. read() may make two, so a portal that never answers can hold the caller
// for about 2 s.
constexpr int kTimeoutMs = 1000;

// A boolean or an unsigned 32-bit number, as the portal gave it.
struct Answer {
    // At most one of the two is set; a failed call or a value of another type leaves both empty.
    std::optional<bool> flag;
    std::optional<std::uint32_t> number;
};

// The portal wraps the value once (ReadOne) or twice (the older Read).
Answer unwrapped(GVariant* value) {
    // A reference of its own lets the loop drop each layer the same way, leaving the caller's
    // value alone.
    GVariant* at = g_variant_ref(value);
    // A doubly wrapped 1 takes two rounds and ends as number 1. The bound stops at three layers,
    // and anything still wrapped gives an empty answer.
    for (int depth = 0; depth < 3 && g_variant_is_of_type(at, G_VARIANT_TYPE_VARIANT); ++depth) {
        GVariant* inner = g_variant_get_variant(at);
        g_variant_unref(at);
        at = inner;
    }
    Answer result;
    if (g_variant_is_of_type(at, G_VARIANT_TYPE_BOOLEAN)) result.flag = g_variant_get_boolean(at) != FALSE;
    if (g_variant_is_of_type(at, G_VARIANT_TYPE_UINT32)) result.number = g_variant_get_uint32(at);
    g_variant_unref(at);
    return result;
}

// None means that the call failed, while an Answer with both fields empty means a reply of another
// type. That difference decides whether read() tries the older method.
std::optional<Answer> call(GDBusConnection* bus, const char* method, const char* name_space, const char* key) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
        method, g_variant_new("(ss)", name_space, key), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
        kTimeoutMs, nullptr, &error);
    if (error) g_error_free(error);
    if (!reply) return std::nullopt;
    GVariant* value = g_variant_get_child_value(reply, 0);
    const Answer result = unwrapped(value);
    g_variant_unref(value);
    g_variant_unref(reply);
    return result;
}

Answer read(const char* name_space, const char* key) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (error) g_error_free(error);
    if (!bus) return {};
    auto value = call(bus, "ReadOne", name_space, key);
    if (!value) value = call(bus, "Read", name_space, key);
    // This is the process's shared connection, so the reference is dropped but the connection is
    // not closed.
    g_object_unref(bus);
    return value.value_or(Answer{});
}

// A setting stored as a number gives none here; nothing is converted between the two types.
std::optional<bool> read_bool(const char* name_space, const char* key) { return read(name_space, key).flag; }

std::optional<std::uint32_t> read_uint(const char* name_space, const char* key) { return read(name_space, key).number; }

constexpr Api kApi{kApiVersion, read_bool, read_uint};

}  // namespace
}  // namespace kestrava::desktop_portal

extern "C" __attribute__((visibility("default"))) const kestrava::desktop_portal::Api* kestrava_portal_module_api() {
    return &kestrava::desktop_portal::kApi;
}
