/*
 * Matches input events against a fixed key table and works out the zoom steps. take_shortcuts runs
 * each event through match_shortcut, removes the consumed ones and collects the actions; a zoom
 * action then goes through apply_zoom, which stores the new factor and marks the preferences for
 * saving. PendingPrefsSave::poll later reports when that mark is old enough to write. Time is
 * passed in by the caller, so nothing here reads a clock.
 */
#include "shell/shortcuts.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "persistence/local_prefs.hpp"
#include "persistence/prefs_globals.hpp"

namespace kestrava::shell {
namespace {

enum class ShiftRule : uint8_t { any, without, with };

struct Binding {
    Key key;
    ShiftRule shift;
    ShortcutAction action;
};

// lookup() takes the first row that fits both key and Shift. Keys whose Shift state varies with
// the keyboard layout, such as plus and slash, are listed with `any`.
constexpr Binding kBindings[] = {
    {Key::r, ShiftRule::any, ShortcutAction::reload},
    {Key::k, ShiftRule::without, ShortcutAction::quick_switcher},
    {Key::comma, ShiftRule::without, ShortcutAction::settings},
    {Key::slash, ShiftRule::any, ShortcutAction::shortcuts_overlay},
    {Key::question, ShiftRule::any, ShortcutAction::shortcuts_overlay},
    {Key::f, ShiftRule::without, ShortcutAction::focus},
    {Key::open_bracket, ShiftRule::without, ShortcutAction::history_back},
    {Key::close_bracket, ShiftRule::without, ShortcutAction::history_forward},
    {Key::plus, ShiftRule::any, ShortcutAction::zoom_in},
    {Key::equals, ShiftRule::any, ShortcutAction::zoom_in},
    {Key::minus, ShiftRule::any, ShortcutAction::zoom_out},
    {Key::num0, ShiftRule::any, ShortcutAction::zoom_reset},
    {Key::m, ShiftRule::with, ShortcutAction::toggle_mute},
    {Key::d, ShiftRule::with, ShortcutAction::toggle_deafen},
    {Key::w, ShiftRule::without, ShortcutAction::close_window},
};

// Must stay in ascending order: next_zoom searches it forwards for the next larger step and
// backwards for the next smaller.
constexpr std::array<float, 11> kZoomSteps = {0.5f, 0.67f, 0.75f, 0.8f, 0.9f, 1.0f, 1.1f, 1.25f, 1.5f, 1.75f, 2.0f};
constexpr float kZoomEpsilon = 0.001f;

std::optional<ShortcutAction> lookup(Key key, bool shift) {
    for (const Binding& binding : kBindings) {
        if (binding.key != key) continue;
        if (binding.shift == ShiftRule::without && shift) continue;
        if (binding.shift == ShiftRule::with && !shift) continue;
        return binding.action;
    }
    return std::nullopt;
}

bool live_without_login(ShortcutAction action) {
    return action == ShortcutAction::zoom_in || action == ShortcutAction::zoom_out ||
           action == ShortcutAction::zoom_reset || action == ShortcutAction::close_window;
}

bool is_arrow(Key key) {
    return key == Key::arrow_up || key == Key::arrow_down || key == Key::arrow_left || key == Key::arrow_right;
}

}  // namespace

ShortcutMatch match_shortcut(const InputEvent& event, bool overlay_open, bool active_login) {
    if (!event.is_key) return {};
    if (overlay_open) {
        ShortcutMatch consumed;
        consumed.consumed = true;
        // Both press and release of Escape are consumed, but only the press closes the overlay.
        if (event.key == Key::escape) {
            consumed.close_overlay = event.pressed;
            return consumed;
        }
        // Plain arrows are swallowed while the overlay is open. Other keys fall through, so Ctrl
        // shortcuts still work over it.
        if (is_arrow(event.key) && !event.ctrl && !event.shift && !event.alt) return consumed;
    }
    if (!event.ctrl || event.alt) return {};
    const auto action = lookup(event.key, event.shift);
    // A shortcut that is not live without a login is left unconsumed, so the panels still receive
    // the key.
    if (!action || (!active_login && !live_without_login(*action))) return {};

    ShortcutMatch match{true, std::nullopt, false, action};
    const bool repeats = *action == ShortcutAction::zoom_in || *action == ShortcutAction::zoom_out;
    // Releases and unwanted repeats stay consumed but carry no action: holding Ctrl+R reloads
    // once, while holding Ctrl+plus keeps zooming.
    if (event.pressed && (!event.repeat || repeats)) match.action = action;
    return match;
}

TakenShortcuts take_shortcuts(std::vector<InputEvent>& events, bool overlay_open, bool active_login) {
    TakenShortcuts taken;
    // The predicate also collects the results, in event order. `overlay_open` is fixed for the
    // whole batch, so events after an Escape are still matched as if the overlay were open.
    std::erase_if(events, [&](const InputEvent& event) {
        const ShortcutMatch match = match_shortcut(event, overlay_open, active_login);
        if (match.action) taken.actions.push_back(*match.action);
        taken.close_overlay = taken.close_overlay || match.close_overlay;
        return match.consumed;
    });
    return taken;
}

float next_zoom(ShortcutAction action, float current) {
    switch (action) {
        case ShortcutAction::zoom_in: {
            // From 1.05 this finds 1.1. Past the last step it falls back to 2.0, which also brings
            // a larger factor back into range.
            const auto step = std::ranges::find_if(kZoomSteps, [&](float s) { return s > current + kZoomEpsilon; });
            return step != kZoomSteps.end() ? *step : kZoomSteps.back();
        }
        case ShortcutAction::zoom_out: {
            // The reversed search finds the largest step below: 1.05 leads to 1.0, and 0.5 stays
            // at 0.5.
            const auto step = std::ranges::find_if(kZoomSteps.rbegin(), kZoomSteps.rend(),
                                                   [&](float s) { return s < current - kZoomEpsilon; });
            return step != kZoomSteps.rend() ? *step : kZoomSteps.front();
        }
        case ShortcutAction::zoom_reset:
            return 1.0f;
        default:
            return current;
    }
}

PendingPrefsSave::Poll PendingPrefsSave::poll(Instant now) {
    if (!marked_) return {};
    const Duration waited = elapsed_since(*marked_, now);
    // Marked at t, a poll at t + 200 ms asks for a frame in 300 ms; one at t + 500 ms clears the
    // mark and reports the save once. A `now` before the mark never saves.
    if (now >= *marked_ && waited >= kDelay) {
        marked_.reset();
        return {true, std::nullopt};
    }
    return {false, kDelay - waited};
}

bool apply_zoom(ShortcutAction action, LocalPrefs& prefs, ui_zoom::ZoomControl& toolkit, PendingPrefsSave& save,
                Instant now) {
    const float zoom = next_zoom(action, prefs.zoom);
    // Actions other than zoom also end here, because next_zoom hands the current factor back for
    // them.
    if (std::abs(zoom - prefs.zoom) <= kZoomEpsilon) return false;
    prefs.zoom = zoom;
    ui_zoom::set_zoom_factor(toolkit, zoom);
    save.mark(now);
    return true;
}

}  // namespace kestrava::shell
