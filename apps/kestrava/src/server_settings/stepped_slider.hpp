#pragma once
// The settings pages' stepped slider: one value of a fixed list picked on a
// track by a click or a drag (a voice channel's user limit and bitrate), and
// the pieces of it that need no window.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "style/theme.hpp"

namespace kestrava::server_settings {

// Every whole number from `low` to `high`.
std::vector<std::uint32_t> range_list(std::uint32_t low, std::uint32_t high);
// The index of the value nearest to `current`, the earlier one on a tie (0 for an empty list).
std::size_t nearest_step(std::span<const std::uint32_t> values, std::uint32_t current);
// Where the current value's label is centred: over the knob, but at least
// 24 inside both ends of the track.
float current_label_x(float knob, float left, float right);

// "{n} users", or "∞" for 0 (no limit).
std::string user_limit_label(std::uint32_t users);
// The value followed by "kbps".
std::string bitrate_label(std::uint32_t kbps);

// The sliders: true when a click or drag moved the value this frame. They
// draw nothing for an empty list.
bool user_limit_slider(const style::Theme& theme, std::span<const std::uint32_t> values, std::uint32_t& current);
bool bitrate_slider(const style::Theme& theme, std::span<const std::uint32_t> values, std::uint32_t& current);

}  // namespace kestrava::server_settings
