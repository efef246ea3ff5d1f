#pragma once
// The window's global keyboard shortcuts, taken out of the frame's input
// before any panel sees it, and the zoom steps behind three of them.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "shell/frame_clock.hpp"

namespace kestrava {
struct LocalPrefs;
namespace ui_zoom {
class ZoomControl;
}
}  // namespace kestrava

namespace kestrava::shell {

enum class ShortcutAction : uint8_t {
    reload = 0,
    quick_switcher = 1,
    settings = 2,
    shortcuts_overlay = 3,
    focus = 4,
    history_back = 5,
    history_forward = 6,
    zoom_in = 7,
    zoom_out = 8,
    zoom_reset = 9,
    toggle_mute = 10,
    toggle_deafen = 11,
    close_window = 12,
};

// The keys the shortcuts know; the window maps its key codes onto these.
enum class Key : uint8_t {
    other,
    r, k, f, m, d, w,
    comma, slash, question, open_bracket, close_bracket,
    plus, equals, minus, num0,
    escape, arrow_up, arrow_down, arrow_left, arrow_right,
};

// One input event of the frame, as far as the shortcuts read it. Ctrl is the
// command modifier on this platform.
struct InputEvent {
    bool is_key = false;
    Key key = Key::other;
    bool pressed = false;  // a press, else a release
    bool repeat = false;   // an auto-repeated press
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// What one event means to the shortcuts.
struct ShortcutMatch {
    bool consumed = false;                 // panels must not see it
    std::optional<ShortcutAction> action;  // what to carry out this frame
    bool close_overlay = false;            // Escape pressed while the overlay is open
    std::optional<ShortcutAction> key_of;  // the table's action for the key, press or release
};

// `overlay_open`: the shortcuts overlay is shown. `active_login`: a login is
// active and no login page is shown; without one only the zoom keys and
// closing the window are live.
ShortcutMatch match_shortcut(const InputEvent& event, bool overlay_open, bool active_login);

struct TakenShortcuts {
    std::vector<ShortcutAction> actions;  // in event order
    bool close_overlay = false;
};

// Removes the events the shortcuts consume from `events` and returns their actions.
TakenShortcuts take_shortcuts(std::vector<InputEvent>& events, bool overlay_open, bool active_login);

// The zoom factor a zoom action leads to from `current`: the next step up or
// down (0.5 … 2.0), or 1.0 for the reset. Other actions keep `current`.
float next_zoom(ShortcutAction action, float current);

// A preference change saved lazily: prefs.json is written once 500 ms have
// passed since the last change, however many changes came before.
class PendingPrefsSave {
public:
    static constexpr Duration kDelay = std::chrono::milliseconds(500);

    void mark(Instant now) { marked_ = now; }
    bool pending() const { return marked_.has_value(); }

    struct Poll {
        bool save_now = false;              // the mark is cleared; write and apply the preferences
        std::optional<Duration> redraw_in;  // ask for a frame then
    };
    // The frame's check (early in the frame, before the shortcuts).
    Poll poll(Instant now);

private:
    std::optional<Instant> marked_;
};

// A zoom action carried out: the new factor is stored in `prefs`, handed to
// the toolkit and marked for saving. False when it would change nothing (zoom
// in at 2.0, out at 0.5, reset at 1.0): nothing is marked then.
bool apply_zoom(ShortcutAction action, LocalPrefs& prefs, ui_zoom::ZoomControl& toolkit,
                PendingPrefsSave& save, Instant now);

}  // namespace kestrava::shell
