#pragma once
// The inline video tile's control bar: where the time text and the seek bar
// go on a tile of a given width, and the fractions the bar shows and sends.

#include <optional>
#include <string>

namespace kestrava::content {

// What the tile reads of the one inline player (the media subsystem's).
struct PlayerStatus {
    std::string url;
    std::optional<double> duration;  // seconds
    double position = 0;
    bool loading = false;
    bool playing = false;
    std::optional<std::string> error;
    bool muted = false;
    bool full_window = false;
};

inline constexpr float kControlBarHeight = 32;

struct ControlBar {
    bool show_time = false;
    float time_left = 0;
    float track_left = 0;
    float track_right = 0;
    bool show_track = false;
};

// The bar of a tile from `left` to `right` whose time text is `time_width` wide.
ControlBar control_bar(float left, float right, float time_width);
// The played part: position / duration within 0..1, 0 without a known duration.
float played_fraction(double position, std::optional<double> duration);
// The fraction of the track at pointer x, within 0..1.
float seek_fraction(float x, float track_left, float track_right);
// "position / duration" pieces: the duration reads "-:--" when unknown.
std::string duration_text(std::optional<double> duration);

}  // namespace kestrava::content
