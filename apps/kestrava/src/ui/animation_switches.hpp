#pragma once
// The process-wide switches that decide whether animated images move and
// layers animate, and the animated-frame source the media code installs.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestrava::ui::animation {

// Set by the shell every frame; false stops every animated form.
void set_animate_now(bool on);
// The accessibility setting (counted off while it follows the computer's setting).
void set_reduced_motion(bool on);
// The account's "Play animated emojis".
void set_animate_emoji(bool on);
// The "Open and close animations" preference.
void set_layer_animations(bool on);

bool animate_now();
bool reduced_motion();
bool animate_emoji();
// Animated images may move: animate-now and no reduced motion.
bool images_allowed();
// Layers open and close with animations: the preference on and no reduced motion.
bool layers_allowed();

// Answers with the address of the frame of an animated image to draw now, or
// none. Installed once by the media subsystem; before that still forms show.
using FrameSource = std::function<std::optional<std::string>(std::string_view url, bool animate)>;
void set_frame_source(FrameSource source);
// The source's answer, when a source is installed and images may move.
std::optional<std::string> animated_frame(std::string_view url);

// The source's answer for a one-frame animation (a still rendered by the
// animation cache), asked for even while nothing may move.
std::optional<std::string> still_frame(std::string_view url);

// The frame of an animated image at a point of its own timeline: played
// once (held at its last frame past the end) or looping; used by views that
// keep their own clock. Installed with the source; none before that.
using PlayedFrameSource = std::function<std::optional<std::string>(std::string_view url, std::uint64_t position_ms, bool looping)>;
void set_played_frame_source(PlayedFrameSource source);
std::optional<std::string> played_frame(std::string_view url, std::uint64_t position_ms, bool looping);

// Whether the animation cache already took up an image (installed with the source).
using CachedCheck = std::function<bool(std::string_view url)>;
void set_cached_check(CachedCheck check);
bool is_animated(std::string_view url);
// Whether the animation cache gave up on an image (its bytes or its decoding
// failed); installed with the source, false before that.
void set_failed_check(CachedCheck check);
bool has_failed(std::string_view url);

}  // namespace kestrava::ui::animation
