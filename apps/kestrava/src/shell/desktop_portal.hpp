#pragma once
// The desktop's own settings as the XDG settings portal gives them
// (org.freedesktop.portal.Settings on the session bus). GIO lives in a
// module beside the program (kestrava-portal.so), loaded by the one read.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "util/loadable_module.hpp"

namespace kestrava::desktop_portal {

inline constexpr std::uint32_t kApiVersion = 2;
inline constexpr const char* kEntryName = "kestrava_portal_module_api";
inline constexpr const char* kFileName = "kestrava-portal.so";

struct Api {
    std::uint32_t version = kApiVersion;
    // A boolean setting of the portal; none without a portal, the setting or a bool.
    std::optional<bool> (*read_bool)(const char* name_space, const char* key);
    // An unsigned 32-bit setting (org.freedesktop.appearance's color-scheme, contrast).
    std::optional<std::uint32_t> (*read_uint)(const char* name_space, const char* key);
};

extern const util::loadable_module::Seam<Api> seam;

// Reads the desktop's animation switch (org.gnome.desktop.interface
// enable-animations) once per process on a thread of its own, hands it to the
// preferences (prefs::set_desktop_animations) and then calls `known`; without
// a session bus nothing is read and the switch stays unknown.
void read_desktop_animations(std::function<void()> known);

// The desktop's light or dark preference and contrast (org.freedesktop.appearance:
// color-scheme 2 prefers light, contrast 1 is high). A desktop that says
// nothing, or no portal, counts as dark at normal contrast.
struct Appearance {
    bool prefers_light = false;
    bool high_contrast = false;
    bool operator==(const Appearance&) const = default;
};

// Reads the appearance on a thread of its own, one read at a time.
class AppearanceWatch {
public:
    AppearanceWatch();
    // Starts a read unless one is under way; `answered` is called (on the
    // read's thread) once it has an answer.
    void read(std::function<void()> answered);
    // The answer of a read that ended since the last take; none otherwise.
    std::optional<Appearance> take();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

// Tests: reads the appearance with `reader` instead of the portal (none: the portal again).
void set_appearance_reader(std::function<Appearance()> reader);

}  // namespace kestrava::desktop_portal
