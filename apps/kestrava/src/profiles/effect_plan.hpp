#pragma once
// A profile effect's configuration and its timing: which layers show at a
// moment of the effect's clock, at which point of their animation, and when
// the next one begins, ends or comes out of its pause.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/fwd.hpp>

namespace kestrava::ui::profile_effect {

// The service's configuration may list any number of layers; more are not drawn.
inline constexpr std::size_t kMaxLayers = 16;
// Playback begins half a second after the clock starts.
inline constexpr double kLeadMs = 500.0;
inline constexpr float kHoverFadeSeconds = 0.6f;

struct Layer {
    std::string src;
    std::int64_t z = 0;
    double start = 0, duration = 0, loop_delay = 0;  // ms
    bool loop = false;
    float x = 0, y = 0;  // points from the card's top-left corner
};

struct Effect {
    std::vector<Layer> layers;  // by z ascending; the configuration's order among equals
    bool still_when_inactive = false;  // "animationType" 1
    std::string still;                 // "reducedMotionSrc"
};

// The effect of a "collectibles-products" answer: the first item with
// "effects", its first 16 layers that have a "src", ordered by z; none when
// the answer has no such item.
std::optional<Effect> read_effect(const boost::json::value& answer);

// Playing needs an active window and motion; otherwise the still image
// shows with reduced motion, or for an item that asks for it while the
// window is inactive, when it has one.
enum class Showing : std::uint8_t { play, still, nothing };
Showing what_shows(const Effect& effect, bool window_active, bool reduced_motion);

struct LayerPlay {
    std::size_t layer = 0;
    std::uint64_t at_ms = 0;
    bool looping = false;  // the frame loader wraps the time itself
};

struct EffectFrame {
    std::vector<LayerPlay> plays;  // bottom first
    std::optional<double> wake_ms;  // the next change, from now
};

// The layers showing `elapsed_ms` into playback.
EffectFrame plan(const Effect& effect, double elapsed_ms);
// The repaint after a wake-up: one millisecond past it, in seconds.
double repaint_after_seconds(double wake_ms);

// A view's effect clock: started for one effect on one user's card.
struct EffectClock {
    std::uint64_t effect = 0, user = 0;
    double start = 0;  // seconds
};
// The time into playback, once every layer is ready and the clock runs for
// this effect and user; otherwise the clock is (re)started at `now` and
// nothing plays this frame.
std::optional<double> elapsed_ms(std::optional<EffectClock>& clock, bool ready, std::uint64_t effect, std::uint64_t user,
                                 double now);

// The effect's opacity (0..255) while the hover fade is at `progress` (0..1):
// a fully hovered card shows it at 35 %.
std::uint8_t opacity(float progress);

}  // namespace kestrava::ui::profile_effect
