/*
 * Runs the check as a state machine stepped by the frame. `check` goes from waiting through
 * painting to asked and back to waiting, and gives an outcome once the marker was found or the
 * attempts are used up. `act_on_outcome` turns that into a log line, changed preferences and
 * either the done slot or, through `restart`, one more check. What lasts between frames is kept in
 * `CheckState`.
 */
#include "shell/window_frame.hpp"

#include <cstdlib>
#include <memory>

#include <fmt/format.h>

#include "persistence/local_prefs.hpp"

namespace kestrava::window_frame {
namespace {

using namespace std::chrono_literals;

// Both limits must be met before the search starts: three frames within 10 ms are too few, and so
// is one frame after 100 ms.
constexpr uint32_t kFramesBeforeAsking = 3;
constexpr Duration kPaintBeforeAsking = 60ms;
constexpr Duration kRetryDelay = 3s;
constexpr uint8_t kMaxAttempts = 3;
constexpr Duration kRecheckAfterSwitch = 1500ms;

spdlog::logger& frame_log() {
    static const auto logger = util::log::logger("kestrava::window_frame");
    return *logger;
}

// One pixel either way is tolerated: (1, -1) counts as in place and is reported as 0, 0, while (2,
// 0) is an offset.
Outcome from_position(int32_t dx, int32_t dy) {
    if (std::abs(dx) > 1 || std::abs(dy) > 1) return {Outcome::Kind::offset, dx, dy};
    return {Outcome::Kind::in_place, 0, 0};
}

std::string describe(const Answer& answer) {
    return answer ? fmt::format("({}, {})", answer->first, answer->second) : "nowhere";
}

}  // namespace

void CheckState::restart(Instant next) {
    slot = Slot::waiting;
    next_attempt = next;
    attempts = 0;
    // Lets go of a search still running, so its answer can't be taken for the new check's.
    answer = {};
}

// Dividing by the scale keeps the size in physical pixels: at 2 pixels per point a marker is 4 by
// 3 points and the green one spans x from 4 to 8.
std::array<Marker, 2> markers(float pixels_per_point) {
    const float w = 8.0f / pixels_per_point;
    const float h = 6.0f / pixels_per_point;
    return {{{0, 0, w, h, {255, 0, 255, 255}}, {w, 0, 2 * w, h, {0, 255, 0, 255}}}};
}

CheckStep check(CheckState& state, Instant now, bool enabled, NativeWindow window, const MarkerSearch& search) {
    using Slot = CheckState::Slot;
    if (state.slot == Slot::done) return {};
    if (state.slot == Slot::waiting) {
        if (!enabled) return {};
        // Asks for a frame when the wait ends, so the attempt also starts in a window that is
        // otherwise idle.
        if (now < state.next_attempt) return {std::nullopt, false, state.next_attempt - now};
        state.attempt_started = now;
        state.frames_painted = 0;
        // Falls through, so this frame already paints the markers and counts as the first.
        state.slot = Slot::painting;
    }

    CheckStep step{std::nullopt, true, std::nullopt};
    state.frames_painted += 1;
    if (state.slot == Slot::painting) {
        if (state.frames_painted >= kFramesBeforeAsking &&
            shell::elapsed_since(state.attempt_started, now) >= kPaintBeforeAsking) {
            state.answer = search(window);
            state.slot = Slot::asked;
        } else {
            step.redraw_in = Duration::zero();  // keep painting until the thread is asked
            return step;
        }
    }

    // Polls with a zero wait to keep the frame from blocking. A future without a state skips this
    // and counts as not found.
    if (state.answer.valid() && state.answer.wait_for(0s) != std::future_status::ready) {
        step.redraw_in = Duration::zero();
        return step;
    }
    Answer answer;
    try {
        if (state.answer.valid()) answer = state.answer.get();
    } catch (const std::future_error&) {
        // The thread ended without answering: not found.
    }
    state.answer = {};
    // Waiting even when an outcome follows: it is `act_on_outcome` that ends the check.
    state.slot = Slot::waiting;
    state.attempts += 1;
    util::log::debug(frame_log(), "window: check {} found the marker at {}", state.attempts, describe(answer));

    if (answer) {
        step.outcome = from_position(answer->first, answer->second);
    } else if (state.attempts < kMaxAttempts) {
        // Misses one and two lead here; the third gives `not_seen`.
        state.next_attempt = now + kRetryDelay;
        step.redraw_in = kRetryDelay;
        return step;
    } else {
        step.outcome = Outcome{};
    }
    step.redraw_in = Duration::zero();
    return step;
}

Reaction act_on_outcome(const Outcome& outcome, CheckState& state, Instant now, bool& system_title_bar,
                        LocalPrefs& prefs, const std::string& frame_check_key) {
    using util::log::Level;
    // Set first, because the offset case below may overrule it with `restart`.
    state.slot = CheckState::Slot::done;
    Reaction reaction;
    switch (outcome.kind) {
        case Outcome::Kind::not_seen:
            reaction.line = "window: couldn't see where the graphics driver draws the window";
            break;
        case Outcome::Kind::in_place:
            if (system_title_bar) {
                reaction.line = "window: with the system title bar the picture is in place";
            } else {
                reaction.line = "window: the graphics driver draws the window in place";
                // Remembered only for a picture in place without the system title bar; the other
                // outcomes leave the key alone.
                prefs.frame_checked = frame_check_key;
                reaction.save_prefs = true;
            }
            break;
        case Outcome::Kind::offset:
            reaction.level = Level::warn;
            if (system_title_bar) {
                reaction.line = fmt::format("window: with the system title bar the picture is still {} px right and {} "
                                            "px down",
                                            outcome.dx, outcome.dy);
            } else {
                reaction.line = fmt::format("window: the graphics driver draws the window {} px right and {} px down of "
                                            "where it is; using the system title bar",
                                            outcome.dx, outcome.dy);
                prefs.windows_title_bar = true;
                reaction.save_prefs = true;
                reaction.show_system_title_bar = true;
                // The recheck then takes the branch above, which doesn't restart, so the switch
                // happens once.
                system_title_bar = true;
                state.restart(now + kRecheckAfterSwitch);
            }
            break;
    }
    frame_log().log(reaction.level, "{}", reaction.line);
    return reaction;
}

}  // namespace kestrava::window_frame
