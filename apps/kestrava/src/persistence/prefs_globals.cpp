/*
 * Copies one LocalPrefs into the process-wide atomics that the views read, clamping or combining
 * values on the way, and drives the switches other subsystems have connected. Besides the
 * preferences it takes the desktop's animation and contrast preferences, which arrive through
 * their own setters and are held here between calls. Setting either of them changes no atomic that
 * the views read: it counts at the next apply_globals. For animations a flag tells the polling
 * side that such a call is due.
 */
#include "persistence/prefs_globals.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "persistence/app_dirs.hpp"
#include "diagnostics/logging.hpp"
#include "persistence/local_prefs.hpp"
#include "util/locked_value.hpp"
#include "voice/screen/camera_share.hpp"

namespace kestrava {
namespace prefs {
namespace {

util::LockedValue<ExternalSwitches> connected;
util::LockedValue<std::optional<bool>> desktop_animation_switch;
std::atomic<bool> desktop_animation_changed{false};
util::LockedValue<std::optional<bool>> desktop_contrast;

ExternalSwitches external_switches() { return connected.get(); }

}  // namespace

void connect_external_switches(ExternalSwitches switches) {
    connected.set(switches);
}

void set_desktop_animations(std::optional<bool> enabled) {
    // The value goes in before the flag is raised, so whoever takes the flag reads this value or a
    // later one, not the one before it.
    desktop_animation_switch.set(enabled);
    desktop_animation_changed.store(true);
}

// Reading and clearing are one step, so a set that lands between two polls is not lost; several
// sets before a poll give a single true.
bool take_desktop_animations_change() { return desktop_animation_changed.exchange(false); }

std::optional<bool> desktop_animations() { return desktop_animation_switch.get(); }

void set_desktop_high_contrast(std::optional<bool> high) { desktop_contrast.set(high); }

std::optional<bool> desktop_high_contrast() { return desktop_contrast.get(); }

}  // namespace prefs

bool LocalPrefs::effective_reduced_motion() const {
    if (!reduced_motion_sync) return reduced_motion;
    const auto desktop = prefs::desktop_animations();
    // The desktop's switch says animations are on, the opposite sense of reduced motion, hence the
    // negation. While the desktop's value is unknown, the user's own setting stands even with
    // syncing on.
    return desktop ? !*desktop : reduced_motion;
}

void LocalPrefs::apply_globals(const LocalPrefs& p) {
    using namespace prefs;
    // Relaxed order gives no ordering between the switches: a view that reads during a call may
    // see some new values beside old ones.
    constexpr auto relaxed = std::memory_order_relaxed;
    REDUCED_MOTION.store(p.effective_reduced_motion(), relaxed);
    OPEN_ANIMATIONS.store(p.open_animations, relaxed);
    CHAT_FONT_SIZE.store(std::clamp(p.chat_font_size, 12.0f, 24.0f), relaxed);
    GROUP_SPACING.store(std::clamp(p.group_spacing, 0.0f, 24.0f), relaxed);
    UNDERLINE_LINKS.store(p.underline_links, relaxed);
    SWITCH_ICONS.store(p.switch_icons, relaxed);
    ROLE_COLORS.store(p.role_colors, relaxed);
    NAME_STYLES.store(p.name_styles, relaxed);

    const auto external = external_switches();
    if (external.request_log) {
        // The exchange returns the earlier state, so the log is cleared only on the step from on
        // to off, not on each later call with it still off.
        const bool was_on = external.request_log->exchange(p.experiments.request_log);
        if (was_on && !p.experiments.request_log && external.clear_request_log) external.clear_request_log();
    }

    MACOS_CAMERAS.store(p.experiments.macos_cameras, relaxed);
    voice::CAMERAS_ENABLED.store(p.experiments.macos_cameras, relaxed);
    COMPACT_CHAT.store(p.compact_chat, relaxed);
    UI_DENSITY.store(std::min<uint8_t>(p.ui_density, 2), relaxed);
    COMPACT_AVATARS.store(p.compact_avatars, relaxed);
    PROFILE_THEMES.store(p.profile_themes, relaxed);
    // With saturation 0.4 and saturation_custom off, COLOR_SATURATION is 1.0 while
    // THEME_SATURATION is still 0.4.
    COLOR_SATURATION.store(p.saturation_custom ? std::clamp(p.saturation, 0.0f, 1.0f) : 1.0f, relaxed);
    THEME_SATURATION.store(std::clamp(p.saturation, 0.0f, 1.0f), relaxed);
    // The desktop can only add high contrast: its "no", or an unknown value, leaves the user's own
    // switch in force.
    HIGH_CONTRAST.store(p.high_contrast || (p.contrast_sync && desktop_high_contrast().value_or(false)), relaxed);
    HIDE_INVITE_LINKS.store(p.streamer_mode && p.streamer_hide_invites, relaxed);
    IMAGE_DESCRIPTIONS.store(p.image_descriptions, relaxed);
    LEGACY_CHAT_INPUT.store(p.legacy_chat_input, relaxed);

    // The logger's filter variable, when set (even empty), keeps its level.
    if (external.set_log_max_level && !app::process_env(diagnostics::kFilterVariable))
        external.set_log_max_level(p.debug_logging ? util::log::Level::debug : util::log::Level::info);

    HOUR24.store(p.hour24, relaxed);
    SPELLCHECK.store(p.spellcheck, relaxed);
    ANIMATE_STICKERS.store(std::min<uint8_t>(p.animate_stickers, 2), relaxed);
}

namespace ui_zoom {

void set_zoom_factor(ZoomControl& toolkit, float zoom) {
    if (std::fabs(toolkit.zoom_factor() - zoom) <= 0.001f) return;
    toolkit.set_zoom_factor(zoom);
}

}  // namespace ui_zoom
}  // namespace kestrava
