#pragma once
// The window-frame check: two small markers are painted into the window's
// top-left corner while a thread of its own looks for them in the picture
// really on screen; the answer says whether the picture is in place, offset,
// or not seen. The frame calls `check` while the check is wanted and acts on
// its outcome with `act_on_outcome`.

#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <utility>

#include "shell/frame_clock.hpp"
#include "util/log.hpp"

namespace kestrava {
struct LocalPrefs;
}

namespace kestrava::window_frame {

using shell::Duration;
using shell::Instant;

// The native window the search reads (an X11 window id).
using NativeWindow = std::uintptr_t;

// Where the search found the magenta marker, in physical pixels right and
// down of where it was drawn; none when it was not found.
using Answer = std::optional<std::pair<int32_t, int32_t>>;

// Starts one search on a thread of its own; the future holds its answer
// (a future whose promise was dropped counts as not found).
using MarkerSearch = std::function<std::future<Answer>(NativeWindow window)>;

// Starts the thread "window check", which reads the screen around the window
// (X11) and answers where the markers are; not found without an X display or
// when the window is gone.
std::future<Answer> search_on_screen(NativeWindow window);

struct Outcome {
    enum class Kind : uint8_t { in_place, offset, not_seen };
    Kind kind = Kind::not_seen;
    int32_t dx = 0;
    int32_t dy = 0;
    bool operator==(const Outcome&) const = default;
};

struct CheckState {
    enum class Slot : uint8_t { done, waiting, painting, asked };
    Slot slot = Slot::done;  // the App starts with no check wanted
    Instant next_attempt{};
    Instant attempt_started{};
    uint32_t frames_painted = 0;
    std::future<Answer> answer;  // while asked
    uint8_t attempts = 0;

    // Wants a new check: the first attempt at `next`, the count back at 0.
    void restart(Instant next);
};

// A filled rectangle in GUI points on the topmost layer.
struct Marker {
    float x0, y0, x1, y1;
    std::array<uint8_t, 4> rgba;
};
// Magenta and green, 8×6 physical pixels each, side by side at the top-left corner.
std::array<Marker, 2> markers(float pixels_per_point);

struct CheckStep {
    std::optional<Outcome> outcome;
    bool paint_markers = false;         // paint `markers` this frame
    std::optional<Duration> redraw_in;  // ask for a frame then
};

// One frame of the check. `enabled` matters only while waiting; an attempt
// once started runs to its answer. Never blocks.
CheckStep check(CheckState& state, Instant now, bool enabled, NativeWindow window, const MarkerSearch& search);

// What the frame does with an outcome: the line it logs, whether the
// preferences are to be saved and applied, and whether the window's system
// decorations go on. The slot is marked done, or restarted 1.5 s ahead after
// an offset moved the window to the system title bar.
struct Reaction {
    util::log::Level level = util::log::Level::info;
    std::string line;
    bool save_prefs = false;
    bool show_system_title_bar = false;
};
Reaction act_on_outcome(const Outcome& outcome, CheckState& state, Instant now, bool& system_title_bar,
                        LocalPrefs& prefs, const std::string& frame_check_key);

}  // namespace kestrava::window_frame
