#pragma once
// Process-wide display switches copied from LocalPrefs by
// LocalPrefs::apply_globals; read by the views without locks.

#include <atomic>
#include <cstdint>
#include <optional>

#include "util/log.hpp"

namespace kestrava::prefs {

inline std::atomic<bool> REDUCED_MOTION{false};
inline std::atomic<bool> OPEN_ANIMATIONS{true};
inline std::atomic<float> CHAT_FONT_SIZE{16.0f};  // 12..24
inline std::atomic<float> GROUP_SPACING{16.0f};   // 0..24
inline std::atomic<bool> UNDERLINE_LINKS{false};
inline std::atomic<bool> SWITCH_ICONS{false};
inline std::atomic<uint8_t> ROLE_COLORS{0};
inline std::atomic<bool> NAME_STYLES{true};
inline std::atomic<bool> MACOS_CAMERAS{false};
inline std::atomic<bool> COMPACT_CHAT{false};
inline std::atomic<uint8_t> UI_DENSITY{1};  // 0..2
inline std::atomic<bool> COMPACT_AVATARS{false};
inline std::atomic<bool> PROFILE_THEMES{true};
inline std::atomic<float> COLOR_SATURATION{1.0f};  // 0..1: role and member colours
inline std::atomic<float> THEME_SATURATION{1.0f};  // 0..1: the interface's own colours
inline std::atomic<bool> HIGH_CONTRAST{false};     // the user's switch, or the desktop's while synced
inline std::atomic<bool> HIDE_INVITE_LINKS{false};
inline std::atomic<bool> IMAGE_DESCRIPTIONS{true};
inline std::atomic<bool> LEGACY_CHAT_INPUT{false};
inline std::atomic<bool> HOUR24{true};
inline std::atomic<bool> SPELLCHECK{true};
inline std::atomic<uint8_t> ANIMATE_STICKERS{0};  // 0..2

// The desktop's own animation switch (org.gnome.desktop.interface
// enable-animations, as the XDG settings portal gives it); none while it is
// not known (no portal answered). apply_globals reads it.
void set_desktop_animations(std::optional<bool> enabled);
std::optional<bool> desktop_animations();
// True once after the desktop's switch was set (any thread), so the preferences are applied again.
bool take_desktop_animations_change();

// The desktop's own high-contrast preference (org.freedesktop.appearance
// contrast, as the XDG settings portal gives it); none while it is not known.
// apply_globals reads it while "Sync contrast settings" is on.
void set_desktop_high_contrast(std::optional<bool> high);
std::optional<bool> desktop_high_contrast();

// Switches of other subsystems that apply_globals drives: the request log's
// on/off switch and clearing (REST client) and the logger's maximum level
// (the process's loggers unless replaced). The shell connects the request log
// at start-up; unconnected switches are left alone.
struct ExternalSwitches {
    std::atomic<bool>* request_log = nullptr;
    void (*clear_request_log)() = nullptr;
    void (*set_log_max_level)(util::log::Level) = &util::log::set_max_level;
};
void connect_external_switches(ExternalSwitches switches);

}  // namespace kestrava::prefs

namespace kestrava::ui_zoom {

// The GUI toolkit's zoom factor, as the zoom setter needs it.
class ZoomControl {
public:
    virtual ~ZoomControl() = default;
    virtual float zoom_factor() const = 0;
    // Applied from the next frame; every viewport draws again.
    virtual void set_zoom_factor(float zoom) = 0;
};

// Hands `zoom` to the toolkit unless it is within 0.001 of the current factor.
void set_zoom_factor(ZoomControl& toolkit, float zoom);

}  // namespace kestrava::ui_zoom
