#pragma once
// Values that move over time, keyed by id: a boolean eased between 0 and 1,
// and a number that glides to its target. Repaints are requested while moving.

#include "ui/memory.hpp"

namespace kestrava::ui {

// The toolkit's standard time for animated booleans.
inline constexpr float kAnimationTime = 1.0f / 12.0f;

// 0 (false) … 1 (true), moving linearly over `duration` seconds after a change.
float animate_bool(Id id, bool value, float duration = kAnimationTime);
// The value moving linearly from where it was to `target` over `duration`.
float animate_value(Id id, float target, float duration = kAnimationTime);

}  // namespace kestrava::ui
