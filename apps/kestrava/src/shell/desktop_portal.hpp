#pragma once
// The desktop's own settings as the XDG settings portal gives them
// (org.freedesktop.portal.Settings on the session bus). GIO lives in a
// module beside the program (kestrava-portal.so), loaded by the one read.

#include <cstdint>
#include <functional>
#include <optional>

#include "util/loadable_module.hpp"

namespace kestrava::desktop_portal {

inline constexpr std::uint32_t kApiVersion = 1;
inline constexpr const char* kEntryName = "kestrava_portal_module_api";
inline constexpr const char* kFileName = "kestrava-portal.so";

struct Api {
    std::uint32_t version = kApiVersion;
    // A boolean setting of the portal; none without a portal, the setting or a bool.
    std::optional<bool> (*read_bool)(const char* name_space, const char* key);
};

extern const util::loadable_module::Seam<Api> seam;

// Reads the desktop's animation switch (org.gnome.desktop.interface
// enable-animations) once per process on a thread of its own, hands it to the
// preferences (prefs::set_desktop_animations) and then calls `known`; without
// a session bus nothing is read and the switch stays unknown.
void read_desktop_animations(std::function<void()> known);

}  // namespace kestrava::desktop_portal
