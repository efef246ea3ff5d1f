#pragma once
// The Accessibility page: chat text size, density, saturation and contrast,
// role colours, reduced motion (which may follow the desktop's animation
// switch), pop-up durations, the speech rate and the animation settings the
// account keeps.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "style/theme.hpp"

namespace kestrava::settings {

class Host;

// The first stop within 0.5 of `value`; `fallback` when none is.
std::size_t nearest_stop(std::span<const float> stops, float value, std::size_t fallback);
// The saturation's stop 0..10: clamped to 0..1, times 10, halves away from zero.
std::size_t saturation_stop(float saturation);
// The stop whose value is `value`; `fallback` when none is.
std::size_t exact_stop(std::span<const int> stops, int value, std::size_t fallback);

// The sticker animation mode in force: the synced field while the synced
// settings are not empty (0 when absent), else the account's
// "animate_stickers" when a whole number, else 0.
std::uint64_t sticker_animation_mode(Host& host);
// Writes the mode where it is kept: the synced settings, or the account's settings without them.
void choose_sticker_animation(Host& host, std::uint64_t mode);

// What the reduced-motion row shows while it follows the desktop: the
// desktop's switch, or that it can't be read.
std::string_view desktop_motion_text(std::optional<bool> desktop_animations);

void accessibility_page(Host& host, const style::Theme& theme);

}  // namespace kestrava::settings
